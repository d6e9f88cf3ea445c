# Build functions shared by every folder: libraries, programs, tests, fuzz
# targets, benchmarks.

set(ORQ_WARNINGS -Wall -Wextra -Wpedantic)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # At -O2 and above g++ 12 reports -Wrestrict, -Warray-bounds and
  # -Wstringop-overflow/-overread inside libstdc++'s own std::string and std::vector
  # code (vector::insert after push_back, string assignment): compiler
  # defects fixed in g++ 13. Out-of-bounds access is caught by clang's
  # warnings and by the AddressSanitizer build instead.
  list(APPEND ORQ_WARNINGS -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow
    -Wno-stringop-overread)
endif()
if(ORQ_WERROR)
  list(APPEND ORQ_WARNINGS -Werror)
endif()

set(ORQ_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
if(ORQ_SANITIZE OR ORQ_FUZZ)
  add_compile_options(${ORQ_SAN_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()
if(ORQ_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ORQ_FUZZ needs clang (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_custom_target(orq_fuzzers)
endif()

# orq_library(name SOURCES a.cpp ... DEPS lib ...)
function(orq_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ORQ_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# orq_program(name SOURCES main.cpp DEPS lib ...): lands in <build>/bin/<name>
function(orq_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${ORQ_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()

# orq_test(name SOURCES x_test.cpp ... DEPS lib ...): one GoogleTest binary, one CTest entry.
# Tests find the built programs through the ORQ_BIN_DIR environment variable.
# Nothing is built when ORQ_BUILD_TESTS is off.
function(orq_test name)
  if(NOT ORQ_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(${name} PRIVATE ${ORQ_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "ORQ_BIN_DIR=${CMAKE_BINARY_DIR}/bin;ORQ_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()

# orq_fuzzer(name SOURCES harness.cpp SEEDS seeds.cpp DEPS lib ...)
# The harness defines LLVMFuzzerTestOneInput; the seeds file defines orq_fuzz_seeds().
# With ORQ_FUZZ: <build>/fuzz/<name> (libFuzzer) and <build>/fuzz/seeds/<name> (writes the corpus).
# Without: <build>/tests/<name>_replay runs every seed through the harness as a CTest entry
# (when ORQ_BUILD_TESTS is on).
function(orq_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;SEEDS;DEPS" ${ARGN})
  if(ORQ_FUZZ)
    add_executable(${name} ${A_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_compile_options(${name} PRIVATE ${ORQ_WARNINGS})
    target_link_libraries(${name} PRIVATE ${A_DEPS} orq_testing)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_executable(${name}_seeds ${A_SEEDS} ${CMAKE_SOURCE_DIR}/testing/fuzz_seeds_main.cpp)
    set_target_properties(${name}_seeds PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/seeds OUTPUT_NAME ${name})
    target_link_libraries(${name}_seeds PRIVATE ${A_DEPS} orq_testing)
    add_dependencies(orq_fuzzers ${name} ${name}_seeds)
  elseif(ORQ_BUILD_TESTS)
    add_executable(${name}_replay ${A_SOURCES} ${A_SEEDS} ${CMAKE_SOURCE_DIR}/testing/fuzz_replay_main.cpp)
    set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_compile_options(${name}_replay PRIVATE ${ORQ_WARNINGS})
    target_link_libraries(${name}_replay PRIVATE ${A_DEPS} orq_testing)
    add_test(NAME ${name}_replay COMMAND ${name}_replay)
  endif()
endfunction()

# orq_benchmark(name SOURCES x_bench.cpp ... DEPS lib ...): a Google Benchmark
# program in <build>/bench/, built only with ORQ_BENCH.
function(orq_benchmark name)
  if(NOT ORQ_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_compile_options(${name} PRIVATE ${ORQ_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()

# orq_component(name DEPS lib ...): the folder's *.cpp (apart from tests,
# fuzz harnesses and main.cpp) become library `name`; its *_test.cpp become
# the test binary `name`_tests (a target only when ORQ_BUILD_TESTS is on).
function(orq_component name)
  cmake_parse_arguments(A "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "(_test|_fuzz|_seeds|_bench|/main)\\.cpp$")
  orq_library(${name} SOURCES ${srcs} DEPS ${A_DEPS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(tests)
    orq_test(${name}_tests SOURCES ${tests} DEPS ${name} ${A_TEST_DEPS})
  endif()
endfunction()
