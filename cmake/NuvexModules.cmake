# Reads the module manifest (cmake/modules.txt): each module's library is
# linked with the libraries of the modules it may use, and each source file
# is compiled with the include roots of those modules alone (its layer
# view, below), so the link lists, the compiler and the include check
# (tools/tests/check_layering.sh) all follow one table.

set(NUVEX_MODULE_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/modules.txt)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${NUVEX_MODULE_MANIFEST})
file(STRINGS ${NUVEX_MODULE_MANIFEST} nuvex_manifest_lines REGEX "^(module|tests|support|outside)[ \t]")
set(NUVEX_MANIFEST_ROWS)
foreach(line IN LISTS nuvex_manifest_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(REGEX REPLACE "[ \t]+" ";" words "${line}")
  list(FILTER words EXCLUDE REGEX "^$")
  list(GET words 0 kind)
  list(GET words 1 folder)
  set(first 2)
  if(kind STREQUAL "module")
    list(GET words 2 library)
    set_property(GLOBAL PROPERTY NUVEX_MODULE_LIBRARY_${folder} ${library})
    set(first 3)
  endif()
  set(uses)
  list(LENGTH words count)
  if(count GREATER first)
    list(SUBLIST words ${first} -1 uses)
  endif()
  set_property(GLOBAL PROPERTY NUVEX_MODULE_USES_${folder} "${uses}")
  set_property(GLOBAL PROPERTY NUVEX_ROW_KIND_${folder} ${kind})
  list(APPEND NUVEX_MANIFEST_ROWS ${folder})
endforeach()

# nuvex_link_module(TARGET MODULE)
# Links TARGET (the library of MODULE's folder, as the manifest names it)
# PUBLIC with the library of every module MODULE may use; modules that
# build no library (headers only, the program) and TARGET itself are
# skipped, and the platform families' one library is linked once.
function(nuvex_link_module target module)
  get_property(uses GLOBAL PROPERTY NUVEX_MODULE_USES_${module})
  get_property(own GLOBAL PROPERTY NUVEX_MODULE_LIBRARY_${module})
  if(NOT own)
    message(FATAL_ERROR "nuvex_link_module: ${module} has no row in ${NUVEX_MODULE_MANIFEST}")
  endif()
  if(NOT own STREQUAL target)
    message(FATAL_ERROR "nuvex_link_module: the manifest names ${own}, not ${target}, as the library of ${module}")
  endif()
  set(libraries)
  foreach(used IN LISTS uses)
    get_property(library GLOBAL PROPERTY NUVEX_MODULE_LIBRARY_${used})
    if(NOT library)
      message(FATAL_ERROR "nuvex_link_module: ${module} may use ${used}, which has no row in ${NUVEX_MODULE_MANIFEST}")
    endif()
    if(NOT library STREQUAL "-" AND NOT library STREQUAL target)
      list(APPEND libraries ${library})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  target_link_libraries(${target} PUBLIC ${libraries})
endfunction()

# nuvex_concern_sources(VAR FOLDER CONCERNS folder... [KEEP file...])
# Sets VAR to the *.cpp files of FOLDER's concern folders, one
# CONFIGURE_DEPENDS glob per folder, so that a file added to one of them is
# built at the next build. A module split into folders by concern keeps no
# sources at its top (only the headers named after KEEP), and every
# subfolder with sources is a concern folder or a tests, fuzz or resources
# folder: anything else stops the configuration with its name, instead of
# being left out of the build.
function(nuvex_concern_sources var folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "CONCERNS;KEEP")
  set(sources)
  foreach(concern IN LISTS arg_CONCERNS)
    if(NOT IS_DIRECTORY ${folder}/${concern})
      message(FATAL_ERROR "nuvex_concern_sources: no concern folder ${folder}/${concern}")
    endif()
    file(GLOB found CONFIGURE_DEPENDS ${folder}/${concern}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  file(GLOB top CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c ${folder}/*.h)
  foreach(file IN LISTS top)
    get_filename_component(name ${file} NAME)
    if(NOT name IN_LIST arg_KEEP)
      message(FATAL_ERROR "${file}: a source at the top of a module split into folders by concern; "
                          "move it into one of them (${folder}/README.md lists them)")
    endif()
  endforeach()
  file(GLOB nested CONFIGURE_DEPENDS ${folder}/*/*.cpp ${folder}/*/*.h)
  foreach(file IN LISTS nested)
    get_filename_component(parent ${file} DIRECTORY)
    get_filename_component(parent ${parent} NAME)
    if(NOT parent IN_LIST arg_CONCERNS AND NOT parent MATCHES "^(tests|fuzz|resources)$")
      message(FATAL_ERROR "${file}: in a folder that is no concern folder of ${folder}; "
                          "add the folder to the CONCERNS of ${folder}/CMakeLists.txt")
    endif()
  endforeach()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# Layer views ------------------------------------------------------------------
#
# Headers are included by their path from the repository root
# ("platform/gdi/gdi.h") and the shared interface headers by their bare name
# ("ihost.h"). Instead of the repository root, a source file gets a view of
# it as its include roots: a folder in the build tree
# (<build>/layers/<unit>) that holds links to the folders of the modules
# its file may use and to nothing else, so the compiler cannot find the
# header of a module it may not use. Which view a file gets follows from
# its folder, as the include check judges it:
#   - a module's own code: its module and the modules it may use, without
#     any tests or fuzz folder (code never includes test code);
#   - a tests or fuzz folder below a module (the test support folders
#     among them): its whole module, the modules the module may use with
#     their tests folders (their test doubles), and the test support
#     folders; a tests row of the manifest names what it may use instead;
#   - benchmarks, tools and files the build generates: the whole tree.
# A view is made again at every configuration; a folder of it that holds
# links to single files (because a folder below it is left out) is
# globbed, so a file added there makes the next build configure again.

# _nuvex_layer_row(VAR PATH KINDS) sets VAR to the longest manifest folder
# of one of KINDS that holds PATH (relative to the repository root), or "".
function(_nuvex_layer_row var path kinds)
  set(best "")
  string(LENGTH "${best}" bestLength)
  foreach(folder IN LISTS NUVEX_MANIFEST_ROWS)
    get_property(kind GLOBAL PROPERTY NUVEX_ROW_KIND_${folder})
    if(NOT kind IN_LIST kinds)
      continue()
    endif()
    string(LENGTH "${folder}" length)
    if((path STREQUAL folder OR path MATCHES "^${folder}/") AND length GREATER bestLength)
      set(best ${folder})
      set(bestLength ${length})
    endif()
  endforeach()
  set(${var} "${best}" PARENT_SCOPE)
endfunction()

# _nuvex_layer_test_folders(VAR FOLDER) sets VAR to every tests or fuzz
# folder at any depth below FOLDER (relative paths).
function(_nuvex_layer_test_folders var folder)
  get_property(known GLOBAL PROPERTY NUVEX_LAYER_TESTS_OF_${folder} SET)
  if(NOT known)
    file(GLOB_RECURSE found LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}
         ${CMAKE_SOURCE_DIR}/${folder}/*tests ${CMAKE_SOURCE_DIR}/${folder}/*fuzz)
    set(folders)
    foreach(path IN LISTS found)
      if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${path} AND path MATCHES "/(tests|fuzz)$")
        list(APPEND folders ${path})
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY NUVEX_LAYER_TESTS_OF_${folder} "${folders}")
  endif()
  get_property(folders GLOBAL PROPERTY NUVEX_LAYER_TESTS_OF_${folder})
  set(${var} "${folders}" PARENT_SCOPE)
endfunction()

# _nuvex_layer_link(VIEW PATH) links PATH of the tree into VIEW, following
# the rules in SHOWN and HIDDEN (folder lists of the caller's scope): the
# longest rule that holds a path decides whether it is seen, and a path
# that no rule holds is not. A folder with no rule below it is one link.
function(_nuvex_layer_link view path)
  set(decider "")
  set(seen FALSE)
  set(ruled FALSE)
  foreach(rule IN LISTS SHOWN HIDDEN)
    if(path STREQUAL "" OR rule MATCHES "^${path}/")
      set(ruled TRUE)
    endif()
    string(LENGTH "${rule}" length)
    string(LENGTH "${decider}" deciderLength)
    if((path STREQUAL rule OR path MATCHES "^${rule}/") AND length GREATER deciderLength)
      set(decider ${rule})
      if(rule IN_LIST SHOWN)
        set(seen TRUE)
      else()
        set(seen FALSE)
      endif()
    endif()
  endforeach()
  if(NOT ruled)
    if(seen)
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${view}/${path} SYMBOLIC)
    endif()
    return()
  endif()
  file(MAKE_DIRECTORY ${view}/${path})
  get_property(globbed GLOBAL PROPERTY NUVEX_LAYER_GLOBBED_${path})
  if(seen AND NOT globbed)
    # Once for all views.
    set_property(GLOBAL PROPERTY NUVEX_LAYER_GLOBBED_${path} TRUE)
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${path}/*)
  elseif(path STREQUAL "")
    file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/*)
  else()
    file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${path}/*)
  endif()
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${entry})
      _nuvex_layer_link(${view} ${entry})
    elseif(seen)
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${entry} ${view}/${entry} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# _nuvex_layer_view(VAR UNIT TESTS) makes the view of a manifest row UNIT
# (a module, or a tests row), for its own code or (TESTS true) for its tests
# and fuzz folders, once; sets VAR to its include roots.
function(_nuvex_layer_view var unit tests)
  string(REPLACE "/" "_" name "${unit}")
  if(tests)
    set(name "${name}-tests")
  endif()
  get_property(roots GLOBAL PROPERTY NUVEX_LAYER_ROOTS_${name})
  if(roots)
    set(${var} "${roots}" PARENT_SCOPE)
    return()
  endif()
  get_property(kind GLOBAL PROPERTY NUVEX_ROW_KIND_${unit})
  get_property(uses GLOBAL PROPERTY NUVEX_MODULE_USES_${unit})
  set(SHOWN)
  set(HIDDEN)
  if(kind STREQUAL "tests")
    _nuvex_layer_row(own ${unit} "module")
  else()
    set(own ${unit})
  endif()
  foreach(folder IN LISTS own uses)
    list(APPEND SHOWN ${folder})
    if(NOT tests)
      _nuvex_layer_test_folders(hidden ${folder})
      list(APPEND HIDDEN ${hidden})
    elseif(NOT folder STREQUAL own)
      # The tests rows of a module used are rows of their own.
      foreach(row IN LISTS NUVEX_MANIFEST_ROWS)
        get_property(rowKind GLOBAL PROPERTY NUVEX_ROW_KIND_${row})
        if(rowKind STREQUAL "tests" AND row MATCHES "^${folder}/")
          list(APPEND HIDDEN ${row})
        endif()
      endforeach()
    endif()
  endforeach()
  if(tests)
    foreach(row IN LISTS NUVEX_MANIFEST_ROWS)
      get_property(rowKind GLOBAL PROPERTY NUVEX_ROW_KIND_${row})
      if(rowKind STREQUAL "support")
        list(APPEND SHOWN ${row})
        list(REMOVE_ITEM HIDDEN ${row})
      endif()
    endforeach()
  endif()
  # A rule that decides as the rule round it does is dropped, so that a
  # folder seen whole (the support folders within a module used) is one
  # link.
  set(rules ${SHOWN} ${HIDDEN})
  set(kept)
  foreach(rule IN LISTS rules)
    set(outer "")
    foreach(other IN LISTS rules)
      string(LENGTH "${other}" length)
      string(LENGTH "${outer}" outerLength)
      if(rule MATCHES "^${other}/" AND length GREATER outerLength)
        set(outer ${other})
      endif()
    endforeach()
    set(shown FALSE)
    if(rule IN_LIST SHOWN)
      set(shown TRUE)
    endif()
    set(outerShown FALSE)
    if(outer IN_LIST SHOWN)
      set(outerShown TRUE)
    endif()
    if(NOT shown STREQUAL outerShown)
      list(APPEND kept ${rule})
    endif()
  endforeach()
  list(JOIN kept "|" alternatives)
  list(FILTER SHOWN INCLUDE REGEX "^(${alternatives})$")
  list(FILTER HIDDEN INCLUDE REGEX "^(${alternatives})$")
  set(view ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${view})
  _nuvex_layer_link(${view} "")
  set(roots ${view})
  if(include IN_LIST SHOWN)
    list(APPEND roots ${view}/include)
  endif()
  set_property(GLOBAL PROPERTY NUVEX_LAYER_ROOTS_${name} "${roots}")
  set(${var} "${roots}" PARENT_SCOPE)
endfunction()

# nuvex_layer_roots(VAR FILE) sets VAR to the include roots of a source
# file (an absolute path), as described above.
function(nuvex_layer_roots var file)
  set(whole ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  string(FIND "${file}" "${CMAKE_BINARY_DIR}/" inBuild)
  string(FIND "${file}" "${CMAKE_SOURCE_DIR}/" inSource)
  if(inBuild EQUAL 0 OR NOT inSource EQUAL 0)
    set(${var} ${whole} PARENT_SCOPE)
    return()
  endif()
  file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${file})
  _nuvex_layer_row(unit ${path} "module;tests")
  if(unit STREQUAL "")
    _nuvex_layer_row(outside ${path} "outside")
    if(outside STREQUAL "")
      message(FATAL_ERROR "${path}: no row of ${NUVEX_MODULE_MANIFEST} holds its folder; add its module there")
    endif()
    set(${var} ${whole} PARENT_SCOPE)
    return()
  endif()
  get_property(kind GLOBAL PROPERTY NUVEX_ROW_KIND_${unit})
  string(LENGTH "${unit}" length)
  string(SUBSTRING "${path}" ${length} -1 below)
  if(kind STREQUAL "tests" OR below MATCHES "/(tests|fuzz)/")
    set(tests TRUE)
  else()
    set(tests FALSE)
  endif()
  _nuvex_layer_view(roots ${unit} ${tests})
  set(${var} ${roots} PARENT_SCOPE)
endfunction()

# _nuvex_layer_targets(VAR DIRECTORY) sets VAR to the targets made in
# DIRECTORY and the folders below it.
function(_nuvex_layer_targets var directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    _nuvex_layer_targets(below ${subdirectory})
    list(APPEND targets ${below})
  endforeach()
  set(${var} ${targets} PARENT_SCOPE)
endfunction()

# nuvex_enforce_layers()
# Gives every C and C++ source of every target the include roots of its
# layer view, and makes every target that compiles sources depend on the
# include check (the target layering_check), so that no library is built
# without it. Called once, after every target is made. No target may carry
# the repository root or include/ as an include folder of its own (nor
# hand one on to what links it): that would open every module to it again.
function(nuvex_enforce_layers)
  _nuvex_layer_targets(targets ${CMAKE_SOURCE_DIR})
  set(open ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    add_dependencies(${target} layering_check)
    foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(folders ${target} ${property})
      foreach(folder IN LISTS open)
        if(folders AND folder IN_LIST folders)
          message(FATAL_ERROR "${target}: ${folder} among its ${property}; a source file takes its include "
                              "roots from its layer view (nuvex_enforce_layers in ${CMAKE_CURRENT_FUNCTION_LIST_FILE})")
        endif()
      endforeach()
    endforeach()
    get_target_property(sources ${target} SOURCES)
    get_target_property(sourceDir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(c|cc|cpp|cxx)$")
        continue()
      endif()
      get_filename_component(file ${source} ABSOLUTE BASE_DIR ${sourceDir})
      nuvex_layer_roots(roots ${file})
      set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES INCLUDE_DIRECTORIES "${roots}")
    endforeach()
  endforeach()
endfunction()
