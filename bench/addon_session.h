// Torvex in a stand-in host of the benchmark's own process, as the
// benchmarks that drive the add-on's code set it up: the module linked in,
// its host table installed, the add-on ready and a message log of its own;
// undone in reverse order at the end of the scope.
#pragma once

#include <filesystem>
#include <string>

#include "addon/foundation/foundation.h"
#include "addon/hostapi/hostapi.h"
#include "convert/convert.h"
#include "exchange/session/session.h"
#include "platform/harness/harness.h"
#include "shapes/shapes.h"
#include "step/engine/engine.h"

namespace bench {

class AddOnSession {
 public:
  // resources: the module's resource file, for report texts; none without.
  explicit AddOnSession(planora::Harness& h, const char* resources = nullptr) {
    if (resources) h.linkInProcess("torvex", resources);
    else h.linkInProcess("torvex");
    hostapi::AttachModule();
    h.host().SetActiveModule(h.module("torvex").id);
    hostapi::InstallHostTable(&h.host().Table());
    hostapi::SetAddOnInited(true);
    ifc::IfcSetMessageHook(nullptr);
    previous_ = ifc::IfcSetMessageLog(&log);
  }
  ~AddOnSession() {
    ifc::IfcSetMessageLog(previous_);
    hostapi::SetAddOnInited(false);
    hostapi::ResetHostTable();
    hostapi::DetachModule();
  }
  AddOnSession(const AddOnSession&) = delete;
  AddOnSession& operator=(const AddOnSession&) = delete;

  ifc::IfcMessageLog log;

 private:
  ifc::IfcMessageLog* previous_ = nullptr;
};

// The stand-in host of one pass with Torvex as its start leaves it for an
// import: the session above with the module's resources (for report
// texts), the host's data folder dir/data, and the placement transform, the
// library-part services and the converters' import seams installed. The
// host records no calls: a log of every element's calls would be most of
// the memory.
struct ImportPassHost {
  ImportPassHost(const std::string& dir, const char* resources) : session(h, resources) {
    h.calls().SetRecording(false);
    std::filesystem::create_directories(dir + "/data");
    h.ferrio().SetDataFolder(dir + "/data");
    shapes::InstallPlacementTransform();
    convert::RegisterLibPartServices(shapes::TheLibPartServices());
    convert::RegisterImportSeams(exchange::GetImportSeams());
  }
  ImportPassHost(const ImportPassHost&) = delete;
  ImportPassHost& operator=(const ImportPassHost&) = delete;

  planora::Harness h;
  AddOnSession session;
};

// The host's file record of a path: its last name and the whole path.
inline FileNamePath Location(const std::string& path) {
  FileNamePath l{};
  const size_t slash = path.rfind('/');
  path.substr(slash == std::string::npos ? 0 : slash + 1).copy(l.name, sizeof l.name - 1);
  path.copy(l.path, sizeof l.path - 1);
  return l;
}

}  // namespace bench
