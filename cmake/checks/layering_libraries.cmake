# The libraries of the build with their folders, and what breaks the layers,
# as the configuration found them (cmake/checks/CMakeLists.txt):
#   cmake -DREPORT=<build>/layering -P layering_libraries.cmake
file(READ ${REPORT}/libraries.txt listing)
file(READ ${REPORT}/problems.txt problems)
message("${listing}")
if(problems)
  message(FATAL_ERROR "libraries that break the layers:\n${problems}")
endif()
