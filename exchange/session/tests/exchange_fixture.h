// A stand-in host for the exchange tests: this program plays the Torvex
// module with its built resource file, its report written to the host's
// report window; files live in a folder of the test's own. Every test ends
// without a host fault, an open channel or a current IFC file, and leaves
// the exchange's process-wide state (identity data, options, links, import
// steps, unit factors) as a fresh module has it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "exchange/session/session.h"
#include "platform/harness/harness.h"
#include "platform/harness/test_files.h"

namespace exchange::test {

using pltest::Slurp;

// A Part 21 file with the given FILE_DESCRIPTION, FILE_NAME and FILE_SCHEMA
// parameters and DATA records.
inline std::string Part21(const std::string& description, const std::string& name, const std::string& schema,
                          const std::string& data) {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(" + description + ");\nFILE_NAME(" + name + ");\nFILE_SCHEMA(" +
         schema + ");\nENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

class ExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.linkInProcess("torvex", PL_BIN_DIR "/torvex.rsc");
    hostapi::AttachModule();
    h.host().SetActiveModule(h.module("torvex").id);
    hostapi::InstallHostTable(&h.host().Table());
    hostapi::SetAddOnInited(true);
    dir = pltest::TestFolder("exchange_", true);
    previousLog = ifc::IfcSetMessageLog(&log);
  }
  void TearDown() override {
    dataFile.reset();
    ReleaseCurrentIfcFile();
    ClearLinkRegistries();
    FreeProjectIdentityData();
    FreeOptions();
    GetImportSeams() = ImportSeams();
    LengthUnitFactor = 1000.0;
    AreaUnitFactor = VolumeUnitFactor = SolidAngleUnitFactor = 1.0;
    AngleUnitFactor = 57.29577951308232;
    ReportStream().EndLine();
    ifc::IfcSetMessageLog(previousLog);
    hostapi::SetAddOnInited(false);
    hostapi::ResetHostTable();
    hostapi::DetachModule();
    EXPECT_EQ(h.ferrio().OpenFiles(), 0u);
    EXPECT_TRUE(h.faults().Empty()) << h.faults().All().front().kind << ": " << h.faults().All().front().detail;
  }

  // A file of these DATA records read whole (its validation messages do not
  // matter here), and its instances by number; the limits of its bodies in
  // memory 0 for a file that keeps every body.
  FI2File& ReadData(const std::string& data, uint64_t lowerLimit = 0, uint64_t upperLimit = 0) {
    dataFile = std::make_unique<FI2File>(nullptr, lowerLimit, upperLimit);
    const std::string path = WriteFile("data.ifc", Part21(kDescriptionText, kNameText, "('IFC2X2_FINAL')", data));
    (void)dataFile->Read(Location(path), false);
    return *dataFile;
  }
  // The number table lives only while a file is read: the list is walked.
  ifc::IfcInstance* Instance(uint32_t number) const {
    if (!dataFile) return nullptr;
    for (ifc::IfcInstance* i = dataFile->MostRecent(); i; i = dataFile->Older(*i))
      if (i->number == number) return i;
    return nullptr;
  }

  std::string WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + name, std::ios::binary) << bytes;
    return dir + name;
  }
  static FileNamePath Location(const std::string& path) {
    FileNamePath l{};
    const std::string name = std::filesystem::path(path).filename().string();
    name.copy(l.name, sizeof l.name - 1);
    path.copy(l.path, sizeof l.path - 1);
    return l;
  }
  // The toolkit's messages of the test, a line each.
  std::string LogText() const {
    std::string text;
    for (size_t i = 0; i < log.LineCount(); ++i) text += std::string(log.Line(i)) + "\n";
    return text;
  }
  bool Logged(const std::string& what) const { return LogText().find(what) != std::string::npos; }
  const std::vector<std::string>& Lines() { return h.reportLines(); }
  bool HasLine(const std::string& line) {
    for (const std::string& l : Lines()) {
      if (l == line) return true;
    }
    return false;
  }
  size_t LinesStartingWith(const std::string& prefix) {
    size_t n = 0;
    for (const std::string& l : Lines()) n += l.rfind(prefix, 0) == 0;
    return n;
  }

  static constexpr const char* kDescriptionText = "('ViewDefinition [CoordinationView]'),'2;1'";
  static constexpr const char* kNameText = "'data.ifc','2003-10-17T12:00:00',(''),(''),'','',''";
  // Declared after the harness would be destroyed before it; the file is
  // reset first in TearDown.
  std::unique_ptr<FI2File> dataFile;
  planora::Harness h{{.clock = planora::FileTimeFromIso("2003-10-17T12:00:00"), .guidSeed = 1}};
  std::string dir;
  ifc::IfcMessageLog log;
  ifc::IfcMessageLog* previousLog = nullptr;
};

inline const char* kDescription = "('ViewDefinition [CoordinationView]'),'2;1'";
inline const char* kName = "'house.ifc','2003-10-17T12:00:00',('Architect'),('Office'),'Vireo','Planora','none'";
inline const char* kSchema = "('IFC2X2_FINAL')";

}  // namespace exchange::test
