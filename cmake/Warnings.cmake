# Warnings are errors on the project's own code, generated code included:
# a warning in generated code is fixed in the generator, never by a flag.
function(pl_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Werror
    -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Wunused -Woverloaded-virtual -Wconversion -Wsign-conversion
    -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
  # GCC 12 at -O3 (a packager's Release build) sees overflows, overlaps and
  # null dereferences inside the standard library's inlined string and
  # vector code that cannot happen; in that build these three stay warnings
  # without stopping it. The project's own builds (RelWithDebInfo, the
  # sanitizer and fuzz builds) keep them errors.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
    target_compile_options(${target} PRIVATE
      -Wno-error=restrict -Wno-error=stringop-overflow -Wno-error=null-dereference)
  endif()
endfunction()

# A library, program or module of our own, with the project's warnings.
function(pl_library name)
  cmake_parse_arguments(A "" "TYPE" "" ${ARGN})
  if(NOT A_TYPE)
    set(A_TYPE STATIC)
  endif()
  add_library(${name} ${A_TYPE} ${A_UNPARSED_ARGUMENTS})
  pl_warnings(${name})
endfunction()

function(pl_executable name)
  add_executable(${name} ${ARGN})
  pl_warnings(${name})
endfunction()

# An add-on module: a shared library with the host's extension "adn" and no
# prefix, whose only exports are the two functions the host looks up. The
# module compiles those, with the entry guards and its attach and detach,
# from addon/hostapi itself: nothing calls them, so a library would not
# give them to the link.
function(pl_addon_module name)
  add_library(${name} MODULE ${ARGN}
    ${CMAKE_SOURCE_DIR}/addon/hostapi/entry_points.cpp
    ${CMAKE_SOURCE_DIR}/addon/hostapi/module_attach.cpp)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".adn"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/addon_exports.map)
  target_link_options(${name} PRIVATE
    "LINKER:--version-script=${CMAKE_SOURCE_DIR}/cmake/addon_exports.map" "LINKER:--no-undefined")
  pl_warnings(${name})
endfunction()
