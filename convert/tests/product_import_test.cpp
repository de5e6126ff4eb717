// The product and space converters on IFC records in memory in the stand-in
// host: objects of generated parts, one part for coverings of one shape,
// what a conversion that makes nothing says and leaves in the tree, the
// distribution kind names, where the tree node of an element hangs, the
// parts of aggregates and contents of spaces, which go to the dispatch, and
// a flight whose extruded solid, not its boundary set, becomes its part,
// and which parts products of one shape share.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "shapes/tests/shapes_fixture.h"
#include "tree/tree.h"

namespace {

using namespace convert;
using namespace ifc;

// Millimetres; #10 the world placement; #1042 a 2 x 3 x 4 m box as a
// "Brep" body, #2050 a mapped representation of it; #20 the storey, #21 the
// building.
const std::string kFile = std::string(
                              "#1=IFCCARTESIANPOINT((0.,0.,0.));\n"
                              "#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
                              "#3=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#2,$);\n"
                              "#10=IFCLOCALPLACEMENT($,#2);\n"
                              "#11=IFCPRODUCTDEFINITIONSHAPE($,$,(#1042));\n"
                              "#12=IFCPRODUCTDEFINITIONSHAPE($,$,(#2050));\n"
                              "#20=IFCBUILDINGSTOREY('1xS3BCk291UvhgP2dvNMKI',$,'Level 1',$,$,#10,$,$,.ELEMENT.,0.);\n"
                              "#21=IFCBUILDING('1xS3BCk291UvhgP2a6eflK',$,'B',$,$,#10,$,$,.ELEMENT.,$,$,$);\n"
                              "#30=IFCCOVERING('0aaaaaaaaaaaaaaaaaaaa1',$,'C1',$,$,#10,#11,$,.CEILING.);\n"
                              "#31=IFCCOVERING('0aaaaaaaaaaaaaaaaaaaa2',$,'C2',$,$,#10,#11,$,.CEILING.);\n"
                              "#32=IFCCOVERING('0aaaaaaaaaaaaaaaaaaaa3',$,'C3',$,$,#10,$,$,.CEILING.);\n"
                              "#33=IFCBEAM('0aaaaaaaaaaaaaaaaaaaa4',$,'B1',$,$,#10,#12,$);\n"
                              "#34=IFCPROXY('0aaaaaaaaaaaaaaaaaaaa5',$,'P1',$,$,#10,$,.PRODUCT.,$);\n"
                              "#35=IFCSTAIR('0aaaaaaaaaaaaaaaaaaaa6',$,'S1',$,$,#10,$,$,.STRAIGHT_RUN_STAIR.);\n"
                              "#36=IFCSTAIRFLIGHT('0aaaaaaaaaaaaaaaaaaaa7',$,'F1',$,$,#10,#11,$,16,15,0.2,0.3);\n"
                              "#37=IFCRELAGGREGATES('0aaaaaaaaaaaaaaaaaaaa8',$,$,$,#35,(#36));\n"
                              "#38=IFCSPACE('0aaaaaaaaaaaaaaaaaaaa9',$,'A201',$,$,#10,#11,'Hall',.ELEMENT.,.INTERNAL.,$);\n"
                              "#39=IFCFURNISHINGELEMENT('0aaaaaaaaaaaaaaaaaaa10',$,'Chair',$,$,#10,$,$);\n"
                              "#40=IFCRELCONTAINEDINSPATIALSTRUCTURE('0aaaaaaaaaaaaaaaaaaa11',$,$,$,(#39),#38);\n"
                              "#41=IFCROOF('0aaaaaaaaaaaaaaaaaaa12',$,'R',$,$,#10,$,$,.FLAT_ROOF.);\n"
                              "#42=IFCSLAB('0aaaaaaaaaaaaaaaaaaa13',$,'RS',$,$,#10,$,$,.ROOF.);\n"
                              "#43=IFCRELAGGREGATES('0aaaaaaaaaaaaaaaaaaa14',$,$,$,#41,(#42));\n"
                              "#44=IFCMATERIAL('Gypsum board');\n"
                              "#45=IFCRELASSOCIATESMATERIAL('0aaaaaaaaaaaaaaaaaaa15',$,$,$,(#31),#44);\n"
                              "#2043=IFCREPRESENTATIONMAP(#2,#1042);\n"
                              "#2046=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,$,$);\n"
                              "#2047=IFCMAPPEDITEM(#2043,#2046);\n"
                              "#2050=IFCSHAPEREPRESENTATION(#3,'Body','MappedRepresentation',(#2047));\n"
                              // A flight as the real file has them: a boundary's
                              // geometric set and a body of an extruded solid; and
                              // one with the solid alone.
                              "#3001=IFCCARTESIANPOINT((0.,0.,0.));\n"
                              "#3002=IFCCARTESIANPOINT((1000.,0.,0.));\n"
                              "#3003=IFCCARTESIANPOINT((1000.,3000.,0.));\n"
                              "#3004=IFCCARTESIANPOINT((0.,3000.,0.));\n"
                              "#3005=IFCPOLYLINE((#3001,#3002,#3003,#3004,#3001));\n"
                              "#3006=IFCGEOMETRICSET((#3005));\n"
                              "#3007=IFCSHAPEREPRESENTATION(#3,'Boundary','GeometricSet',(#3006));\n"
                              "#3010=IFCCARTESIANPOINT((0.,0.));\n"
                              "#3011=IFCCARTESIANPOINT((1000.,0.));\n"
                              "#3012=IFCCARTESIANPOINT((1000.,3000.));\n"
                              "#3013=IFCCARTESIANPOINT((0.,3000.));\n"
                              "#3014=IFCPOLYLINE((#3010,#3011,#3012,#3013,#3010));\n"
                              "#3015=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#3014);\n"
                              "#3016=IFCDIRECTION((0.,0.,1.));\n"
                              "#3017=IFCEXTRUDEDAREASOLID(#3015,#2,#3016,200.);\n"
                              "#3018=IFCSHAPEREPRESENTATION(#3,'Body','SweptSolid',(#3017));\n"
                              "#3020=IFCPRODUCTDEFINITIONSHAPE($,$,(#3007,#3018));\n"
                              "#3021=IFCPRODUCTDEFINITIONSHAPE($,$,(#3018));\n"
                              "#3030=IFCSTAIRFLIGHT('0aaaaaaaaaaaaaaaaaaa16',$,'F2',$,$,#10,#3020,$,16,15,0.2,0.3);\n"
                              "#3031=IFCSTAIRFLIGHT('0aaaaaaaaaaaaaaaaaaa17',$,'F3',$,$,#10,#3021,$,16,15,0.2,0.3);\n"
                              // Railings of that solid.
                              "#3032=IFCRAILING('0aaaaaaaaaaaaaaaaaaa18',$,'R1',$,'Handrail 900',#10,#3021,'151162',"
                              ".HANDRAIL.);\n"
                              "#3033=IFCRAILING('0aaaaaaaaaaaaaaaaaaa19',$,'R2',$,$,#10,#3021,'9',.GUARDRAIL.);\n") +
                          shapes::test::BoxBrep(1000, 2000, 3000, 4000);

std::vector<std::string> g_dispatched;

void Record(const IfcHandle& object, exchange::ImportContext& context) {
  g_dispatched.push_back(std::string(LeafEntityName(object.instance)) + " #" + std::to_string(object.instance->number));
  if (context.TakeForDispatch(object.instance) && object.instance->HasEntity(kIfcStairFlight))
    ImportStairFlight(context, IfcObject_Hnd(object.instance));
}

class ProductImportTest : public shapes::test::ShapesTest {
 protected:
  void SetUp() override {
    ShapesTest::SetUp();
    RegisterLibPartServices(shapes::TheLibPartServices());
    CXLibNameCollection::Instance().Clear();
    Read(kFile);
    context.tree = &tree;
    context.dispatch = Record;
    g_dispatched.clear();
    building = tree.AddNode(tree::kBuildingNode, -1, false, "1xS3BCk291UvhgP2a6eflK", "B")->ownIndex;
    tree::IFCRealObjectNode* level =
        tree::AsRealObject(tree.AddNode(tree::kStoreyNode, building, false, "1xS3BCk291UvhgP2dvNMKI", "Level 1"));
    ASSERT_NE(level, nullptr);
    // The node of the host's story 0, where the elements are made.
    level->ShowInViewer(GetStoryUniqueId(0), 0);
    storey = level->ownIndex;
    context.building = Handle<IfcBuilding_Hnd>(21);
    context.storey = Handle<IfcBuildingStorey_Hnd>(20);
  }
  void TearDown() override {
    CXLibNameCollection::Instance().Clear();
    ShapesTest::TearDown();
  }
  IfcObject_Hnd Object(uint32_t n) { return Handle<IfcObject_Hnd>(n); }
  std::vector<const planora::Element*> Live(int32_t type) {
    std::vector<const planora::Element*> out;
    for (const planora::Element& e : h.project().model().elements.OfType(type))
      if (!e.deleted) out.push_back(&e);
    return out;
  }
  size_t Parts() { return h.project().model().library.All().size(); }
  // The nodes of the class: (parent, GlobalId text).
  std::vector<std::pair<int32_t, std::string>> Nodes(int32_t nodeClass) const {
    std::vector<std::pair<int32_t, std::string>> out;
    for (int32_t i = 0; i < tree.NodeCount(); ++i)
      if (const tree::IFCRealObjectNode* node = tree.AtNode(i); node && node->ClassId() == nodeClass)
        out.emplace_back(node->parent, node->ifcRef.GlobalId.GetText());
    return out;
  }
  std::string PartKind(const planora::Element& e) {
    const planora::LibPart* p = h.project().model().library.Find(e.LibPart());
    if (!p) return "";
    const auto at = p->sections.find({PlFourCC("IFCS"), int16_t(-1)});
    if (at == p->sections.end()) return "";
    const std::string text(at->second.begin(), at->second.end());
    return text.substr(0, text.find('\n'));
  }

  tree::CXIfcTarvosTree tree;
  exchange::ImportContext context;
  int32_t building = -1, storey = -1;
};

// Two coverings of one shape are two objects of one generated part, each
// with its GlobalId and a node of class 117 under the storey's node.
TEST_F(ProductImportTest, CoveringsOfOneShapeShareTheirPart) {
  const size_t before = Parts();
  ImportCovering(context, Object(30));
  ASSERT_EQ(Parts(), before + 1);
  ImportCovering(context, Object(31));
  EXPECT_EQ(Parts(), before + 1) << "the second covering reuses the part";
  const auto objects = Live(ElemType_Object);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0]->LibPart(), objects[1]->LibPart());
  EXPECT_EQ(PartKind(*objects[0]), "IFCCOVERING_ARBITRARY");
  EXPECT_EQ(h.project().model().library.Find(objects[0]->LibPart())->fileName.rfind("IFC2XCVH", 0), 0u);
  std::set<std::string> ids;
  for (const planora::Element* o : objects) {
    ASSERT_TRUE(o->userData.has_value());
    ids.insert(std::string(reinterpret_cast<const char*>(o->userData->bytes.data() + 12), 22));
  }
  EXPECT_EQ(ids, (std::set<std::string>{"0aaaaaaaaaaaaaaaaaaaa1", "0aaaaaaaaaaaaaaaaaaaa2"}));
  EXPECT_EQ(Nodes(kCoveringNode), (std::vector<std::pair<int32_t, std::string>>{
                                      {storey, "0aaaaaaaaaaaaaaaaaaaa1"}, {storey, "0aaaaaaaaaaaaaaaaaaaa2"}}));
  // The second covering's material is a fill of its name; the first, of no
  // material relation, gets the fill that says so.
  const auto fill = [](const planora::Element& e) {
    int16_t v = 0;
    std::memcpy(&v, e.bytes.data() + 70, sizeof v);
    return v;
  };
  char name[256] = {};
  ASSERT_GT(fill(*objects[1]), 0);
  ASSERT_TRUE(GetFillName(fill(*objects[1]), name));
  EXPECT_STREQ(name, "Gypsum board");
  EXPECT_NE(fill(*objects[0]), fill(*objects[1]));
  ASSERT_TRUE(GetFillName(fill(*objects[0]), name));
  EXPECT_STREQ(name, "IFC_NOMATERIAL");
  EXPECT_EQ(LinesStartingWith("Warning: "), 0u);
}

// A conversion that makes nothing says so with the entity, instance and
// Name, and leaves an element a node of class 120; a proxy is no element.
TEST_F(ProductImportTest, AConversionThatMakesNothingIsWarned) {
  const struct {
    void (*convert)(exchange::ImportContext&, const IfcObject_Hnd&);
    uint32_t instance;
    std::string line;
    bool node;
  } cases[] = {
      {ImportCovering, 32, "Warning: IFCCOVERING #32 (Name = 'C3') has no body to convert: it is not imported!\r", true},
      {ImportBeam, 33,
       "Warning: IFCBEAM #33 (Name = 'B1') has a body of a kind its conversion does not take: it is not imported!\r",
       true},
      {ImportProxy, 34, "Warning: IFCPROXY #34 (Name = 'P1') has no body to convert: it is not imported!\r", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const size_t nodes = Nodes(kNotHandledNode).size();
    c.convert(context, Object(c.instance));
    EXPECT_TRUE(HasLine(c.line));
    EXPECT_EQ(Nodes(kNotHandledNode).size(), nodes + (c.node ? 1 : 0));
  }
  EXPECT_TRUE(Live(ElemType_Object).empty());
  EXPECT_TRUE(Live(ElemType_Beam).empty());
  EXPECT_EQ(Nodes(kNotHandledNode), (std::vector<std::pair<int32_t, std::string>>{
                                         {storey, "0aaaaaaaaaaaaaaaaaaaa3"}, {storey, "0aaaaaaaaaaaaaaaaaaaa4"}}));
}

// A stair without a body is warned; its flight, a part of its aggregate,
// goes to the dispatch and becomes an object of its own.
TEST_F(ProductImportTest, AStairHandsItsPartsToTheDispatch) {
  ImportStair(context, Object(35));
  EXPECT_TRUE(HasLine("Warning: IFCSTAIR #35 (Name = 'S1') has no body to convert: it is not imported!\r"));
  EXPECT_EQ(g_dispatched, std::vector<std::string>{"IFCSTAIRFLIGHT #36"});
  const auto objects = Live(ElemType_Object);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(PartKind(*objects[0]), "IFCSTAIRFLIGHT");
  EXPECT_EQ(Nodes(kStairFlightNode).size(), 1u);
  EXPECT_EQ(Nodes(kNotHandledNode).size(), 1u) << "the stair's";
}

// Of a flight's boundary set beside its extruded solid the solid is its
// body: its part draws the solid, not the set's lines. A flight of the
// solid alone is an object of that part.
TEST_F(ProductImportTest, AFlightsBodyIsItsSolidNotItsBoundarySet) {
  const size_t before = Parts();
  ImportStairFlight(context, Object(3030));
  const auto objects = Live(ElemType_Object);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(PartKind(*objects[0]), "IFCSTAIRFLIGHT");
  const planora::LibPart* part = h.project().model().library.Find(objects[0]->LibPart());
  ASSERT_NE(part, nullptr);
  const auto at = part->sections.find({PlFourCC("3DSC"), int16_t(0)});
  ASSERT_NE(at, part->sections.end());
  std::map<std::string, int> commands;
  std::istringstream script(std::string(at->second.begin(), at->second.end()));
  for (std::string line; std::getline(script, line);) {
    const std::string word = line.substr(0, line.find_first_of(" \t\r"));
    if (!word.empty() && std::isupper(static_cast<unsigned char>(word[0]))) ++commands[word];
  }
  EXPECT_EQ(commands["BODY"], 1) << "one body, the solid's";
  EXPECT_EQ(commands["VERT"], 8) << "the eight corners of its prism";
  EXPECT_EQ(commands.count("LIN_"), 0u) << "no line of the set";
  ImportStairFlight(context, Object(3031));
  const auto both = Live(ElemType_Object);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[1]->LibPart(), both[0]->LibPart());
  EXPECT_EQ(Parts(), before + 1);
  EXPECT_EQ(LinesStartingWith("Warning: "), 0u);
}

// The text of an object's parameter.
std::string ParameterText(const planora::Element& e, const char* name) {
  CXAPIElement element(ElemType_Object, e.Index());
  char text[256] = {};
  if (!element.Load() || !element.LoadMemo() || !element.GetTextParam(name, text)) return "<none>";
  return text;
}

int64_t SectionReads(planora::Harness& h) {
  int64_t n = 0;
  for (const planora::CallEntry& e : h.calls().Entries()) n += e.name == "LibPartGetSection";
  return n;
}

// A part made for a product of a shape is taken, without a part being made
// or compared again, by the next product of that shape and root type, never
// by one of another root type; each object carries its own product's IFC
// values.
TEST_F(ProductImportTest, AProductTakesThePartOfItsShapeOnlyForItsOwnRootType) {
  ImportStairFlight(context, Object(3030));
  h.calls().Clear();
  ImportStairFlight(context, Object(3031));
  EXPECT_EQ(SectionReads(h), 0) << "the flight's part taken as registered";
  const size_t flightParts = Parts();
  ImportRailing(context, Object(3032));
  ImportRailing(context, Object(3033));
  const auto objects = Live(ElemType_Object);
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[1]->LibPart(), objects[0]->LibPart());
  EXPECT_EQ(PartKind(*objects[2]), "IFCRAILING") << "not the flight's part";
  EXPECT_EQ(objects[3]->LibPart(), objects[2]->LibPart()) << "the railings' scripts are equal";
  EXPECT_EQ(Parts(), flightParts + 1);
  const struct {
    size_t object;
    const char* parameter;
    const char* value;
  } values[] = {
      {2, "IFC2XAPredefinedType", "HANDRAIL"}, {2, "IFC2XAObjectType", "Handrail 900"}, {2, "IFC2XATag", "151162"},
      {3, "IFC2XAPredefinedType", "GUARDRAIL"}, {3, "IFC2XAObjectType", ""},            {3, "IFC2XATag", "9"},
      {2, "Ifc2xRootType", "IfcRailing"},       {0, "Ifc2xRootType", "IfcStairFlight"}, {1, "IFC2XATag", ""},
  };
  for (const auto& v : values)
    EXPECT_EQ(ParameterText(*objects[v.object], v.parameter), v.value) << v.object << " " << v.parameter;
}

// A space whose body is no extrusion makes no zone, is warned and keeps a
// node of class 120 under its storey; what it contains goes to the dispatch
// all the same.
TEST_F(ProductImportTest, ASpaceHandsItsContentsToTheDispatch) {
  ImportSpace(context, Object(38));
  EXPECT_TRUE(HasLine("Warning: IFCSPACE #38 (Name = 'A201') has a body of a kind its conversion does not take: it "
                      "is not imported!\r"));
  EXPECT_TRUE(Live(ElemType_Zone).empty());
  EXPECT_EQ(Nodes(kNotHandledNode), (std::vector<std::pair<int32_t, std::string>>{{storey, "0aaaaaaaaaaaaaaaaaaaa9"}}));
  EXPECT_EQ(g_dispatched, std::vector<std::string>{"IFCFURNISHINGELEMENT #39"});
}

// The node of an element no converter takes hangs under the storey, else
// the building; without either it gets none. The parts of its aggregate
// go to the dispatch.
TEST_F(ProductImportTest, AnElementWithoutConverterKeepsItsNode) {
  ImportNotHandledElement(context, Object(41));
  EXPECT_EQ(g_dispatched, std::vector<std::string>{"IFCSLAB #42"});
  context.storey = IfcBuildingStorey_Hnd();
  ImportNotHandledElement(context, Object(39));
  context.building = IfcBuilding_Hnd();
  ImportNotHandledElement(context, Object(32));
  EXPECT_EQ(Nodes(kNotHandledNode), (std::vector<std::pair<int32_t, std::string>>{
                                         {storey, "0aaaaaaaaaaaaaaaaaaa12"}, {building, "0aaaaaaaaaaaaaaaaaaa10"}}));
  std::vector<std::string> names;
  for (int32_t i = 0; i < tree.NodeCount(); ++i)
    if (const tree::IFCRealObjectNode* node = tree.AtNode(i); node && node->ClassId() == kNotHandledNode)
      names.emplace_back(node->Name().GetText());
  EXPECT_EQ(names, (std::vector<std::string>{"IFCROOF", "IFCFURNISHINGELEMENT"})) << "named by their entity";
}

TEST_F(ProductImportTest, DistributionKindsAreNamedByTheirFirstEntity) {
  const struct {
    int32_t entity;
    const char* name;
  } cases[] = {
      {kIfcFlowController, "FLOWCONTROLLER"},      {kIfcFlowMovingDevice, "FLOWMOVINGDEVICE"},
      {kIfcFlowFitting, "FLOWFITTING"},            {kIfcFlowStorageDevice, "FLOWSTORAGEDEVICE"},
      {kIfcFlowTerminal, "FLOWTERMINAL"},          {kIfcFlowSegment, "FLOWSEGMENT"},
      {kIfcFlowTreatmentDevice, "FLOWTREATMENTDEVICE"},
      {kIfcDistributionChamberElement, "DISTRIBUTIONFLOWELEMENT"},
      {kIfcEnergyConversionDevice, "DISTRIBUTIONFLOWELEMENT"},
      {kIfcDistributionControlElement, "DISTRIBUTIONCONTROLELEMENT"},
      {kIfcDistributionElement, "IFCDISTRIBUTIONELEM"},
  };
  IfcFile file(nullptr, 0, 0);
  for (const auto& c : cases) {
    IfcInstance* instance = file.CreateInstance(c.entity);
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(DistributionKindName(instance), c.name) << EntityNameTexts[c.entity];
  }
  EXPECT_STREQ(DistributionKindName(nullptr), "IFCDISTRIBUTIONELEM");
}

}  // namespace
