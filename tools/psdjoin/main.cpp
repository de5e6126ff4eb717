// psdjoin: the property-set definitions of a folder as one XML text.
//   psdjoin --out joined.xml FOLDER
// GCC 12 sees a null dereference in CLI11's inlined string code that cannot
// happen; the warning is silenced for that header alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/psdjoin/psd_join.h"

int main(int argc, char** argv) {
  CLI::App app{"Joins property-set definition files under one PropertySetDefs root"};
  std::string out, folder;
  app.add_option("-o,--out", out, "the joined text to write")->required();
  app.add_option("folder", folder, "the folder of the definition files")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    std::fprintf(stderr, "psdjoin: error: %s\n", e.what());
    return 2;
  }
  std::string joined, error;
  int files = 0;
  if (!psdjoin::JoinDefinitions(folder, joined, files, error)) {
    std::fprintf(stderr, "psdjoin: error: %s\n", error.c_str());
    return 2;
  }
  const std::string tmp = out + ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(joined.data(), std::streamsize(joined.size()));
    if (!o.flush()) {
      std::fprintf(stderr, "psdjoin: error: cannot write %s\n", out.c_str());
      std::remove(tmp.c_str());
      return 2;
    }
  }
  if (std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::fprintf(stderr, "psdjoin: error: cannot write %s\n", out.c_str());
    std::remove(tmp.c_str());
    return 2;
  }
  return 0;
}
