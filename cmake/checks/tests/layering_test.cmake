# The layering check on small trees that this script writes, one case a run:
#   cmake -DCASE=<name> -DWORK=<empty folder> -P layering_test.cmake
# Each case adds a file or a library to a tree that keeps the layers and
# says whether the check must pass and, when it must fail, a piece of what
# it must say.
cmake_minimum_required(VERSION 3.25)

set(CHECKS ${CMAKE_CURRENT_LIST_DIR}/..)

# case | kind | expected ("" passes) | the file added, or the libraries' case
set(CASES
  "keeps_the_order|includes||"
  "geometry_including_step|includes|geometry may not include step/engine|geometry/extra.cpp=step/engine/engine.h"
  "session_including_convert|includes|exchange/session may not include convert|exchange/session/extra.h=convert/convert.h"
  "dispatch_including_the_toolkit|includes|dispatch may not include step/engine|dispatch/extra.cpp=step/engine/engine.h"
  "private_header_across_layers|includes|not the public header step/engine/engine.h|exchange/extra.cpp=step/engine/tokenizer.h"
  "private_header_from_tests|includes|not the public header step/engine/engine.h|exchange/tests/extra_test.cpp=step/engine/tokenizer.h"
  "tool_header_outside_tests|includes|a tool's header outside tests/|step/readers/extra.cpp=tools/p21gen/p21_generator.h"
  "platform_header_outside_platform|includes|a platform header outside platform/|tree/extra.cpp=platform/host/host.h"
  "harness_in_another_tool|includes|a platform header outside platform/|tools/p21tool/extra.cpp=platform/harness/harness.h"
  "platform_reaching_past_the_table|includes|platform/ shares only addon/hostapi/host_table.h|platform/host/extra.cpp=addon/hostapi/hostapi.h"
  "layer_without_public_header|includes|no public header codepages/codepages.h|codepages/code_pages.cpp=codepages/code_pages.h"
  "libraries_keep_the_layers|libraries||good"
  "two_libraries_in_one_folder|libraries|geometry builds two of a kind: pl_geometry and pl_geometry_more|two"
  "library_linking_above|libraries|pl_geometry (geometry) links step_engine (step/engine), which geometry may not reach|above"
  "add_on_linking_the_platform|libraries|pl_hostapi (addon/hostapi) links the platform's pl_platform|platform"
)

function(write_file root path)
  string(CONCAT text ${ARGN})
  file(WRITE ${root}/${path} "${text}")
endfunction()

function(include_line path out)
  set(${out} "#include \"${path}\"\n" PARENT_SCOPE)
endfunction()

# A tree that keeps the layers: public headers that include their own files
# and the areas below, and tests that reach other areas' test support, the
# harness and a tool.
function(write_good_tree root)
  write_file(${root} addon/hostapi/hostapi.h "#pragma once\n#include \"addon/hostapi/host_table.h\"\n")
  write_file(${root} addon/hostapi/host_table.h "#pragma once\n#include <cstdint>\n")
  write_file(${root} geometry/geometry.h "#pragma once\n")
  write_file(${root} addon/foundation/foundation.h
             "#pragma once\n#include \"addon/hostapi/hostapi.h\"\n#include \"geometry/geometry.h\"\n")
  write_file(${root} step/engine/engine.h "#pragma once\n#include \"step/engine/tokenizer.h\"\n")
  write_file(${root} step/engine/tokenizer.h "#pragma once\n")
  write_file(${root} step/engine/tests/test_support.h "#pragma once\n#include \"step/engine/engine.h\"\n")
  write_file(${root} step/model/model.h "#pragma once\n#include \"step/engine/engine.h\"\n")
  write_file(${root} step/model/generated/rows.inc "ROW(1)\n")
  write_file(${root} step/readers/readers.h "#pragma once\n#include \"step/model/model.h\"\n")
  write_file(${root} exchange/session/session.h
             "#pragma once\n#include \"addon/foundation/foundation.h\"\n#include \"step/readers/readers.h\"\n")
  write_file(${root} convert/convert.h "#pragma once\n#include \"exchange/session/session.h\"\n")
  write_file(${root} tree/tree.h "#pragma once\n#include \"exchange/session/session.h\"\n")
  write_file(${root} dispatch/dispatch.h "#pragma once\n#include \"addon/hostapi/hostapi.h\"\n")
  write_file(${root} exchange/exchange.h "#pragma once\n#include \"convert/convert.h\"\n")
  write_file(${root} exchange/import_driver.cpp
             "#include \"exchange/exchange.h\"\n#include <vector>\n#include \"tree/tree.h\"\n")
  write_file(${root} exchange/tests/import_driver_test.cpp
             "#include <gtest/gtest.h>\n#include \"exchange/exchange.h\"\n"
             "#include \"step/engine/tests/test_support.h\"\n#include \"step/model/generated/rows.inc\"\n"
             "#include \"addon/torvex/torvex.h\"\n#include \"platform/harness/harness.h\"\n"
             "#include \"tools/p21gen/p21_generator.h\"\n")
  write_file(${root} addon/torvex/entry_callbacks.cpp
             "#include \"exchange/exchange.h\"\n#include \"tree/tree.h\"\n#include \"addon/hostapi/hostapi.h\"\n")
  write_file(${root} addon/torvex/torvex.h "#pragma once\n")
  write_file(${root} addon/kelvane/entry_callbacks.cpp "#include \"dispatch/dispatch.h\"\n")
  write_file(${root} platform/host/host.h "#pragma once\n#include \"addon/hostapi/host_table.h\"\n")
  write_file(${root} bench/read/bench_read.cpp "#include \"platform/harness/test_files.h\"\n")
  write_file(${root} tools/geomcheck/geomcheck.cpp "#include \"platform/harness/harness.h\"\n")
  write_file(${root} tools/exprgen/emit.cpp "constexpr auto k = R\"(\n#include \"step/engine/tokenizer.h\"\n)\";\n")
endfunction()

# A project whose folders build the libraries of the case, and that writes
# what the library check found.
function(write_library_project root which)
  set(top "cmake_minimum_required(VERSION 3.25)\nproject(layers C)\n")
  string(APPEND top "include(${CHECKS}/layering.cmake)\n")
  foreach(dir addon/hostapi addon/foundation geometry step/engine addon/torvex platform)
    string(APPEND top "add_subdirectory(${dir})\n")
    write_file(${root} ${dir}/unit.c "int unit_${which}(void) { return 0; }\n")
  endforeach()
  string(APPEND top "pl_check_layer_libraries(listing problems)\n"
                    "file(WRITE \${CMAKE_BINARY_DIR}/problems.txt \"\${problems}\")\n")
  write_file(${root} CMakeLists.txt "${top}")
  write_file(${root} platform/CMakeLists.txt "add_library(pl_platform STATIC unit.c)\n")
  write_file(${root} addon/hostapi/CMakeLists.txt "add_library(pl_hostapi STATIC unit.c)\n")
  write_file(${root} addon/foundation/CMakeLists.txt
             "add_library(pl_foundation STATIC unit.c)\ntarget_link_libraries(pl_foundation PUBLIC pl_hostapi)\n")
  write_file(${root} geometry/CMakeLists.txt "add_library(pl_geometry STATIC unit.c)\n")
  write_file(${root} step/engine/CMakeLists.txt "add_library(step_engine STATIC unit.c)\n")
  write_file(${root} addon/torvex/CMakeLists.txt
             "add_library(pl_torvex STATIC unit.c)\ntarget_link_libraries(pl_torvex PUBLIC pl_foundation)\n"
             "add_library(torvex MODULE unit.c)\ntarget_link_libraries(torvex PRIVATE pl_torvex)\n")
  if(which STREQUAL "two")
    file(APPEND ${root}/geometry/CMakeLists.txt "add_library(pl_geometry_more STATIC unit.c)\n")
  elseif(which STREQUAL "above")
    file(APPEND ${root}/geometry/CMakeLists.txt "target_link_libraries(pl_geometry PRIVATE step_engine)\n")
  elseif(which STREQUAL "platform")
    file(APPEND ${root}/addon/hostapi/CMakeLists.txt "target_link_libraries(pl_hostapi PUBLIC pl_platform)\n")
  endif()
endfunction()

set(found FALSE)
foreach(row IN LISTS CASES)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  if(NOT name STREQUAL CASE)
    continue()
  endif()
  set(found TRUE)
  list(GET fields 1 kind)
  list(GET fields 2 expected)
  list(GET fields 3 what)
endforeach()
if(NOT found)
  message(FATAL_ERROR "no case ${CASE}")
endif()

set(root ${WORK}/${CASE})
file(REMOVE_RECURSE ${root})
if(kind STREQUAL "includes")
  write_good_tree(${root})
  if(what)
    string(REPLACE "=" ";" added "${what}")
    list(GET added 0 file)
    list(GET added 1 target)
    if(file STREQUAL "codepages/code_pages.cpp")
      # The tree's one file of the layer: it has no public header, and the
      # session may include it.
      write_file(${root} ${file} "#include \"${target}\"\n")
      write_file(${root} codepages/code_pages.h "#pragma once\n")
    else()
      include_line(${target} line)
      file(APPEND ${root}/${file} "${line}")
    endif()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECKS}/layering.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \t\r\n]+" " " said "${out}")
else()
  write_library_project(${root} ${what})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${root} -B ${root}/build
                  RESULT_VARIABLE configured OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "${CASE}: the project of the case did not configure:\n${out}")
  endif()
  file(READ ${root}/build/problems.txt said)
  set(result 0)
  if(said)
    set(result 1)
  endif()
endif()

if(expected STREQUAL "")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${CASE}: the check refused a tree that keeps the layers:\n${said}")
  endif()
else()
  if(result EQUAL 0)
    message(FATAL_ERROR "${CASE}: the check passed; it must say \"${expected}\"")
  endif()
  string(FIND "${said}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${CASE}: the check failed without saying \"${expected}\":\n${said}")
  endif()
endif()
file(REMOVE_RECURSE ${root})
