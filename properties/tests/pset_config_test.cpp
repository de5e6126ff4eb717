// The configuration in memory: groups and their name patterns, rows by
// command, group and set, the one link row, and the order of an element's
// rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "properties/properties.h"

namespace {

CXPsetConfRow Row(const char* name, const char* param = "P", uint8_t optional = 0) {
  CXPsetConfRow row;
  row.name.Assign(name);
  row.type.Assign("IfcReal");
  row.paramName.Assign(param);
  row.paramType.Assign("Length");
  row.optional = optional;
  return row;
}

std::vector<int32_t> GroupsOf(const CXPsetConfig& config, int32_t type, const char* file) {
  CXPagedArray<int32_t> list;
  EXPECT_TRUE(config.FindGroupsOfLibPart(type, CXString(file), &list));
  std::vector<int32_t> out;
  for (int32_t k = 0; k < list.Count(); ++k) out.push_back(*list.Get(k));
  return out;
}

// The rows of the command for the groups as "set:name" texts.
std::vector<std::string> Walk(const CXPsetConfig& config, int32_t command, const std::vector<int32_t>& groups) {
  CXPagedArray<int32_t> list;
  for (int32_t g : groups) list.Append(g);
  std::vector<std::string> out;
  CXPsetRowCursor cursor;
  CXString set;
  CXPsetConfRow row;
  for (bool more = config.FirstRow(command, list, cursor, &set, &row); more;
       more = config.NextRow(command, list, cursor, &set, &row))
    out.push_back(std::string(set.GetText()) + ":" + row.name.GetText());
  return out;
}

TEST(PsetConfigTest, PatternsMatchByTheWalkOfTheirCharacters) {
  CXPsetConfig config;
  ASSERT_TRUE(config.AddLibName("Doors", ElemType_Door, "Door?"));
  ASSERT_TRUE(config.AddLibName("Doors", ElemType_Door, "Door?"));
  ASSERT_TRUE(config.AddLibName("Star", ElemType_Door, "DoorA*"));
  ASSERT_TRUE(config.AddLibName("Windows", ElemType_Window, "W*"));
  EXPECT_EQ(config.Groups().libNames.Count(), 3) << "a group holds each pair once";
  const struct {
    int32_t type;
    const char* file;
    std::vector<int32_t> groups;
  } cases[] = {
      {ElemType_Door, "Door1", {0}},   {ElemType_Door, "Door12", {}},   {ElemType_Door, "DoorAB", {1}},
      {ElemType_Door, "DoorA", {0}},   {ElemType_Door, "Door", {}},     {ElemType_Window, "Door1", {}},
      {ElemType_Window, "W", {}},      {ElemType_Window, "Wx", {2}},    {ElemType_Door, "", {}},
      {ElemType_Door, "door1", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupsOf(config, c.type, c.file), c.groups) << c.file;
}

TEST(PsetConfigTest, GroupsAreFoundWithoutCaseFromThreeCharacters) {
  CXPsetConfig config;
  config.AddLibName("Doors", ElemType_Door, "D*");
  config.AddLibName("doors", ElemType_Door, "E*");
  config.AddLibName("XY", ElemType_Door, "F*");
  EXPECT_EQ(config.Groups().names.Count(), 3) << "names differing in case are two groups";
  EXPECT_EQ(config.FindGroup("DOORS"), 0);
  EXPECT_EQ(config.FindGroup("doors"), 0);
  EXPECT_EQ(config.FindGroup("XY"), -1) << "too short to be found";
  EXPECT_EQ(config.FindGroup(nullptr), -1);
  EXPECT_EQ(config.FindGroup("Windows"), -1);
}

TEST(PsetConfigTest, RowsAreKeptOnceAndWalkedInTheMappingsOrder) {
  CXPsetConfig config;
  config.AddLibName("Alpha", ElemType_Door, "A*");
  config.AddLibName("Beta", ElemType_Door, "B*");
  config.AddLibName("Gamma", ElemType_Door, "C*");
  EXPECT_TRUE(config.AddRow(kPsetSave, 1, "SetB", Row("b1")));
  EXPECT_TRUE(config.AddRow(kPsetSave, 0, "SetA", Row("a1")));
  EXPECT_TRUE(config.AddRow(kPsetSave, 0, "SetA", Row("a2")));
  EXPECT_TRUE(config.AddRow(kPsetSave, 0, "SetA", Row("a1")));
  EXPECT_TRUE(config.AddRow(kPsetSave, 0, "SetA", Row("a1", "P", 1)));
  EXPECT_TRUE(config.AddRow(kPsetSave, 0, "SetX", Row("x1")));
  EXPECT_TRUE(config.AddRow(kPsetSave, 1, "SetB", Row("b2")));
  EXPECT_TRUE(config.AddRow(kPsetUpdate, 2, "SetC", Row("c1")));
  EXPECT_FALSE(config.AddRow(4, 0, "SetA", Row("z")));
  EXPECT_EQ(config.Mapping(kPsetSave)->rows.Count(), 6) << "the repeated row once, the OPTIONAL one twice";
  EXPECT_TRUE(config.HasRows(kPsetSave));
  EXPECT_FALSE(config.HasRows(kPsetLoad));
  EXPECT_FALSE(config.HasRows(0));
  // Group entries come in the order the mapping first named them, whatever
  // the order of the element's list.
  const std::vector<std::string> both = {"SetB:b1", "SetB:b2", "SetA:a1", "SetA:a2", "SetA:a1", "SetX:x1"};
  EXPECT_EQ(Walk(config, kPsetSave, {0, 1}), both);
  EXPECT_EQ(Walk(config, kPsetSave, {1, 0}), both);
  EXPECT_EQ(Walk(config, kPsetSave, {0}), (std::vector<std::string>{"SetA:a1", "SetA:a2", "SetA:a1", "SetX:x1"}));
  EXPECT_EQ(Walk(config, kPsetSave, {2}), std::vector<std::string>{});
  EXPECT_EQ(Walk(config, kPsetUpdate, {0, 1, 2}), std::vector<std::string>{"SetC:c1"});
  EXPECT_EQ(Walk(config, 5, {0}), std::vector<std::string>{});
}

TEST(PsetConfigTest, TheCursorStaysAtTheEndAndOnlyTheFirstLinkIsKept) {
  CXPsetConfig config;
  config.AddLibName("Alpha", ElemType_Door, "A*");
  config.AddRow(kPsetSave, 0, "SetA", Row("a1"));
  CXPagedArray<int32_t> list;
  list.Append(0);
  CXPsetRowCursor cursor;
  CXString set;
  CXPsetConfRow row;
  EXPECT_TRUE(config.NextRow(kPsetSave, list, cursor, &set, &row)) << "an invalid cursor starts the walk";
  EXPECT_STREQ(row.name.GetText(), "a1");
  EXPECT_FALSE(config.NextRow(kPsetSave, list, cursor, &set, &row));
  EXPECT_EQ(cursor.setName, -1);
  EXPECT_EQ(cursor.row, -1);
  EXPECT_FALSE(config.NextRow(kPsetSave, list, cursor, &set, &row));
  CXPsetRowCursor outside;
  outside.valid = 1;
  outside.groupEntry = 7;
  EXPECT_FALSE(config.NextRow(kPsetSave, list, outside, &set, &row));

  EXPECT_FALSE(config.GetLinkRow(&set, &row));
  EXPECT_TRUE(config.SetLinkRow("Link1", Row("first")));
  EXPECT_FALSE(config.SetLinkRow("Link2", Row("second")));
  ASSERT_TRUE(config.GetLinkRow(&set, &row));
  EXPECT_STREQ(set.GetText(), "Link1");
  EXPECT_STREQ(row.name.GetText(), "first");
  EXPECT_FALSE(config.GetLinkRow(nullptr, &row));
}

}  // namespace
