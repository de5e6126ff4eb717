// rescomp: compiles an add-on's resource sources into its resource file.
//   rescomp --out build/bin/torvex.rsc [--define NAME=FILE]... SOURCE...
// GCC 12 sees a null dereference in CLI11's inlined string code that cannot
// happen; the warning is silenced for that header alone, which comes first
// so that the standard headers it pulls in fall under the same region.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include <cstdio>
#include <fstream>
#include <map>

#include "tools/rescomp/resource_writer.h"
#include "tools/rescomp/rsrc_parser.h"

// Runs the steps in a fixed order: options, defines, parsing of the sources, notes, building,
// writing. A failure at one of them prints a reason and returns 2, and the output path is not
// touched before the final rename.
int main(int argc, char** argv) {
  CLI::App app{"Compiles resource sources (*.rsrc) into a resource file"};
  std::string out;
  std::vector<std::string> defines, sources;
  bool quiet = false;
  app.add_option("-o,--out", out, "the resource file to write")->required();
  app.add_option("-D,--define", defines, "NAME=FILE: @NAME stands for the bytes of FILE");
  app.add_flag("-q,--quiet", quiet, "do not list the placeholders filled into gaps");
  app.add_option("sources", sources, "resource sources")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A request for help also arrives as a parse error, but with exit code 0; CLI11 prints the
    // text itself.
    if (e.get_exit_code() == 0) return app.exit(e);
    std::fprintf(stderr, "rescomp: error: %s\n", e.what());
    return 2;
  }
  std::map<std::string, std::string> defineMap;
  for (const std::string& d : defines) {
    const size_t eq = d.find('=');
    // The first equals sign splits, so a file name may contain more of them; an empty name is
    // refused.
    if (eq == std::string::npos || eq == 0) {
      std::fprintf(stderr, "rescomp: error: --define wants NAME=FILE, not '%s'\n", d.c_str());
      return 2;
    }
    // A name given twice keeps its last file.
    defineMap[d.substr(0, eq)] = d.substr(eq + 1);
  }
  const rescomp::RsrcParser parser(defineMap);
  // One result gathers the resources of all sources, so duplicates across files are found when the
  // file is built.
  rescomp::ParseResult parsed;
  for (const std::string& src : sources) {
    std::string text;
    if (!rescomp::ReadWholeFile(src, text)) {
      std::fprintf(stderr, "rescomp: error: cannot read %s\n", src.c_str());
      return 2;
    }
    parser.Parse(text, src, parsed);
    if (!parsed.error.empty()) {
      std::fprintf(stderr, "rescomp: error: %s\n", parsed.error.c_str());
      return 2;
    }
  }
  if (!quiet)
    for (const std::string& note : parsed.notes) std::fprintf(stderr, "rescomp: %s\n", note.c_str());
  std::vector<uint8_t> bytes;
  std::string error;
  if (!rescomp::BuildResourceFile(std::move(parsed.resources), bytes, error)) {
    std::fprintf(stderr, "rescomp: error: %s\n", error.c_str());
    return 2;
  }
  // Writing beside the target and renaming keeps a half-written file from taking its place.
  const std::string tmp = out + ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Buffered bytes may fail as late as the flush; the enclosing block then closes the stream
    // before the rename.
    if (!o.flush()) {
      std::fprintf(stderr, "rescomp: error: cannot write %s\n", out.c_str());
      std::remove(tmp.c_str());
      return 2;
    }
  }
  if (std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::fprintf(stderr, "rescomp: error: cannot write %s\n", out.c_str());
    std::remove(tmp.c_str());
    return 2;
  }
  return 0;
}
