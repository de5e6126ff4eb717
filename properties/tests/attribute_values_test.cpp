// Stored attribute values read straight into a built layout: where each
// value goes under either way of taking it, and that the records read and
// the records refused are exactly those a set's own read reads and refuses.
#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

using namespace attribute_id;

// A stored wall's set of another layout: nested sets of its own, a select
// with its choice, a text with a zero inside, one longer than a read keeps
// on the stack, a negative text count, an id without an attribute, an id
// given twice, and the flags of every case the two ways tell apart.
std::string StoredWallRecord(bool big) {
  Record r(big);
  r.Attribute(0, "", kAttrKindSet, 0).Int(5);
  r.Tag("ATST").Attribute(IFCROOT, "", kAttrKindSet, 0).Int(3);
  r.Tag("ATNR").Attribute(NAME, "Wall A", kAttrKindInteger, 1 | 2);  // optional with a value
  r.Tag("ATST").Attribute(IFCOBJECT, "", kAttrKindSet, 0).Int(1);
  r.Tag("ATNR").Attribute(DESCRIPTION, "", kAttrKindString, 2);  // optional without one
  r.Tag("ATNR").Int(GLOBALID).Int(-1).Byte(kAttrKindString).Byte(0);  // required without one, count -1
  r.Tag("ATSL").Attribute(ATTR_TAG, std::string("tag\0rest", 8), kAttrKindEnumeration, 1).Text("choice");
  r.Tag("ATNR").Attribute(PHASE, "no target", kAttrKindString, 1);
  r.Tag("ATNR").Attribute(OBJECTTYPE, std::string(300, 'o'), kAttrKindString, 1);
  r.Tag("ATNR").Attribute(NAME, "again", kAttrKindString, 0);  // required without one
  return r.bytes;
}

// A wall's layout whose GlobalId and Description hold values before the
// read.
void BuildWall(TestNode& wall) {
  GetAttributeSetFactory()->BuildWallAttributes(wall);
  for (int32_t id : {GLOBALID, DESCRIPTION}) {
    CXAttribute* a = wall.attributes.OwnAttribute(id);
    a->text.Assign("kept");
    a->hasValue = true;
  }
}

// The wall's set after each way of taking the stored wall's values into
// its built layout, whose Description holds the text given.
struct TakeCase {
  CXAttributeSet::StoredValue take;
  std::string expected;
};

std::vector<TakeCase> WallTakes(const std::string& description) {
  const std::string rest = description + ") 6so=" + std::string(300, 'o') + ") 28so=tag)";
  return {
      {CXAttributeSet::StoredValue::kPresent, "27(8(7(1sf= 9() 2so=again 3so" + rest},
      {CXAttributeSet::StoredValue::kWithFlag, "27(8(7(1sf 9() 2so=Wall A 3so" + rest},
  };
}

// Present values only, the attribute then having one (a property's or a
// property set's record); or any value with its stored flag, but no
// missing value into an optional attribute (a node's). The layout's kinds
// and flags stay, and the read ends where the record does.
TEST_F(PropertiesTest, StoredValuesGoWhereAMergeOfTheReadSetPutsThem) {
  const std::vector<TakeCase> cases = WallTakes("=kept");
  CXStream stream;
  for (bool big : {false, true}) {
    for (const TakeCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "big " << big << ", take " << int(c.take));
      Load(stream, StoredWallRecord(big) + "end", 11, big);
      TestNode wall;
      BuildWall(wall);
      ASSERT_TRUE(wall.attributes.ReadValues(stream, c.take));
      EXPECT_EQ(Render(wall.attributes), c.expected);
      EXPECT_EQ(stream.Remaining(), 3);
    }
    // The set itself read and its present values merged.
    Load(stream, StoredWallRecord(big), 11, big);
    CXAttributeSet stored;
    ASSERT_TRUE(stored.Read(stream));
    TestNode merged;
    BuildWall(merged);
    merged.attributes.CopyValues(stored);
    EXPECT_EQ(Render(merged.attributes), cases[0].expected);
  }
}

// Into a layout whose empty leaves are shared with another owner, as a
// loaded node's are: each value taken goes into a copy of its own at the
// leaf's place, a leaf no value goes into stays shared, and the other owner
// keeps its empty leaves.
TEST_F(PropertiesTest, StoredValuesGoIntoCopiesOfSharedLeaves) {
  const std::string empty = "27(8(7(1sf 9() 2so 3so) 6so) 28so)";
  CXStream stream;
  for (const TakeCase& c : WallTakes("")) {
    SCOPED_TRACE(testing::Message() << "take " << int(c.take));
    TestNode read, other;
    for (TestNode* wall : {&read, &other}) {
      GetAttributeSetFactory()->BuildWallAttributes(*wall);
      wall->attributes.ShareEmptyLeaves();
    }
    const CXAttribute* sharedName = other.attributes.FindAttribute(NAME);
    ASSERT_TRUE(CXAttributeSet::IsShared(sharedName));
    ASSERT_EQ(read.attributes.FindAttribute(NAME), sharedName);
    Load(stream, StoredWallRecord(false), 11);
    ASSERT_TRUE(read.attributes.ReadValues(stream, c.take));
    EXPECT_EQ(Render(read.attributes), c.expected);
    EXPECT_EQ(Render(other.attributes), empty);
    for (int32_t id : {GLOBALID, NAME, OBJECTTYPE, ATTR_TAG}) {
      EXPECT_FALSE(CXAttributeSet::IsShared(read.attributes.FindAttribute(id))) << id;
    }
    EXPECT_EQ(read.attributes.FindAttribute(DESCRIPTION), other.attributes.FindAttribute(DESCRIPTION));
    EXPECT_FALSE(sharedName->hasValue);
  }
}

// Layouts of few and of many leaves, half of them in a nested set, with an
// id given twice: each value goes to the first leaf of its id, depth first,
// as a merge of the read set puts it, however many leaves the layout has.
TEST_F(PropertiesTest, StoredValuesFindTheFirstLeafOfTheirIdInLayoutsOfAnySize) {
  for (int32_t leaves : {3, 31, 32, 33, 40}) {
    SCOPED_TRACE(testing::Message() << leaves << " leaves");
    auto build = [&](CXAttributeSet& layout) {
      CXAttributeSet* nested = CXAttributeSet::Create(layout, 1000, false, false);
      for (int32_t id = 1; id <= leaves; ++id) {
        CXAttributeSet& holder = id <= leaves / 2 ? *nested : layout;
        holder.AddAttribute(id, kAttrKindString, false, true, nullptr);
      }
      layout.AddAttribute(2, kAttrKindString, false, true, nullptr);
    };
    const int32_t ids[] = {leaves, 2, 1, leaves - 1};
    Record r;
    r.Attribute(0, "", kAttrKindSet, 0).Int(int32_t(std::size(ids)));
    for (int32_t id : ids) r.Tag("ATNR").Attribute(id, "v" + std::to_string(id), kAttrKindString, 1);
    CXStream stream;
    Load(stream, r.bytes, 11);
    CXAttributeSet read;
    build(read);
    ASSERT_TRUE(read.ReadValues(stream, CXAttributeSet::StoredValue::kPresent));
    Load(stream, r.bytes, 11);
    CXAttributeSet stored;
    ASSERT_TRUE(stored.Read(stream));
    CXAttributeSet merged;
    build(merged);
    merged.CopyValues(stored);
    EXPECT_EQ(Render(read), Render(merged));
    EXPECT_NE(Render(read).find(std::to_string(leaves) + "so=v" + std::to_string(leaves)), std::string::npos);
    EXPECT_FALSE(read.ChildAt(read.Count() - 1)->hasValue) << "the second leaf of an id takes nothing";
  }
}

// Cut at every byte, and damaged as a set's record can be: the values are
// read exactly when the set would be, and end where it would.
TEST_F(PropertiesTest, StoredValuesAreReadWhereTheSetWouldBe) {
  const std::string good = StoredWallRecord(false);
  std::vector<std::pair<std::string, std::string>> records;
  for (size_t n = 0; n <= good.size(); ++n) records.emplace_back("cut at " + std::to_string(n), good.substr(0, n));
  records.emplace_back("an unknown tag", Record().Attribute(0, "", 6, 0).Int(2).Tag("ATNR").Attribute(2, "n", 4, 1)
                                             .Tag("XXXX").Attribute(3, "d", 4, 1).bytes);
  records.emplace_back("a count beyond the bytes", Record().Attribute(0, "", 6, 0).Int(0x10000000).bytes);
  records.emplace_back("a negative count", Record().Attribute(0, "", 6, 0).Int(-1).bytes);
  records.emplace_back("a nested count beyond the bytes",
                       Record().Attribute(0, "", 6, 0).Int(1).Tag("ATST").Attribute(7, "", 6, 0).Int(1 << 20).bytes);
  records.emplace_back("a choice's count beyond the bytes",
                       Record().Attribute(0, "", 6, 0).Int(1).Tag("ATSL").Attribute(28, "t", 5, 1).Int(1 << 20).bytes);
  records.emplace_back("a text count beyond the bytes", Record().Int(0).Int(500).bytes);
  CXStream stream;
  for (const auto& [what, bytes] : records) {
    for (const CXAttributeSet::StoredValue take :
         {CXAttributeSet::StoredValue::kPresent, CXAttributeSet::StoredValue::kWithFlag}) {
      SCOPED_TRACE(what + ", take " + std::to_string(int(take)));
      Load(stream, bytes + "tail", 11);
      CXAttributeSet set;
      const bool read = set.Read(stream);
      const int32_t after = stream.GetReadPosition();
      Load(stream, bytes + "tail", 11);
      TestNode wall;
      BuildWall(wall);
      ASSERT_EQ(wall.attributes.ReadValues(stream, take), read);
      if (read) {
        EXPECT_EQ(stream.GetReadPosition(), after);
      }
    }
  }
}

}  // namespace
}  // namespace properties::test
