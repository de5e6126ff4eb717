// The GlobalIds a save gives the instances it writes anew: the one a host
// element keeps, unless the option says otherwise or another instance of the
// file being written holds it.
#include <gtest/gtest.h>

#include <string>

#include "convert/element_guids.h"
#include "convert/openings/opening_records.h"
#include "shapes/tests/shapes_fixture.h"

namespace {

using namespace convert;
using namespace ifc;

constexpr const char* kStored = "2O2Fr$t4X7Zf8NOew3FNld";

class ElementGuidTest : public shapes::test::ShapesExportTest {
 protected:
  void SetUp() override {
    ShapesExportTest::SetUp();
    ASSERT_NE(exchange::GetOptions(), nullptr);
    exchange::SetKeepGlobalIdsOption(true);
  }
  void TearDown() override {
    for (ElemRecArray& r : walls)
      if (r) ElemRec_FreeArray(&r);
    ShapesExportTest::TearDown();
  }
  // A host wall whose user data keeps the GlobalId (none: no user data).
  ElemRecArray Wall(const char* stored) {
    ElemRecArray records = ElemRec_NewArray(1);
    walls.push_back(records);
    EXPECT_TRUE(ElemRec_LoadDefaults(records, 0, ElemType_Wall, false));
    if (stored) {
      EXPECT_EQ(ElemRec_WriteUserData(records, 0, stored, 7), PlErr_None);
    } else {
      EXPECT_EQ(ElemRec_Create(records, 0), PlErr_None);
    }
    return records;
  }
  // An IfcWall of the file being written that holds the GlobalId.
  IfcInstance* Holder(const char* id) {
    return CreateIfcWall(context.Factory(), IfcString(id), context.ownerHistory, IfcString(), IfcString(), IfcString(),
                         IfcObjectPlacement_Hnd(), IfcProductRepresentation_Hnd(), IfcString())
        .instance;
  }

  std::vector<ElemRecArray> walls;
};

TEST_F(ElementGuidTest, KeepsAStoredGlobalIdOnlyWhereNoOtherInstanceHoldsIt) {
  const struct {
    const char* name;
    bool keep;
    bool held;     // a live instance of the written file holds the GlobalId
    bool deleted;  // that instance is flagged deleted
    bool kept;
  } cases[] = {
      {"kept", true, false, false, true},
      {"the option is off", false, false, false, false},
      {"an instance of the file holds it", true, true, false, false},
      {"the instance holding it is deleted", true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    context.End();
    context.Begin(&file, nullptr, nullptr, nullptr, nullptr);
    exchange::SetKeepGlobalIdsOption(c.keep);
    // The file lives through the test: each case has a GlobalId of its own.
    const std::string stored = CXString::NewGlobalId().GetText();
    if (c.held) {
      IfcInstance* holder = Holder(stored.c_str());
      ASSERT_TRUE(IsLiveInstance(holder));
      if (c.deleted) holder->flags |= kInstanceDeleted;
    }
    const std::string id = GetKeptElementGuid(context, Wall(stored.c_str()), 0);
    EXPECT_TRUE(IsGlobalIdText(id)) << id;
    EXPECT_EQ(id == stored, c.kept) << id;
  }
}

TEST_F(ElementGuidTest, GivesTwoElementsOfOneStoredGlobalIdTwoGlobalIds) {
  const ElemRecArray original = Wall(kStored), copy = Wall(kStored);
  const std::string first = GetKeptElementGuid(context, original, 0);
  const std::string second = GetKeptElementGuid(context, copy, 0);
  EXPECT_EQ(first, kStored);
  EXPECT_NE(second, first);
  EXPECT_TRUE(IsGlobalIdText(second)) << second;
  // The element known by type and index follows the same rule.
  const std::string third = GetElementGuidText(context, ElemType_Wall, ElemRec_GetIndex(original, 0));
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
}

TEST_F(ElementGuidTest, MakesNewGlobalIdsWhereNoneIsStored) {
  const std::string without = GetKeptElementGuid(context, Wall(nullptr), 0);
  EXPECT_TRUE(IsGlobalIdText(without)) << without;
  const size_t lines = Lines().size();
  const std::string unknown = GetElementGuidText(context, ElemType_Wall, 999);
  EXPECT_TRUE(IsGlobalIdText(unknown)) << unknown;
  EXPECT_NE(unknown, without);
  ReportStream().Put("\n");
  EXPECT_LE(Lines().size(), lines + 1) << "no message for an element the host cannot load";
}

}  // namespace
