/*
 * Holds the typed handles' getters and setters to common rules, then looks at single cases the
 * rules leave open. The generated accessor list is expanded twice: into rows that are counted and
 * matched with the block descriptions, and into function pointers that put each accessor through
 * the same sequence of null, lacking, deleted and live instances. Instances live in a memory file
 * owned by the fixture, and stored values are read straight from the blocks, so that a setter is
 * not judged by a getter. The last group covers setters that also move back-references when a
 * relationship gets new elements.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "step/file/tests/file_test_support.h"
#include "step/typed/accessors.h"
#include "step/typed/tests/typed_test_support.h"
#include "step/typed/typed.h"

namespace ifc {
namespace {

// An entity whose instances lack the block.
int32_t Lacking(int32_t entity) { return entity == kIfcOwnerHistory ? kIfcCartesianPoint : kIfcOwnerHistory; }

// The helpers are public because AskGetter and AskSetter are free functions that reach them
// through a reference to the fixture.
class Accessors : public ::testing::Test {
 public:
  // The instance is of the entity that ConcreteHolding answers, which need not be the one asked
  // for; tests that depend on an exact entity call CreateInstance themselves.
  IfcInstance* Make(int32_t entity) { return file_.CreateInstance(test::ConcreteHolding(entity)); }

  // A set value of each type an accessor takes.
  template <class T>
  T Sample() {
    // Position 0 is passed because a setter takes a single value.
    return arguments_.Make<T>(0);
  }

  // Handles and pointers are unset when null, other values when IsSet says no. The constraint on
  // the template keeps derived handles and instance pointers out of it: as an exact match it would
  // otherwise win over the conversion to the base handle or to a const pointer.
  static bool Unset(const IfcHandle& handle) { return handle.instance == nullptr; }
  static bool Unset(const IfcInstance* instance) { return instance == nullptr; }
  template <class T>
    requires(!std::is_base_of_v<IfcHandle, T> && !std::is_pointer_v<T>)
  static bool Unset(const T& value) {
    return !value.IsSet();
  }

  // A block stores a reference as a bare instance pointer while the setter takes a handle, hence
  // the two parameter types.
  static bool Same(IfcInstance* stored, const IfcHandle& value) { return stored == value.instance; }
  // Characters are compared, not buffers, because a string at its share limit is stored as a copy.
  static bool Same(const IfcString& stored, const IfcString& value) { return stored.View() == value.View(); }
  template <class T>
    requires(!std::is_base_of_v<IfcHandle, T>)
  static bool Same(const T& stored, const T& value) {
    // Types with a Compare are equal only when it answers kIfcTrue, so an unknown result counts as
    // different. The others are compared by their plain values.
    if constexpr (requires { stored.Compare(value); }) {
      return stored.Compare(value) == kIfcTrue;
    } else {
      return stored.Value() == value.Value();
    }
  }

  // Must stay ahead of arguments_, which is built from it: members are initialised in the order of
  // declaration.
  test::MemoryFile file_;
  test::Arguments arguments_{file_};
};

// One accessor by name, for the counts and the lookup in the block descriptions; the entity index
// selects the description.
struct AccessorRow {
  const char* entity;
  const char* attribute;
  bool getter;
  int32_t entityIndex;
};

const std::vector<AccessorRow>& AccessorRows() {
  // The macros turn the generated list into initialisers, and both are undefined afterwards
  // because the list is included again below with other meanings.
  static const std::vector<AccessorRow> rows = {
#define PL_GETTER(E, A) {#E, #A, true, k##E},
#define PL_SETTER(E, A) {#E, #A, false, k##E},
#include "step/typed/generated/accessor_list.inc"
#undef PL_GETTER
#undef PL_SETTER
  };
  return rows;
}

TEST(AccessorCatalogue, Has219GettersAnd54SettersOn109HandlesOfTheDeclaringEntities) {
  int getters = 0;
  int setters = 0;
  std::set<std::string> handles;
  for (const AccessorRow& row : AccessorRows()) {
    (row.getter ? getters : setters) += 1;
    // A set, so that a handle with several accessors counts once.
    handles.insert(row.entity);
    const IfcBlockChecks& own = BlockChecks[row.entityIndex];
    bool declared = false;
    // The search covers the fields of the entity's own block and not those of its supertypes, so
    // an accessor placed on a subtype's handle for an inherited attribute fails here.
    for (int32_t f = 0; f < own.fieldCount; ++f) declared = declared || std::strcmp(own.fields[f].name, row.attribute) == 0;
    EXPECT_TRUE(declared) << row.entity << "." << row.attribute;
  }
  EXPECT_EQ(getters, 219);
  EXPECT_EQ(setters, 54);
  EXPECT_EQ(getters + setters, 273);
  EXPECT_EQ(handles.size(), 109u);
}

// Every getter: unset for a null handle, a deleted instance, an instance
// without the block and an attribute left unset.
// What one accessor did in each case; each flag is true when it kept to the
// rule. The rules are checked apart, so that each accessor adds little code.
struct Answers {
  // Flags start true so that a case without a check for one kind of accessor passes: AskGetter
  // leaves marked and stored alone, AskSetter leaves nullHandle and unsetAttribute alone.
  bool nullHandle = true;
  bool lacking = true;
  bool unsetAttribute = true;
  bool deleted = true;
  bool marked = true;
  bool stored = true;
};

// Every getter: unset for a null handle, a deleted instance, an instance
// without the block and an attribute left unset.
template <class H, auto Getter>
Answers AskGetter(Accessors& fixture, IfcInstance* fresh, IfcInstance* lacking) {
  // The fresh instance comes straight from the file with its attributes unset, so the third
  // question needs no preparation.
  Answers a;
  a.nullHandle = fixture.Unset((H().*Getter)());
  a.lacking = fixture.Unset((H(lacking).*Getter)());
  a.unsetAttribute = fixture.Unset((H(fresh).*Getter)());
  fresh->flags |= kInstanceDeleted;
  a.deleted = fixture.Unset((H(fresh).*Getter)());
  fresh->flags = 0;
  return a;
}

// Every setter: nothing, not even a mark, for a null handle, an instance
// without the block and a deleted instance; else the mark, then the value.
template <class H, class T, class Block, class Field>
Answers AskSetter(Accessors& fixture, void (H::*setter)(const T&) const, Field Block::*field, IfcInstance* fresh,
                  IfcInstance* lacking) {
  Answers a;
  // One value serves all four calls. The call on the null handle has no result to look at; it
  // passes by returning.
  const T value = fixture.Sample<T>();
  (H().*setter)(value);
  // The swap bit is set first because it is the state in which a setter leaves a mark; flags that
  // stay equal to it show that the instance was not touched.
  lacking->flags = kInstanceSwapCurrent;
  (H(lacking).*setter)(value);
  a.lacking = lacking->flags == kInstanceSwapCurrent;
  // The deleted case has to run before the live one, since it expects the field to be still unset.
  fresh->flags = kInstanceDeleted | kInstanceSwapCurrent;
  (H(fresh).*setter)(value);
  // The block is read directly: a getter answers unset for a deleted instance whatever the field
  // holds.
  const Block* block = static_cast<const Block*>(BlockAddress(*fresh, H::kEntityIndex));
  a.deleted = fresh->flags == (kInstanceDeleted | kInstanceSwapCurrent) && fixture.Unset(block->*field);
  fresh->flags = kInstanceSwapCurrent;
  (H(fresh).*setter)(value);
  // An exact comparison, so the setter must both clear kInstanceSwapCurrent and set
  // kInstanceChangedAfterSwap.
  a.marked = fresh->flags == kInstanceChangedAfterSwap;
  a.stored = fixture.Same(block->*field, value);
  fresh->flags = 0;
  return a;
}

TEST_F(Accessors, EveryAccessorFollowsTheRulesOfItsKind) {
  // Getter and setter checks share one signature here, so a single loop can run them and report
  // failures by name.
  struct Check {
    const char* name;
    int32_t entity;
    Answers (*ask)(Accessors&, IfcInstance*, IfcInstance*);
  };
  // A getter is a template argument of AskGetter. A setter goes through a lambda without captures,
  // which converts to the function pointer and lets AskSetter deduce the value, block and field
  // types from the two member pointers.
  const Check checks[] = {
#define PL_GETTER(E, A) {#E "::Get" #A, k##E, &AskGetter<E##_Hnd, &E##_Hnd::Get##A>},
#define PL_SETTER(E, A)                                                                            \
  {#E "::Set" #A, k##E, [](Accessors& f, IfcInstance* fresh, IfcInstance* lacking) {              \
     return AskSetter(f, &E##_Hnd::Set##A, &E##Block::A, fresh, lacking);                          \
   }},
#include "step/typed/generated/accessor_list.inc"
#undef PL_GETTER
#undef PL_SETTER
  };
  for (const Check& check : checks) {
    // Two new instances for each accessor, so neither flags nor values carry over from the check
    // before.
    const Answers a = check.ask(*this, Make(check.entity), file_.CreateInstance(Lacking(check.entity)));
    EXPECT_TRUE(a.nullHandle) << check.name;
    EXPECT_TRUE(a.lacking) << check.name << ": an instance without the block";
    EXPECT_TRUE(a.unsetAttribute) << check.name << ": an attribute left unset";
    EXPECT_TRUE(a.deleted) << check.name << ": a deleted instance";
    EXPECT_TRUE(a.marked) << check.name << ": the mark of a body with a swap copy";
    EXPECT_TRUE(a.stored) << check.name << ": the value stored";
  }
}

TEST_F(Accessors, StringsAreSharedAndCopiedAtTheLimit) {
  const IfcRoot_Hnd wall(Make(kIfcWall));
  wall.SetName(IfcString("Wall"));
  // Kept to tell sharing from copying below: equal addresses mean one buffer with several holders.
  const char* stored = GetIfcRootBlock(*wall.instance)->Name.Buffer();
  {
    const IfcString a = wall.GetName();
    const IfcString b = wall.GetName();
    EXPECT_EQ(a.Buffer(), stored);
    // The count leaves out the first holder. The temporary given to SetName is gone, so the block
    // is the first and a and b make 2.
    EXPECT_EQ(GetIfcRootBlock(*wall.instance)->Name.ShareCount(), 2);
  }
  // The first byte of the buffer is the share count, and 255 is the highest it can hold. One more
  // holder would wrap it to 0, so the getter has to copy.
  GetIfcRootBlock(*wall.instance)->Name.Buffer()[0] = static_cast<char>(255);
  {
    const IfcString copy = wall.GetName();
    EXPECT_NE(copy.Buffer(), stored);
    EXPECT_EQ(copy.ShareCount(), 0);
    EXPECT_EQ(copy.View(), "Wall");
  }
  // Neither making nor destroying the copy touched the count of the stored buffer.
  EXPECT_EQ(GetIfcRootBlock(*wall.instance)->Name.ShareCount(), 255);
  // The block is the one holder left, which is a count of 0; it is put back before the file
  // destroys the block and releases the string.
  GetIfcRootBlock(*wall.instance)->Name.Buffer()[0] = 0;
}

TEST_F(Accessors, AggregatesComeBackSharingTheStoredList) {
  const IfcPolyline_Hnd line(Make(kIfcPolyline));
  EXPECT_FALSE(line.GetPoints().IsSet());
  IfcList<IfcCartesianPoint_Hnd> points{IfcEmptyAggr()};
  points.Add(Make(kIfcCartesianPoint));
  // Written to the block directly, so the getter is tested without depending on a setter.
  GetIfcPolylineBlock(*line.instance)->Points = points;
  const IfcList<IfcCartesianPoint_Hnd> read = line.GetPoints();
  EXPECT_EQ(read.Head(), points.Head());
  // Three holders, the local list, the block and the list read, give 2, as the first is not
  // counted.
  EXPECT_EQ(points.ShareCount(), 2);
}

TEST_F(Accessors, ASetterMarksOnlyABodyWithASwapCopyAndAlsoForAnEqualValue) {
  const IfcBuildingStorey_Hnd storey(Make(kIfcBuildingStorey));
  // Without the swap bit there is no swap copy that could go stale, so the setter leaves the flags
  // at 0.
  storey.instance->flags = 0;
  storey.SetElevation(3.0);
  EXPECT_EQ(storey.instance->flags, 0);
  storey.instance->flags = kInstanceSwapCurrent;
  // The value is already 3.0, yet the mark is expected: the setter does not compare before it
  // writes.
  storey.SetElevation(3.0);
  EXPECT_EQ(storey.instance->flags, kInstanceChangedAfterSwap);
  EXPECT_EQ(storey.GetElevation().Value(), 3.0);
}

TEST_F(Accessors, AReferenceIsAnsweredAsStored) {
  const IfcRoot_Hnd wall(Make(kIfcWall));
  IfcInstance* history = Make(kIfcOwnerHistory);
  wall.SetOwnerHistory(IfcOwnerHistory_Hnd(history));
  // The deleted bit is on the instance referred to, not on the wall. The getter checks its own
  // instance and hands out the reference unexamined, so a caller has to check the target.
  history->flags |= kInstanceDeleted;
  EXPECT_EQ(wall.GetOwnerHistory().instance, history);
  history->flags = 0;
  // No type check: a setter stores what it is given.
  wall.SetOwnerHistory(IfcOwnerHistory_Hnd(Make(kIfcCartesianPoint)));
  EXPECT_NE(wall.GetOwnerHistory().instance, nullptr);
}

TEST_F(Accessors, TheEdgesOfAnOrientedEdgeAreDerived) {
  IfcInstance* start = Make(kIfcVertexPoint);
  IfcInstance* end = Make(kIfcVertexPoint);
  IfcInstance* curve = Make(kIfcEdgeCurve);
  GetIfcEdgeBlock(*curve)->EdgeStart = start;
  GetIfcEdgeBlock(*curve)->EdgeEnd = end;
  EXPECT_EQ(IfcEdge_Hnd(curve).GetEdgeStart().instance, start);
  IfcInstance* oriented = Make(kIfcOrientedEdge);
  // EdgeStart is filled in the block on purpose: the getter must pass over the stored value and
  // derive the start from the edge element, which is unset here.
  GetIfcEdgeBlock(*oriented)->EdgeStart = start;
  EXPECT_EQ(IfcEdge_Hnd(oriented).GetEdgeStart().instance, nullptr) << "no edge element";
}

// The referrers that hold back-references on an instance under a key.
std::vector<IfcInstance*> Referrers(const IfcInstance* target, int32_t key) {
  std::vector<IfcInstance*> referrers;
  for (const IfcBackReference b : target->BackReferences()) {
    // The result keeps duplicates, so a back-reference registered twice fails the comparisons with
    // a one-element vector.
    if (b.key == key) referrers.push_back(b.referrer);
  }
  return referrers;
}

// Shares the instance helpers of Accessors; its tests look at the instances referred to as well as
// at the relationship.
class InverseSetters : public Accessors {
 protected:
  IfcSet<IfcObject_Hnd> Objects(std::initializer_list<IfcInstance*> objects) {
    // IfcEmptyAggr makes a set that is present with no elements; a default-constructed one is
    // unset.
    IfcSet<IfcObject_Hnd> set{IfcEmptyAggr()};
    for (IfcInstance* o : objects) set.Add(o);
    return set;
  }
};

TEST_F(InverseSetters, DecompositionMovesBackReferencesToTheNewElements) {
  IfcInstance* p = Make(kIfcWall);
  IfcInstance* q = Make(kIfcWall);
  IfcInstance* r = Make(kIfcWall);
  const IfcRelDecomposes_Hnd rel(file_.CreateInstance(kIfcRelAggregates));
  rel.SetRelatedObjects(Objects({p, q}));
  EXPECT_EQ(Referrers(p, kKeyDecomposes), std::vector<IfcInstance*>{rel.instance});
  EXPECT_EQ(Referrers(q, kKeyDecomposes), std::vector<IfcInstance*>{rel.instance});
  // Going from {p, q} to {q, r}, p has to lose its back-reference, r to gain one, and q to end
  // with exactly one.
  rel.SetRelatedObjects(Objects({q, r}));
  EXPECT_TRUE(Referrers(p, kKeyDecomposes).empty());
  EXPECT_EQ(Referrers(q, kKeyDecomposes), std::vector<IfcInstance*>{rel.instance});
  EXPECT_EQ(Referrers(r, kKeyDecomposes), std::vector<IfcInstance*>{rel.instance});
  EXPECT_EQ(GetDecomposes(*r).Count(), 1u);
  // An unset set drops the remaining back-references and leaves the attribute itself unset.
  rel.SetRelatedObjects(IfcSet<IfcObject_Hnd>());
  for (IfcInstance* o : {p, q, r}) EXPECT_TRUE(Referrers(o, kKeyDecomposes).empty());
  EXPECT_FALSE(rel.GetRelatedObjects().IsSet());
}

TEST_F(InverseSetters, NewElementsGainBackReferencesTheOldOnesNeverHad) {
  IfcInstance* p = Make(kIfcWall);
  IfcInstance* q = Make(kIfcWall);
  IfcInstance* r = Make(kIfcWall);
  const IfcRelDecomposes_Hnd rel(file_.CreateInstance(kIfcRelAggregates));
  // Stored without any back-reference, as a raw block write leaves it.
  GetIfcRelDecomposesBlock(*rel.instance)->RelatedObjects = Objects({p, q});
  // q is in both sets but has no back-reference yet. A setter that skipped the elements common to
  // old and new would leave q without one; p has none to remove, which must do no harm.
  rel.SetRelatedObjects(Objects({r, q}));
  EXPECT_EQ(Referrers(r, kKeyDecomposes), std::vector<IfcInstance*>{rel.instance});
  EXPECT_EQ(Referrers(q, kKeyDecomposes), std::vector<IfcInstance*>{rel.instance});
  EXPECT_TRUE(Referrers(p, kKeyDecomposes).empty());
}

TEST_F(InverseSetters, ContainmentKeepsTheInverseOfTheElementsEntity) {
  IfcInstance* wall = Make(kIfcWall);
  IfcInstance* grid = Make(kIfcGrid);
  IfcInstance* annotation = Make(kIfcAnnotation);
  IfcInstance* space = Make(kIfcSpace);
  const IfcRelContainedInSpatialStructure_Hnd rel(Make(kIfcRelContainedInSpatialStructure));
  IfcSet<IfcProduct_Hnd> products{IfcEmptyAggr()};
  for (IfcInstance* o : {wall, grid, annotation, space}) products.Add(o);
  rel.SetRelatedElements(products);
  // One relationship registers under three keys, chosen by the entity of the element: 3 for the
  // annotation, 36 for the wall and 39 for the grid.
  EXPECT_EQ(Referrers(annotation, 3), std::vector<IfcInstance*>{rel.instance});
  EXPECT_EQ(Referrers(wall, 36), std::vector<IfcInstance*>{rel.instance});
  EXPECT_EQ(Referrers(grid, 39), std::vector<IfcInstance*>{rel.instance});
  EXPECT_FALSE(space->HasBackReferences()) << "no inverse to keep";
  EXPECT_EQ(rel.GetRelatedElements().Count(), 4u) << "but the element is stored";
  // A present but empty set removes back-references just as an unset one does in the decomposition
  // test.
  rel.SetRelatedElements(IfcSet<IfcProduct_Hnd>(IfcEmptyAggr()));
  for (IfcInstance* o : {wall, grid, annotation}) EXPECT_FALSE(o->HasBackReferences());
}

TEST_F(InverseSetters, AComplexPropertyKeepsPartOfComplex) {
  IfcInstance* a = Make(kIfcPropertySingleValue);
  IfcInstance* b = Make(kIfcPropertySingleValue);
  const IfcComplexProperty_Hnd complex(Make(kIfcComplexProperty));
  IfcSet<IfcProperty_Hnd> properties{IfcEmptyAggr()};
  properties.Add(a);
  complex.SetHasProperties(properties);
  properties.Add(b);
  // a is given a second time, now together with b, and must still have a single back-reference.
  complex.SetHasProperties(properties);
  EXPECT_EQ(Referrers(a, 65), std::vector<IfcInstance*>{complex.instance});
  EXPECT_EQ(Referrers(b, 65), std::vector<IfcInstance*>{complex.instance});
}

}  // namespace
}  // namespace ifc
