/*
 * Checks select values, which hold either a typed parameter or a reference to an instance, against
 * two small select types described by tables. Parameters built in a pool are read through a
 * table-backed reader into holders, then written, compared, swapped or validated, and the log
 * codes are matched in the order of the calls. Copies of a holder share one counted box, and a box
 * may in turn share its text or list. The tests on copies therefore follow both counts, each of
 * which leaves out the first holder.
 */
#include <cstdio>
#include <memory>
#include <vector>

#include "test_support.h"

namespace ifc::test {
namespace {

// A select of the kind of IfcValue, cut down to one member per storage.
constexpr const char* kSideNames[] = {"LEFT", "RIGHT"};
// The tag of a box is an index into this table, and TypedOnly takes just its first two entries. An
// enumeration member also carries its names and how many there are.
constexpr IfcSelectMember kMembers[] = {
    {"IFCLABEL", IfcSelectStorage::Text},
    {"IFCREAL", IfcSelectStorage::Real},
    {"IFCINTEGER", IfcSelectStorage::Integer},
    {"IFCBOOLEAN", IfcSelectStorage::Boolean},
    {"IFCCOMPLEXNUMBER", IfcSelectStorage::ComplexNumber},
    {"IFCSIDE", IfcSelectStorage::Enumeration, kSideNames, 2},
    {"IFCCOUNTMEASURE", IfcSelectStorage::Number},
};
constexpr int32_t kEntities[] = {5};

// The holder finds its select through this static function, so the description needs no place in
// the holder. It is built on first use and the same object is returned from then on.
struct TestValue {
  static const IfcSelectType& Type() {
    static const IfcSelectType type{"TestValue", kMembers, 7, true, kEntities, 1, "IfcPerson",
                                    "an instance reference or one of the following typed parameters: <IfcLabel, "
                                    "IfcReal>"};
    return type;
  }
};

// Takes labels and reals but no instance references, so that a reference can be tried where none
// is allowed.
struct TypedOnly {
  static const IfcSelectType& Type() {
    static const IfcSelectType type{"TypedOnly", kMembers, 2, false, nullptr, 0, nullptr, "a typed parameter"};
    return type;
  }
};

std::string Write(const IfcSelectHolder<TestValue>& v) {
  StringWriter w;
  v.WriteStep(w);
  return w.out;
}

TEST(Selects, ReadAndWriteEveryStorage) {
  ParamPool pp;
  IfcInstance person;
  person.number = 42;
  TableReader r;
  // References are looked up here by number, so #42 leads to person and is written back from it.
  r.instances = {{42, &person}};
  CapturedLog log;
  struct Case {
    StepParam* param;
    const char* text;
  } cases[] = {
      {pp.Typed("IFCLABEL", pp.Str("it's")), "IFCLABEL('it''s')"},
      {pp.Typed("IFCREAL", pp.Real(2.0)), "IFCREAL(2.)"},
      {pp.Typed("IFCINTEGER", pp.Int(-4)), "IFCINTEGER(-4)"},
      {pp.Typed("IFCBOOLEAN", pp.Enum("F")), "IFCBOOLEAN(.F.)"},
      {pp.Typed("IFCCOMPLEXNUMBER", pp.List({pp.Real(1.5), pp.Real(-2)})), "IFCCOMPLEXNUMBER((1.5,-2.))"},
      {pp.Typed("IFCSIDE", pp.Enum("RIGHT")), "IFCSIDE(.RIGHT.)"},
      {pp.Typed("IFCCOUNTMEASURE", pp.Real(3.0)), "IFCCOUNTMEASURE(3.)"},
      {pp.Ref(42), "#42"},
      {pp.Unset(), "$"},
  };
  for (const Case& c : cases) {
    // A new holder for each case, so that a failed read cannot pass with the value of the case
    // before.
    IfcSelectHolder<TestValue> v;
    v.ReadStep(c.param, r);
    EXPECT_EQ(Write(v), c.text);
  }
  EXPECT_TRUE(log.Codes().empty());
}

TEST(Selects, RejectedParametersLeaveTheFieldUnset) {
  ParamPool pp;
  TableReader r;
  CapturedLog log;
  IfcSelectHolder<TestValue> v;
  // IFCLABEL is a member of this select, so it is only the last argument, true, that gets this one
  // rejected.
  v.ReadStep(pp.Typed("IFCLABEL", pp.Str("x"), true), r);
  v.ReadStep(pp.Typed("IFCTEXT", pp.Str("x")), r);
  v.ReadStep(pp.Int(3), r);
  IfcSelectHolder<TypedOnly> t;
  t.ReadStep(pp.Ref(1), r);
  EXPECT_FALSE(v.IsSet());
  EXPECT_FALSE(t.IsSet());
  // One code for each rejected read, in call order, so Text(1) belongs to IFCTEXT. It names
  // instance #0, attribute 0 because the reader was given no context.
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20026, 20027, 20005, 20012}));
  EXPECT_EQ(log.Text(1),
            "Instance #0, attribute 0: Expecting an instance reference or one of the following typed parameters: "
            "<IfcLabel, IfcReal>, but found <IFCTEXT ('x')>!");
}

TEST(Selects, SaturatedBoxIsCopiedWithItsOwnShares) {
  ParamPool pp;
  TableReader r;
  IfcSelectHolder<TestValue> first;
  first.ReadStep(pp.Typed("IFCLABEL", pp.Str("name")), r);
  // A box counts up to 255 holders beyond the first. Of these 256 copies, 255 share the box of
  // first and the last one gets a box of its own.
  std::vector<IfcSelectHolder<TestValue>> holders(256, first);
  EXPECT_EQ(first.Box()->share, 255);
  EXPECT_NE(holders.back().Box(), first.Box());
  EXPECT_EQ(holders.back().Box()->share, 0);
  EXPECT_EQ(CountedText(holders.back().Box()->value.text), std::string("name"));
  // The new box still shares the text buffer, whose first byte is its share count. Once the copies
  // are gone, both the box and the text must be back at 0.
  EXPECT_EQ(holders.back().Box()->value.text, first.Box()->value.text);
  EXPECT_EQ(IfcSelectHolder<TestValue>::Compare(first, holders.back()), kIfcTrue);
  holders.clear();
  EXPECT_EQ(first.Box()->share, 0);
  EXPECT_EQ(static_cast<uint8_t>(first.Box()->value.text[0]), 0);
}

TEST(Selects, CopyOfComplexNumberSharesItsList) {
  ParamPool pp;
  TableReader r;
  IfcSelectHolder<TestValue> v;
  v.ReadStep(pp.Typed("IFCCOMPLEXNUMBER", pp.List({pp.Real(1), pp.Real(2)})), r);
  IfcSelectBox copy;
  CopySelectBox(*v.Box(), copy, TestValue::Type());
  EXPECT_EQ(copy.Complex().Head(), v.Box()->Complex().Head());
  EXPECT_EQ(v.Box()->Complex().ShareCount(), 1);
  // This box is a plain local with no holder to clean up after it, so the share it took of the
  // list is given back by hand.
  ReleaseSelectOwned(copy, TestValue::Type());
  EXPECT_EQ(v.Box()->Complex().ShareCount(), 0);
}

TEST(Selects, CompareSizeSwapAndValidate) {
  ParamPool pp;
  TableReader r;
  IfcSelectHolder<TestValue> a, b, unset;
  a.ReadStep(pp.Typed("IFCREAL", pp.Real(1.0)), r);
  b.ReadStep(pp.Typed("IFCINTEGER", pp.Int(1)), r);
  // The numbers are equal, but values of different member types are not.
  EXPECT_EQ(IfcSelectHolder<TestValue>::Compare(a, b), kIfcFalse);
  EXPECT_EQ(IfcSelectHolder<TestValue>::Compare(a, unset), kIfcUnknown);
  EXPECT_EQ(unset.MemorySize(), 0u);
  EXPECT_EQ(a.MemorySize(), sizeof(IfcSelectBox));

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::tmpfile(), &std::fclose);
  IfcSwapStream s(f.get());
  ASSERT_TRUE(unset.SwapOut(s));
  ASSERT_TRUE(a.SwapOut(s));
  // The swap form is read back in the order it was written: first the unset value, then a.
  std::rewind(f.get());
  IfcSelectHolder<TestValue> c, d;
  ASSERT_TRUE(c.SwapIn(s));
  ASSERT_TRUE(d.SwapIn(s));
  EXPECT_FALSE(c.IsSet());
  EXPECT_EQ(IfcSelectHolder<TestValue>::Compare(a, d), kIfcTrue);

  CapturedLog log;
  IfcSelectHolder<TestValue> empty;
  empty.ReadStep(pp.Typed("IFCREAL", pp.Unset()), r);
  // The reader has no context, so the message for instance #1, attribute 1 can only come from
  // Validate: a reference to an instance of the wrong type is accepted on reading and refused
  // here.
  IfcAttributeContext ctx{nullptr, 1, 1, nullptr};
  EXPECT_FALSE(empty.Validate(ctx));
  IfcInstance stranger;
  stranger.number = 8;
  r.instances = {{8, &stranger}};
  IfcSelectHolder<TestValue> ref;
  ref.ReadStep(pp.Ref(8), r);
  EXPECT_FALSE(ref.Validate(ctx));
  IfcSelectHolder<TestValue> oneReal;
  oneReal.ReadStep(pp.Typed("IFCCOMPLEXNUMBER", pp.List({pp.Real(1)})), r);
  EXPECT_FALSE(oneReal.Validate(ctx));
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20048, 20047, 20050}));
  EXPECT_EQ(log.Text(1),
            "Instance #1, attribute 1: Expecting a reference to an instance of type <IfcPerson>; #8 is not of the "
            "required type!");
}

// An aggregate holds no "$": a member the file cannot hold (unset, of a tag
// the select has not, a reference to a record never read or deleted) is
// left out of the list written, and the members around it keep their order.
TEST(Selects, AggregatesOfSelectsShareBoxesAndWriteOnlyWhatTheFileHolds) {
  ParamPool pp;
  IfcInstance person, missing, deleted;
  person.number = 42;
  missing.number = 43;
  missing.flags = kInstancePlaceholder;
  deleted.number = 44;
  deleted.flags = kInstanceDeleted;
  TableReader r;
  r.instances = {{42, &person}, {43, &missing}, {44, &deleted}};
  IfcList<TestValue> list;
  list.ReadStep(pp.List({pp.Typed("IFCLABEL", pp.Str("a")), pp.Unset(), pp.Ref(43), pp.Ref(42), pp.Ref(44)}), r);
  EXPECT_EQ(list.Count(), 5u) << "what was read stays";
  IfcList<TestValue> copy(list);
  copy.Add(nullptr);
  // Tag 9 lies past the seven members, which are numbered 0 to 6. With the null before it the copy
  // has seven entries, of which only the label and #42 are written.
  copy.Add(NewSelectBox(TestValue::Type(), 9));
  StringWriter w;
  copy.WriteStep(w);
  EXPECT_EQ(w.out, "(IFCLABEL('a'),#42)");
  IfcSelectBox* box = IfcBag<TestValue>::ValueOf(list.NodeAt(0));
  ASSERT_NE(box, nullptr);
  // The list and its copy hold the same box: one holder beyond the first.
  EXPECT_EQ(box->share, 1);

  IfcList<TestValue> none;
  IfcSelectBox* dangling = NewReferenceBox(&missing, TestValue::Type());
  none.Add(dangling);
  // Gives back the hold of the test itself, so that the list alone keeps the box. This must come
  // after Add, or the box would be gone before the list had it.
  ReleaseSharedSelect(dangling, TestValue::Type());
  StringWriter empty;
  none.WriteStep(empty);
  EXPECT_EQ(empty.out, "()") << "nothing left is the empty list, not \"$\"";
}

}  // namespace
}  // namespace ifc::test
