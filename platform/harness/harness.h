// The test harness: a stand-in host inside a test program. Tests of any area
// may include this header and test_files.h (and no other platform header
// directly).
//
// In process, this program plays an add-on module:
//   planora::Harness h({.clock = planora::FileTimeFromIso("2003-10-17T12:00:00"),
//                       .guidSeed = 1});
//   h.linkInProcess("torvex");              // this program plays the module
//   h.resources("torvex").PutStrings(PlFourCC("STRS"), 131, {"a", "b"});
//   hostapi::AttachModule();                // as the module's attach does
//   ... call addon/hostapi ...
//   EXPECT_TRUE(h.faults().Empty());
//
// The host's own libraries (ferrio.so) come from the build's bin folder
// unless the configuration names another folder.
//
// With the built modules, as planora runs them:
//   planora::Harness h({.variant = 2});
//   h.load({"kelvane", "torvex"});          // from build/bin
//   h.startUp();                            // or step by step
//   h.module("torvex").fileTypes[0].record; h.calls().Names("entry");
#pragma once

#include <string>
#include <vector>

#include "platform/harness/project_builder.h"
#include "platform/harness/record_view.h"
#include "platform/host/host.h"

namespace planora {

class Harness {
 public:
  explicit Harness(HostConfig config = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Host& host() { return host_; }

  // Registers this program as the add-on module `name`, with its resource
  // file read from rscPath when given (else resources added in memory).
  PlObjectId linkInProcess(const std::string& name, const std::string& rscPath = {});
  ResourceFile& resources(const std::string& module);

  // Loads built modules by name from the build's bin folder, or by path;
  // throws std::runtime_error with the host's reason when one fails.
  void load(const std::vector<std::string>& modules);
  // All phases, as planora runs them; shutDown is FreeData and the unload.
  void startUp();
  void shutDown();
  // The start-up steps one at a time.
  PlErr exchangeTables(const std::string& module);
  PlErr checkEnvironment(const std::string& module, int32_t word0 = 0);
  PlErr registerInterface(const std::string& module);
  PlErr initialize(const std::string& module);
  PlErr freeData(const std::string& module);
  ModuleRecord& module(const std::string& name);
  bool hasModule(const std::string& name) { return host_.ModuleByName(name) != nullptr; }

  // Empties slot n of the table handed out from now on.
  void emptySlot(int n) { host_.MutableTable().slot[n] = nullptr; }
  // A host event: a file-type operation, or a menu item by its text.
  PlErr fileType(const std::string& module, int16_t mode, const std::string& path);
  PlErr menu(const std::string& text);
  // Notifications to every installed handler; answers how many got it.
  int projectEvent(int32_t code);
  int selectionChange(int32_t code);
  int elementEvent(int32_t action, int32_t type, int32_t index);
  int defaultsChange(int32_t type);
  int elemData(int32_t code, int32_t type, int32_t index, PlHandle data);

  // The project of this host, built and read by tests.
  ProjectBuilder& project() { return project_; }
  // Writes the project file; throws std::runtime_error when it cannot.
  void saveProject(const std::string& path);
  // Replaces this host's project by the one in the file; throws on a bad file.
  void loadProject(const std::string& path);

  MemoryManager& memory() { return host_.Memory(); }
  GuidManager& guids() { return host_.Guids(); }
  Clock& clock() { return host_.GetClock(); }
  FaultLog& faults() { return host_.Faults(); }
  CallLog& calls() { return host_.Calls(); }
  Answers& answers() { return host_.GetAnswers(); }
  const std::vector<AlertRecord>& alerts() { return host_.GetAlerts().All(); }
  const std::vector<std::string>& reportLines() { return host_.Report().Lines(); }
  const std::vector<std::string>& debugTexts() { return host_.Debug().Texts(); }
  Ferrio& ferrio() { return host_.GetFerrio(); }
  Dialogs& dialogs() { return host_.GetDialogs(); }
  FileDialogs& fileDialogs() { return host_.GetFileDialogs(); }
  AddonData& addonData() { return host_.GetAddonData(); }

 private:
  Host host_;
  ProjectBuilder project_{host_};
  bool started_ = false;
};

} // namespace planora
