// planora's project file over arbitrary bytes: a file that reads is saved,
// the saved file must read again, and saving that gives the same bytes
// (load then save is byte-identical). Anything else is a finding.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/pnf/project_file.h"

namespace {

std::string Path(const char* what) {
  return "/tmp/fuzz_project_" + std::to_string(::getpid()) + "_" + what + ".pnf";
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "fuzz_project: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = Path("in"), first = Path("first"), second = Path("second");
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string error;
  planora::Host host;
  if (!planora::ReadProjectFile(input, host, error)) return 0;
  if (!planora::WriteProjectFile(first, host, error)) Finding("a project read cannot be saved: " + error);
  planora::Host again;
  if (!planora::ReadProjectFile(first, again, error)) Finding("a saved project does not read: " + error);
  if (!planora::WriteProjectFile(second, again, error)) Finding("a project read back cannot be saved: " + error);
  if (Bytes(first) != Bytes(second)) Finding("load then save changed the saved project");
  return 0;
}
