/*
 * Pins down how IfcList and IfcSet behave as attribute types and as containers. One table,
 * expanded from a generated list of attributes, counts the distinct aggregate classes, and static
 * assertions fix the element types at compile time. The other tests follow a list through its
 * unset and empty states, sharing by count, heap size, the entity check of its handles and
 * comparison.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "step/engine/tests/test_support.h"
#include "step/model/tests/instance_arena.h"
#include "step/typed/typed.h"

namespace ifc {
namespace {

using test::CapturedLog;
using test::StringWriter;

// The specializations match exactly IfcSet<T> and IfcList<T>; a class derived from one of them
// still lands here and counts as named.
template <class A>
struct KindOf {
  static constexpr const char* kKind = "named";
};
template <class T>
struct KindOf<IfcSet<T>> {
  static constexpr const char* kKind = "set";
};
template <class T>
struct KindOf<IfcList<T>> {
  static constexpr const char* kKind = "list";
};

struct AggregateRow {
  const char* block;
  const char* field;
  // A reference is enough, as type_info objects live until the program ends.
  const std::type_info& type;
  const char* kind;
};

const std::vector<AggregateRow>& AggregateAttributes() {
  // Each entry of the included list expands to one row. decltype(B::F) takes the member's declared
  // type without needing a block object.
  static const std::vector<AggregateRow> rows = {
#define PL_AGGREGATE_ATTRIBUTE(B, F) \
  {#B, #F, typeid(decltype(B::F)), KindOf<decltype(B::F)>::kKind},
#include "step/model/generated/aggregate_attributes.inc"
#undef PL_AGGREGATE_ATTRIBUTE
  };
  return rows;
}

TEST(TypedAggregates, TheSchemasAggregateAttributesNeed85Classes) {
  // Keyed by type name, so attributes of the same class collapse into one entry: 47 sets and 38
  // lists make the 85 classes.
  std::set<std::string> sets;
  std::set<std::string> lists;
  int attributes = 0;
  int named = 0;
  for (const AggregateRow& row : AggregateAttributes()) {
    const std::string kind = row.kind;
    if (kind == "named") {
      ++named;
      EXPECT_EQ(row.type, typeid(IfcCompoundPlaneAngleMeasure)) << row.block << "." << row.field;
      // Leaves before the count, so the 125 attributes do not include the two named ones.
      continue;
    }
    ++attributes;
    (kind == "set" ? sets : lists).insert(row.type.name());
  }
  EXPECT_EQ(attributes, 125);
  EXPECT_EQ(named, 2) << "IfcSite.RefLatitude and RefLongitude";
  EXPECT_EQ(sets.size(), 47u);
  EXPECT_EQ(lists.size(), 38u);
}

TEST(TypedAggregates, ElementClassesAreTheDeclaredTypes) {
  static_assert(std::is_same_v<decltype(IfcCartesianPointBlock::Coordinates), IfcList<IfcLengthMeasure>>);
  static_assert(std::is_same_v<decltype(IfcDirectionBlock::DirectionRatios), IfcList<IfcReal>>);
  static_assert(std::is_same_v<decltype(IfcPersonBlock::MiddleNames), IfcList<IfcLabel>>);
  static_assert(std::is_same_v<decltype(IfcPolylineBlock::Points), IfcList<IfcCartesianPoint_Hnd>>);
  static_assert(std::is_same_v<decltype(IfcTrimmedCurveBlock::Trim1), IfcSet<IfcTrimmingSelect>>);
  static_assert(std::is_same_v<decltype(IfcPropertyEnumeratedValueBlock::EnumerationValues), IfcList<IfcValue>>);
  static_assert(std::is_same_v<decltype(IfcSiteBlock::RefLatitude), IfcCompoundPlaneAngleMeasure>);
  // A defined type's aggregate holds the nodes of its underlying type ...
  static_assert(std::is_same_v<IfcList<IfcLengthMeasure>::Node, IfcList<IfcReal>::Node>);
  static_assert(std::is_same_v<IfcList<IfcLabel>::Node, IfcList<IfcString>::Node>);
  // ... and is a type of its own: no aggregate of another element type
  // passes for it.
  static_assert(!std::is_convertible_v<IfcList<IfcReal>, IfcList<IfcLengthMeasure>>);
  // A const reference could also bind to a temporary made by an implicit conversion; this rules
  // that out as well.
  static_assert(!std::is_convertible_v<IfcList<IfcReal>, const IfcList<IfcCartesianPoint_Hnd>&>);
  static_assert(!std::is_convertible_v<IfcSet<IfcFace_Hnd>, const IfcSet<IfcFaceBound_Hnd>&>);
}

TEST(TypedAggregates, UnsetDiffersFromEmpty) {
  const IfcList<IfcLengthMeasure> unset;
  const IfcList<IfcLengthMeasure> empty{IfcEmptyAggr()};
  StringWriter writer;
  unset.WriteStep(writer);
  empty.WriteStep(writer);
  EXPECT_EQ(writer.out, "$,()");
  EXPECT_EQ(unset.MemorySize(), 0u);
  EXPECT_EQ(empty.MemorySize(), sizeof(IfcAggrHead));
  std::string bytes;
  IfcSwapStream out(bytes);
  ASSERT_TRUE(unset.SwapOut(out));
  // Four 0xFF bytes stand where a set list has its element count, which keeps unset apart from a
  // count of 0.
  EXPECT_EQ(bytes, std::string("\xFF\xFF\xFF\xFF", 4));
  const IfcList<IfcLengthMeasure> copy(unset);
  EXPECT_FALSE(copy.IsSet());
  for (const IfcList<IfcLengthMeasure>* source : {&unset, &empty}) {
    IfcItList<IfcLengthMeasure> it(*source);
    EXPECT_EQ(it.Current(), nullptr);
  }
}

TEST(TypedAggregates, CopiesShareTheListUntilItsCountIsSaturated) {
  IfcList<IfcLabel> names{IfcEmptyAggr()};
  const IfcLabel first("first");
  names.Add(first);
  names.Add(IfcLabel("second"));
  // The share count leaves out the first holder: the list's element is the one further holder of
  // this text.
  EXPECT_EQ(first.ShareCount(), 1);
  {
    const IfcList<IfcLabel> shared(names);
    EXPECT_EQ(shared.Head(), names.Head());
    EXPECT_EQ(names.ShareCount(), 1);
  }
  // Sets the count to its limit directly instead of making 255 copies. The next copy cannot be
  // counted, so it must get a head and nodes of its own.
  const_cast<IfcAggrHead*>(names.Head())->share = 255;
  {
    // The cast selects construction from the untyped base rather than the copy constructor.
    const IfcList<IfcLabel> own(static_cast<const IfcAnyAggr&>(names));
    EXPECT_NE(own.Head(), names.Head());
    EXPECT_EQ(own.Count(), 2u);
    const IfcString* shared = own.At(0);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->Buffer(), first.Buffer()) << "the texts are shared";
    // Two holders besides the variable itself: the element in names and the one in the separate
    // copy.
    EXPECT_EQ(first.ShareCount(), 2);
  }
  // Back to the true count, as names is again the sole holder; its destructor would otherwise work
  // from the forced 255.
  const_cast<IfcAggrHead*>(names.Head())->share = 0;
  EXPECT_EQ(first.ShareCount(), 1);
}

TEST(TypedAggregates, HeapSizeCountsHeadAndNodes) {
  IfcList<IfcPositiveLengthMeasure> reals{IfcEmptyAggr()};
  reals.Add(1.);
  reals.Add(2.);
  // Appends make room for four elements, then for powers of two.
  EXPECT_EQ(reals.MemorySize(), sizeof(IfcAggrHead) + 4 * sizeof(IfcList<IfcReal>::Node));
  // The fifth element no longer fits in four places, so the room doubles to eight.
  for (double d : {3., 4., 5.}) reals.Add(d);
  EXPECT_EQ(reals.MemorySize(), sizeof(IfcAggrHead) + 8 * sizeof(IfcList<IfcReal>::Node));
  IfcList<IfcText> texts{IfcEmptyAggr()};
  texts.Add(IfcText("abcde"));
  texts.Add(IfcText(""));
  // A text takes its length plus two bytes: 5 + 2 = 7 for "abcde" and 0 + 2 = 2 for the empty one.
  EXPECT_EQ(texts.MemorySize(), sizeof(IfcAggrHead) + 4 * sizeof(IfcList<IfcText>::Node) + 7 + 2);
}

TEST(TypedAggregates, ElementsOfHandlesAreCheckedAgainstTheirEntity) {
  test::InstanceArena arena;
  IfcInstance& owner = arena.Simple(kIfcOwnerHistory);
  owner.number = 7;
  IfcInstance& solid = arena.Simple(kIfcExtrudedAreaSolid);
  IfcSet<IfcRepresentationItem_Hnd> items{IfcEmptyAggr()};
  items.Add(&solid);
  // The object's own address may be taken inside its initializer, since its storage already
  // exists.
  IfcAggrBounds bounds{1, IfcAggrBounds::kOpen, &bounds, 0};
  IfcAttributeContext context;
  context.descriptor = &bounds;
  {
    CapturedLog log;
    EXPECT_TRUE(items.CheckBounds(context)) << "a subtype of the element entity";
    EXPECT_TRUE(log.Lines().empty());
  }
  // Add accepts a pointer to an instance of any entity; the mismatch comes out in CheckBounds. The
  // number 7 set above identifies the culprit in the message.
  items.Add(&owner);
  CapturedLog log;
  EXPECT_FALSE(items.CheckBounds(context));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Text(0).find("Expecting a reference to an instance of type <IFCREPRESENTATIONITEM>; #7 is not of the "
                             "required type!"),
            std::string::npos)
      << log.Text(0);
}

TEST(TypedAggregates, StringAndRealElementsCompareExactly) {
  IfcList<IfcText> a{IfcEmptyAggr()};
  IfcList<IfcText> b{IfcEmptyAggr()};
  a.Add(IfcText("Wall"));
  b.Add(IfcText("wall"));
  EXPECT_EQ(a.Compare(b), kIfcFalse);
  IfcList<IfcLengthMeasure> x{IfcEmptyAggr()};
  IfcList<IfcLengthMeasure> y{IfcEmptyAggr()};
  IfcList<IfcLengthMeasure> unset{IfcEmptyAggr()};
  x.Add(1.0);
  // This is the next double after 1.0, so even the smallest difference counts and no tolerance
  // applies.
  y.Add(1.0000000000000002);
  // The list itself is set despite its name; its one element is unset, which makes the result
  // unknown instead of false.
  unset.Add(IfcReal());
  EXPECT_EQ(x.Compare(y), kIfcFalse);
  EXPECT_EQ(x.Compare(unset), kIfcUnknown);
}

}  // namespace
}  // namespace ifc
