enable_testing()
include(GoogleTest)

set(PL_TEST_TMPDIR ${CMAKE_BINARY_DIR}/test-tmp/)
file(MAKE_DIRECTORY ${PL_TEST_TMPDIR})

# What every test translation unit is compiled with. Test code runs little
# and is compiled much: it is optimised less than the code it tests, and
# GoogleTest's headers are parsed once for all tests.
function(pl_test_options target)
  pl_warnings(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
  # Test support headers are found from the project's root.
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE
    PL_SHARED_DIR="${PL_SHARED_DIR}" PL_BIN_DIR="${PL_BIN_DIR}"
    PL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og>)
endfunction()

# The header is built in a program of its own, compiled like the test
# programs, so that every test program can take it.
add_executable(pl_test_pch ${CMAKE_CURRENT_LIST_DIR}/test_pch.cpp)
pl_test_options(pl_test_pch)
target_link_libraries(pl_test_pch PRIVATE GTest::gtest_main)
set_target_properties(pl_test_pch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_precompile_headers(pl_test_pch PRIVATE
  <gtest/gtest.h> <gmock/gmock.h> <algorithm> <cstdint> <cstring> <map> <memory> <string>
  <string_view> <vector>)

# A GoogleTest executable for one area; LABEL names the area for ctest -L.
function(pl_test name)
  cmake_parse_arguments(A "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  pl_test_options(${name})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM pl_test_pch)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Temporary files of the tests stay in the build tree, so that the test
  # runs of two build trees never share a file.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${A_LABEL}"
    ENVIRONMENT "TEST_TMPDIR=${PL_TEST_TMPDIR}")
endfunction()
