// A save under way for the tests of the export: a new IFC file with an
// export context over it, and the records the file writes.
#pragma once

#include <map>
#include <sstream>
#include <string>

#include "exchange/session/session.h"
#include "exchange/session/tests/exchange_fixture.h"

namespace exchange::test {

class ExportTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    context.Begin(&file, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    context.End();
    ExchangeTest::TearDown();
  }

  // The DATA records of the file (the fixture's unless another is named)
  // as written, by instance number.
  std::map<uint32_t, std::string> Records(FI2File* other = nullptr) {
    const std::string path = dir + "written.ifc";
    EXPECT_TRUE((other ? *other : file).Write(Location(path), ifc::kLevel21, ifc::IfcHeaderName(), ifc::IfcHeaderDescription(), false,
                           false));
    std::map<uint32_t, std::string> records;
    std::istringstream lines(Slurp(path));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > 1 && line[0] == '#') records[uint32_t(std::stoul(line.substr(1)))] = line;
    }
    return records;
  }
  std::string RecordOf(const ifc::IfcHandle& handle) {
    if (!handle.instance) return "null";
    return Records()[handle.instance->number];
  }
  // The records from number `first` on, a line each.
  std::string RecordsFrom(uint32_t first, FI2File* other = nullptr) {
    std::string text;
    for (const auto& [number, record] : Records(other)) {
      if (number >= first) text += record + "\n";
    }
    return text;
  }
  uint32_t NextNumber() const { return file.MostRecent() ? file.MostRecent()->number + 1 : 1; }

  FI2File file{nullptr, 0, 0};
  ExportContext context;
};

}  // namespace exchange::test
