// The site's shape from its meshes and site objects: which elements the
// site option takes, the survey points and lines, the mesh of faces or the
// body each representation option writes, the footprint of the up-facing
// faces, and what becomes of elements whose shape fails.
#include "exchange/site_elements.h"

#include <set>

#include "exchange/session/tests/golden.h"
#include "exchange/site_geometry.h"
#include "exchange/tests/save_fixture.h"

namespace exchange::test {
namespace {

using namespace ifc;

// Checks how site elements are picked out of a host project and turned into a site's IFC
// representations. The fixture puts meshes and objects with hand-made bodies into the project,
// sets the site options and runs the export against a file and context of its own, then walks the
// resulting lists and sets back into plain vectors for comparison. One test goes through a whole
// save and compares golden records instead, and the last one drives the geometry builder directly.
// Elements must be added and options set before an export, because the export reads them from the
// project and the options record.
struct Point3 {
  double x, y, z;
};

// Tests that call Export write into the fixture's own file. The test that calls Save works on the
// current file and reads the text that was written.
class SiteElementsTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    // The context is given the address of the fixture's file, so it must be ended in TearDown
    // before the base fixture is torn down.
    context.Begin(&file, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    context.End();
    SaveTest::TearDown();
  }

  // A mesh of that body whose level lines are the polygons of points.
  int32_t Mesh(planora::Body body, const std::vector<std::vector<Point3>>& lines) {
    // Points are packed as 32-byte records, three doubles and eight zero bytes, and each line
    // stores the running total of points at its end. Lines of 3, 1 and 2 points store the ends 3,
    // 4 and 6, with 6 and 3 as the counts in the element. An empty body leaves the mesh without
    // any body.
    planora::ElementBytes e = planora::DefaultElement(ElemType_Mesh);
    planora::StoredMemo memo;
    std::vector<uint8_t>& points = memo.slots[PlMemo_Records];
    std::vector<uint8_t>& ends = memo.slots[PlMemo_Ids];
    int32_t count = 0;
    for (const std::vector<Point3>& line : lines) {
      for (const Point3& p : line) {
        points.resize(points.size() + 32, 0);
        const double xyz[3] = {p.x, p.y, p.z};
        std::memcpy(points.data() + points.size() - 32, xyz, sizeof xyz);
        ++count;
      }
      ends.resize(ends.size() + 4);
      std::memcpy(ends.data() + ends.size() - 4, &count, 4);
    }
    // Asking for the slots above has already created them, so the empty ones are taken out again
    // and a mesh without lines carries no empty records.
    if (points.empty()) memo.slots.erase(PlMemo_Records);
    if (ends.empty()) memo.slots.erase(PlMemo_Ids);
    planora::PutField<int32_t>(e.data(), 176, count);
    planora::PutField<int32_t>(e.data(), 180, int32_t(lines.size()));
    const int32_t index = h.project().addElement(e, memo).last();
    if (!body.vertices.empty()) h.project().element(ElemType_Mesh, index).bodies = {std::move(body)};
    return index;
  }
  // An object of a part of that file name with that body.
  int32_t Object(const std::string& partName, planora::Body body) {
    // The library part goes in first, because its index, read back with last(), is what the object
    // stores as its part.
    h.project().addLibPart(planora::MakeLibPart(4, partName));
    planora::ElementBytes o = planora::DefaultElement(ElemType_Object);
    planora::PutField<int32_t>(o.data(), 208, h.project().last());
    const int32_t index = h.project().addElement(o).last();
    h.project().element(ElemType_Object, index).bodies = {std::move(body)};
    return index;
  }
  // Ground of 2 x 1 cells of 1 m, each two triangles facing up.
  static planora::Body Ground(double dx = 0) {
    // The heights rise by 0.5 m per metre of x in both rows, so a vertex at x = 2 lies at z = 1.
    // The shift dx moves the body along x without changing its heights: with 5 the ground covers x
    // from 5 to 7, clear of an unshifted one.
    planora::Body b = planora::MakeTerrain(3, 2, 1.0, {0, 0.5, 1, 0, 0.5, 1}, 1);
    for (auto& v : b.vertices) v[0] += dx;
    return b;
  }
  // Changes the options in memory, which is enough for tests that call the export directly.
  static void SetSite(int32_t option, int32_t representation) {
    GetOptions()->image.siteExport = option;
    GetOptions()->image.siteRepresentation = representation;
  }
  // Returns the chosen elements as type and index pairs in the order they were collected. Each
  // call also checks that the returned flag agrees with whether the list holds anything.
  std::vector<std::pair<int32_t, int32_t>> Collected(int32_t option) {
    CXSiteElems elements;
    const bool any = CollectSiteElements(elements, option);
    EXPECT_EQ(any, elements.Count() > 0);
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < elements.Count(); ++i) out.emplace_back(elements.At(i)->elemType, elements.At(i)->elemIndex);
    return out;
  }
  // The export of the option's elements as a fresh site takes it.
  bool Export(int32_t representationType, IfcList<IfcRepresentation_Hnd>& representations) {
    return ExportSiteElements(context, representationType, &representations);
  }
  static std::vector<IfcShapeRepresentation_Hnd> Shapes(const IfcList<IfcRepresentation_Hnd>& list) {
    std::vector<IfcShapeRepresentation_Hnd> out;
    for (const IfcAggrNode* n = list.First(); n; n = list.Next(n))
      out.emplace_back(IfcList<IfcRepresentation_Hnd>::ValueOf(n));
    return out;
  }
  static std::vector<IfcInstance*> Items(const IfcShapeRepresentation_Hnd& r) {
    std::vector<IfcInstance*> out;
    const IfcSet<IfcRepresentationItem_Hnd> items = r.GetItems();
    for (const IfcAggrNode* n = items.First(); n; n = items.Next(n))
      out.push_back(IfcSet<IfcRepresentationItem_Hnd>::ValueOf(n));
    return out;
  }
  // A member whose select tag is not 0 becomes a null entry rather than being dropped, so the
  // vector's size is still the number of members in the set.
  static std::vector<IfcInstance*> Elements(const IfcGeometricSet_Hnd& set) {
    std::vector<IfcInstance*> out;
    const IfcSet<IfcGeometricSetSelect> elements = set.GetElements();
    for (const IfcAggrNode* n = elements.First(); n; n = elements.Next(n)) {
      const IfcSelectBox* box = IfcSet<IfcGeometricSetSelect>::ValueOf(n);
      out.push_back(box && box->tag == 0 ? box->value.ref : nullptr);
    }
    return out;
  }
  static std::string Text(const IfcString& text) { return text.IsSet() ? text.Text() : "(unset)"; }
  // Null entries are passed over, so members that are no instance reference do not count for any
  // entity.
  static size_t CountOf(const std::vector<IfcInstance*>& instances, int32_t entity) {
    size_t n = 0;
    for (IfcInstance* i : instances) n += i && i->HasEntity(entity);
    return n;
  }

  // Declared before the context, so it is destroyed after the context that points to it.
  FI2File file{nullptr, 0, 0};
  ExportContext context;
};

TEST_F(SiteElementsTest, TheSiteOptionTakesMeshesSiteObjectsOrBothInElementIndexOrder) {
  const int32_t mesh1 = Mesh(Ground(), {});
  const int32_t mesh2 = Mesh(Ground(5), {});
  Object("Chair", planora::MakeBox({0, 0, 0}, {1, 1, 1}, 1));
  // The part's name decides which objects belong to the site. This one and the lower-case ifc_site
  // are taken, while Chair, IFC2XSP_Plate and IFC_SITE_OLD are not, so merely beginning with
  // IFC_SITE is not enough.
  const int32_t terrain = Object("IFC2XSI_Terrain", Ground());
  const int32_t lower = Object("ifc_site", Ground());
  Object("IFC2XSP_Plate", Ground());
  Object("IFC_SITE_OLD", Ground());
  using List = std::vector<std::pair<int32_t, int32_t>>;
  const List meshes = {{ElemType_Mesh, mesh1}, {ElemType_Mesh, mesh2}};
  const List objects = {{ElemType_Object, terrain}, {ElemType_Object, lower}};
  // Meshes come before objects, whatever order the elements were added in across the two types.
  List both = meshes;
  both.insert(both.end(), objects.begin(), objects.end());
  EXPECT_EQ(Collected(0), List{});
  EXPECT_EQ(Collected(1), List{}) << "a site with no geometry";
  EXPECT_EQ(Collected(2), meshes);
  EXPECT_EQ(Collected(3), objects);
  EXPECT_EQ(Collected(4), both);
  // The host's filter query decides.
  h.project().model().SetFilterAnswer(ElemType_Mesh, Mesh(Ground(), {}), 0);
  // The project now holds a third mesh, but the filter's answer of 0 for it keeps the list at the
  // first two.
  EXPECT_EQ(Collected(2), meshes);
}

TEST_F(SiteElementsTest, AMeshGivesItsSurveyPointsWithItsLevelLinesAndItsFootprint) {
  SetSite(2, 1);
  const int32_t mesh = Mesh(Ground(), {
      // On the ground's vertices, one of them 0.000004 off: no new point.
      {{0, 0, 0}, {1.000004, 0, 0.5}, {2, 0, 1}},
      // One point is no line.
      {{1, 1, 0.5}},
      // Off the ground: a line of another group.
      {{0.5, 0.5, 0.25}, {1.5, 0.5, 0.75}},
  });
  IfcList<IfcRepresentation_Hnd> list;
  ASSERT_TRUE(Export(kRepGeometricSet, list));
  EXPECT_TRUE(context.siteElements.Contains(ElemType_Mesh, mesh));
  const std::vector<IfcShapeRepresentation_Hnd> shapes = Shapes(list);
  ASSERT_EQ(shapes.size(), 2u);
  const IfcShapeRepresentation_Hnd& body = shapes[0];
  EXPECT_EQ(Text(body.GetRepresentationIdentifier()), "SurveyPoints");
  EXPECT_EQ(Text(body.GetRepresentationType()), "GeometricSet");
  EXPECT_EQ(Text(IfcGeometricRepresentationContext_Hnd(body.GetContextOfItems().instance).GetContextType()), "Design");
  ASSERT_EQ(Items(body).size(), 1u);
  const std::vector<IfcInstance*> members = Elements(IfcGeometricSet_Hnd(Items(body)[0]));
  // The level lines add no points: the corners of the first are matched to ground vertices, the
  // single point lies on one, and the line off the ground is not part of this set.
  EXPECT_EQ(CountOf(members, IfcCartesianPoint_Hnd::kEntityIndex), 6u) << "the ground's six vertices, once each";
  ASSERT_EQ(CountOf(members, IfcPolyline_Hnd::kEntityIndex), 1u);
  // The polyline is taken from the end of the set, which relies on the points being added before
  // the lines.
  const IfcPolyline_Hnd line(members.back());
  std::set<IfcInstance*> vertices(members.begin(), members.end());
  size_t corners = 0;
  // The comparison is by instance, not by coordinates: a polyline with equal but separate points
  // would fail here.
  for (const IfcAggrNode* n = line.GetPoints().First(); n; n = line.GetPoints().Next(n), ++corners)
    EXPECT_TRUE(vertices.count(IfcList<IfcCartesianPoint_Hnd>::ValueOf(n))) << "the line runs through the set's points";
  EXPECT_EQ(corners, 3u);

  const IfcShapeRepresentation_Hnd& footprint = shapes[1];
  EXPECT_EQ(Text(footprint.GetRepresentationIdentifier()), "FootPrint");
  EXPECT_EQ(Text(IfcGeometricRepresentationContext_Hnd(footprint.GetContextOfItems().instance).GetContextType()),
            "Outline");
  const std::vector<IfcInstance*> curves = Elements(IfcGeometricSet_Hnd(Items(footprint)[0]));
  ASSERT_EQ(curves.size(), 1u);
  const IfcD2CompositeCurve_Hnd curve(curves[0]);
  ASSERT_TRUE(curve.instance->HasEntity(IfcD2CompositeCurve_Hnd::kEntityIndex));
  const IfcCompositeCurveSegment_Hnd segment(IfcList<IfcCompositeCurveSegment_Hnd>::ValueOf(curve.GetSegments().First()));
  EXPECT_EQ(segment.GetSameSense().Value(), IfcBool::Of(true).Value()) << "the outline runs its own way";
  const IfcPolyline_Hnd outline(segment.GetParentCurve().instance);
  const IfcList<IfcCartesianPoint_Hnd> points = outline.GetPoints();
  ASSERT_EQ(points.Count(), 7u) << "the six corners and the first again";
  // The outline closes by naming the same point instance twice, not by a second point with equal
  // coordinates.
  EXPECT_EQ(IfcList<IfcCartesianPoint_Hnd>::ValueOf(points.First()), IfcList<IfcCartesianPoint_Hnd>::ValueOf(points.Last()));
  double area = 0;
  std::vector<std::array<double, 2>> plan;
  for (const IfcAggrNode* n = points.First(); n; n = points.Next(n)) {
    const IfcList<IfcLengthMeasure> xy =
        IfcCartesianPoint_Hnd(IfcList<IfcCartesianPoint_Hnd>::ValueOf(n)).GetCoordinates();
    ASSERT_EQ(xy.Count(), 2u);
    plan.push_back({IfcList<IfcLengthMeasure>::ValueOf(xy.First()).Value(),
                    IfcList<IfcLengthMeasure>::ValueOf(xy.Last()).Value()});
  }
  // Shoelace sum, twice the signed area. The repeated first corner closes the ring, so no
  // wrap-around is needed. In millimetres the edge from (2000, 0) to (2000, 1000) gives 2e6 and
  // the two edges along y = 1000 give 1e6 each: 4e6 in total, halved to 2e6. A clockwise outline
  // would come out negative.
  for (size_t i = 0; i + 1 < plan.size(); ++i) area += plan[i][0] * plan[i + 1][1] - plan[i + 1][0] * plan[i][1];
  EXPECT_NEAR(area / 2, 2e6, 1e-3) << "counter-clockwise, 2 m2 in millimetres";
}

// The number of items shows how the two meshes are combined: one geometric set per mesh, a single
// face-based model holding the faces of both, or one shell-based model per mesh.
TEST_F(SiteElementsTest, EachRepresentationOptionWritesItsOwnBodyWithOneFootprintForTwoMeshes) {
  Mesh(Ground(), {{{0, 0, 0}, {1, 0, 0.5}}});
  Mesh(Ground(5), {{{5, 0, 0}, {6, 1, 0.5}}});
  SetSite(2, 1);
  struct Case {
    int32_t type;
    const char* identifier;
    const char* representationType;
    int32_t item;
    size_t items;  // of the body
  };
  const Case cases[] = {
      {kRepGeometricSet, "SurveyPoints", "GeometricSet", IfcGeometricSet_Hnd::kEntityIndex, 2},
      {kRepSurfaceModel, "Mesh", "SurfaceModel", IfcFaceBasedSurfaceModel_Hnd::kEntityIndex, 1},
      {kRepBrep, "Body", "SurfaceModel", IfcShellBasedSurfaceModel_Hnd::kEntityIndex, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    // A new list for each case, since representations are added to the list passed in and the test
    // expects exactly two.
    IfcList<IfcRepresentation_Hnd> list;
    ASSERT_TRUE(Export(c.type, list));
    const std::vector<IfcShapeRepresentation_Hnd> shapes = Shapes(list);
    ASSERT_EQ(shapes.size(), 2u) << "one body and one footprint for both meshes";
    EXPECT_EQ(Text(shapes[0].GetRepresentationIdentifier()), c.identifier);
    EXPECT_EQ(Text(shapes[0].GetRepresentationType()), c.representationType);
    const std::vector<IfcInstance*> items = Items(shapes[0]);
    EXPECT_EQ(items.size(), c.items);
    EXPECT_EQ(CountOf(items, c.item), c.items);
    if (c.type == kRepSurfaceModel) {
      EXPECT_EQ(IfcFaceBasedSurfaceModel_Hnd(items[0]).GetFbsmFaces().Count(), 8u) << "four triangles of each mesh";
    }
    ASSERT_EQ(Items(shapes[1]).size(), 1u);
    EXPECT_EQ(Elements(IfcGeometricSet_Hnd(Items(shapes[1])[0])).size(), 2u) << "an outline of each";
    // The three cases share one context, and the count stays at 2 instead of growing to 4 and 6 as
    // the same meshes are exported again.
    EXPECT_EQ(context.siteElements.Count(), 2);
  }
}

TEST_F(SiteElementsTest, AnElementWhoseShapeFailsStaysWithItsStoryAndFailsTheSite) {
  SetSite(4, 1);
  IfcList<IfcRepresentation_Hnd> none;
  EXPECT_FALSE(Export(kRepGeometricSet, none)) << "no site element";
  EXPECT_FALSE(ExportSiteElements(context, kRepGeometricSet, nullptr));
  // A mesh without a body is not built and is skipped: alone, it fails.
  const int32_t bare = Mesh(planora::Body{}, {});
  EXPECT_FALSE(Export(kRepGeometricSet, none));
  EXPECT_EQ(none.Count(), 0u);
  // A wall of a site object, without a face up, writes no footprint.
  const int32_t wall = Object("IFC_Site", planora::MakeBodyFromFaces({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
                                                                     {{{1, 2, 3, 4}}}, 1));
  EXPECT_FALSE(Export(kRepGeometricSet, none));
  const int32_t ground = Mesh(Ground(), {{{0, 0, 0}, {1, 1, 0.5}}});
  IfcList<IfcRepresentation_Hnd> list;
  // The result covers the whole site while the list is filled per element: the ground's two
  // representations are there although the call returns false.
  EXPECT_FALSE(Export(kRepGeometricSet, list)) << "an element that was built failed";
  EXPECT_EQ(Shapes(list).size(), 2u) << "the ground's shape is still made";
  EXPECT_TRUE(context.siteElements.Contains(ElemType_Mesh, ground));
  // Elements that gave no shape stay out of the context's site elements, which is the set that
  // keeps an element from being written again with its story.
  EXPECT_FALSE(context.siteElements.Contains(ElemType_Mesh, bare));
  EXPECT_FALSE(context.siteElements.Contains(ElemType_Object, wall));
}

TEST_F(SiteElementsTest, ANewFilesSiteTakesItsShapeFromTheMeshesWhichNoStoryWritesAgain) {
  Story(0, 0.0, "Ground floor");
  Mesh(Ground(), {{{0, 0, 0}, {1, 0, 0.5}, {2, 0, 1}}});
  Mesh(Ground(5), {{{5, 0, 0}, {6, 0, 0.5}}});
  // One mesh the filter leaves out stays with its story.
  h.project().model().SetFilterAnswer(ElemType_Mesh, Mesh(Ground(9), {{{9, 0, 0}, {10, 0, 0.5}}}), 0);
  // The site's shape, from the product shape on: its representations in
  // their contexts, with their items.
  const struct {
    int32_t option;
    const char* golden;
  } cases[] = {
      {1, "exchange/tests/golden/site_survey_points.txt"},
      {2, "exchange/tests/golden/site_mesh.txt"},
      {3, "exchange/tests/golden/site_body.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    // Without this the next save would write into the file of the previous case instead of
    // starting a new one.
    ReleaseCurrentIfcFile();
    const std::string leftOut = "Warning: The export of meshes is not built yet: 1 not exported.";
    // Messages of earlier cases remain in the report, so the test compares the count before and
    // after the save rather than expecting one line.
    const size_t before = LinesStartingWith(leftOut);
    // Meshes, and the representation, chosen in the options before the save.
    Answer("dialog 32595 set 32560.2=3 set 32560.4=" + std::to_string(c.option) + " click 1");
    ASSERT_EQ(Save("site.ifc"), 0);
    // A single product shape in the whole file shows that the meshes used by the site were not
    // written as products of their own.
    const std::vector<std::string> shapes = Of("site.ifc", "IFCPRODUCTDEFINITIONSHAPE");
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_NE(shapes[0].find("($, 'Site', ("), std::string::npos) << shapes[0];
    const std::string site = Of("site.ifc", "IFCSITE").at(0);
    // The text up to the first blank is the record's number, such as #57. The commas on both sides
    // keep #57 from matching inside #570.
    EXPECT_NE(site.find(", " + shapes[0].substr(0, shapes[0].find(' ')) + ", "), std::string::npos) << site;
    // Parsing stops at the blank after the digits, and the golden text holds the records reachable
    // from that one, so changes elsewhere in the file do not touch it.
    EXPECT_TRUE(MatchesGolden(c.golden, Joined(ReachableRecords(Records("site.ifc"), std::stoul(shapes[0].substr(1))))));
    EXPECT_EQ(LinesStartingWith(leftOut), before + 1) << "only the mesh left out reaches its story";
    EXPECT_TRUE(ReadsBackValid("site.ifc"));
  }
}

TEST_F(SiteElementsTest, MeshPolygonsShareTheirPointsAndSinglePointsAreNoPolygons) {
  // The second line is a single point and gives no polygon. The third starts 0.000009 from the end
  // of the first, close enough to share its point, and ends 0.00002 from the origin, too far to
  // share.
  const int32_t index = Mesh(Ground(), {{{0, 0, 0}, {3, 3, 3}}, {{3, 3, 3.000009}}, {{3.000009, 3, 3}, {0, 0, 0.00002}}});
  CXAPIElement mesh(ElemType_Mesh, index);
  ASSERT_TRUE(mesh.Load());
  ElemRec_PrepareMesh(mesh.Record(), 0);
  RotationMatrix lift;
  lift.SetIdentity();
  // Raises the level lines by 1 m, while the body keeps its place. So the line point (0, 0, 1) is
  // a new one, apart from the ground's vertex at the origin.
  lift.m[2][3] = 1;
  CXSiteGeom geometry;
  ASSERT_TRUE(geometry.Build(mesh.Record(), 0, lift, true));
  // The outline takes the ground's six points; the lines, lifted by 1 m, add
  // (3, 3, 4), (0, 0, 1) and (0, 0, 1.00002): the rest is the same within
  // 0.00001 on every coordinate.
  ASSERT_EQ(geometry.pointList.size(), 9u);
  // The ground holds indices 0 to 5, and the lines add (0, 0, 1) as 6, (3, 3, 4) as 7 and (0, 0,
  // 1.00002) as 8.
  EXPECT_EQ(geometry.FindPoint(P3Vector(3, 3, 4.000009)), 7);
  EXPECT_EQ(geometry.FindPoint(P3Vector(3, 3, 4.0000101)), -1) << "strictly within";
  // The last seven entries are the two polygons: 6, 7 and 7, 8, each closed by -2, and then -3
  // after the last polygon. The shared 7 shows that the third line found the first line's point.
  const std::vector<int32_t> lines(geometry.indexList.end() - 7, geometry.indexList.end());
  EXPECT_EQ(lines, (std::vector<int32_t>{6, 7, -2, 7, 8, -2, -3}));
  EXPECT_EQ(geometry.contourStarts.size(), 2u);
  EXPECT_EQ(geometry.footprintContours, std::vector<int32_t>{0});
}

}  // namespace
}  // namespace exchange::test
