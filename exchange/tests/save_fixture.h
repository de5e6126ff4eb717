// A save of the host's project as the exchange tests make it: the project's
// stories and elements built in the harness, the options, identity data and
// export table of the process fresh for each test, the file written and
// read back as text.
#pragma once

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/exchange.h"
#include "exchange/session/tests/exchange_fixture.h"

namespace exchange::test {

class SaveTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    std::filesystem::create_directories(dir + "data");
    h.ferrio().SetDataFolder(dir + "data");
    FreeOptions();
    FreeProjectIdentityData();
    seams_ = GetExportSeams();
    GetExportSeams() = ExportSeams{};
  }
  void TearDown() override {
    GetExportSeams() = seams_;
    FreeOptions();
    FreeProjectIdentityData();
    ExchangeTest::TearDown();
  }

  void Answer(const std::string& line) {
    std::string error;
    ASSERT_TRUE(h.answers().Add(line, error)) << error;
  }
  // Mode 4 (flag 0) or 5 (flag 1) into the test's folder.
  int16_t Save(const std::string& name, int32_t flag = 0) { return ExportIfcFile(Location(dir + name), flag); }
  std::string Written(const std::string& name) { return Slurp(dir + name); }
  // The DATA records of a written file, a line each, without their CR.
  std::vector<std::string> Records(const std::string& name) {
    std::vector<std::string> out;
    std::istringstream lines(Written(name));
    bool data = false;
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line == "DATA;") data = true;
      else if (line == "ENDSEC;") data = false;
      else if (data) out.push_back(line);
    }
    return out;
  }
  // The records of that keyword ("IFCBUILDINGSTOREY ("), in file order.
  std::vector<std::string> Of(const std::string& name, const std::string& keyword) {
    std::vector<std::string> out;
    for (const std::string& r : Records(name))
      if (r.find(" = " + keyword + " (") != std::string::npos) out.push_back(r);
    return out;
  }
  size_t Count(const std::string& name, const std::string& keyword) { return Of(name, keyword).size(); }
  // Read back whole, every instance valid.
  bool ReadsBackValid(const std::string& name) {
    FI2File back(nullptr, 0, 0);
    return back.Read(Location(dir + name), false);
  }

  // A story added above the last one.
  void Story(int16_t number, double level, const std::string& name) { h.project().addStory(number, level, name); }
  // An element of the type on the story; its index.
  int32_t Element(int32_t type, int16_t story = 0, int16_t layer = 1) {
    planora::ElementBytes e = planora::DefaultElement(type);
    planora::PutField<int16_t>(e.data(), PlElem_Story, story);
    planora::PutField<int16_t>(e.data(), PlElem_Layer, layer);
    h.project().addElement(e);
    return h.project().last();
  }

 private:
  ExportSeams seams_;
};

}  // namespace exchange::test
