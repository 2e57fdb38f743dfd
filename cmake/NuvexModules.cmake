# Reads the module manifest (cmake/modules.txt) and links each module's
# library with the libraries of the modules it may use, so the link lists
# and the include check (tools/tests/check_layering.sh) come from one table.

set(NUVEX_MODULE_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/modules.txt)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${NUVEX_MODULE_MANIFEST})
file(STRINGS ${NUVEX_MODULE_MANIFEST} nuvex_manifest_lines REGEX "^module[ \t]")
foreach(line IN LISTS nuvex_manifest_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(REGEX REPLACE "[ \t]+" ";" words "${line}")
  list(FILTER words EXCLUDE REGEX "^$")
  list(GET words 1 folder)
  list(GET words 2 library)
  set(uses)
  list(LENGTH words count)
  if(count GREATER 3)
    list(SUBLIST words 3 -1 uses)
  endif()
  set_property(GLOBAL PROPERTY NUVEX_MODULE_LIBRARY_${folder} ${library})
  set_property(GLOBAL PROPERTY NUVEX_MODULE_USES_${folder} "${uses}")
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
