// A node's GlobalId against the CXString it stands in for: the same
// assignments in the same order give the same text, length, buffer,
// comparisons and stored bytes, across the move of a long text out of the
// node and back to short texts; and a node's record keeps its GlobalId.
#include <string>
#include <vector>

#include "properties/tests/properties_fixture.h"
#include "tree/tests/tree_fixture.h"

namespace tree::test {
namespace {

using properties::test::BytesOf;

const std::string kGlobalId = "2O2Fr$t4X7Zf8NOew3FLOH";
const std::string kLonger = kGlobalId + "X";
const std::string kLong(300, 'g');

// What each assignment hands over; null stands for Assign(nullptr).
struct Step {
  const char* text;
  bool asString;  // through operator=(const CXString&)
};

void ExpectSame(const InstanceGlobalId& id, const CXString& text, const std::vector<const char*>& probes) {
  EXPECT_EQ(std::string(id.GetText()), std::string(text.GetText()));
  EXPECT_EQ(id.GetLength(), text.GetLength());
  EXPECT_EQ(id.HasBuffer(), text.HasBuffer());
  for (const char* probe : probes)
    EXPECT_EQ(id.EqualsText(probe), text.EqualsText(probe)) << (probe ? probe : "<null>");
  CXStream a, b;
  EXPECT_TRUE(id.Write(a));
  EXPECT_TRUE(text.Write(b));
  EXPECT_EQ(BytesOf(a), BytesOf(b));
}

TEST(InstanceGlobalIdTest, AnswersAsTheStringOfTheSameAssignments) {
  const std::string cut = kGlobalId.substr(0, 21);
  const std::string changed = "3" + kGlobalId.substr(1);
  const std::vector<std::vector<Step>> runs = {
      {},
      {{nullptr, false}},
      {{"", false}},
      {{"", true}, {nullptr, false}},
      {{nullptr, true}, {kGlobalId.c_str(), false}},
      {{kGlobalId.c_str(), true}},
      {{kGlobalId.c_str(), false}, {nullptr, false}, {"A", false}},
      {{"A", true}, {kGlobalId.c_str(), true}, {cut.c_str(), false}},
      {{kLonger.c_str(), true}},
      {{kGlobalId.c_str(), true}, {kLonger.c_str(), false}, {kGlobalId.c_str(), true}, {"", false}},
      {{kLong.c_str(), false}, {nullptr, false}, {changed.c_str(), true}, {kLong.c_str(), true}},
  };
  const std::vector<const char*> probes = {nullptr,         "",           "A",           kGlobalId.c_str(),
                                           cut.c_str(),     changed.c_str(), kLonger.c_str(), kLong.c_str()};
  for (size_t r = 0; r < runs.size(); ++r) {
    SCOPED_TRACE("run " + std::to_string(r));
    InstanceGlobalId id;
    CXString text;
    ExpectSame(id, text, probes);
    for (const Step& step : runs[r]) {
      if (step.asString) {
        const CXString given(step.text);
        id = given;
        text = given;
      } else {
        id.Assign(step.text);
        text.Assign(step.text);
      }
      ExpectSame(id, text, probes);
    }
    // Its own text assigned again.
    id.Assign(id.GetText());
    text.Assign(text.GetText());
    ExpectSame(id, text, probes);
  }
}

using InstanceGlobalIdOfANodeTest = TreeTest;

// The GlobalId of a wall's record, read into walls that held each kind of
// GlobalId before, and written again byte for byte.
TEST_F(InstanceGlobalIdOfANodeTest, ARecordKeepsItsGlobalIdOfAnyLength) {
  const std::vector<std::string> ids = {"", "A", kGlobalId, kLonger, kLong};
  for (const std::string& stored : ids) {
    for (const std::string& held : ids) {
      SCOPED_TRACE("'" + stored.substr(0, 30) + "' over '" + held.substr(0, 30) + "'");
      IFCWallTreeNode wall;
      wall.ifcRef.GlobalId.Assign(stored.c_str());
      wall.ifcRef.instanceNumber = 41;
      CXStream out;
      ASSERT_TRUE(wall.Write(out));
      const std::string bytes = BytesOf(out);

      IFCWallTreeNode back;
      back.ifcRef.GlobalId.Assign(held.c_str());
      CXStream in;
      properties::test::Load(in, bytes, 11);
      ASSERT_TRUE(back.Read(in));
      EXPECT_EQ(std::string(back.ifcRef.GlobalId.GetText()), stored);
      EXPECT_TRUE(back.ifcRef.GlobalId.EqualsText(stored.c_str()));
      EXPECT_EQ(back.ifcRef.instanceNumber, 41);
      CXStream again;
      ASSERT_TRUE(back.Write(again));
      EXPECT_EQ(BytesOf(again), bytes);
    }
  }
}

}  // namespace
}  // namespace tree::test
