// The property kinds: their records at the stream versions before and from
// the attribute record, in both byte orders; damaged records; whether a
// property is set; taking over values; the registry of enumerations.
#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

using namespace attribute_id;

// Checks the property kinds one at a time, outside a set: their bytes, their rules for being set
// and for taking over values, and the registry of enumerations. Objects come from their tag, as
// they do when a record is read, and Make wraps them in an owning pointer that is null for a tag
// without a kind. Expected records are put together from Base, which every kind starts with, and a
// body of its own. Reading is then judged by the returned bool, by the text Describe gives, and
// often by the bytes left in the stream.
std::unique_ptr<CXProperty> Make(int32_t tag) { return std::unique_ptr<CXProperty>(CXProperty::CreateByTag(tag)); }

// The base record of a property named n with the flags, in the layout of
// the version: the attribute record from 9 on, the Name before.
Record& Base(Record& r, int32_t version, const std::string& name, uint8_t flags) {
  if (version >= 9) {
    r.Attribute(0, "", 6, 0).Int(2);
    r.Tag("ATNR").Attribute(NAME, name, kAttrKindString, 1);
    r.Tag("ATNR").Attribute(DESCRIPTION, "", kAttrKindString, 2);
  } else {
    r.Text(name);
  }
  // The flags follow the name in both layouts. Bit 1 is Optional, and the value 7 reads back with
  // Optional, ReadOnly and Reserved all true.
  r.Byte(flags);
  return r;
}

// One property of every kind with values, and its record body.
struct KindCase {
  // fill puts values into a new property of the kind tag names, and may cast without a check
  // because of that. body appends only what follows the base record, and described is the text
  // expected after reading, for a property named P.
  int32_t tag;
  std::function<void(CXProperty&)> fill;
  std::function<void(Record&)> body;
  std::string described;
};

std::vector<KindCase> KindCases() {
  // The reference and table kinds have a body of one byte, HasValue. The table stays unset, so its
  // text ends with a question mark and the unset state is covered as well.
  return {
      {CXPropertySingleValue::kTag,
       [](CXProperty& p) {
         auto& s = static_cast<CXPropertySingleValue&>(p);
         s.Value.Assign("2.5");
         s.DataType.Assign("IfcReal");
         s.HasValue = true;
       },
       [](Record& r) { r.Text("2.5").Text("IfcReal").Byte(1); }, "P=2.5:IfcReal"},
      {CXPropertyEnumValue::kTag,
       [](CXProperty& p) {
         auto& e = static_cast<CXPropertyEnumValue&>(p);
         e.EnumerationName.Assign("PEnum_X");
         // AddValue sets HasValue itself when it adds a pair, so this case does not set it, yet
         // its record ends with 1.
         e.AddValue({CXString("A"), CXString("IfcLabel")});
         e.AddValue({CXString("B"), CXString("IfcLabel")});
       },
       [](Record& r) { r.Text("PEnum_X").Int(2).Text("A").Text("IfcLabel").Text("B").Text("IfcLabel").Byte(1); },
       "P=[A:IfcLabel,B:IfcLabel,]PEnum_X"},
      {CXPropertyBoundedValue::kTag,
       [](CXProperty& p) {
         auto& b = static_cast<CXPropertyBoundedValue&>(p);
         b.LowerValue.Assign("1");
         b.LowerType.Assign("IfcInteger");
         b.UpperValue.Assign("9");
         b.UpperType.Assign("IfcInteger");
         b.HasValue = true;
       },
       [](Record& r) { r.Text("1").Text("IfcInteger").Text("9").Text("IfcInteger").Byte(1); },
       "P=1:IfcInteger..9:IfcInteger"},
      {CXPropertyReferenceValue::kTag, [](CXProperty& p) { static_cast<CXPropertyReferenceValue&>(p).HasValue = true; },
       [](Record& r) { r.Byte(1); }, "P=ref"},
      {CXPropertyTableValue::kTag, [](CXProperty&) {}, [](Record& r) { r.Byte(0); }, "P=table?"},
  };
}

TEST_F(PropertiesTest, EveryKindRoundTripsAtEveryVersionAndByteOrder) {
  for (const KindCase& c : KindCases()) {
    std::unique_ptr<CXProperty> p = Make(c.tag);
    ASSERT_TRUE(p);
    p->SetName("P");
    p->Optional = true;
    c.fill(*p);
    CXStream stream;
    p->Write(stream);
    // Writing has one layout, that of version 11, whatever versions can be read. The flags byte is
    // 1, as only Optional was set.
    Record current;
    Base(current, 11, "P", 1);
    c.body(current);
    EXPECT_EQ(BytesOf(stream), current.bytes) << Describe(*p);

    // 6 and 8 lie before the attribute record, 10 and 11 after its introduction. The body is the
    // same at all four; only the base record changes.
    for (int32_t version : {6, 8, 10, 11}) {
      for (bool big : {false, true}) {
        Record r(big);
        Base(r, version, "P", 1 | 2 | 4);
        c.body(r);
        Load(stream, r.bytes, version, big);
        std::unique_ptr<CXProperty> back = Make(c.tag);
        ASSERT_TRUE(back->Read(stream)) << version << big;
        EXPECT_EQ(Describe(*back), c.described) << version << big;
        EXPECT_TRUE(back->Optional && back->ReadOnly && back->Reserved);
        // The Description attribute exists after reading either layout, but has no value: the old
        // one does not store it, and the new one stores it empty.
        EXPECT_FALSE(back->Attributes.FindAttribute(DESCRIPTION)->hasValue);
        EXPECT_EQ(stream.Remaining(), 0);
      }
    }
  }
}

// A data type name answers as a text given the same writes would, from a
// name with and without a buffer: assigned texts and copies (up to a zero
// byte), null, and reads of whole, negative, cut-short and too-long counts.
TEST_F(PropertiesTest, DataTypeNamesAnswerAsTextsGivenTheSameWrites) {
  // One change, made to a CXString and to a CXDataTypeName. Both functions return the result of a
  // read, or plain true where the operation has no result, so the two can be compared in the same
  // way.
  struct Write {
    std::string described;
    std::function<bool(CXString&)> text;
    std::function<bool(CXDataTypeName&)> name;
  };
  // Each function captures its own copy of the bytes and loads a new stream on every call, so the
  // text and the name both read from the start, and so does the second round.
  const auto reading = [](const std::string& bytes) {
    return std::pair<std::function<bool(CXString&)>, std::function<bool(CXDataTypeName&)>>(
        [bytes](CXString& t) {
          CXStream stream;
          Load(stream, bytes, 11);
          return t.Read(stream);
        },
        [bytes](CXDataTypeName& n) {
          CXStream stream;
          Load(stream, bytes, 11);
          return n.Read(stream);
        });
  };
  std::vector<Write> writes;
  for (const char* text : {"", "IfcReal", "IfcLabel", "IfcLengthMeasure"}) {
    writes.push_back({std::string("assign ") + text, [text](CXString& t) { return t.Assign(text), true; },
                      [text](CXDataTypeName& n) { return n.Assign(text), true; }});
    writes.push_back({std::string("copy ") + text, [text](CXString& t) { return t = CXString(text), true; },
                      [text](CXDataTypeName& n) { return n = CXString(text), true; }});
  }
  writes.push_back({"assign null", [](CXString& t) { return t.Assign(nullptr), true; },
                    [](CXDataTypeName& n) { return n.Assign(nullptr), true; }});
  writes.push_back({"copy of no buffer", [](CXString& t) { return t = CXString(), true; },
                    [](CXDataTypeName& n) { return n = CXString(), true; }});
  writes.push_back({"copy of a name without buffer", [](CXString& t) { return t = CXString(), true; },
                    [](CXDataTypeName& n) { return n = CXDataTypeName(), true; }});
  writes.push_back({"copy of a name", [](CXString& t) { return t = CXString("IfcLabel"), true; },
                    [](CXDataTypeName& n) {
                      CXDataTypeName other;
                      other.Assign("IfcLabel");
                      return n = other, true;
                    }});
  CXString zeroInside;
  // The explicit length, 8 + 1 + 4 = 13, carries the zero byte and the text behind it into the
  // source; a plain assignment of the literal would end at IfcLabel.
  zeroInside.AppendN("IfcLabel\0Text", 13);
  writes.push_back({"copy up to a zero byte", [zeroInside](CXString& t) { return t = zeroInside, true; },
                    [zeroInside](CXDataTypeName& n) { return n = zeroInside, true; }});
  Record whole, empty, negative, cut, tooLong, zeroByte;
  whole.Text("IfcPositiveLengthMeasure");
  empty.Text("");
  // A text starts with a four-byte count. This one is negative, the next record has a single byte
  // of it, and the one after claims 40 bytes while the short IfcLabel follows.
  negative.Int(-1);
  cut.Byte(3);
  tooLong.Int(40).Text("IfcLabel");
  // The length 12 keeps the zero byte and Rest in the std::string; without it the constructor
  // would stop after IfcText.
  zeroByte.Text(std::string("IfcText\0Rest", 12));
  const std::vector<std::pair<const char*, const Record*>> records = {
      {"read whole", &whole}, {"read empty", &empty},      {"read negative", &negative},
      {"read cut", &cut},     {"read too long", &tooLong}, {"read zero byte", &zeroByte}};
  for (const auto& [described, record] : records) {
    auto [text, name] = reading(record->bytes);
    writes.push_back({described, text, name});
  }

  // Every write runs on a pair without a buffer and on a pair that already holds IfcIdentifier, so
  // what a null, an empty text or a failed read leaves behind is compared as well.
  for (bool fromBuffer : {false, true}) {
    for (const Write& w : writes) {
      SCOPED_TRACE(w.described + (fromBuffer ? ", from IfcIdentifier" : ", from no buffer"));
      CXString text;
      CXDataTypeName name;
      if (fromBuffer) {
        text.Assign("IfcIdentifier");
        name.Assign("IfcIdentifier");
      }
      EXPECT_EQ(w.name(name), w.text(text));
      EXPECT_STREQ(name.GetText(), text.GetText());
      EXPECT_EQ(name.GetLength(), text.GetLength());
      // A text without a buffer and an empty one have the same length, so only HasBuffer tells
      // them apart.
      EXPECT_EQ(name.HasBuffer(), text.HasBuffer());
      EXPECT_TRUE(name.Text().Equals(text));
      EXPECT_TRUE(text.Equals(name));
      CXStream a, b;
      name.Write(a);
      text.Write(b);
      EXPECT_EQ(BytesOf(a), BytesOf(b));
    }
  }
}

// Equal names share one text, made by any writer; a name given another
// text leaves the others as they were.
TEST_F(PropertiesTest, SingleValuesShareTheirDataTypeNameAndReplaceItAlone) {
  std::unique_ptr<CXPropertySingleValue> made(CXPropertySetFactoryXML::NewSingleValue(
      CXString("Width"), CXString("IfcPositiveLengthMeasure"), false, true, CXString("1")));
  ASSERT_TRUE(made);
  auto copied = std::make_unique<CXPropertySingleValue>();
  ASSERT_TRUE(copied->Assign(*made));
  CXStream written, stream;
  made->Write(written);
  Load(stream, BytesOf(written), 11);
  auto read = std::make_unique<CXPropertySingleValue>();
  ASSERT_TRUE(read->Read(stream));
  auto assigned = std::make_unique<CXPropertySingleValue>();
  assigned->DataType.Assign("IfcPositiveLengthMeasure");

  // The loop below compares addresses, not characters: EXPECT_EQ on two char pointers checks that
  // they are the same pointer, where EXPECT_STREQ would accept equal copies.
  const char* shared = made->DataType.GetText();
  for (const CXPropertySingleValue* p : {copied.get(), read.get(), assigned.get()})
    EXPECT_EQ(p->DataType.GetText(), shared) << "one text for the name, whoever wrote it";

  // Both ways of giving a new name, Assign and the assignment operator, must leave the shared text
  // alone, as made and assigned still point to it.
  copied->DataType.Assign("IfcLabel");
  read->DataType = CXString("IfcLengthMeasure");
  EXPECT_STREQ(copied->DataType.GetText(), "IfcLabel");
  EXPECT_STREQ(read->DataType.GetText(), "IfcLengthMeasure");
  for (const CXPropertySingleValue* p : {made.get(), assigned.get()}) {
    EXPECT_STREQ(p->DataType.GetText(), "IfcPositiveLengthMeasure");
    EXPECT_EQ(p->DataType.GetLength(), 24);
  }
  // The list of choices depends on the data type: a length measure has none, and changing the name
  // to IfcLogical is enough to get one.
  EXPECT_STREQ(made->ChoiceList(), "");
  assigned->DataType.Assign("IfcLogical");
  EXPECT_STREQ(assigned->ChoiceList(), "UNKNOWN|FALSE|TRUE");
}

TEST_F(PropertiesTest, ComplexPropertiesRecordTheirChildrenSetOrNot) {
  std::unique_ptr<CXProperty> made = Make(CXPropertyComplex::kTag);
  auto& complex = static_cast<CXPropertyComplex&>(*made);
  complex.SetName("C");
  auto* unset = new CXPropertySingleValue;
  unset->SetName("u");
  unset->Optional = true;
  // The complex takes over the pointer, so the test does not delete its children. Unlike a set in
  // mode -1, it writes the unset child too.
  complex.AddChild(unset);
  auto* inner = static_cast<CXPropertyComplex*>(CXProperty::CreateByTag(CXPropertyComplex::kTag));
  inner->SetName("inner");
  complex.AddChild(inner);
  // One child has no value and the other is a complex without children, so nothing below makes
  // this one set.
  EXPECT_FALSE(complex.IsSet());
  CXStream stream;
  complex.Write(stream);
  Load(stream, BytesOf(stream), 11);
  std::unique_ptr<CXProperty> back = Make(CXPropertyComplex::kTag);
  ASSERT_TRUE(back->Read(stream));
  EXPECT_EQ(Describe(*back), "C{u=:? inner{} }");
  EXPECT_EQ(Render(back->Attributes), "2s=C 3so 26s=") << "a stored attribute that is not optional always has a value";
}

// An unknown child ends the complex record as bad; so does a record cut
// short or a count the bytes cannot hold.
TEST_F(PropertiesTest, DamagedPropertyRecordsAreBad) {
  // Builds the record of a complex property: three attributes, one more than the other kinds have,
  // then the flags, the number of children and the children themselves. The count is passed
  // separately so that it can disagree with what follows.
  const auto complexWith = [](int32_t count, const std::function<void(Record&)>& children) {
    Record r;
    r.Attribute(0, "", 6, 0).Int(3);
    r.Tag("ATNR").Attribute(NAME, "C", 4, 1).Tag("ATNR").Attribute(DESCRIPTION, "", 4, 2).Tag("ATNR").Attribute(26, "", 4, 0);
    r.Byte(0).Int(count);
    children(r);
    return r.bytes;
  };
  const auto child = [](Record& r) {
    r.Tag("PRTV");
    Base(r, 11, "t", 0);
    r.Byte(0);
  };
  CXStream stream;
  // The same builder with a true count has to read well; otherwise the failures below could come
  // from its layout instead of the damage.
  Load(stream, complexWith(2, [&](Record& r) { child(r); child(r); }), 11);
  std::unique_ptr<CXProperty> good = Make(CXPropertyComplex::kTag);
  ASSERT_TRUE(good->Read(stream));
  EXPECT_EQ(static_cast<CXPropertyComplex&>(*good).ChildCount(), 2);

  // PRSP ends the list of a set early, but within a complex property it is as bad as an unknown
  // tag. The counts 1000000 and -2 both come with a single child, and the last record is whole
  // except for its cut end.
  const std::string bad[] = {
      complexWith(2, [&](Record& r) { r.Tag("PRXX"); child(r); }),
      complexWith(2, [&](Record& r) { r.Tag("PRSP"); child(r); }),
      complexWith(1000000, child),
      complexWith(-2, child),
      complexWith(1, child).substr(0, 60),
  };
  for (const std::string& bytes : bad) {
    Load(stream, bytes, 11);
    std::unique_ptr<CXProperty> p = Make(CXPropertyComplex::kTag);
    EXPECT_FALSE(p->Read(stream)) << bytes.size();
  }
}

TEST_F(PropertiesTest, APropertyIsSetByItsValueOnlyWhenOptional) {
  CXPropertySingleValue single;
  EXPECT_TRUE(single.IsSet()) << "not optional: set even with empty texts";
  single.Optional = true;
  EXPECT_FALSE(single.IsSet());
  single.HasValue = true;
  EXPECT_TRUE(single.IsSet());

  // A complex property goes by its children instead: it is not set while empty, although it is not
  // optional, and becomes set once one child is.
  CXPropertyComplex complex;
  EXPECT_FALSE(complex.IsSet());
  auto* child = new CXPropertyEnumValue;
  child->Optional = true;
  complex.AddChild(child);
  // A null child is ignored, so the count stays at 1 and index 1 is already out of range.
  complex.AddChild(nullptr);
  EXPECT_EQ(complex.ChildCount(), 1);
  EXPECT_FALSE(complex.IsSet());
  child->HasValue = true;
  EXPECT_TRUE(complex.IsSet());
  EXPECT_EQ(complex.ChildAt(-1), nullptr);
  EXPECT_EQ(complex.ChildAt(1), nullptr);
}

TEST_F(PropertiesTest, AssignTakesOverValuesOfItsOwnKindOnly) {
  CXPropertySingleValue target;
  target.Value.Assign("old");
  CXPropertySingleValue unsetSource;
  unsetSource.Optional = true;
  unsetSource.Value.Assign("new");
  // An unset source changes nothing but still counts as success, so old stays. False is kept for a
  // source of another kind.
  EXPECT_TRUE(target.Assign(unsetSource));
  EXPECT_STREQ(target.Value.GetText(), "old");
  CXPropertyBoundedValue other;
  EXPECT_FALSE(target.Assign(other));

  CXPropertyEnumValue values;
  // The target keeps its own enumeration name and takes only the values, so the result shows mine
  // and not theirs.
  values.EnumerationName.Assign("mine");
  CXPropertyEnumValue source;
  source.EnumerationName.Assign("theirs");
  source.AddValue({CXString("x"), CXString("IfcLabel")});
  EXPECT_TRUE(values.Assign(source));
  EXPECT_EQ(Describe(values), "=[x:IfcLabel,]mine");

  // A complex source's nested children find their matches anywhere.
  CXPropertyComplex into;
  // The match lies one level deeper than in the source: a sits inside nested here, but directly
  // under from there.
  auto* nested = new CXPropertyComplex;
  auto* a = new CXPropertySingleValue;
  a->SetName("a");
  nested->AddChild(a);
  into.AddChild(nested);
  CXPropertyComplex from;
  auto* b = new CXPropertySingleValue;
  b->SetName("a");
  // This source is not optional, so it counts as set without HasValue and its 1 is taken over.
  b->Value.Assign("1");
  from.AddChild(b);
  // A child without a match is passed over; Assign still returns true and adds nothing to the
  // target.
  auto* lost = new CXPropertySingleValue;
  lost->SetName("missing");
  from.AddChild(lost);
  EXPECT_TRUE(into.Assign(from));
  EXPECT_EQ(Describe(into), "{{a=1: } }");
  // The same pointer comes back, so the value was written into the existing child and the child
  // was not replaced.
  EXPECT_EQ(into.FindChild(CXString("a")), a);
  EXPECT_EQ(into.FindChild(CXString("A")), nullptr) << "names compare with case";
}

TEST_F(PropertiesTest, EnumeratedValuesAreAddedOnce) {
  CXPropertyEnumValue e;
  // Filling Values directly goes past AddValue, so HasValue stays false. That lets the next call
  // show that a known pair sets nothing; the same x with another type is a new pair.
  e.Values.push_back({CXString("x"), CXString("IfcLabel")});
  e.AddValue({CXString("x"), CXString("IfcLabel")});
  EXPECT_FALSE(e.HasValue) << "a pair already there adds nothing";
  e.AddValue({CXString("x"), CXString("IfcText")});
  EXPECT_TRUE(e.HasValue);
  EXPECT_EQ(e.Values.size(), 2u);
}

TEST_F(PropertiesTest, TagsMakeTheirKindsAndOnlyThem) {
  // Both tags occur in records, one as the end of a set and one before an attribute, but neither
  // makes a property.
  EXPECT_EQ(Make(TypeCodeOf("PRSP")), nullptr);
  EXPECT_EQ(Make(TypeCodeOf("ATNR")), nullptr);
  for (int32_t code : {TypeCodeOf("PRSV"), TypeCodeOf("PREV"), TypeCodeOf("PRBV"), TypeCodeOf("PRRV"),
                       TypeCodeOf("PRTV"), TypeCodeOf("PRCP")}) {
    std::unique_ptr<CXProperty> p = Make(code);
    ASSERT_TRUE(p) << code;
    EXPECT_EQ(p->Tag(), code);
    EXPECT_FALSE(p->Optional || p->ReadOnly || p->Reserved);
  }
  CXPropertySingleValue logical;
  logical.DataType.Assign("IfcLogical");
  EXPECT_STREQ(logical.ChoiceList(), "UNKNOWN|FALSE|TRUE");
  // The data type is compared with case, so this spelling gets no choices.
  logical.DataType.Assign("IFCLOGICAL");
  EXPECT_STREQ(logical.ChoiceList(), "");
}

TEST_F(PropertiesTest, TheRegistryKeepsEntriesByNameWithoutCase) {
  // The registry is static and may hold entries already, so indexes and sizes are checked relative
  // to this number.
  const int32_t before = EnumerationRegistry::Size();
  int32_t index = -1;
  ASSERT_TRUE(EnumerationRegistry::Add(CXString("PEnum_Test"), index));
  EXPECT_EQ(index, before);
  // The start value -5 shows that a refused Add leaves the index untouched; the name differs only
  // in case and counts as the same entry.
  int32_t again = -5;
  EXPECT_FALSE(EnumerationRegistry::Add(CXString("penum_TEST"), again));
  EXPECT_EQ(again, -5);
  EnumerationRegistry::AddItem(index, CXString("One"));
  // This index is one past the last entry. The item is dropped without adding an entry, as the
  // size at the end confirms; reading out of range gives an empty text or a count of 0.
  EnumerationRegistry::AddItem(before + 1, CXString("nowhere"));
  EXPECT_EQ(EnumerationRegistry::Find(CXString("PENUM_test")), index);
  EXPECT_EQ(EnumerationRegistry::Count(index), 1);
  EXPECT_STREQ(EnumerationRegistry::Item(index, 0).GetText(), "One");
  EXPECT_STREQ(EnumerationRegistry::Item(index, 1).GetText(), "");
  EXPECT_EQ(EnumerationRegistry::Count(-1), 0);
  EXPECT_EQ(EnumerationRegistry::Size(), before + 1);
}

}  // namespace
}  // namespace properties::test
