// The collector rows of the main tree: the chains of collectors that the
// tree parameters give each IFC type (the shipped text and small texts of
// the shapes it may take), the texts of the rows, and one record per class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree/collector_rows.h"
#include "tree/tests/tree_fixture.h"

namespace tree::test {
namespace {

// The row texts of a type's collectors, outermost first; "-" when the
// document does not name the type.
std::string Chain(const CXMLParser& definitions, const char* type) {
  CollectorRecord record;
  if (!CollectorChainOf(definitions, type, record)) return "-";
  std::string chain;
  for (int32_t n = record.Depth() - 1; n >= 0; --n)
    chain += std::string(chain.empty() ? "" : "/") +
             CollectorRowText(definitions, record.entries[size_t(n)]).GetText();
  return chain;
}

using CollectorRowsTest = TreeTest;

TEST_F(CollectorRowsTest, TheShippedParametersFileEachTypeUnderItsCollector) {
  const auto definitions = LoadTreeParameters();
  ASSERT_NE(definitions, nullptr);
  struct Case {
    const char* type;
    const char* chain;
  };
  const std::vector<Case> cases = {
      {"IfcWallStandardCase", "Walls"}, {"IfcWall", "Walls"},       {"ifcdoor", "Doors"},
      {"IfcWindow", "Windows"},         {"IfcSpace", "Spaces"},     {"IfcSlab", "Slabs"},
      {"IfcBeam", "Beams"},             {"IfcColumn", "Columns"},   {"IfcRampFlight", "Ramps"},
      {"IfcStair", "Stairs"},           {"IfcStairFlight", "Stairs"},
      {"IfcValve", "HVAC Elements"},    {"IfcActuator", "HVAC Elements"},
      {"IfcCovering", "-"},             {"IfcElementNotHandled", "-"}, {"", "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(Chain(*definitions, c.type), c.chain) << c.type;
}

TEST_F(CollectorRowsTest, NestingDocumentOrderAndTypesOutsideACollector) {
  std::string deep = "<IFCTreeParams>";
  for (int n = 1; n <= 10; ++n) deep += "<CollectorNode Name=\"L" + std::to_string(n) + "\" ResId=\"\">";
  deep += "<CollectedItems><IfcSlab/></CollectedItems>";
  for (int n = 1; n <= 10; ++n) deep += "</CollectorNode>";
  deep += "</IFCTreeParams>";
  struct Case {
    std::string text, type, chain;
  };
  const std::vector<Case> cases = {
      {"<R><collectornode NAME=\"Outer\" resid=\"75\"><CollectedItems/>"
       "<CollectorNode Name=\"Inner\"><CollectedItems><IfcBeam/></CollectedItems></CollectorNode>"
       "</collectornode></R>",
       "IfcBeam", "Walls/"},  // names without case; an element without ResId shows nothing
      {"<R><CollectorNode Name=\"A\" ResId=\"x\"><CollectedItems><IfcDoor/></CollectedItems></CollectorNode>"
       "<CollectorNode Name=\"B\" ResId=\"79\"><CollectedItems><IfcDoor/></CollectedItems></CollectorNode></R>",
       "IfcDoor", "A"},  // the first in document order; a ResId that is no number shows the Name
      {"<R><CollectorNode ResId=\"0\"><CollectedItems><IfcDoor/></CollectedItems></CollectorNode></R>",
       "IfcDoor", ""},  // ResId 0 and no Name
      {"<R><CollectedItems><IfcWall/></CollectedItems></R>", "IfcWall", ""},  // no collector around it
      {deep, "IfcSlab", "L3/L4/L5/L6/L7/L8/L9/L10"},  // the eight innermost
  };
  for (const Case& c : cases) {
    const auto definitions = LoadTreeParameters(CXString(c.text.c_str()));
    ASSERT_NE(definitions, nullptr) << c.text;
    EXPECT_EQ(Chain(*definitions, c.type.c_str()), c.chain) << c.text;
  }
  EXPECT_EQ(LoadTreeParameters(CXString("<R><CollectorNode></R>")), nullptr) << "not well formed";
  EXPECT_EQ(LoadTreeParameters(CXString("<!DOCTYPE R SYSTEM \"/etc/passwd\"><R/>")), nullptr)
      << "nothing is read from outside the text";
}

TEST_F(CollectorRowsTest, AClassGetsItsRecordOnceAndKeepsIt) {
  const auto definitions = LoadTreeParameters();
  ASSERT_NE(definitions, nullptr);
  CollectorRecords records;
  const CollectorRecord* wall = records.RecordFor(*definitions, 112, "IfcWall");
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->Depth(), 1);
  EXPECT_EQ(records.RecordFor(*definitions, 112, "IfcDoor"), wall) << "found by class, not made again";
  EXPECT_EQ(records.RecordFor(*definitions, 117, "IfcCovering"), nullptr);
  const CollectorRecord* door = records.RecordFor(*definitions, 116, "IfcDoor");
  ASSERT_NE(door, nullptr);
  EXPECT_NE(door->entries[0], wall->entries[0]);
  EXPECT_EQ(records.RecordFor(*definitions, 112, "IfcWall"), wall) << "still there after others";
}

}  // namespace
}  // namespace tree::test
