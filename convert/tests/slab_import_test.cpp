// Slabs and roofs read from IFC records in memory: which host element each
// becomes, its polygon, level and thickness, its roof plane, and the
// warnings of a layer set usage that disagrees with the body.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "convert/material_association.h"
#include "convert/slabs/slab_import.h"
#include "geometry/tests/geometry_test_support.h"
#include "shapes/tests/shapes_fixture.h"
#include "tree/tree.h"

namespace {

using namespace convert;
using namespace ifc;

// Slabs are written as IFC records in memory, read into the model and imported, and the resulting
// host element is compared with values worked out by hand. SlabFile wraps a body made by Extrusion
// or Prism into slab #1, with Records handing out the numbers by which the records refer to each
// other. From there a test either calls Convert, which fills the fixture's single record entry for
// inspection, or ImportSlab, whose effect is checked in the element counts, the tree or the
// report. The last test needs no records and searches an outline directly.
std::string Real(double v) {
  char text[64];
  // The format prints a decimal point even for whole numbers, as a STEP real requires: 4 becomes
  // 4.000000000000. Twelve decimals keep the rounding of the text well below the 1e-9 tolerance of
  // the checks.
  std::snprintf(text, sizeof text, "%.12f", v);
  return text;
}
std::string Point(const P3Vector& p) { return "IFCCARTESIANPOINT((" + Real(p.x) + "," + Real(p.y) + "," + Real(p.z) + "))"; }

// Records numbered from #1000 on.
class Records {
 public:
  // Appends one record and returns its number, which later records need for their references. The
  // first call gives #1000, the next #1001, clear of the fixed #1 of the slab and #30 to #34 of
  // the materials.
  int Add(const std::string& record) {
    text_ += "#" + std::to_string(next_) + "=" + record + ";\n";
    return next_++;
  }
  static std::string Ref(int n) { return "#" + std::to_string(n); }
  int AddPoint(const P3Vector& p) { return Add(Point(p)); }
  int AddDirection(const P3Vector& d) { return Add("IFCDIRECTION((" + Real(d.x) + "," + Real(d.y) + "," + Real(d.z) + "))"); }
  int AddPlacement3D(const P3Vector& origin, const P3Vector& axis, const P3Vector& ref) {
    // The parts are added first because the placement can only name numbers already handed out.
    const int o = AddPoint(origin), a = AddDirection(axis), r = AddDirection(ref);
    return Add("IFCAXIS2PLACEMENT3D(" + Ref(o) + "," + Ref(a) + "," + Ref(r) + ")");
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  int next_ = 1000;
};

// The slab #1 of the predefined type (".FLOOR." or "$") with a body made
// by body(records), the number of its representation item, placed at z.
std::string SlabFile(const std::string& type, double z, const std::function<int(Records&)>& body,
                     const std::string& rest = "") {
  Records r;
  const int place = r.AddPlacement3D({0, 0, z}, GlobalZAxis, GlobalXAxis);
  // The $ leaves out a parent placement, so z is measured from the world origin.
  const int local = r.Add("IFCLOCALPLACEMENT($," + Records::Ref(place) + ")");
  // The body adds its own records here and returns only the number of its top item, so extrusions,
  // prisms and other items fit the same wrapper.
  const int item = body(r);
  const int rep = r.Add("IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" + Records::Ref(item) + "))");
  const int shape = r.Add("IFCPRODUCTDEFINITIONSHAPE($,$,(" + Records::Ref(rep) + "))");
  // The slab is always #1, which lets At(1) find it and lets the records in rest refer to it. Its
  // GlobalId is the same in every file.
  return r.Text() + "#1=IFCSLAB('1xS3BCk291UvhgP2a6eflL',$,'Slab',$,$," + Records::Ref(local) + "," +
         Records::Ref(shape) + ",$," + type + ");\n" + rest;
}

// A w by d rectangle extruded by depth along the position's z, the position
// at origin with that axis.
std::function<int(Records&)> Extrusion(double w, double d, double depth, const P3Vector& origin = {0, 0, 0},
                                       const P3Vector& axis = GlobalZAxis) {
  // The lambda runs later, inside SlabFile, when the arguments of Extrusion may be gone. Capturing
  // by value copies origin and axis too, although they are passed by reference.
  return [=](Records& r) {
    const int p0 = r.AddPoint({0, 0, 0}), p1 = r.AddPoint({w, 0, 0}), p2 = r.AddPoint({w, d, 0}),
              p3 = r.AddPoint({0, d, 0});
    // The first point is named again at the end to close the curve, as the profile needs.
    const int line = r.Add("IFCPOLYLINE((" + Records::Ref(p0) + "," + Records::Ref(p1) + "," + Records::Ref(p2) +
                           "," + Records::Ref(p3) + "," + Records::Ref(p0) + "))");
    const int profile = r.Add("IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + Records::Ref(line) + ")");
    const int position = r.AddPlacement3D(origin, axis, GlobalXAxis);
    // The sweep direction is given in the axes of the position, so it follows them: with the axis
    // (0, 0, -1) and the origin at z 0.2 a depth of 0.2 runs from 0.2 down to 0.
    const int up = r.AddDirection(GlobalZAxis);
    return r.Add("IFCEXTRUDEDAREASOLID(" + Records::Ref(profile) + "," + Records::Ref(position) + "," +
                 Records::Ref(up) + "," + Real(depth) + ")");
  };
}

// A faceted prism between the base polygon and the same polygon moved by
// `top`, every face running outward.
std::function<int(Records&)> Prism(const std::vector<P3Vector>& base, const P3Vector& top) {
  // The base must run counterclockwise seen from the side that top points to; otherwise every face
  // would turn inward.
  return [=](Records& r) {
    std::vector<int> low, high;
    for (const P3Vector& p : base) {
      low.push_back(r.AddPoint(p));
      high.push_back(r.AddPoint(P3Vector::Add(p, top)));
    }
    const auto face = [&](const std::vector<int>& points) {
      std::string list;
      for (const int p : points) list += (list.empty() ? "" : ",") + Records::Ref(p);
      const int loop = r.Add("IFCPOLYLOOP((" + list + "))");
      const int bound = r.Add("IFCFACEOUTERBOUND(" + Records::Ref(loop) + ",.T.)");
      return r.Add("IFCFACE((" + Records::Ref(bound) + "))");
    };
    std::vector<int> faces;
    // The base ring is reversed so that its face looks away from the body, while the moved ring
    // keeps its order.
    faces.push_back(face(std::vector<int>(low.rbegin(), low.rend())));
    faces.push_back(face(high));
    const size_t n = base.size();
    // Each side goes along a base edge and back along the moved one. The modulo closes the ring:
    // with four corners, k = 3 joins corner 3 to corner 0. A rectangle gives 2 + 4 = 6 faces.
    for (size_t k = 0; k < n; ++k) faces.push_back(face({low[k], low[(k + 1) % n], high[(k + 1) % n], high[k]}));
    std::string list;
    for (const int f : faces) list += (list.empty() ? "" : ",") + Records::Ref(f);
    const int shell = r.Add("IFCCLOSEDSHELL((" + list + "))");
    return r.Add("IFCFACETEDBREP(" + Records::Ref(shell) + ")");
  };
}

const std::vector<P3Vector> kRectangle = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};

class SlabImportTest : public shapes::test::ShapesTest {
 protected:
  // The base fixture is set up first. A length factor of 1 lets the lengths in the records be
  // compared directly with the results.
  void SetUp() override {
    ShapesTest::SetUp();
    SetFactors(1.0, kRadianFactor);
    RegisterLibPartServices(shapes::TheLibPartServices());
    // The collection is a single shared instance, so names left by an earlier test must go before
    // this one starts.
    CXLibNameCollection::Instance().Clear();
    records = ElemRec_NewArray(1);
    ASSERT_TRUE(records);
  }
  void TearDown() override {
    // The entry's memo is freed while the array still exists, since it is reached through the
    // array.
    ElemRec_FreeMemo(records, 0);
    ElemRec_FreeArray(&records);
    ShapesTest::TearDown();
  }

  // #1 into the entry as a slab (or roof); its answer.
  int16_t Convert(bool roof) {
    // A test may call Convert once per case. The memo of the previous case has to be freed before
    // the entry that leads to it is cleared.
    ElemRec_FreeMemo(records, 0);
    ElemRec_Clear(records, 0);
    const IfcSlab_Hnd slab(At(1));
    return roof ? ImportHostRoof(slab, context, records, 0) : ImportHostSlab(slab, context, records, 0);
  }
  PLElemRecord& Record() { return *ElemRec_At(records, 0); }
  // Reads the corner coordinates back from the memo, two doubles or 16 bytes to a point, with z
  // set to 0. Entry 0 is the zero point, so the corners start at index 1. Without a handle the
  // result is empty.
  std::vector<P3Vector> Polygon() {
    std::vector<P3Vector> points;
    const PlHandle coords = *ElemRec_MemoCoords(records, 0);
    if (!coords) return points;
    const auto* p = static_cast<const double*>(hostapi::HandleAddress(coords));
    for (int32_t k = 0; k < hostapi::HandleSize(coords) / 16; ++k) points.emplace_back(p[2 * k], p[2 * k + 1], 0);
    return points;
  }
  // The per-edge entries {kind, angle}.
  std::vector<std::pair<int32_t, double>> Edges() {
    std::vector<std::pair<int32_t, double>> edges;
    const PlHandle list = *ElemRec_MemoList16(records, 0);
    if (!list) return edges;
    const auto* bytes = static_cast<const uint8_t*>(hostapi::HandleAddress(list));
    // An entry takes 16 bytes, with the kind at offset 4 and the angle at offset 8; the first four
    // bytes are not looked at. The copies avoid reading an int or a double through a byte pointer.
    for (int32_t k = 0; k < hostapi::HandleSize(list) / 16; ++k) {
      int32_t kind = 0;
      double angle = 0;
      std::memcpy(&kind, bytes + 16 * k + 4, 4);
      std::memcpy(&angle, bytes + 16 * k + 8, 8);
      edges.emplace_back(kind, angle);
    }
    return edges;
  }
  // Counts the report lines that contain the text. The line feed put first ends a line still being
  // written, so that it is counted too. A test with several cases has to subtract an earlier
  // count.
  size_t Count(const std::string& text) {
    ReportStream().Put("\n");
    size_t n = 0;
    for (const std::string& line : Lines()) n += line.find(text) != std::string::npos;
    return n;
  }

  exchange::ImportContext context;
  ElemRecArray records = 0;
};

TEST_F(SlabImportTest, OnlyRoofSlabsBecomeRoofs) {
  const struct {
    const char* type;
    int32_t slabs, roofs;
  } cases[] = {{".FLOOR.", 1, 0},  {".LANDING.", 1, 0}, {".USERDEFINED.", 1, 0},
               {".NOTDEFINED.", 1, 0}, {"$", 1, 0},   {".ROOF.", 0, 1}};
  // The totals grow over the cases, because elements made from one file stay while the next is
  // read: after the last case there are five slabs and one roof.
  int32_t slabs = 0, roofs = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Read(SlabFile(c.type, 0, Extrusion(4, 3, 0.2)));
    ImportSlab(context, IfcObject_Hnd(At(1)));
    slabs += c.slabs;
    roofs += c.roofs;
    // Starting from -1 keeps a count that was never set from passing as zero.
    int32_t n = -1;
    ASSERT_TRUE(ElemGetCount(ElemType_Slab, &n));
    EXPECT_EQ(n, slabs);
    ASSERT_TRUE(ElemGetCount(ElemType_Roof, &n));
    EXPECT_EQ(n, roofs);
  }
}

TEST_F(SlabImportTest, SlabsAndRoofsGetTheirNodesUnderTheirStorey) {
  tree::CXIfcTarvosTree tree;
  context.tree = &tree;
  const int32_t building = tree.AddNode(tree::kBuildingNode, -1, false, "1xS3BCk291UvhgP2a6eflK", "B")->ownIndex;
  tree::IFCRealObjectNode* level =
      tree::AsRealObject(tree.AddNode(tree::kStoreyNode, building, false, "1xS3BCk291UvhgP2dvNMKI", "Level 1"));
  ASSERT_NE(level, nullptr);
  // Ties the storey node to host story 0, the story on which the slabs are placed, so that their
  // nodes can be found a parent.
  level->ShowInViewer(GetStoryUniqueId(0), 0);
  for (const char* type : {".FLOOR.", ".ROOF."}) {
    Read(SlabFile(type, 0, Extrusion(4, 3, 0.2)));
    ImportSlab(context, IfcObject_Hnd(At(1)));
  }
  std::vector<std::pair<int32_t, std::string>> nodes;
  for (int32_t i = 0; i < tree.NodeCount(); ++i)
    if (const tree::IFCRealObjectNode* node = tree.AtNode(i); node && node->ClassId() == tree::kSlabNode)
      nodes.emplace_back(node->parent, node->ifcRef.GlobalId.GetText());
  const std::pair<int32_t, std::string> expected{level->ownIndex, "1xS3BCk291UvhgP2a6eflL"};
  // Both files carry the same GlobalId, yet two nodes are expected: the second import adds its own
  // node and does not reuse the first.
  EXPECT_EQ(nodes, (std::vector<std::pair<int32_t, std::string>>{expected, expected}));
  // The tree is local to this test while the context belongs to the fixture and lives longer, so
  // the pointer is cleared before the tree goes.
  context.tree = nullptr;
}

TEST_F(SlabImportTest, ExtrusionsBecomeHostSlabs) {
  Read(SlabFile(".FLOOR.", 3.0, Extrusion(4, 3, 0.25)));
  ASSERT_EQ(Convert(false), 0);
  EXPECT_EQ(ElemRec_GetType(records, 0), ElemType_Slab);
  EXPECT_NEAR(Record().slab.thickness, 0.25, 1e-9);
  // The body starts at the placement's z of 3 and rises by 0.25, which puts its top at 3.25.
  EXPECT_NEAR(Record().slab.elevation, 3.25, 1e-9) << "the top of the slab above the story";
  const std::vector<P3Vector> polygon = Polygon();
  ASSERT_GE(polygon.size(), 5u);
  geomtest::ExpectVector(polygon[1], {0, 0, 0}, 1e-9, "first corner");
  geomtest::ExpectVector(polygon[3], {4, 3, 0}, 1e-9, "opposite corner");
  int16_t material = 0;
  ASSERT_TRUE(ElemRec_GetMaterialIndex(records, 0, &material));
  char name[256] = {};
  GetWallMaterialName(material, name);
  EXPECT_STREQ(name, "IFC_NOMATERIAL") << "a slab without material relation";
}

TEST_F(SlabImportTest, WarnsOfLayerSetsThatDisagreeWithTheBody) {
  // The body runs from z 0 to 0.2 (swept up from 0, or down from 0.2).
  const auto up = Extrusion(4, 3, 0.2);
  // The same height from 0 to 0.2, but swept from the top, so the foot of the body is not the
  // origin of its position.
  const auto down = Extrusion(4, 3, 0.2, {0, 0, 0.2}, {0, 0, -1});
  const struct {
    const char* name;
    std::function<int(Records&)> body;
    double thickness;
    const char* axis;
    const char* sense;
    // The layers start at the offset from the slab's own placement and run along the sense.
    // NEGATIVE from 0.2 with thickness 0.2 covers 0.2 down to 0 and matches the body; POSITIVE
    // from 0.1 covers 0.1 to 0.3 and brings warning 29.
    double offset;
    int16_t warning;  // 0: none
  } cases[] = {
      {"layers up from the base", up, 0.2, "AXIS3", "POSITIVE", 0, 0},
      {"layers down from the top", up, 0.2, "AXIS3", "NEGATIVE", 0.2, 0},
      {"body swept down, layers up from its foot", down, 0.2, "AXIS3", "POSITIVE", 0, 0},
      {"layers thicker than the body", up, 0.25, "AXIS3", "POSITIVE", 0, 28},
      {"layers across the slab", up, 0.2, "AXIS2", "POSITIVE", 0, 27},
      {"layers above the body", up, 0.2, "AXIS3", "POSITIVE", 0.1, 29},
      {"body swept down, layers below it", down, 0.2, "AXIS3", "NEGATIVE", 0, 29},
  };
  // Warning w has its text at index w - 26, so 27 to 29 use entries 1 to 3 and the empty entry 0
  // is not searched for.
  const std::string texts[] = {"", "The plain of the floor slab is not parallel",
                               "The thickness of the floor slab is different",
                               "The position of the slab is different"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name is part of the layer set's name, so each case brings a set with a name of its
    // own.
    const std::string material =
        "#30=IFCMATERIAL('Concrete');\n#31=IFCMATERIALLAYER(#30," + Real(c.thickness) + ",$);\n" +
        "#32=IFCMATERIALLAYERSET((#31),'Floor " + std::string(c.name) + "');\n" + "#33=IFCMATERIALLAYERSETUSAGE(#32,." +
        c.axis + ".,." + c.sense + ".," + Real(c.offset) + ");\n" +
        "#34=IFCRELASSOCIATESMATERIAL('0Wk5ubSWb5bBC4TL3shxGJ',$,$,$,(#1),#33);\n";
    Read(SlabFile(".FLOOR.", 0, c.body, material));
    // Taken after reading and before converting, so the differences below hold just the warnings
    // of this conversion. All three are checked each time, which also shows that one fault does
    // not bring a second warning.
    const size_t before[3] = {Count(texts[1]), Count(texts[2]), Count(texts[3])};
    ASSERT_EQ(Convert(false), 0);
    for (int16_t w = 27; w <= 29; ++w)
      EXPECT_EQ(Count(texts[w - 26]) - before[w - 27], c.warning == w ? 1u : 0u) << "warning " << w;
    int16_t index = 0;
    ASSERT_TRUE(ElemRec_GetMaterialIndex(records, 0, &index));
    // Composites are told from plain materials by a negative index.
    EXPECT_LT(index, 0) << "the layer set is the slab's composite whatever the warning";
  }
}

TEST_F(SlabImportTest, PrismsWithUprightSidesBecomeSlabs) {
  const struct {
    const char* name;
    std::vector<P3Vector> base;
    // The vector from the base to the upper polygon. In the last case it is 0.3 high and about
    // 0.00003 to the side, a lean of 0.0001 radians, which is already too much for a slab and
    // gives an object with a library part.
    P3Vector top;
    int32_t type;
  } cases[] = {
      {"rectangle", kRectangle, {0, 0, 0.3}, ElemType_Slab},
      {"triangle", {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}, {0, 0, 0.3}, ElemType_Slab},
      {"sides 0.0001 off the upright", kRectangle, {0.3 * std::tan(0.0001), 0, 0.3}, ElemType_Object},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Read(SlabFile(".FLOOR.", 1.0, Prism(c.base, c.top)));
    ASSERT_EQ(Convert(false), 0);
    ASSERT_EQ(ElemRec_GetType(records, 0), c.type);
    if (c.type == ElemType_Object) {
      CXString file;
      int32_t partType = 0;
      ASSERT_TRUE(GetLibPartInfo(ElemRec_GetLibIndex(records, 0), &partType, &file));
      // A search with rfind from position 0 can only match at the start, so this tests the prefix
      // of the file name.
      EXPECT_EQ(std::string(file.GetText()).rfind("IFC2XSLH", 0), 0u) << file.GetText();
      continue;
    }
    EXPECT_NEAR(Record().slab.thickness, 0.3, 1e-9);
    EXPECT_NEAR(Record().slab.elevation, 1.3, 1e-9);
    // A rectangle gives 4 + 2 = 6 points and a triangle 3 + 2 = 5. The edge list below is one
    // shorter.
    EXPECT_EQ(Polygon().size(), c.base.size() + 2) << "the zero point, the corners, the first corner again";
    const auto edges = Edges();
    ASSERT_EQ(edges.size(), c.base.size() + 1);
    for (const auto& [kind, angle] : edges) {
      EXPECT_EQ(kind, 0) << "a slab's per-edge entries are zero";
      EXPECT_EQ(angle, 0.0);
    }
  }
}

TEST_F(SlabImportTest, InclinedPlatesBecomeRoofs) {
  // A 4 by 3 plate rising 30 degrees along y, 0.2 thick across it.
  const double slope = kPi / 6;
  // v runs up the plate and n stands at a right angle to it, pointing to the upper side.
  const P3Vector v(0, std::cos(slope), std::sin(slope)), n(0, -std::sin(slope), std::cos(slope));
  std::vector<P3Vector> base;
  // The y of each corner is laid off along v and x stays as it is. Seen from the side of n the
  // polygon still runs counterclockwise, as Prism needs.
  for (const P3Vector& p : kRectangle) base.push_back(P3Vector::Add(P3Vector(p.x, 0, 0), P3Vector::Scale(p.y, v)));
  Read(SlabFile(".ROOF.", 2.0, Prism(base, P3Vector::Scale(0.2, n))));
  ASSERT_EQ(Convert(true), 0);
  ASSERT_EQ(ElemRec_GetType(records, 0), ElemType_Roof);
  const RoofConv& roof = Record().roof;
  // The plate is 0.2 thick across its face, but measured straight up it is 0.2 / cos 30, about
  // 0.231.
  EXPECT_NEAR(roof.verticalThickness, 0.2 / std::cos(slope), 1e-9);
  // Only the size of the angle is checked, so either sign passes.
  EXPECT_NEAR(std::fabs(roof.slopeAngle), slope, 1e-9);
  EXPECT_EQ(roof.kind, 3);
  // The pivot line is the plate's lower edge on its upper face, 0.1 in
  // front of the foot and 0.2 cos 30 above it; the level that less the
  // vertical thickness.
  const double top = 2.0 + 0.2 * std::cos(slope);
  // In numbers 2.1732 - 0.2309 = 1.9423, which is the height of the plate's underside straight
  // below the pivot line.
  EXPECT_NEAR(roof.elevation, top - 0.2 / std::cos(slope), 1e-9);
  geomtest::ExpectVector({roof.lineBeginX, roof.lineBeginY, 0}, {0, -0.1, 0}, 1e-9, "pivot line begin");
  geomtest::ExpectVector({roof.lineEndX, roof.lineEndY, 0}, {4, -0.1, 0}, 1e-9, "pivot line end");
  EXPECT_NEAR(roof.lineBeginZ, roof.elevation, 1e-12);
  EXPECT_NEAR(roof.lineEndZ, roof.elevation, 1e-12);
  const auto edges = Edges();
  ASSERT_EQ(edges.size(), 5u);
  EXPECT_EQ(edges[0].first, 0);
  // Entry 0 belongs to no side and has kind 0, so the sides of the plate start at 1.
  for (size_t k = 1; k < edges.size(); ++k) {
    EXPECT_EQ(edges[k].first, 3) << k;
    EXPECT_NEAR(edges[k].second, kHalfPi, 1e-9) << "sides across the plate: pi minus a right angle";
  }
}

TEST_F(SlabImportTest, BodiesOfOtherKindsAreNotImported) {
  Read(SlabFile(".FLOOR.", 0, [](Records& r) {
    const int corner = r.AddPoint({0, 0, 0});
    return r.Add("IFCBOUNDINGBOX(" + Records::Ref(corner) + ",1.,1.,1.)");
  }));
  // The direct conversion only answers -1 for a bounding box. ImportSlab then has to leave the
  // host without a slab and report the reason.
  EXPECT_EQ(Convert(false), -1);
  ImportSlab(context, IfcObject_Hnd(At(1)));
  int32_t n = -1;
  ASSERT_TRUE(ElemGetCount(ElemType_Slab, &n));
  EXPECT_EQ(n, 0);
  // The count spans both calls above, so the warning may be written only once between them.
  EXPECT_EQ(Count("Warning : The body of the slab cannot be converted: it is not imported (InstNum: #1)"), 1u);
}

TEST(SlabOutline, FindsThePivotLinesEnd) {
  // Laid out like a slab polygon: the zero point, four corners, then the first corner again. The
  // corner (1, 1) therefore occurs at index 1 and at index 5.
  const std::vector<P3Vector> outline = {{0, 0, 0}, {1, 1, 0}, {3, 1, 0}, {3, 4, 0}, {1, 4, 0}, {1, 1, 0}};
  const struct {
    const char* name;
    // The search looks for point in the outline and accepts the entry after it if that lies along
    // x. In the wrapping case index 1 is followed by (3, 1), which does not fit; index 5 is
    // followed by entry 0, the zero point, which lies along (-1, -1).
    P3Vector point, x;
    bool found;
    P3Vector next;
  } cases[] = {
      {"along X from the first corner", {1, 1, 0}, {1, 0, 0}, true, {3, 1, 0}},
      {"along X from a later corner", {3, 4, 0}, {-1, 0, 0}, true, {1, 4, 0}},
      {"the next corner lies elsewhere", {1, 1, 0}, {0, 1, 0}, false, {9, 9, 9}},
      {"wraps round to the first entry", {1, 1, 0}, {-1, -1, 0}, true, {0, 0, 0}},
      {"no such corner", {2, 2, 0}, {1, 0, 0}, false, {9, 9, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LocalPlace base(c.point, GlobalZAxis, c.x);
    // No outline point has these values, so a failed search is seen to leave the output untouched.
    P3Vector next(9, 9, 9);
    EXPECT_EQ(FindNextOutlinePoint(outline, base, c.point, &next), c.found);
    geomtest::ExpectVector(next, c.next, 0, "next point");
  }
}

}  // namespace
