// The import dispatch: the step of every entity kind by its index, the
// element tree node that comes first, deleted, complex and user-defined
// instances, and the counts of the steps that are not built.
#include <string>
#include <vector>

#include "exchange/exchange.h"
#include "exchange/session/tests/exchange_fixture.h"

namespace exchange::test {
namespace {

// The spies are plain functions with no object to write into, so their log lives at namespace
// scope. It outlives a single test, which is why SetUp and Dispatch both empty it.
std::vector<std::string> g_calls;

// The signature of a step does not say which step it is, so the template parameter carries that.
// Each step gets its own instantiation, and an entry reads like "ImportWall #12".
template <ImportStep S>
void Spy(ImportContext&, const ifc::IfcObject_Hnd& object) {
  g_calls.push_back(std::string(ImportStepName(S)) + " #" + std::to_string(object.instance->number));
}

// The fold over the comma operator writes one table entry per index, from 0 upwards, and casts the
// index to the ImportStep of that value. A new enumerator below kImportStepCount therefore gets
// its spy without a change here.
template <size_t... I>
void InstallSpies(ImportSeams& seams, std::index_sequence<I...>) {
  ((seams.steps[I] = Spy<static_cast<ImportStep>(I)>), ...);
}

class ImportDispatchTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    g_calls.clear();
  }
  // Every step of the table answers with its name.
  static void Spies() { InstallSpies(GetImportSeams(), std::make_index_sequence<kImportStepCount>()); }
  // The calls, and the warning of LogNotHandledEntity, for one instance.
  std::vector<std::string> Dispatch(ifc::IfcInstance* instance) {
    g_calls.clear();
    // The report keeps growing during a test, so the line count before the call marks where this
    // instance's own lines begin.
    const size_t before = Lines().size();
    ImportIfcObject(ifc::IfcHandle(instance), context);
    std::vector<std::string> calls = g_calls;
    // Report lines are appended behind the spy entries, whatever their real order in time was. A
    // comparison therefore checks the order within each group, not between the two.
    for (size_t i = before; i < Lines().size(); ++i) calls.push_back(Lines()[i]);
    return calls;
  }
  // googletest builds a new fixture object for each test, so the not-built counts of one test do
  // not show up in another.
  ImportContext context;
};

// The Part's table by the entity indices it gives.
TEST_F(ImportDispatchTest, TheStepOfEveryKindByItsIndex) {
  using S = ImportStep;
  struct Row {
    std::vector<int32_t> indices;
    ImportStep step;
  };
  const Row rows[] = {
      {{5, 161, 162, 163, 176, 191, 246, 333, 383, 389, 390, 419, 420, 421, 422, 423, 424, 425, 426, 428, 429,
        432, 434, 435, 436, 438, 440, 441, 442, 443, 448, 449, 450, 451, 452, 453, 454, 455, 456, 457, 458, 459,
        462, 463, 464, 465, 474, 596, 597, 615, 616, 617, 563, 564, 51, 58, 261, 369, 489, 501},
       S::Nothing},
      {{2, 29, 103, 104, 105, 108, 121, 200, 251, 264, 270, 275, 312, 314, 317, 368, 375, 378, 470, 478, 499, 543,
        561, 566, 618, 619, 620, 621},
       S::LogNotHandled},
      {{52, 160, 186, 199, 249, 321, 473, 589, 614}, S::NotHandledElement},
      {{34}, S::Beam}, {{56}, S::BuildingElementProxy}, {{84}, S::Column}, {{117}, S::Covering},
      {{125}, S::CurtainWall},
      {{147, 151, 153, 195, 230, 232, 236, 238, 240, 242, 244}, S::DistributionElement},
      {{394}, S::Proxy}, {{403}, S::Railing}, {{405}, S::Ramp}, {{406}, S::RampFlight}, {{491}, S::Slab},
      {{497}, S::Space}, {{503}, S::Stair}, {{504}, S::StairFlight}, {{609}, S::Wall}, {{610}, S::WallStandardCase},
  };
  // Marks the indices that a row lists, so that the loop further down can hold the remaining ones
  // to S::Nothing. Together the two loops cover the indices from 0 to kEntityCount - 1.
  std::vector<bool> named(ifc::kEntityCount, false);
  for (const Row& r : rows)
    for (int32_t index : r.indices) {
      EXPECT_EQ(DispatchStepOf(index), r.step) << ifc::EntityNameTexts[index];
      named[static_cast<size_t>(index)] = true;
    }
  for (int32_t index = 0; index < ifc::kEntityCount; ++index)
    if (!named[static_cast<size_t>(index)]) {
      EXPECT_EQ(DispatchStepOf(index), S::Nothing) << index;
    }
  // The eighteen kinds that never get the tree node first.
  const std::vector<int32_t> noNode = {34, 51, 58, 84, 117, 160, 375, 405, 406, 489, 491, 497, 503, 504, 609, 610, 614, 621};
  for (int32_t index : noNode) EXPECT_FALSE(TakesNotHandledNodeFirst(index)) << ifc::EntityNameTexts[index];
  // Index 186 is the one expected to answer false here, although the list above does not hold it.
  // The other five take the tree node first and have a step of their own as well.
  for (int32_t index : {56, 125, 147, 403, 394, 186}) {
    EXPECT_EQ(TakesNotHandledNodeFirst(index), index != 186) << ifc::EntityNameTexts[index];
  }
}

TEST_F(ImportDispatchTest, InstancesOnATableOfKinds) {
  Spies();
  // The record gives the file an instance #1 of a user-defined kind for the check after the table.
  // Instances created later get their numbers from the file, so the table cannot name them.
  FI2File& file = ReadData("#1=!IFCTHING('a');\n");
  // An expected call leaves the number open: it either ends in "#", or holds "#N" where text
  // follows the number.
  struct Case {
    int32_t entity;
    bool deleted;
    std::vector<std::string> calls;
  };
  const std::string not15 = "Warning: This kind of IfcObject #";
  // The deleted rows differ by kind: a wall keeps its step, a railing loses the tree node but
  // keeps its step, and a footing loses both the node and the warning, which leaves nothing.
  const Case cases[] = {
      {ifc::kIfcWall, false, {"ImportWall #"}},
      {ifc::kIfcWall, true, {"ImportWall #"}},
      {ifc::kIfcWallStandardCase, false, {"ImportWallStandardCase #"}},
      {ifc::kIfcRailing, false, {"ImportNotHandledElement #", "ImportRailing #"}},
      {ifc::kIfcRailing, true, {"ImportRailing #"}},
      {ifc::kIfcBuildingElementProxy, false, {"ImportNotHandledElement #", "ImportBuildingElementProxy #"}},
      {ifc::kIfcFlowTerminal, false, {"ImportNotHandledElement #", "ImportDistributionElement #"}},
      {ifc::kIfcDoor, false, {"ImportNotHandledElement #"}},
      {ifc::kIfcFurnishingElement, false, {"ImportNotHandledElement #"}},
      {ifc::kIfcFooting, false, {"ImportNotHandledElement #", not15 + "N (LeafName = 'IFCFOOTING') is not processed yet!\r"}},
      {ifc::kIfcFooting, true, {}},
      {ifc::kIfcZone, false, {not15 + "N (LeafName = 'IFCZONE') is not processed yet!\r"}},
      {ifc::kIfcGroup, false, {not15 + "N (LeafName = 'IFCGROUP') is not processed yet!\r"}},
      {ifc::kIfcPropertySet, false, {}},
      {ifc::kIfcRelAggregates, false, {}},
      {ifc::kIfcBuildingStorey, false, {}},
      {ifc::kIfcBeam, false, {"ImportBeam #"}},
      {ifc::kIfcSlab, false, {"ImportSlab #"}},
  };
  for (const Case& c : cases) {
    ifc::IfcInstance* instance = file.CreateInstance(c.entity);
    ASSERT_NE(instance, nullptr) << ifc::EntityNameTexts[c.entity];
    if (c.deleted) instance->flags |= ifc::kInstanceDeleted;
    const std::string number = std::to_string(instance->number);
    std::vector<std::string> expected;
    // Fills in the number of the new instance. For number 2, "ImportWall #" becomes "ImportWall
    // #2" through the last branch, and "#N (LeafName" becomes "#2 (LeafName" through the first.
    // The copy by value leaves the table as it is.
    for (std::string call : c.calls) {
      const size_t n = call.find("#N");
      if (n != std::string::npos) call.replace(n, 2, "#" + number);
      else if (call.back() == '#') call += number;
      expected.push_back(call);
    }
    EXPECT_EQ(Dispatch(instance), expected) << ifc::EntityNameTexts[c.entity] << (c.deleted ? " deleted" : "");
  }
  EXPECT_EQ(Dispatch(Instance(1)), std::vector<std::string>{}) << "a user-defined instance holds no IfcObject";
  // A handle around a null instance must pass through the dispatch without a step or a report
  // line.
  EXPECT_EQ(Dispatch(nullptr), std::vector<std::string>{});
  // A complex instance reaches no step.
  ifc::IfcInstance* wall = file.CreateInstance(ifc::kIfcWall);
  // The change is made to a copy, because Layout() hands out the wall's layout as const. The leaf
  // of -2 is what makes the instance count as complex.
  ifc::IfcLayout complex = *wall->Layout();
  complex.leaf = -2;
  const ifc::IfcLayout* own = wall->Layout();
  wall->SetLayout(&complex);
  EXPECT_EQ(Dispatch(wall), std::vector<std::string>{});
  // The wall stays in the file after this test body ends, while the changed layout is a local. The
  // wall's own layout has to be back before that local goes out of scope.
  wall->SetLayout(own);
  // The call takes the local's address, so it must come while the local still exists. Another
  // layout may later stand at the same address.
  ifc::ForgetLayoutId(&complex);
}

// No spies are installed here, so the steps already in the table run. The counts are kept per step
// and per kind: the railing is counted once for its tree node and once for its converter, the door
// for the node alone.
TEST_F(ImportDispatchTest, StepsThatAreNotBuiltCountWhatReachedThem) {
  FI2File& file = ReadData("");
  for (int32_t entity : {ifc::kIfcWall, ifc::kIfcWall, ifc::kIfcRailing, ifc::kIfcDoor})
    ImportIfcObject(ifc::IfcHandle(file.CreateInstance(entity)), context);
  EXPECT_EQ(context.NotBuiltCount(NotBuiltStep::Converter, ifc::kIfcWall), 2);
  EXPECT_EQ(context.NotBuiltCount(NotBuiltStep::Converter, ifc::kIfcRailing), 1);
  EXPECT_EQ(context.NotBuiltCount(NotBuiltStep::NotHandledNode, ifc::kIfcRailing), 1);
  EXPECT_EQ(context.NotBuiltCount(NotBuiltStep::NotHandledNode, ifc::kIfcDoor), 1);
  // The counts become report lines only with this call, one for a step and kind, with the count in
  // the text.
  context.ReportNotBuilt();
  EXPECT_TRUE(HasLine("Warning: The conversion of IFCWALL is not built yet: 2 not converted."));
  EXPECT_TRUE(HasLine("Warning: The IFC tree node of IFCDOOR is not built yet: 1 not converted."));
}

}  // namespace
}  // namespace exchange::test

namespace exchange::test {
namespace {

// An object the file relates twice (contained in its storey and a part of
// an aggregate) reaches its step once; the parts of an aggregate and the
// contents of a space go to the dispatch through their relations.
TEST_F(ImportDispatchTest, EachObjectReachesItsStepOnce) {
  Spies();
  // DispatchRelated hands its objects to this member, so it must be set before the relations are
  // followed. The context at the end of the test lacks it.
  context.dispatch = ImportIfcObject;
  // The railing #3 is the object related twice: #4 makes it a part of the stair #1, and #7 puts it
  // into the space #5 beside the chair #6.
  FI2File& file = ReadData(
      "#1=IFCSTAIR('0wkEuT1wr1kOyafLY4v_O1',$,'S',$,$,$,$,$,.STRAIGHT_RUN_STAIR.);\n"
      "#2=IFCSTAIRFLIGHT('1oKjKg9PD3fP1iIwXLh3lK',$,'F',$,$,$,$,$,16,15,0.2,0.3);\n"
      "#3=IFCRAILING('0wkEuT1wr1kOyafLY4v_PL',$,'R',$,$,$,$,$,.NOTDEFINED.);\n"
      "#4=IFCRELAGGREGATES('3VrJnMy0z92OSGXyf$6qKo',$,$,$,#1,(#2,#3));\n"
      "#5=IFCSPACE('2VrJnMy0z92OSGXyf$6qKo',$,'A101',$,$,$,$,'Foyer',.ELEMENT.,.INTERNAL.,$);\n"
      "#6=IFCFURNISHINGELEMENT('1VrJnMy0z92OSGXyf$6qKo',$,'Chair',$,$,$,$,$);\n"
      "#7=IFCRELCONTAINEDINSPATIALSTRUCTURE('0VrJnMy0z92OSGXyf$6qKo',$,$,$,(#6,#3),#5);\n");
  (void)file;
  const std::vector<std::string> railing = {"ImportNotHandledElement #3", "ImportRailing #3"};
  EXPECT_EQ(Dispatch(Instance(3)), railing);
  EXPECT_EQ(Dispatch(Instance(3)), std::vector<std::string>{}) << "the second time";
  g_calls.clear();
  // The aggregate names #2 and #3, but the direct dispatch above has used up the railing's one
  // turn, so the stair flight alone is left.
  context.DispatchRelated(IsDecomposedBy(Instance(1)));
  EXPECT_EQ(g_calls, std::vector<std::string>{"ImportStairFlight #2"}) << "the railing came before";
  g_calls.clear();
  context.DispatchRelated(ContainsElements(Instance(5)));
  EXPECT_EQ(g_calls, std::vector<std::string>{"ImportNotHandledElement #6"});
  g_calls.clear();
  // By now both objects of the relation, #6 and #3, have had their turn, so following it again
  // calls nothing.
  context.DispatchRelated(ContainsElements(Instance(5)));
  EXPECT_EQ(g_calls, std::vector<std::string>{});
  // Without the dispatch the relations go nowhere.
  ImportContext alone;
  alone.DispatchRelated(IsDecomposedBy(Instance(1)));
  EXPECT_EQ(g_calls, std::vector<std::string>{});
}

}  // namespace
}  // namespace exchange::test
