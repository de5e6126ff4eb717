// Property sets: their records at every stream version, completion from the
// definitions, the back-patched count, a list ended early and damaged
// records.
#include <set>
#include <utility>

#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

using namespace attribute_id;

// Checks that a property set survives writing and reading, and that its bytes match records built
// by hand. Two helpers append the leading attributes and the single-value entries in the layout of
// a version. The fixture's ReadBack loads such bytes into its one stream, reads a new set against
// the definitions and leaves the outcome in readOk, which the next call overwrites. The stored
// DefinitionMode decides much of what is expected: at version 11 a set stored with -1 is completed
// from its definition, one stored with 0 is not.
const char kGlobalId[] = "0123456789ABCDEFGHIJKL";

// The attribute record of a set.
Record& SetAttributes(Record& r, const std::string& name) {
  // The number of attributes, three, precedes them, so an attribute added to the chain below has
  // to be counted here too.
  r.Attribute(0, "", 6, 0).Int(3);
  r.Tag("ATNR").Attribute(GLOBALID, kGlobalId, kAttrKindString, 1 | 4);
  r.Tag("ATNR").Attribute(NAME, name, kAttrKindString, 1);
  r.Tag("ATNR").Attribute(DESCRIPTION, "", kAttrKindString, 2);
  return r;
}

// A single-value entry (tag and record) in the layout of the version.
Record& Single(Record& r, int32_t version, const std::string& name, const std::string& value) {
  r.Tag("PRSV");
  if (version >= 9) {
    r.Attribute(0, "", 6, 0).Int(2).Tag("ATNR").Attribute(NAME, name, 4, 1).Tag("ATNR").Attribute(DESCRIPTION, "", 4, 2);
  } else {
    r.Text(name);
  }
  // The first byte holds the flags, here 1 for Optional, and the last one HasValue. So F30 ends
  // with 1 and counts as set, while an empty value ends with 0 and is described with a question
  // mark.
  return r.Byte(1).Text(value).Text("IfcLabel").Byte(value.empty() ? 0 : 1);
}

class PropertySetTest : public PropertiesTest {
 protected:
  void SetUp() override {
    PropertiesTest::SetUp();
    definitions = FixtureDefinitions();
  }
  // Returns a set even when reading fails, so a caller has to check readOk. The set starts with an
  // empty name, which means a name found later came from the record. The member stream stays where
  // the reading stopped, for tests that look at Remaining.
  std::unique_ptr<CXPropertySet> ReadBack(const std::string& bytes, int32_t version, bool swapped = false) {
    Load(stream, bytes, version, swapped);
    auto set = std::make_unique<CXPropertySet>("");
    readOk = set->Read(stream, *definitions);
    return set;
  }
  std::unique_ptr<CXPropertySetFactoryXML> definitions;
  CXStream stream;
  bool readOk = false;
};

TEST_F(PropertySetTest, ADefinedSetWithoutValuesStoresNoPropertyAndComesBackWhole) {
  std::unique_ptr<CXPropertySet> set(definitions->CreatePropertySet(CXString("Pset_WallCommon"), nullptr));
  set->SetGlobalId(kGlobalId);
  ASSERT_TRUE(set->FromDefinition);
  set->Write(stream);
  Record expected;
  // The mode, -1, and the count, 0, follow the attributes: no defined property has a value, so
  // none is written, and reading takes them from the definition again.
  SetAttributes(expected, "Pset_WallCommon").Int(-1).Int(0);
  EXPECT_EQ(BytesOf(stream), expected.bytes);
  std::unique_ptr<CXPropertySet> back = ReadBack(expected.bytes, 11);
  ASSERT_TRUE(readOk);
  EXPECT_EQ(Describe(*back), Describe(*set));
  EXPECT_TRUE(back->FromDefinition);
  EXPECT_EQ(back->DefinitionMode, -1);
  EXPECT_STREQ(back->GetGlobalId().GetText(), kGlobalId) << "the stored GlobalId replaces the new one";
}

// The defined list comes first, in definition order, with the stored values;
// a stored property of another kind than the defined one of its Name is
// lost, one the definition lacks follows.
TEST_F(PropertySetTest, StoredPropertiesFillTheDefinedOnesAndFollowThem) {
  // Built by hand, so the stored order (IsExternal, Extra, Reference) differs from the defined
  // one, and IsExternal is a bounded value where the definition has a single one.
  CXPropertySet set("Pset_WallCommon");
  auto* bounded = CXPropertySetFactoryXML::NewBoundedValue(CXString("IsExternal"), CXString("IfcInteger"), false, true);
  bounded->LowerValue.Assign("1");
  bounded->HasValue = true;
  set.AddProperty(bounded);
  set.AddProperty(CXPropertySetFactoryXML::NewSingleValue(CXString("Extra"), CXString("IfcLabel"), false, true, CXString("e")));
  set.AddProperty(CXPropertySetFactoryXML::NewSingleValue(CXString("Reference"), CXString("IfcIdentifier"), false, true,
                                                          CXString("R1")));
  // The mode asks the reader to complete the set from its definition; with 0 the three stored
  // properties would come back as they stand.
  set.DefinitionMode = -1;
  set.Write(stream);
  std::unique_ptr<CXPropertySet> back = ReadBack(BytesOf(stream), 11);
  ASSERT_TRUE(readOk);
  EXPECT_EQ(Describe(*back),
            "Reference=R1:IfcIdentifier IsExternal=:IfcBoolean? Status=[]PEnum_TestStatus? "
            "Range=:IfcPositiveLengthMeasure..:IfcPositiveLengthMeasure? Supplier=ref? Curve=table? "
            "ThermalTransmittance=:IfcThermalTransmittanceMeasure? Compartment=:IfcBoolean ? Extra=e:IfcLabel");
}

// Sets read from the same record share their equal single values (a
// stored value, and a defined one without a value); a set written into
// through either accessor takes its own copy first, which holds what the
// shared one held, so the other sets, and a set read after the writer has
// gone, still hold what was read.
TEST_F(PropertySetTest, EqualSingleValuesAreSharedUntilASetIsWrittenInto) {
  CXPropertySet stored("Pset_WallCommon");
  stored.AddProperty(CXPropertySetFactoryXML::NewSingleValue(CXString("Reference"), CXString("IfcIdentifier"), false,
                                                             true, CXString("R1")));
  stored.DefinitionMode = -1;
  stored.Write(stream);
  const std::string bytes = BytesOf(stream);
  std::unique_ptr<CXPropertySet> a = ReadBack(bytes, 11);
  ASSERT_TRUE(readOk);
  std::unique_ptr<CXPropertySet> b = ReadBack(bytes, 11);
  ASSERT_TRUE(readOk);
  const std::string described = Describe(*b);
  // Const references select the const accessors, which hand out the shared objects. The non-const
  // ones would make an own copy first, and the pointers compared below would differ.
  const CXPropertySet& readA = *a;
  const CXPropertySet& readB = *b;
  ASSERT_EQ(readA.PropertyCount(), readB.PropertyCount());
  int32_t thermal = -1;
  for (int32_t i = 0; i < readA.PropertyCount(); ++i) {
    const CXProperty* x = readA.PropertyAt(i);
    const bool single = x->Tag() == CXPropertySingleValue::kTag;
    // For any other kind than a single value both checks expect false: each set has its own
    // object.
    EXPECT_EQ(x == readB.PropertyAt(i), single) << i;
    EXPECT_EQ(x->IsShared(), single) << i;
    if (x->HasName(CXString("ThermalTransmittance"))) thermal = i;
  }
  ASSERT_GE(thermal, 0);
  const CXProperty* sharedReference = readA.FindProperty(CXString("Reference"));
  ASSERT_EQ(sharedReference, readB.FindProperty(CXString("Reference")));

  // The non-const lookup alone makes the copy, before anything is assigned, so the description is
  // still the same just after it.
  auto* reference = dynamic_cast<CXPropertySingleValue*>(a->FindProperty(CXString("Reference")));
  ASSERT_NE(reference, nullptr);
  EXPECT_NE(reference, sharedReference);
  EXPECT_FALSE(reference->IsShared());
  EXPECT_EQ(Describe(*a), described) << "the own copy holds what the shared one holds";
  reference->Value.Assign("R2");
  // PropertyAt is the other accessor that copies. Here it meets a defined property without a
  // stored value, where Reference had the stored R1.
  auto* defined = dynamic_cast<CXPropertySingleValue*>(a->PropertyAt(thermal));
  ASSERT_NE(defined, nullptr);
  EXPECT_FALSE(defined->IsShared());
  defined->Value.Assign("0.3");
  defined->HasValue = true;
  EXPECT_NE(Describe(*a), described);
  EXPECT_EQ(Describe(*b), described);

  // Destroying the changed set must not free or alter the values that b still uses and that a new
  // read finds.
  a.reset();
  std::unique_ptr<CXPropertySet> c = ReadBack(bytes, 11);
  ASSERT_TRUE(readOk);
  EXPECT_EQ(Describe(*c), described);
  CXStream out;
  // In mode -1 only the set property, Reference, is written, so the bytes equal the record
  // although b holds all the defined properties.
  b->Write(out);
  EXPECT_EQ(BytesOf(out), bytes);
}

// Many different stored values, each read in two sets: the second set of
// each shares the first one's value, those kept before the table of shared
// values grew as well, and no two different values are taken for one.
TEST_F(PropertySetTest, ManyDifferentValuesEachFindTheirOwnSharedOne) {
  std::vector<std::string> records;
  for (int32_t i = 0; i < 300; ++i) {
    CXPropertySet stored("Pset_WallCommon");
    const std::string value = "Ref-" + std::to_string(i);
    stored.AddProperty(CXPropertySetFactoryXML::NewSingleValue(CXString("Reference"), CXString("IfcIdentifier"), false,
                                                               true, CXString(value.c_str())));
    stored.DefinitionMode = -1;
    CXStream out;
    stored.Write(out);
    records.push_back(BytesOf(out));
  }
  // The sets stay alive to the end, so the pointers in first remain valid and no address is reused
  // for another value.
  std::vector<std::unique_ptr<CXPropertySet>> firstSets;
  std::vector<const CXProperty*> first;
  for (const std::string& bytes : records) {
    firstSets.push_back(ReadBack(bytes, 11));
    ASSERT_TRUE(readOk);
    first.push_back(std::as_const(*firstSets.back()).FindProperty(CXString("Reference")));
    ASSERT_NE(first.back(), nullptr);
    EXPECT_TRUE(first.back()->IsShared());
  }
  for (size_t i = 0; i < records.size(); ++i) {
    std::unique_ptr<CXPropertySet> again = ReadBack(records[i], 11);
    ASSERT_TRUE(readOk);
    EXPECT_EQ(std::as_const(*again).FindProperty(CXString("Reference")), first[i]) << i;
  }
  // A std::set drops equal pointers, so equal sizes mean 300 different objects, one for each of
  // Ref-0 to Ref-299.
  EXPECT_EQ(std::set<const CXProperty*>(first.begin(), first.end()).size(), first.size());
}

// Version 6 stores the name and the count, 8 puts a GlobalId before the name, 10 has the attribute
// record instead, and 11 adds the mode before the count.
TEST_F(PropertySetTest, EachVersionHasItsLayoutInBothByteOrders) {
  struct Case {
    int32_t version;
    std::function<std::string(bool)> bytes;
    // Whether the record carries a GlobalId; without one, as at version 6, the set must not end up
    // with kGlobalId.
    bool globalId;
  };
  const Case cases[] = {
      {6, [](bool big) {
         Record r(big);
         r.Text("Pset_DoorCommon").Int(1);
         return Single(r, 6, "FireRating", "F30").bytes;
       }, false},
      {8, [](bool big) {
         Record r(big);
         r.Text(kGlobalId).Text("Pset_DoorCommon").Int(1);
         return Single(r, 8, "FireRating", "F30").bytes;
       }, true},
      {10, [](bool big) {
         Record r(big);
         SetAttributes(r, "Pset_DoorCommon").Int(1);
         return Single(r, 10, "FireRating", "F30").bytes;
       }, true},
  };
  for (const Case& c : cases) {
    for (bool big : {false, true}) {
      std::unique_ptr<CXPropertySet> back = ReadBack(c.bytes(big), c.version, big);
      ASSERT_TRUE(readOk) << c.version << big;
      EXPECT_STREQ(back->GetName().GetText(), "Pset_DoorCommon");
      EXPECT_EQ(back->GetGlobalId().Equals(CXString(kGlobalId)), c.globalId) << c.version;
      EXPECT_EQ(Describe(*back), "FireRating=F30:IfcLabel") << "not completed before version 11";
      EXPECT_FALSE(back->FromDefinition);
      EXPECT_EQ(back->DefinitionMode, 0);
      EXPECT_EQ(stream.Remaining(), 0);
    }
  }
  for (bool big : {false, true}) {
    Record r(big);
    // The lower-case name still finds a definition. The one stored entry, FireRating, then takes
    // its defined place between two properties without a value.
    SetAttributes(r, "pset_doorcommon").Int(-1).Int(1);
    std::unique_ptr<CXPropertySet> back = ReadBack(Single(r, 11, "FireRating", "F30").bytes, 11, big);
    ASSERT_TRUE(readOk);
    EXPECT_EQ(Describe(*back), "Reference=:IfcIdentifier? FireRating=F30:IfcLabel Mounting=[]pEnum_testmounting?")
        << "completed from the first definition of the name without case";
  }
}

TEST_F(PropertySetTest, AnOldSetIsWrittenWholeFromThenOn) {
  Record r;
  SetAttributes(r, "Pset_DoorCommon").Int(2);
  // The empty value leaves this entry unset. Mode -1 would drop it on writing, but a set read at
  // version 10 has mode 0 and keeps it.
  Single(r, 10, "FireRating", "");
  Single(r, 10, "Other", "x");
  std::unique_ptr<CXPropertySet> old = ReadBack(r.bytes, 10);
  ASSERT_TRUE(readOk);
  stream.Reset();
  old->Write(stream);
  std::unique_ptr<CXPropertySet> again = ReadBack(BytesOf(stream), 11);
  ASSERT_TRUE(readOk);
  EXPECT_EQ(again->DefinitionMode, 0);
  EXPECT_EQ(Describe(*again), "FireRating=:IfcLabel? Other=x:IfcLabel") << "the unset one is written too";
}

// The count before the entries is written after them; only the set entries
// of a defined set are written, and the stream goes on after the set.
TEST_F(PropertySetTest, TheCountIsPatchedToTheEntriesWritten) {
  std::unique_ptr<CXPropertySet> set(definitions->CreatePropertySet(CXString("Pset_WallCommon"), nullptr));
  // In the defined order of Pset_WallCommon index 0 is Reference and index 4 is Supplier. The
  // casts are unchecked and rely on that order.
  auto& first = static_cast<CXPropertySingleValue&>(*set->PropertyAt(0));
  first.Value.Assign("R");
  first.HasValue = true;
  static_cast<CXPropertyReferenceValue&>(*set->PropertyAt(4)).HasValue = true;
  // The numbers 77 and 88 frame the set: the first moves its start away from position 0, the
  // second shows that writing goes on at the end after the count was patched.
  stream.WriteInt(77);
  set->Write(stream);
  stream.WriteInt(88);
  const std::string bytes = BytesOf(stream);
  Record head;
  SetAttributes(head, "Pset_WallCommon");
  // Skips four bytes for the 77, then the attributes, then four for the mode. Only the length of
  // head matters: the set has its own GlobalId, as long as kGlobalId.
  const size_t countAt = 4 + head.bytes.size() + 4;
  EXPECT_EQ(bytes.substr(countAt, 4), Record().Int(2).bytes);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), Record().Int(88).bytes);
  stream.SetReadPosition(4);
  stream.SetVersion(11);
  CXPropertySet back("");
  ASSERT_TRUE(back.Read(stream, *definitions));
  EXPECT_EQ(stream.Remaining(), 4);
}

TEST_F(PropertySetTest, AnEndTagEndsTheListEvenBeforeTheCount) {
  Record r;
  // The count promises three entries but one follows before PRSP. The four bytes left over are the
  // number 12345.
  SetAttributes(r, "NoSuchSet").Int(0).Int(3);
  Single(r, 11, "a", "1");
  r.Tag("PRSP").Int(12345);
  std::unique_ptr<CXPropertySet> back = ReadBack(r.bytes, 11);
  ASSERT_TRUE(readOk);
  EXPECT_EQ(Describe(*back), "a=1:IfcLabel");
  EXPECT_EQ(stream.Remaining(), 4) << "the reading stops after the end tag";
}

TEST_F(PropertySetTest, AnUnknownEntryMakesTheRecordBad) {
  Record r;
  SetAttributes(r, "NoSuchSet").Int(0).Int(2);
  // The unknown tag is not skipped, and the valid entry behind it does not save the record.
  r.Tag("PRXX");
  Single(r, 11, "a", "1");
  ReadBack(r.bytes, 11);
  EXPECT_FALSE(readOk);
  // The first cut is shorter than the 22 characters of the GlobalId alone; the second has a bare
  // name where version 11 expects the attribute record.
  for (const std::string& cut : {r.bytes.substr(0, 20), Record().Text("name").bytes}) {
    ReadBack(cut, 11);
    EXPECT_FALSE(readOk);
  }
}

TEST_F(PropertySetTest, ASetWithoutDefinitionHoldsWhatWasStored) {
  std::unique_ptr<CXPropertySet> set(definitions->CreatePropertySet(CXString("Pset_Nothing"), nullptr));
  EXPECT_FALSE(set->FromDefinition);
  EXPECT_EQ(set->PropertyCount(), 0);
  // The empty value leaves the property unset, yet it is stored, as no definition could bring it
  // back.
  set->AddProperty(CXPropertySetFactoryXML::NewSingleValue(CXString("only"), CXString("IfcLabel"), false, true, CXString("")));
  set->Write(stream);
  std::unique_ptr<CXPropertySet> back = ReadBack(BytesOf(stream), 11);
  ASSERT_TRUE(readOk);
  EXPECT_FALSE(back->FromDefinition);
  EXPECT_EQ(Describe(*back), "only=:IfcLabel?");
}

TEST_F(PropertySetTest, APropertyIsFoundByItsWholeNameWithCaseInTheSetAndItsComplexOnes) {
  CXPropertySet set("Pset_Lookup");
  set.AddProperty(CXPropertySetFactoryXML::NewSingleValue(CXString("Width"), CXString("IfcLabel"), false, true,
                                                          CXString("")));
  // The set keeps this very object, so complex stays usable after AddProperty, and a lookup in the
  // set returns the same child pointer.
  CXPropertyComplex* complex = CXPropertySetFactoryXML::NewComplex(CXString("Frame"), false);
  ASSERT_NE(complex, nullptr);
  complex->AddChild(CXPropertySetFactoryXML::NewSingleValue(CXString("Depth"), CXString("IfcLabel"), false, true,
                                                            CXString("")));
  set.AddProperty(complex);
  set.AddProperty(new CXPropertySingleValue);  // a property whose name was never set
  const CXProperty* width = set.PropertyAt(0);
  const CXProperty* depth = complex->ChildAt(0);
  const CXProperty* unnamed = set.PropertyAt(2);
  // The lookup searches inside a complex property but does not return the complex itself, hence
  // nullptr for Frame. An empty name with a buffer matches the property that was never named; a
  // CXString without a buffer matches nothing.
  const struct {
    CXString name;
    const CXProperty* found;
  } cases[] = {
      {CXString("Width"), width},  {CXString("width"), nullptr}, {CXString("Widt"), nullptr},
      {CXString("Depth"), depth},  {CXString("Frame"), nullptr}, {CXString(""), unnamed},
      {CXString(), nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(set.FindProperty(c.name), c.found) << c.name.GetText() << (c.name.HasBuffer() ? "" : " (no buffer)");
  }
  EXPECT_EQ(complex->FindChild(CXString("Depth")), depth);
  EXPECT_EQ(complex->FindChild(CXString("depth")), nullptr);
  EXPECT_EQ(complex->FindChild(CXString()), nullptr);
}

}  // namespace
}  // namespace properties::test
