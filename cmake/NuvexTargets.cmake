# Helpers that every module's CMakeLists.txt uses, so that tests, fuzz targets
# and benchmarks are built the same way everywhere.

# Include roots are not set here: every source file gets those of the
# modules its folder may use (nuvex_enforce_layers in NuvexModules.cmake,
# run once every target is made).

# Run path for anything placed in the program folder or one level below it.
set(NUVEX_RPATH "$ORIGIN;$ORIGIN/..")

# nuvex_add_test(NAME SOURCES src... LIBS lib... [WORKING_DIRECTORY dir] [DESKTOP] [SERIAL])
# One GoogleTest executable, registered with CTest test by test. DESKTOP
# tests drive a virtual X server with real input and wait only on the state
# the program or the server reports, so they run alone rather than beside a
# machine full of other tests; SERIAL ones run alone too, for files their
# tests share. Tests
# render OpenGL with llvmpipe on the calling thread (LP_NUM_THREADS=0): no
# rasterizer threads compete with the tests running beside them, and none
# is alive half-way when LeakSanitizer scans the threads at exit (its scan
# then crashes now and then). Compiled shaders are kept in the build's
# mesa-shader-cache folder: a test that starts the program compiles the same
# shaders as every other, and compiling them under the sanitizers took most
# of such a test's time. (Mesa ends its cache's threads when the process
# exits, before the leak scan.)
function(nuvex_add_test name)
  cmake_parse_arguments(T "DESKTOP;SERIAL" "WORKING_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  if(NOT NUVEX_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Where the program folder and the sources are, for tests that load built
  # modules or read fixtures.
  target_compile_definitions(${name} PRIVATE
    NUVEX_TEST_BIN_DIR="${NUVEX_BIN_DIR}"
    NUVEX_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "${NUVEX_BIN_DIR}")
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endif()
  # Desktop tests share the X server; SERIAL tests share files of their own.
  set(serial FALSE)
  if(T_DESKTOP OR T_SERIAL)
    set(serial TRUE)
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${T_WORKING_DIRECTORY}
    PROPERTIES ENVIRONMENT "NUVEX_DISPLAY=headless" RUN_SERIAL ${serial}
    DISCOVERY_TIMEOUT 60)
  # The discovery hands each word of its PROPERTIES on as a word of its own,
  # so a property of several values given there breaks into words that
  # pair up wrongly (and lose the properties after it, RUN_SERIAL among
  # them). The environment changes are set by a script CTest reads after
  # the discovered tests, on the list of them that the discovery names.
  # When the run names a results folder (NUVEX_TEST_RESULTS, as
  # tools/run_tests.sh does), each test writes its GoogleTest result there,
  # to gtest/<its name>.xml with every character outside letters, digits,
  # ".", "_" and "-" written "_", so that tools/judge_tests.sh judges each
  # test by its own result.
  set(environment_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  set(environment "LP_NUM_THREADS=set:0;MESA_SHADER_CACHE_DIR=set:${CMAKE_BINARY_DIR}/mesa-shader-cache")
  file(WRITE ${environment_script}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT_MODIFICATION [==[${environment}]==])\n"
    "  if(NOT \"\$ENV{NUVEX_TEST_RESULTS}\" STREQUAL \"\")\n"
    "    foreach(test IN LISTS ${name}_TESTS)\n"
    "      string(REGEX REPLACE \"[^A-Za-z0-9._-]\" \"_\" file \"\${test}\")\n"
    "      set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT_MODIFICATION\n"
    "        \"${environment};GTEST_OUTPUT=set:xml:\$ENV{NUVEX_TEST_RESULTS}/gtest/\${file}.xml\")\n"
    "    endforeach()\n"
    "  endif()\n"
    "endif()\n")
  # A program whose discovery lists no test would add nothing to the run
  # and so pass unseen: it stands in the run as a test of its own that
  # fails, saying so.
  file(APPEND ${environment_script}
    "if(NOT ${name}_TESTS)\n"
    "  add_test([==[${name}]==] sh -c [==[echo \"${name} lists no test: it runs nothing\"; exit 1]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
endfunction()

# nuvex_add_recorded_test(NAME COMMAND command args...)
# A test that is no GoogleTest program (a script, a fuzz target's corpus
# replay), registered with CTest. Its environment names where in a run's
# results folder it records its result, NUVEX_TEST_RESULT_FILE (the same
# gtest/<its name>.xml a GoogleTest test writes, in the same form:
# tools/tests/test_result.sh for scripts); it writes it when the run names
# that folder (NUVEX_TEST_RESULTS), so that tools/judge_tests.sh requires
# of it what it requires of every test: a result showing the cases it ran,
# each passed.
function(nuvex_add_recorded_test name)
  cmake_parse_arguments(T "" "" "COMMAND" ${ARGN})
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  string(REGEX REPLACE "[^A-Za-z0-9._-]" "_" file "${name}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "NUVEX_TEST_RESULT_FILE=gtest/${file}.xml")
endfunction()

# nuvex_add_test_support(NAME SOURCES src... LIBS lib... [DEFINITIONS def...])
# Test support that tests of several modules share (fakes, fixtures,
# recorders), as one static library with a name: a test or a benchmark that
# needs it links it instead of compiling its sources again. Built whenever
# tests or benchmarks are (NUVEX_BUILD_TEST_SUPPORT); a benchmark that needs
# a test double takes it from here.
function(nuvex_add_test_support name)
  cmake_parse_arguments(S "" "" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  if(NOT NUVEX_BUILD_TEST_SUPPORT)
    return()
  endif()
  add_library(${name} STATIC ${S_SOURCES})
  target_link_libraries(${name} PUBLIC ${S_LIBS})
  target_compile_definitions(${name} PRIVATE
    NUVEX_TEST_BIN_DIR="${NUVEX_BIN_DIR}"
    NUVEX_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ${S_DEFINITIONS})
endfunction()

# nuvex_add_fuzz_target(NAME SOURCES src... LIBS lib... CORPUS dir)
# The sources define LLVMFuzzerTestOneInput. With NUVEX_FUZZ (clang) the
# target is a libFuzzer binary; in every build the same entry point is also
# linked with a small driver that replays the seed corpus as an ordinary test.
function(nuvex_add_fuzz_target name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NUVEX_FUZZ)
    add_executable(${name}_fuzzer ${F_SOURCES})
    target_compile_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name}_fuzzer PRIVATE ${F_LIBS})
    set_target_properties(${name}_fuzzer PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz BUILD_RPATH "${NUVEX_BIN_DIR}")
    # tools/fuzz.sh runs every target listed here over its seed corpus.
    set_property(GLOBAL APPEND PROPERTY NUVEX_FUZZ_TARGETS "${name}_fuzzer ${F_CORPUS}")
  endif()
  if(NOT NUVEX_BUILD_TESTS)
    return()
  endif()
  add_executable(${name}_corpus ${F_SOURCES} ${CMAKE_SOURCE_DIR}/tools/fuzz_corpus_driver.cpp)
  target_link_libraries(${name}_corpus PRIVATE ${F_LIBS})
  set_target_properties(${name}_corpus PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests BUILD_RPATH "${NUVEX_BIN_DIR}")
  nuvex_add_recorded_test(${name}_corpus COMMAND ${name}_corpus ${F_CORPUS})
endfunction()

# nuvex_add_benchmark(NAME SOURCES src... LIBS lib...)
function(nuvex_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT NUVEX_BUILD_BENCH)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench BUILD_RPATH "${NUVEX_BIN_DIR}")
  add_dependencies(benchmarks ${name})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/NuvexResources.cmake)
