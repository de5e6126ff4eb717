// geomcheck FILE: reads an IFC file as the import does, inside a stand-in
// host, and lists what the shape readers make of every product: placement,
// best representation, profiles and outlines, then the report lines. Exit
// status 1 when the report holds an error line, 2 when the file cannot be
// read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "addon/hostapi/hostapi.h"
#include "exchange/session/session.h"
#include "platform/harness/harness.h"
#include "tools/geomcheck/geometry_listing.h"

namespace {

// The folder of this program, where the add-on's resource file lies.
std::string ProgramFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().string();
}

FileNamePath Location(const std::string& path) {
  FileNamePath l{};
  const std::string name = std::filesystem::path(path).filename().string();
  name.copy(l.name, sizeof l.name - 1);
  path.copy(l.path, sizeof l.path - 1);
  return l;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Lists the placements, representations, profiles and outlines of an IFC file's products"};
  std::string path;
  app.add_option("file", path, "the IFC 2x2 file")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    std::fprintf(stderr, "geomcheck: error: %s\n", e.what());
    return 2;
  }
  path = std::filesystem::absolute(path).string();
  planora::Harness h;
  h.linkInProcess("torvex", ProgramFolder() + "/torvex.rsc");
  hostapi::AttachModule();
  h.host().SetActiveModule(h.module("torvex").id);
  hostapi::InstallHostTable(&h.host().Table());
  hostapi::SetAddOnInited(true);
  // The toolkit's own messages stay out of the geometry's report.
  ifc::IfcSetMessageHook(nullptr);
  ifc::IfcMessageLog log;
  ifc::IfcMessageLog* previous = ifc::IfcSetMessageLog(&log);
  int status = 0;
  {
    exchange::FI2File file(nullptr, 0, 0);
    if (!file.Read(Location(path), false) && !file.HeaderWasRead()) {
      std::fprintf(stderr, "geomcheck: error: cannot read %s\n", path.c_str());
      status = 2;
    } else {
      const geomcheck::Listing listing = geomcheck::ListGeometry(file, geomcheck::ReadUnitFactors(file));
      if (ReportStream().Line().GetText()[0] != '\0') ReportStream().EndLine();
      std::fputs(listing.text.c_str(), stdout);
      for (const std::string& line : h.reportLines()) {
        std::printf("report: %s\n", line.c_str());
        if (line.rfind("Error", 0) == 0) status = 1;
      }
    }
  }
  ifc::IfcSetMessageLog(previous);
  hostapi::SetAddOnInited(false);
  hostapi::ResetHostTable();
  hostapi::DetachModule();
  return status;
}
