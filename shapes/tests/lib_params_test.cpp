// Library-part parameters and what the creator makes of a list of them.
#include <gtest/gtest.h>

#include "shapes/shapes.h"

namespace shapes {
namespace {

// A null name makes the constructor ignore everything else it was given: the first entry passes a
// description, kParamLength and two true flags, yet stays blank with type 0 and flag1 0. An empty
// value is no such case, so the second entry still takes its description, and its true flag2 is
// stored as 1.
TEST(LibParamsTest, EntriesAreBuiltFromTheirValues) {
  const CXParam none(nullptr, "description", "1.0", kParamLength, true, true);
  EXPECT_STREQ(none.name.GetText(), "");
  EXPECT_STREQ(none.description.GetText(), "") << "a null name sets nothing";
  EXPECT_EQ(none.type, 0);
  EXPECT_EQ(none.flag1, 0);
  const CXParam empty("r", "Radius", "", kParamLength, false, true);
  EXPECT_STREQ(empty.value.GetText(), "");
  EXPECT_EQ(empty.flag2, 1);
  const CXParam copy = empty;
  EXPECT_STREQ(copy.description.GetText(), "Radius");
}

TEST(LibParamsTest, TheCreatorTakesSizesAndPutsTheHeightFirst) {
  // Each entry sets off a different rule of the creator. The result keeps the list's order behind
  // the height, so moving an entry here shifts the indexes 1 to 6 checked below.
  const CXParamList list = {
      CXParam("T11", "", "0.5", kParamReal, false, false),
      CXParam("A", "", "3.0", kParamReal, false, false),
      CXParam("B", "", "2.5", kParamLength, false, false),
      CXParam("Tans", "TransMatrix", "TransMatrix", kParamHeading, true, false),
      CXParam("ZZYZX", "", "4.0", kParamLength, false, false),
      CXParam("Ifc2xRootType", "RootType", "IFCBEAM", kParamText, false, true),
      CXParam("odd", "", "7", 14, false, false),
      CXParam("worse", "", "8", 99, false, false),
      CXParam("r", "", "", kParamLength, false, false),
  };
  const LibPartParameters p = DefineLibPartParameters(list);
  EXPECT_EQ(p.a, 1.0) << "an A of type 4 is dropped, not taken";
  EXPECT_EQ(p.b, 2.5);
  EXPECT_EQ(p.height, 4.0);
  // Nine entries less A, B and ZZYZX leave six, and the height in front makes seven.
  ASSERT_EQ(p.parameters.size(), 7u) << "A, B and ZZYZX are no ordinary parameters";
  EXPECT_EQ(p.parameters[0].name, "ZZYZX");
  EXPECT_EQ(p.parameters[0].description, "Z dimension");
  EXPECT_EQ(p.parameters[0].number, 4.0);
  EXPECT_EQ(p.parameters[1].name, "T11");
  EXPECT_EQ(p.parameters[1].number, 0.5);
  EXPECT_EQ(p.parameters[2].name, "Tans");
  EXPECT_EQ(p.parameters[2].number, 0.0) << "a heading's text reads as the number 0";
  // In the flags, flag1 counts 1 and flag2 counts 2: Tans (true, false) gives 1, Ifc2xRootType
  // (false, true) gives 2.
  EXPECT_EQ(p.parameters[2].flags, 1);
  EXPECT_EQ(p.parameters[3].text, "IFCBEAM") << "type 12 keeps its text";
  EXPECT_EQ(p.parameters[3].flags, 2);
  EXPECT_EQ(p.parameters[4].type, kParamHeading) << "14 becomes 15";
  EXPECT_EQ(p.parameters[5].type, 0) << "unknown codes become 0";
  EXPECT_EQ(p.parameters[6].number, 0.0) << "an empty value is the number 0";
  const LibPartParameters bare = DefineLibPartParameters({});
  EXPECT_EQ(bare.height, 1.0);
  ASSERT_EQ(bare.parameters.size(), 1u) << "the height is always defined";
}

}  // namespace
}  // namespace shapes
