// The attribute handler between a node's attribute set and its instance:
// each kind read and written, the present and fixed rules, the enumeration
// tables, and door and window sizes in the file's length unit.
#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

using namespace attribute_id;

// The tests pick these instances by number and rely on the position of the arguments: #13 leaves
// the ninth, its height, unset and gives 1.2 as the tenth, its width. #24 to #27 hold reals with
// more digits than a text of 15 decimals can carry, which the test of unchanged reals needs;
// rounding them here would empty that test of meaning.
const char kRecords[] =
    "#10=IFCWALLSTANDARDCASE('1wallwallwallwallwall0',#5,'Wall A',$,'Type 1',$,$,'T-1');\n"
    "#11=IFCWALLSTANDARDCASE($,#5,$,'d',$,$,$,$);\n"
    "#12=IFCDOOR('1doordoordoordoordoor0',#5,'Door',$,$,$,$,$,2100.,1000.);\n"
    "#13=IFCWINDOW('1windowwindowwindowwi0',#5,'Window',$,$,$,$,$,$,1.2);\n"
    "#14=IFCSPACE('1spacespacespacespace0',#5,'Room',$,$,$,$,'Long room',.PARTIAL.,$,0.15);\n"
    "#15=IFCBUILDINGSTOREY('1storeystoreystoreys00',#5,'Level',$,$,$,$,$,.COMPLEX.,3.);\n"
    "#16=IFCPROJECT('1projectprojectprojec0',#5,'P',$,$,'Project long','Design',$,$);\n"
    "#17=IFCSLAB('1slabslabslabslabslab0',#5,'Slab',$,$,$,$,$,.ROOF.);\n"
    "#18=IFCSTAIR('1stairstairstairstair0',#5,'Stair',$,$,$,$,$,.SPIRAL_STAIR.);\n"
    "#19=IFCSTAIRFLIGHT('1flightflightflightfl0',#5,'Flight',$,$,$,$,$,12,$,0.175,$);\n"
    "#20=IFCRAMP('1ramprampramprampramp0',#5,'Ramp',$,$,$,$,$,$);\n"
    "#21=IFCCOVERING('1coveringcoveringcove0',#5,'C1',$,$,$,$,$,.USERDEFINED.);\n"
    "#22=IFCCOVERING('1coveringcoveringcove1',#5,'C2',$,$,$,$,$,.INSULATION.);\n"
    "#23=IFCSPACE('1spacespacespacespace1',#5,'Room 2',$,$,$,$,$,.ELEMENT.,$,$);\n"
    "#24=IFCSTAIRFLIGHT('1flightflightflightfl1',#5,'F',$,$,$,$,$,16,15,0.6356627296588328,0.8202099737532809);\n"
    "#25=IFCDOOR('1doordoordoordoordoor1',#5,'D',$,$,$,$,$,2133.6000000000004,914.4);\n"
    "#26=IFCWINDOW('1windowwindowwindowwi1',#5,'W',$,$,$,$,$,1.2,0.7071067811865476);\n"
    "#27=IFCSPACE('1spacespacespacespace2',#5,'R',$,$,$,$,$,.ELEMENT.,$,0.15000000000000002);\n";

// Holds one model and one handler per test. GoogleTest makes a new fixture object for each test,
// so what one test writes into #10 or sets as the handler's length factor does not reach the next.
// A value kept outside the fixture, such as LengthUnitFactor, has to be put back by hand.
class AttributeHandlerTest : public PropertiesTest {
 protected:
  void SetUp() override {
    PropertiesTest::SetUp();
    (void)model.ReadRecords(kRecords);
    // The result of ReadRecords is dropped, so finding #23 stands for it. A fatal failure in SetUp
    // keeps GoogleTest from running the test body, which would otherwise work on null instances.
    ASSERT_TRUE(model.At(23)) << "the records were read";
  }
  // A node of the kind built by the factory, read from instance n.
  void ReadNode(TestNode& node, void (CXAttributeSetFactory::*build)(CXAttributedNode&),
                void (CXAttributeHandler::*read)(CXAttributedNode&), uint32_t n) {
    (GetAttributeSetFactory()->*build)(node);
    // The handler reaches the instance through a pointer to this local handle, so the pointer is
    // valid only until the function returns. It is set just before the call and cleared after it,
    // or the handler would keep a dangling pointer.
    ifc::IfcHandle handle(model.At(n));
    handler.current = &handle;
    (handler.*read)(node);
    // A read has to leave the pointer as it found it, since a caller may go on using the same
    // handle after the call.
    EXPECT_EQ(handler.current, &handle) << "the caller's pointer is given back";
    handler.current = nullptr;
  }
  // Writes the node into instance n, which need not be the one it was read from: the space test
  // reads #14 and writes #23. The node is neither built nor read here, so a test can edit it
  // between ReadNode and this call.
  void WriteNode(TestNode& node, void (CXAttributeHandler::*write)(CXAttributedNode&), uint32_t n) {
    ifc::IfcHandle handle(model.At(n));
    handler.current = &handle;
    (handler.*write)(node);
    handler.current = nullptr;
  }
  // Puts a text into the node as an edit would. The flag is set along with the text because a
  // write passes over an attribute without a value. The assertion ends only this function when the
  // id is missing; the calling test goes on with the failure recorded.
  static void Set(TestNode& node, int32_t id, const char* text) {
    CXAttribute* a = node.attributes.OwnAttribute(id);
    ASSERT_TRUE(a) << id;
    a->text.Assign(text);
    a->hasValue = true;
  }
  // An unset string becomes "$", as in the records above, so that it can be told from a set but
  // empty one.
  static std::string Text(const ifc::IfcString& s) { return s.IsSet() ? s.Text() : "$"; }

  IfcModel model;
  CXAttributeHandler_Tarvos handler;
};

TEST_F(AttributeHandlerTest, AWallReadsAndWritesItsRootObjectAndProductAttributes) {
  TestNode wall;
  ReadNode(wall, &CXAttributeSetFactory::BuildWallAttributes, &CXAttributeHandler::ReadWallAttributes, 10);
  // The rendered text nests the sets in parentheses. An attribute with a value shows "=" and its
  // text; one without stops after its letters. So the unset description of #10 is "3so", while the
  // missing GlobalId of #11 is "1sf=" with nothing behind it.
  EXPECT_EQ(Render(wall.attributes), "27(8(7(1sf=1wallwallwallwallwall0 9() 2so=Wall A 3so) 6so=Type 1) 28so=T-1)");
  TestNode bare;
  ReadNode(bare, &CXAttributeSetFactory::BuildWallAttributes, &CXAttributeHandler::ReadWallAttributes, 11);
  EXPECT_EQ(Render(bare.attributes), "27(8(7(1sf= 9() 2so 3so=d) 6so) 28so)")
      << "no GlobalId: an empty text with a value; no Name: no value";

  Set(wall, GLOBALID, "changedchangedchanged0");
  Set(wall, NAME, "Wall B");
  Set(wall, ATTR_TAG, "T-2");
  // Only the flag is cleared; the text stays in the node. The write has to go by the flag, not by
  // whether there is a text.
  wall.attributes.OwnAttribute(OBJECTTYPE)->hasValue = false;
  WriteNode(wall, &CXAttributeHandler::WriteWallAttributes, 10);
  const ifc::IfcElement_Hnd element(model.At(10));
  EXPECT_EQ(Text(element.GetGlobalId()), "1wallwallwallwallwall0") << "a fixed GlobalId is never written";
  EXPECT_EQ(Text(element.GetName()), "Wall B");
  EXPECT_EQ(Text(element.GetTag()), "T-2");
  EXPECT_EQ(Text(element.GetObjectType()), "Type 1") << "an attribute without a value leaves the instance alone";
  // The description had no value when read and was not edited, so the write must leave it unset
  // and not turn it into an empty string.
  EXPECT_EQ(Text(element.GetDescription()), "$");
}

// Shows that being fixed depends on the kind of node and is applied per attribute. The same Name
// that reached #10 from a wall node stays "Wall A" when a property set node writes it, whereas the
// slab type is written in spite of being fixed.
TEST_F(AttributeHandlerTest, FixedAttributesOfPropertySetNodesAndSlabs) {
  TestNode setNode;
  ReadNode(setNode, &CXAttributeSetFactory::BuildPropertySetNodeAttributes,
           &CXAttributeHandler::ReadPropertySetNodeAttributes, 10);
  Set(setNode, NAME, "renamed");
  WriteNode(setNode, &CXAttributeHandler::WritePropertySetNodeAttributes, 10);
  EXPECT_EQ(Text(ifc::IfcRoot_Hnd(model.At(10)).GetName()), "Wall A");

  TestNode slab;
  ReadNode(slab, &CXAttributeSetFactory::BuildSlabAttributes, &CXAttributeHandler::ReadSlabAttributes, 17);
  // ROOF is the second slab type, and choices count from 1, so #17 reads as "2".
  EXPECT_STREQ(slab.attributes.FindAttribute(ATTR_SLABTYPE)->text.GetText(), "2");
  Set(slab, ATTR_SLABTYPE, "3");
  WriteNode(slab, &CXAttributeHandler::WriteSlabAttributes, 17);
  EXPECT_EQ(ifc::IfcSlab_Hnd(model.At(17)).GetPredefinedType().Value(), 3) << "written although fixed";
}

// Door and window sizes are metres in the tree and the file's length unit
// in the instance.
TEST_F(AttributeHandlerTest, OverallSizesFollowTheLengthUnitOfTheFile) {
  // The factor is the number of file units in a metre. Reading divides by it and writing
  // multiplies: 2100 in the file becomes 2.1 in the node and 2100 again after the write.
  handler.lengthFactor = 1000.0;
  TestNode door;
  ReadNode(door, &CXAttributeSetFactory::BuildDoorAttributes, &CXAttributeHandler::ReadDoorAttributes, 12);
  EXPECT_STREQ(door.attributes.FindAttribute(ATTR_OVERALLHEIGHT)->text.GetText(), "2.100000000000000");
  EXPECT_STREQ(door.attributes.FindAttribute(ATTR_OVERALLWIDTH)->text.GetText(), "1.000000000000000");
  WriteNode(door, &CXAttributeHandler::WriteDoorAttributes, 12);
  EXPECT_DOUBLE_EQ(ifc::IfcDoor_Hnd(model.At(12)).GetOverallHeight().Value(), 2100.0);

  // With a factor of 1 the file is in metres, so 1.2 is read as 1.2 and the 2.4 set below is
  // written as 2.4.
  handler.lengthFactor = 1.0;
  TestNode window;
  ReadNode(window, &CXAttributeSetFactory::BuildWindowAttributes, &CXAttributeHandler::ReadWindowAttributes, 13);
  EXPECT_STREQ(window.attributes.FindAttribute(ATTR_OVERALLWIDTH)->text.GetText(), "1.200000000000000");
  EXPECT_FALSE(window.attributes.FindAttribute(ATTR_OVERALLHEIGHT)->hasValue) << "unset stays without a value";
  Set(window, ATTR_OVERALLHEIGHT, "2.4");
  WriteNode(window, &CXAttributeHandler::WriteWindowAttributes, 13);
  EXPECT_DOUBLE_EQ(ifc::IfcWindow_Hnd(model.At(13)).GetOverallHeight().Value(), 2.4) << "metres stay metres";
  // The handler's own factor is 1.0 at this point, so the 1000 shows that this function does not
  // take the handler's setting.
  EXPECT_DOUBLE_EQ(CurrentLengthFactor(), 1000.0) << "millimetres until the exchange sets its units";
}

TEST_F(AttributeHandlerTest, LengthsScaleWithTheUnitsTheExchangeSet) {
  handler.lengthFactor = 0.0;  // none of its own: the exchange's
  // This factor outlives the fixture, so the old value is kept and put back for the tests that run
  // later in the same process.
  const double before = LengthUnitFactor;
  LengthUnitFactor = 1.0;
  TestNode window;
  ReadNode(window, &CXAttributeSetFactory::BuildWindowAttributes, &CXAttributeHandler::ReadWindowAttributes, 13);
  Set(window, ATTR_OVERALLHEIGHT, "2.4");
  WriteNode(window, &CXAttributeHandler::WriteWindowAttributes, 13);
  const double written = ifc::IfcWindow_Hnd(model.At(13)).GetOverallHeight().Value();
  // The factor is restored before the check, so a failing check cannot leave it changed. With 1000
  // instead of 1 in force, the height written would have been 2400.
  LengthUnitFactor = before;
  EXPECT_DOUBLE_EQ(written, 2.4) << "a file in metres takes metres";
}

TEST_F(AttributeHandlerTest, SpatialKindsReadTheirChoicesAndTexts) {
  TestNode space;
  ReadNode(space, &CXAttributeSetFactory::BuildSpaceAttributes, &CXAttributeHandler::ReadSpaceAttributes, 14);
  // The text is cut at " 4" to leave out the attributes that come before the long name. PARTIAL is
  // the third composition type and gives 3; the unset side gives 1.
  EXPECT_EQ(Render(space.attributes).substr(Render(space.attributes).find(" 4")),
            " 4so=Long room 23e=3 24e=1 25ro=0.150000000000000");
  // The node read from #14 goes into #23, whose composition type is ELEMENT. The 3 found there
  // afterwards can only come from this write.
  WriteNode(space, &CXAttributeHandler::WriteSpaceAttributes, 23);
  EXPECT_EQ(ifc::IfcSpace_Hnd(model.At(23)).GetInteriorOrExteriorSpace().Value(), 1) << "an unset side reads and writes as INTERNAL";
  EXPECT_EQ(ifc::IfcSpatialStructureElement_Hnd(model.At(23)).GetCompositionType().Value(), 3);

  TestNode project;
  ReadNode(project, &CXAttributeSetFactory::BuildProjectAttributes, &CXAttributeHandler::ReadProjectAttributes, 16);
  EXPECT_EQ(Render(project.attributes).substr(Render(project.attributes).find(" 4")), " 4so=Project long 5so=Design");
  TestNode storey;
  ReadNode(storey, &CXAttributeSetFactory::BuildBuildingStoreyAttributes,
           &CXAttributeHandler::ReadBuildingStoreyAttributes, 15);
  EXPECT_EQ(Render(storey.attributes).substr(Render(storey.attributes).find(" 4")), " 4so 23e=1");
}

// The choice numbers written for each enumeration: the tables E1 to E6,
// with the covering's four further types after NOTDEFINED.
TEST_F(AttributeHandlerTest, ChoicesMapToTheSchemaValues) {
  // Pointers to member functions let one loop run the six kinds. In a row, written pairs a choice
  // text with the schema number expected after the write, and value reads that number back from
  // the instance.
  struct Case {
    const char* what;
    void (CXAttributeSetFactory::*build)(CXAttributedNode&);
    void (CXAttributeHandler::*write)(CXAttributedNode&);
    uint32_t instance;
    int32_t id;
    std::vector<std::pair<const char*, int32_t>> written;
    std::function<int32_t(ifc::IfcInstance*)> value;
  };
  // The rows also cover texts outside the choices, which fall back to one number per enumeration:
  // 2 for composition, 1 for the side, 5 for slabs, 16 for stairs, 8 for ramps and 10 for
  // coverings. The "x" of the slab row shows that a text that is no number takes the same way.
  const Case cases[] = {
      {"composition", &CXAttributeSetFactory::BuildBuildingStoreyAttributes, &CXAttributeHandler::WriteBuildingStoreyAttributes, 15,
       ATTR_COMP_TYPE, {{"1", 1}, {"3", 3}, {"0", 2}, {"4", 2}},
       [](ifc::IfcInstance* i) { return ifc::IfcSpatialStructureElement_Hnd(i).GetCompositionType().Value(); }},
      {"interior", &CXAttributeSetFactory::BuildSpaceAttributes, &CXAttributeHandler::WriteSpaceAttributes, 14,
       ATTR_SPACE_INT_EXT, {{"2", 2}, {"3", 3}, {"0", 1}, {"9", 1}},
       [](ifc::IfcInstance* i) { return ifc::IfcSpace_Hnd(i).GetInteriorOrExteriorSpace().Value(); }},
      {"slab", &CXAttributeSetFactory::BuildSlabAttributes, &CXAttributeHandler::WriteSlabAttributes, 17, ATTR_SLABTYPE,
       {{"1", 1}, {"5", 5}, {"6", 5}, {"x", 5}},
       [](ifc::IfcInstance* i) { return ifc::IfcSlab_Hnd(i).GetPredefinedType().Value(); }},
      {"stair", &CXAttributeSetFactory::BuildStairAttributes, &CXAttributeHandler::WriteStairAttributes, 18, ATTR_STAIRTYPE,
       {{"16", 16}, {"0", 16}, {"17", 16}, {"3", 3}},
       [](ifc::IfcInstance* i) { return ifc::IfcStair_Hnd(i).GetShapeType().Value(); }},
      {"ramp", &CXAttributeSetFactory::BuildRampAttributes, &CXAttributeHandler::WriteRampAttributes, 20, ATTR_RAMPTYPE,
       {{"8", 8}, {"9", 8}, {"2", 2}},
       [](ifc::IfcInstance* i) { return ifc::IfcRamp_Hnd(i).GetShapeType().Value(); }},
      {"covering", &CXAttributeSetFactory::BuildCoveringAttributes, &CXAttributeHandler::WriteCoveringAttributes, 21,
       IfcCoveringTypeEnum, {{"4", 4}, {"5", 9}, {"6", 10}, {"7", 5}, {"8", 6}, {"9", 7}, {"10", 8}, {"11", 10}},
       [](ifc::IfcInstance* i) { return ifc::IfcCovering_Hnd(i).GetPredefinedType().Value(); }},
  };
  for (const Case& c : cases) {
    // The node is built but not read, so the number written comes from the text set in the loop.
    // Node and instance are reused within a row, and each write replaces the number of the one
    // before.
    TestNode node;
    (GetAttributeSetFactory()->*c.build)(node);
    for (const auto& [text, value] : c.written) {
      Set(node, c.id, text);
      WriteNode(node, c.write, c.instance);
      EXPECT_EQ(c.value(model.At(c.instance)), value) << c.what << " " << text;
    }
  }
  // The names count from 0 and the schema values from 1. Choice 7 writes 5, which is kNames[4],
  // INSULATION; choice 5 writes 9, which is kNames[8], USERDEFINED.
  EXPECT_STREQ(ifc::IfcCoveringTypeEnum::kNames[4], "INSULATION");
  EXPECT_STREQ(ifc::IfcCoveringTypeEnum::kNames[8], "USERDEFINED");
}

// A choice or a count read from the instance takes no more room than its
// text: a select's "1" buffer when the text fits it, its own size when not
// (a formatted text kept 1,024 bytes with every attribute).
TEST_F(AttributeHandlerTest, ReadChoicesAndCountsTakeTheRoomOfTheirText) {
  struct Case {
    const char* what;
    void (CXAttributeSetFactory::*build)(CXAttributedNode&);
    void (CXAttributeHandler::*read)(CXAttributedNode&);
    uint32_t instance;
    int32_t id;
    const char* text;
    // The capacity includes the closing zero: "11" needs 3 and "5" needs 2.
    int32_t capacity;
  };
  const Case cases[] = {
      {"stair", &CXAttributeSetFactory::BuildStairAttributes, &CXAttributeHandler::ReadStairAttributes, 18,
       ATTR_STAIRTYPE, "11", 3},
      {"covering", &CXAttributeSetFactory::BuildCoveringAttributes, &CXAttributeHandler::ReadCoveringAttributes, 21,
       IfcCoveringTypeEnum, "5", 2},
      {"composition", &CXAttributeSetFactory::BuildBuildingStoreyAttributes,
       &CXAttributeHandler::ReadBuildingStoreyAttributes, 15, ATTR_COMP_TYPE, "1", 2},
      {"side unset", &CXAttributeSetFactory::BuildSpaceAttributes, &CXAttributeHandler::ReadSpaceAttributes, 14,
       ATTR_SPACE_INT_EXT, "1", 2},
      {"risers", &CXAttributeSetFactory::BuildStairFlightAttributes, &CXAttributeHandler::ReadStairFlightAttributes,
       24, NumberOfRiser, "16", 3},
      {"treads", &CXAttributeSetFactory::BuildStairFlightAttributes, &CXAttributeHandler::ReadStairFlightAttributes,
       24, NumberOfTreads, "15", 3},
  };
  for (const Case& c : cases) {
    TestNode node;
    ReadNode(node, c.build, c.read, c.instance);
    const CXAttribute* a = node.attributes.FindAttribute(c.id);
    // The lines below use the pointer, so a missing attribute has to end the test here.
    ASSERT_TRUE(a) << c.what;
    EXPECT_STREQ(a->text.GetText(), c.text) << c.what;
    EXPECT_TRUE(a->hasValue) << c.what;
    EXPECT_EQ(a->text.GetCapacity(), c.capacity) << c.what;
  }
}

// A covering of a type the first six choices leave out keeps it through a
// read and a write.
TEST_F(AttributeHandlerTest, CoveringTypesKeepThemselves) {
  struct Case {
    uint32_t instance;
    const char* choice;
  };
  // Schema value and choice number differ for both: USERDEFINED is 9 in the schema and choice 5,
  // INSULATION is 5 in the schema and choice 7. Were the read to take the schema value as the
  // choice, #22 would become "5" and be written back as USERDEFINED.
  for (const Case& c : {Case{21, "5"}, Case{22, "7"}}) {
    TestNode covering;
    ReadNode(covering, &CXAttributeSetFactory::BuildCoveringAttributes, &CXAttributeHandler::ReadCoveringAttributes, c.instance);
    EXPECT_STREQ(covering.attributes.FindAttribute(IfcCoveringTypeEnum)->text.GetText(), c.choice);
    const int32_t before = ifc::IfcCovering_Hnd(model.At(c.instance)).GetPredefinedType().Value();
    WriteNode(covering, &CXAttributeHandler::WriteCoveringAttributes, c.instance);
    EXPECT_EQ(ifc::IfcCovering_Hnd(model.At(c.instance)).GetPredefinedType().Value(), before) << c.instance;
  }
  // The position in this list is the choice number, so a new type belongs at the end. Putting
  // INSULATION in its schema place would shift the numbers of USERDEFINED and NOTDEFINED.
  EXPECT_EQ(std::string(AttributeChoiceList(IfcCoveringTypeEnum)),
            "CEILING|FLOORING|CLADDING|ROOFING|USERDEFINED|NOTDEFINED|INSULATION|MEMBRANE|SLEEVING|WRAPPING");
}

// A real the node holds as the instance gave it is written back bit for bit,
// although its text keeps only 15 decimals; an edited one is read from the
// text.
TEST_F(AttributeHandlerTest, UnchangedRealsKeepEveryDigitOfTheInstance) {
  using Get = double (*)(ifc::IfcInstance*);
  // A row edits one attribute and leaves another alone: kept reads the untouched real from the
  // instance, changed the edited one. The row for #27 edits nothing, so its edited is 0 and its
  // changed is null, and the loop skips both steps.
  struct Case {
    uint32_t instance;
    void (CXAttributeSetFactory::*build)(CXAttributedNode&);
    void (CXAttributeHandler::*read)(CXAttributedNode&);
    void (CXAttributeHandler::*write)(CXAttributedNode&);
    double factor;
    int32_t edited;  // the attribute given a new text
    Get kept, changed;
  } cases[] = {
      {24, &CXAttributeSetFactory::BuildStairFlightAttributes, &CXAttributeHandler::ReadStairFlightAttributes,
       &CXAttributeHandler::WriteStairFlightAttributes, 1.0, TreadLength,
       [](ifc::IfcInstance* i) { return ifc::IfcStairFlight_Hnd(i).GetRiserHeight().Value(); },
       [](ifc::IfcInstance* i) { return ifc::IfcStairFlight_Hnd(i).GetTreadLength().Value(); }},
      {25, &CXAttributeSetFactory::BuildDoorAttributes, &CXAttributeHandler::ReadDoorAttributes,
       &CXAttributeHandler::WriteDoorAttributes, 1000.0, ATTR_OVERALLWIDTH,
       [](ifc::IfcInstance* i) { return ifc::IfcDoor_Hnd(i).GetOverallHeight().Value(); },
       [](ifc::IfcInstance* i) { return ifc::IfcDoor_Hnd(i).GetOverallWidth().Value(); }},
      {26, &CXAttributeSetFactory::BuildWindowAttributes, &CXAttributeHandler::ReadWindowAttributes,
       &CXAttributeHandler::WriteWindowAttributes, 0.3048, ATTR_OVERALLHEIGHT,
       [](ifc::IfcInstance* i) { return ifc::IfcWindow_Hnd(i).GetOverallWidth().Value(); },
       [](ifc::IfcInstance* i) { return ifc::IfcWindow_Hnd(i).GetOverallHeight().Value(); }},
      {27, &CXAttributeSetFactory::BuildSpaceAttributes, &CXAttributeHandler::ReadSpaceAttributes,
       &CXAttributeHandler::WriteSpaceAttributes, 1.0, 0,
       [](ifc::IfcInstance* i) { return ifc::IfcSpace_Hnd(i).GetElevationWithFlooring().Value(); }, nullptr},
  };
  for (const Case& c : cases) {
    // The factor is set before the read because the read and the write must use the same one. For
    // #25 it is 1000, and 2133.6000000000004 going through a text of 15 decimals would come back
    // as 2133.6.
    handler.lengthFactor = c.factor;
    const double kept = c.kept(model.At(c.instance));
    TestNode node;
    ReadNode(node, c.build, c.read, c.instance);
    if (c.edited) Set(node, c.edited, "0.25");
    // The second write shows that the first one does not use up the exact real held by the node; a
    // second save must not fall back to the shortened text.
    for (int save = 0; save < 2; ++save) WriteNode(node, c.write, c.instance);
    // The comparison is exact on purpose. EXPECT_DOUBLE_EQ allows a few units in the last place
    // and would take 0.15 for 0.15000000000000002.
    EXPECT_EQ(c.kept(model.At(c.instance)), kept) << "#" << c.instance << ": every digit stays";
    if (c.changed) {
      // The edited text is in metres and gets scaled: 0.25 becomes 250 in #25 and 0.0762 in #26.
      EXPECT_DOUBLE_EQ(c.changed(model.At(c.instance)), 0.25 * c.factor) << "#" << c.instance;
    }
  }
}

// Reading an unset number must not clear what the node holds. The steps of ReadNode are written
// out here because it would build the attribute set itself, and the tread count has to be set
// between the building and the reading.
TEST_F(AttributeHandlerTest, UnsetFlightNumbersKeepWhatTheNodeHad) {
  TestNode flight;
  GetAttributeSetFactory()->BuildStairFlightAttributes(flight);
  Set(flight, NumberOfTreads, "11");
  ifc::IfcHandle handle(model.At(19));
  handler.current = &handle;
  handler.ReadStairFlightAttributes(flight);
  handler.current = nullptr;
  // #19 has 12 risers and a riser height of 0.175, which are taken over. Its tread count is unset,
  // so the 11 set before stays; its tread length is unset and had no value, so it stays without
  // one.
  EXPECT_EQ(Render(flight.attributes).substr(Render(flight.attributes).find(" 31")),
            " 31io=12 32io=11 33ro=0.175000000000000 34ro");
  Set(flight, TreadLength, "0.3");
  Set(flight, NumberOfRiser, "13");
  WriteNode(flight, &CXAttributeHandler::WriteStairFlightAttributes, 19);
  const ifc::IfcStairFlight_Hnd written(model.At(19));
  EXPECT_EQ(written.GetNumberOfRiser().Value(), 13);
  // The count that came only from the node now stands in the instance, where it was unset before.
  EXPECT_EQ(written.GetNumberOfTreads().Value(), 11);
  // Unlike a door's height, the tread length goes out as it stands; a factor of 1000 would have
  // made it 300.
  EXPECT_DOUBLE_EQ(written.GetTreadLength().Value(), 0.3) << "without a factor";
}

}  // namespace
}  // namespace properties::test
