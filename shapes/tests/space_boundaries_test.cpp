// Space boundaries of a save in the stand-in host: zones on stories at 0 and
// 3 m bounded by straight walls with windows and doors, a column and a wall
// on one face, slabs between the stories, curved walls turning either way;
// the faces of each zone tile its surface (CGAL) and lie on the elements
// that own them (GEOS); and the boundaries written: physical and virtual,
// a zone that cannot load, circular and half-disc windows, a door over two
// faces, candidates by box, objects by their IFC type, cancels.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/triangulate_faces.h>
#include <CGAL/Surface_mesh.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "geometry/tests/geos_oracle.h"
#include "shapes/tests/shapes_fixture.h"
#include "shapes/tests/space_project.h"
#include "shapes/tests/space_support.h"
#include "step/model/model.h"

namespace shapes {
namespace {

using namespace ifc;
using spacetest::FaceArea;
using spacetest::Opening;
using spacetest::WallSpec;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
using Key = std::pair<int32_t, int32_t>;  // element type and index; (0, 0) no owner

// The surface area of a zone's body by CGAL: its faces (without holes)
// triangulated.
double SurfaceArea(const CXBrepModel& body) {
  Mesh mesh;
  for (int32_t f = 0; f < body.FaceCount(); ++f) {
    std::vector<P3Vector> points;
    std::vector<int32_t> loops;
    EXPECT_TRUE(body.GetFacePolygon(f, points, loops));
    std::vector<Mesh::Vertex_index> face;
    for (const P3Vector& p : points) face.push_back(mesh.add_vertex({p.x, p.y, p.z}));
    EXPECT_NE(mesh.add_face(face), Mesh::null_face());
  }
  CGAL::Polygon_mesh_processing::triangulate_faces(mesh);
  return CGAL::Polygon_mesh_processing::area(mesh);
}

// The distance from a point to one face of a body: to its plane inside the
// face (holes left out), to the face's outline elsewhere, by GEOS in the
// face's plane.
double DistanceToBody(const geomtest::Geos& geos, const CXBrepModel& body, const P3Vector& p) {
  double best = 1e30;
  for (int32_t f = 0; f < body.FaceCount(); ++f) {
    std::vector<P3Vector> points;
    std::vector<int32_t> loops;
    if (!body.GetFacePolygon(f, points, loops)) continue;
    CXFace3D face(points, loops);
    if (!face.planeValid) continue;
    LocalTran frame(face.frame);
    std::vector<std::vector<P3Vector>> rings(1);
    for (const int32_t e : loops) {
      if (e == kHoleSeparator) rings.emplace_back();
      if (e < 0) continue;
      P3Vector local;
      (void)frame.InverseTransformPoint(points[size_t(e)], &local);
      rings.back().push_back({local.x, local.y, 0});
    }
    P3Vector local;
    (void)frame.InverseTransformPoint(p, &local);
    const double plan = geos.Distance(geos.Polygon(rings), {local.x, local.y, 0});
    best = std::min(best, std::sqrt(plan * plan + local.z * local.z));
  }
  return best;
}

class SpaceBoundaryTest : public test::ShapesExportTest {
 protected:
  void SetUp() override {
    ShapesExportTest::SetUp();
    p.Story(0, 0, "Ground");
    p.Story(1, 3, "First");
  }
  void TearDown() override {
    exchange::GetExportSeams().libPartIfcType = nullptr;
    ShapesExportTest::TearDown();
  }

  // The zone as the context's next space, placed at its story's level.
  void Space(int32_t zone, int16_t story, IfcInstance* space = nullptr) {
    exchange::SpaceRecord r;
    r.index = zone;
    r.space = space;
    const LocalPlace place({0, 0, p.Level(story)}, GlobalZAxis, GlobalXAxis);
    r.placement = LocalTran(&place);
    context.AddSpace(r);
  }

  // A zone of the plan rectangle with a wall along each side (the body to
  // the outside) on the story; the walls' indices south, east, north, west.
  std::vector<int32_t> Room(int16_t story, double x1, double y1, double height, std::vector<Opening> south,
                            int32_t* zone) {
    *zone = p.Zone(story, {{0, 0, 0}, {x1, 0, 0}, {x1, y1, 0}, {0, y1, 0}}, height);
    return Walls(story, x1, y1, height, std::move(south));
  }
  std::vector<int32_t> Walls(int16_t story, double x1, double y1, double height, std::vector<Opening> south) {
    const double t = 0.3;
    const P3Vector ends[4][2] = {{{-t, 0, 0}, {x1 + t, 0, 0}},
                                 {{x1, -t, 0}, {x1, y1 + t, 0}},
                                 {{x1 + t, y1, 0}, {-t, y1, 0}},
                                 {{0, y1 + t, 0}, {0, -t, 0}}};
    std::vector<int32_t> walls;
    for (int k = 0; k < 4; ++k) {
      WallSpec w;
      w.story = story;
      w.begin = ends[k][0];
      w.end = ends[k][1];
      w.height = height;
      if (k == 0) w.openings = south;
      walls.push_back(p.Wall(w));
    }
    return walls;
  }

  // The collection and each zone's matching as the save runs them.
  std::vector<std::unique_ptr<CXSpaceRelGeom>> Match(SpaceBoundaryLists& lists) {
    EXPECT_TRUE(CollectBoundingElements(context, kSpaceFrontBack, kSpaceFrontBack, kSpaceFaceAngle, lists));
    std::vector<std::unique_ptr<CXSpaceRelGeom>> zones;
    for (const std::vector<int32_t>& list : lists.zoneLists) {
      auto zone = std::make_unique<CXSpaceRelGeom>();
      zone->Assign(*lists.bodies[size_t(list[0])]);
      EXPECT_TRUE(zone->ResetOwners());
      EXPECT_TRUE(ComputeSpaceFaces(*zone, lists.references, lists.bodies, list, nullptr));
      zones.push_back(std::move(zone));
    }
    return zones;
  }
  // The area of the zone's faces by owner.
  static std::map<Key, double> Owned(CXSpaceRelGeom& zone) {
    std::map<Key, double> areas;
    for (int32_t i = 0; i < zone.FaceCount(); ++i) {
      CXFace3D* face = nullptr;
      if (!zone.GetFace(i, &face) || !face->planeValid) continue;
      const FaceOwner o = zone.HasOwner(i) ? zone.owners[size_t(i)] : FaceOwner();
      areas[{o.elementType, o.elementIndex}] += FaceArea(*face);
    }
    return areas;
  }
  // Every face tiles the zone's surface: their areas add up to CGAL's.
  static void ExpectTiles(CXSpaceRelGeom& zone, const CXBrepModel& collected, const char* name) {
    double sum = 0;
    for (const auto& [key, area] : Owned(zone)) sum += area;
    const double surface = SurfaceArea(collected);
    EXPECT_NEAR(sum, surface, 1e-9 * surface) << name;
  }
  // Every vertex of a face a wall, column or slab owns lies within 0.01 of
  // that element's body.
  void ExpectOnOwners(CXSpaceRelGeom& zone, const SpaceBoundaryLists& lists, const char* name) {
    const geomtest::Geos geos;
    for (int32_t i = 0; i < zone.FaceCount(); ++i) {
      CXFace3D* face = nullptr;
      if (!zone.HasOwner(i) || !zone.GetFace(i, &face) || !face->planeValid) continue;
      const FaceOwner& o = zone.owners[size_t(i)];
      if (o.elementType == ElemType_Window || o.elementType == ElemType_Door) continue;
      const auto ref = lists.byElement.find((int64_t(o.elementType) << 32) | uint32_t(o.elementIndex));
      ASSERT_NE(ref, lists.byElement.end()) << name;
      const CXBrepModel& body = *lists.bodies[size_t(ref->second)];
      P3Vector v;
      for (int32_t k = 0; face->GetOuterVertex3D(k, &v); ++k)
        EXPECT_LE(DistanceToBody(geos, body, v), 0.01 + 1e-9) << name << ": face " << i << " of " << o.elementType;
    }
  }

  spacetest::SpaceProject p{h};
};

TEST_F(SpaceBoundaryTest, ZonesOnTwoStoriesAreBoundByTheirOwnElements) {
  // Ground: a room 4 by 3 by 2.8 with a window and a door in its south
  // wall, a column in its west wall, the ground slab below and the first
  // floor's slab above. First floor (3 m): the same room, a window in its
  // south wall, a column in its east wall, nothing above. The first
  // floor's column, read relative to its story, would stand against the
  // ground room's east face; the first floor's window box, at the story's
  // level, would miss a room read relative to its story.
  int32_t z0 = 0, z1 = 0;
  const std::vector<int32_t> w0 = Room(0, 4, 3, 2.8, {{2, 1.2, 1.2, 0.9}, {3.5, 0.9, 2.1, 0.05, true}}, &z0);
  const std::vector<int32_t> w1 = Room(1, 4, 3, 2.8, {{2, 1.2, 1.2, 0.9}}, &z1);
  const int32_t c0 = p.Box(ElemType_Column, 0, {-0.3, 1, 0}, {0, 1.4, 2.8});
  const int32_t c1 = p.Box(ElemType_Column, 1, {4, 1, 3}, {4.4, 1.4, 5.8});
  const int32_t ground = p.Box(ElemType_Slab, 0, {-0.3, -0.3, -0.2}, {4.3, 3.3, 0});
  const int32_t between = p.Box(ElemType_Slab, 1, {-0.3, -0.3, 2.8}, {4.3, 3.3, 3});
  Space(z0, 0);
  Space(z1, 1);
  SpaceBoundaryLists lists;
  std::vector<std::unique_ptr<CXSpaceRelGeom>> zones = Match(lists);
  ASSERT_EQ(zones.size(), 2u);

  using W = std::map<Key, double>;
  const W want0 = {{{ElemType_Wall, w0[0]}, 11.2 - 1.44 - 1.89}, {{ElemType_Window, 1}, 1.44},
                   {{ElemType_Door, 1}, 1.89},                   {{ElemType_Wall, w0[1]}, 8.4},
                   {{ElemType_Wall, w0[2]}, 11.2},               {{ElemType_Wall, w0[3]}, 8.4 - 1.12},
                   {{ElemType_Column, c0}, 1.12},                {{ElemType_Slab, ground}, 12},
                   {{ElemType_Slab, between}, 12}};
  const W want1 = {{{ElemType_Wall, w1[0]}, 11.2 - 1.44}, {{ElemType_Window, 2}, 1.44},
                   {{ElemType_Wall, w1[1]}, 8.4 - 1.12},  {{ElemType_Column, c1}, 1.12},
                   {{ElemType_Wall, w1[2]}, 11.2},        {{ElemType_Wall, w1[3]}, 8.4},
                   {{ElemType_Slab, between}, 12},        {{0, 0}, 12}};
  for (size_t z = 0; z < 2; ++z) {
    const char* name = z == 0 ? "ground" : "first floor";
    const W& want = z == 0 ? want0 : want1;
    const W got = Owned(*zones[z]);
    for (const auto& [key, area] : want)
      EXPECT_NEAR(got.count(key) ? got.at(key) : 0, area, 1e-9) << name << ": " << key.first << "/" << key.second;
    for (const auto& [key, area] : got) {
      if (!want.count(key)) {
        EXPECT_NEAR(area, 0, 1e-9) << name << ": " << key.first << "/" << key.second << " owns";
      }
    }
    ExpectTiles(*zones[z], *lists.bodies[size_t(lists.zoneLists[z][0])], name);
    ExpectOnOwners(*zones[z], lists, name);
  }
}

// A quarter circle of radius 5 about the origin, turning counter-clockwise
// (its body outside the radius) or clockwise (inside it), with a window in
// its middle and a door at a quarter of its length; the zone is the quarter
// disc up to the wall, faceted as the wall is.
class CurvedWallTest : public SpaceBoundaryTest, public ::testing::WithParamInterface<double> {};

TEST_P(CurvedWallTest, ItsOpeningsOwnTheFacesInFrontOfThem) {
  const double phi = GetParam();
  WallSpec w;
  w.begin = {5, 0, 0};
  w.end = {0, phi > 0 ? 5.0 : -5.0, 0};
  w.arcAngle = phi;
  w.height = 2.8;
  const double length = 5 * kHalfPi;
  w.openings = {{length / 2, 1, 1.2, 0.9}, {length / 4, 0.9, 2.1, 0.05, true}};
  const int32_t wall = p.Wall(w, 48);
  const spacetest::ArcBand band = spacetest::BandOf(w);
  std::vector<P3Vector> plan{{0, 0, 0}};
  const double face = band.inner;  // the wall's face towards the centre
  for (int k = 0; k <= 48; ++k) plan.push_back(spacetest::OnArc(band, face, band.start + phi * k / 48, 0));
  if (phi < 0) std::reverse(plan.begin() + 1, plan.end());
  Space(p.Zone(0, plan, 2.8), 0);
  SpaceBoundaryLists lists;
  std::vector<std::unique_ptr<CXSpaceRelGeom>> zones = Match(lists);
  ASSERT_EQ(zones.size(), 1u);
  const std::map<Key, double> got = Owned(*zones[0]);
  const double window = got.count({ElemType_Window, 1}) ? got.at({ElemType_Window, 1}) : 0;
  const double door = got.count({ElemType_Door, 1}) ? got.at({ElemType_Door, 1}) : 0;
  // An opening's panel is flat, tangent to the wall at its middle: the
  // facets it covers take it projected onto them, a few hundredths less.
  EXPECT_NEAR(window, 1 * 1.2, 0.05 * 1.2);
  EXPECT_NEAR(door, 0.9 * 2.1, 0.05 * 1.89);
  const double chord = 2 * face * std::sin(kHalfPi / 96);
  ASSERT_TRUE(got.count({ElemType_Wall, wall}));
  EXPECT_NEAR(got.at({ElemType_Wall, wall}) + window + door, 48 * chord * 2.8, 1e-9) << "the curved face";
  ExpectTiles(*zones[0], *lists.bodies[0], "curved");
  ExpectOnOwners(*zones[0], lists, "curved");
}

INSTANTIATE_TEST_SUITE_P(BothWays, CurvedWallTest, ::testing::Values(kHalfPi, -kHalfPi));

TEST_F(SpaceBoundaryTest, CandidatesAreTheElementsNearTheZoneAndObjectsWithAnIfcType) {
  // A zone 0..4 x 0..3 x 0..2.8; columns beside it at 0.005 and 0.015, and
  // an object inside it. The collection keeps the bodies without their
  // faces, which the matching builds again.
  const int32_t zone = p.Zone(0, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, 2.8);
  const int32_t near = p.Box(ElemType_Column, 0, {4.005, 1, 0}, {4.3, 1.3, 2.8});
  const int32_t far = p.Box(ElemType_Column, 0, {4.015, 1, 0}, {4.3, 1.3, 2.8});
  h.project().addLibPart(planora::MakeLibPart(4, "Desk"));
  planora::ElementBytes o = planora::DefaultElement(ElemType_Object);
  planora::PutField<int32_t>(o.data(), PlElem_LibPart, h.project().last());
  const int32_t object = h.project().addElement(o).last();
  h.project().element(ElemType_Object, object).bodies = {planora::MakeBox({1, 1, 0}, {2, 2, 0.8}, 1)};
  Space(zone, 0);
  for (const bool typed : {false, true}) {
    if (typed) exchange::GetExportSeams().libPartIfcType = [](ElemRecArray, int32_t) { return int32_t(7); };
    SpaceBoundaryLists lists;
    ASSERT_TRUE(CollectBoundingElements(context, kSpaceFrontBack, kSpaceFrontBack, kSpaceFaceAngle, lists));
    ASSERT_EQ(lists.zoneLists.size(), 1u);
    std::set<Key> candidates;
    for (size_t k = 1; k < lists.zoneLists[0].size(); ++k) {
      const SpaceElementRef& r = lists.references[size_t(lists.zoneLists[0][k])];
      candidates.insert({r.elementType, r.elementIndex});
    }
    std::set<Key> want = {{ElemType_Column, near}};
    if (typed) want.insert({ElemType_Object, object});
    EXPECT_EQ(candidates, want) << (typed ? "with an IFC type" : "without") << "; " << far << " is 0.015 away";
    // The zone's body too: its faces are built again when it is matched.
    for (const std::unique_ptr<CXSpaceRelGeom>& body : lists.bodies) {
      EXPECT_FALSE(body->facesBuilt) << "faces held through the collection";
      EXPECT_TRUE(body->planarFaces.empty());
    }
  }
}

// The whole step with the elements linked to IFC instances.
class SpaceBoundaryExportTest : public SpaceBoundaryTest {
 protected:
  void LinkAll() {
    for (const int32_t type : {ElemType_Wall, ElemType_Column, ElemType_Window, ElemType_Door}) {
      int32_t count = 0;
      ASSERT_TRUE(ElemGetCount(type, &count));
      for (int32_t k = 1; k <= count; ++k) instances[{type, k}] = spacetest::LinkElement(context, type, k);
    }
  }
  IfcInstance* NewSpace() {
    return CreateIfcSpace(context.Factory(), IfcString(CXString::NewGlobalId().GetText()), context.ownerHistory, {},
                          {}, {}, {}, {}, {}, IfcElementCompositionEnum(2), IfcInternalOrExternalEnum(1), {})
        .instance;
  }
  // The boundaries written, in file order.
  std::vector<IfcRelSpaceBoundary_Hnd> Boundaries() {
    std::vector<IfcRelSpaceBoundary_Hnd> out;
    for (IfcInstance* i : ifc::test::InstancesInOrder(file))
      if (IsLiveInstance(i) && i->HasEntity(IfcRelSpaceBoundary_Hnd::kEntityIndex)) out.emplace_back(i);
    return out;
  }
  static IfcRelSpaceBoundaryBlock& Rel(const IfcRelSpaceBoundary_Hnd& b) {
    return *GetIfcRelSpaceBoundaryBlock(*b.instance);
  }
  static IfcInstance* Related(const IfcRelSpaceBoundary_Hnd& b) { return Rel(b).RelatedBuildingElement; }
  static IfcInstance* Surface(const IfcRelSpaceBoundary_Hnd& b) {
    return GetIfcConnectionSurfaceGeometryBlock(*Rel(b).ConnectionGeometry)->SurfaceOnRelatingElement;
  }
  // The trimmed circle of a boundary's outer curve, null for a polyline.
  static IfcInstance* Circle(const IfcRelSpaceBoundary_Hnd& b) {
    IfcInstance* outer = GetIfcCurveBoundedPlaneBlock(*Surface(b))->OuterBoundary;
    if (!outer || !outer->HasEntity(IfcCompositeCurve_Hnd::kEntityIndex)) return nullptr;
    IfcInstance* const* segment = GetIfcCompositeCurveBlock(*outer)->Segments.At(0);
    if (!segment) return nullptr;
    IfcInstance* parent = GetIfcCompositeCurveSegmentBlock(**segment)->ParentCurve;
    return parent && parent->HasEntity(IfcTrimmedCurve_Hnd::kEntityIndex) ? parent : nullptr;
  }

  IfcInstance* At(int32_t type, int32_t index) { return instances[Key(type, index)]; }

  std::map<Key, IfcInstance*> instances;
};

TEST_F(SpaceBoundaryExportTest, EveryFaceOfEverySpaceThatLoadsGetsItsBoundary) {
  // Ground: a room with a window and a door, no slabs; then a space whose
  // zone is not in the host; first floor: a room whose south face the zone
  // draws as two faces, with a door over both, a circular window and a
  // half-disc one.
  int32_t z0 = 0, z1 = 0;
  (void)Room(0, 4, 3, 2.8, {{1, 1.2, 1.2, 0.9}, {3, 0.9, 2.1, 0.05, true}}, &z0);
  z1 = p.Zone(1, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, 2.8);
  (void)Walls(1, 4, 3, 2.8,
              {{2.3, 0.9, 2.1, 0.05, true}, {1, 0.8, 0.8, 1, false, 16}, {3.5, 0.8, 0.4, 1.2, false, -12}});
  LinkAll();
  IfcInstance* s0 = NewSpace();
  IfcInstance* bogus = NewSpace();
  IfcInstance* s1 = NewSpace();
  Space(z0, 0, s0);
  Space(99, 0, bogus);
  Space(z1, 1, s1);
  ExportSpaceBoundaries(context);
  EXPECT_FALSE(context.cancelled);

  std::map<IfcInstance*, std::vector<IfcRelSpaceBoundary_Hnd>> bySpace;
  std::set<std::string> ids;
  for (const IfcRelSpaceBoundary_Hnd& b : Boundaries()) {
    bySpace[Rel(b).RelatingSpace].push_back(b);
    const std::string id = GetIfcRootBlock(*b.instance)->GlobalId.Text();
    ids.insert(id);
    EXPECT_EQ(id.size(), 22u);
    EXPECT_EQ(Rel(b).InternalOrExternalBoundary.Value(), 3) << "NOTDEFINED";
    EXPECT_EQ(Rel(b).PhysicalOrVirtualBoundary.Value(), Related(b) ? 1 : 2);
    ASSERT_TRUE(IsLiveInstance(Surface(b)));
    EXPECT_TRUE(GetIfcCurveBoundedPlaneBlock(*Surface(b))->InnerBoundaries.IsSet()) << "a set, never $";
  }
  EXPECT_EQ(ids.size(), Boundaries().size()) << "GlobalIds are unique";
  EXPECT_EQ(bySpace.count(bogus), 0u) << "the zone that cannot load has none";
  ASSERT_EQ(bySpace.count(s0), 1u) << "the others keep theirs";
  ASSERT_EQ(bySpace.count(s1), 1u);

  // Ground: floor and ceiling are virtual; the window, the door and the
  // walls bound it.
  std::map<IfcInstance*, int> related0;
  int virtual0 = 0;
  for (const IfcRelSpaceBoundary_Hnd& b : bySpace[s0]) {
    if (IfcInstance* e = Related(b)) {
      ++related0[e];
    } else {
      ++virtual0;
    }
  }
  EXPECT_EQ(virtual0, 2);
  EXPECT_EQ(related0[At(ElemType_Window, 1)], 1);
  EXPECT_EQ(related0[At(ElemType_Door, 1)], 1);
  for (int32_t k = 1; k <= 4; ++k) EXPECT_GE(related0[At(ElemType_Wall, k)], 1) << "wall " << k;

  // First floor: the door bounds the space on both faces it covers; the
  // circular window is a circle, the half disc a polygon.
  int doorFaces = 0, circles = 0;
  for (const IfcRelSpaceBoundary_Hnd& b : bySpace[s1]) {
    IfcInstance* e = Related(b);
    if (e == At(ElemType_Door, 2)) ++doorFaces;
    IfcInstance* circle = Circle(b);
    if (!circle) continue;
    ++circles;
    EXPECT_EQ(e, At(ElemType_Window, 2)) << "only the circular window is a circle";
    const IfcTrimmedCurveBlock& trimmed = *GetIfcTrimmedCurveBlock(*circle);
    EXPECT_NEAR(GetIfcCircleBlock(*trimmed.BasisCurve)->Radius.Value(), 400, 1e-6) << "millimetres";
    EXPECT_EQ(trimmed.MasterRepresentation.Value(), 2) << "PARAMETER";
  }
  EXPECT_EQ(doorFaces, 2);
  EXPECT_EQ(circles, 1);
}

// A body is kept until the last zone that names it is written, and no
// longer: the slab between two rooms on two storeys bounds both of them,
// and once every zone is written the lists hold no body.
TEST_F(SpaceBoundaryExportTest, EachBodyIsReleasedOnceTheLastZoneThatNamesItIsWritten) {
  int32_t z0 = 0, z1 = 0;
  (void)Room(0, 4, 3, 2.8, {}, &z0);
  (void)Room(1, 4, 3, 2.8, {}, &z1);
  const int32_t between = p.Box(ElemType_Slab, 1, {-0.3, -0.3, 2.8}, {4.3, 3.3, 3});
  LinkAll();
  IfcInstance* slab = spacetest::LinkElement(context, ElemType_Slab, between);
  IfcInstance* s0 = NewSpace();
  IfcInstance* s1 = NewSpace();
  Space(z0, 0, s0);
  Space(z1, 1, s1);
  SpaceBoundaryLists lists;
  ASSERT_TRUE(CollectBoundingElements(context, kSpaceFrontBack, kSpaceFrontBack, kSpaceFaceAngle, lists));
  ASSERT_EQ(lists.zoneLists.size(), 2u);
  ASSERT_TRUE(WriteSpaceBoundaries(context, lists));
  for (size_t k = 0; k < lists.bodies.size(); ++k) EXPECT_EQ(lists.bodies[k], nullptr) << "body " << k << " held";
  std::map<IfcInstance*, int> slabFaces;
  for (const IfcRelSpaceBoundary_Hnd& b : Boundaries())
    if (Related(b) == slab) ++slabFaces[Rel(b).RelatingSpace];
  EXPECT_EQ(slabFaces[s0], 1) << "the ground room's ceiling";
  EXPECT_EQ(slabFaces[s1], 1) << "the first floor's floor";
}

TEST_F(SpaceBoundaryExportTest, ACircleIsTrimmedAtAWholeTurnInTheAngleUnit) {
  int32_t zone = 0;
  (void)Room(0, 4, 3, 2.8, {{2, 0.8, 0.8, 1, false, 16}}, &zone);
  LinkAll();
  for (const double factor : {kDegreeFactor, kRadianFactor}) {
    AngleUnitFactor = factor;
    context.spaces.Clear();
    Space(zone, 0, NewSpace());
    const size_t before = Boundaries().size();
    ExportSpaceBoundaries(context);
    const std::vector<IfcRelSpaceBoundary_Hnd> all = Boundaries();
    std::vector<double> trims;
    for (size_t k = before; k < all.size(); ++k) {
      IfcInstance* circle = Circle(all[k]);
      if (!circle) continue;
      const IfcSet<IfcTrimmingSelect>& trim2 = GetIfcTrimmedCurveBlock(*circle)->Trim2;
      ASSERT_EQ(trim2.Count(), 1u);
      const IfcSelectBox* parameter = *trim2.At(0);
      ASSERT_EQ(parameter->tag, 1) << "a parameter value";
      trims.push_back(parameter->value.real);
    }
    ASSERT_EQ(trims.size(), 1u);
    EXPECT_NEAR(trims[0], factor == kDegreeFactor ? 360 : kTwoPi, 1e-9);
  }
}

// The progress windows of the collection and of the writing each take the
// next cancel answer: a cancel while collecting writes nothing, one after
// the first space's boundaries keeps them and writes no more; a save
// cancelled before the step does not start it.
struct CancelCase {
  const char* name;
  std::vector<const char*> answers;
  bool first, second;  // which spaces get boundaries
  bool cancelledBefore = false;
};

class SpaceBoundaryCancelTest : public SpaceBoundaryExportTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(SpaceBoundaryCancelTest, ACancelStopsTheStepAndSetsTheSavesFlag) {
  const CancelCase& c = GetParam();
  int32_t z0 = 0, z1 = 0;
  (void)Room(0, 4, 3, 2.8, {}, &z0);
  (void)Room(1, 4, 3, 2.8, {}, &z1);
  LinkAll();
  IfcInstance* s0 = NewSpace();
  IfcInstance* s1 = NewSpace();
  Space(z0, 0, s0);
  Space(z1, 1, s1);
  for (const char* answer : c.answers) {
    std::string error;
    ASSERT_TRUE(h.answers().Add(answer, error)) << error;
  }
  context.cancelled = c.cancelledBefore;
  ExportSpaceBoundaries(context);
  EXPECT_TRUE(context.cancelled) << c.name;
  std::set<IfcInstance*> spaces;
  for (const IfcRelSpaceBoundary_Hnd& b : Boundaries()) spaces.insert(Rel(b).RelatingSpace);
  EXPECT_EQ(spaces.count(s0) == 1, c.first) << c.name;
  EXPECT_EQ(spaces.count(s1) == 1, c.second) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Both, SpaceBoundaryCancelTest,
    ::testing::Values(CancelCase{"while collecting", {"cancel 32530 1"}, false, false},
                      CancelCase{"after the first space", {"cancel 32530 100000", "cancel 32530 2"}, true, false},
                      CancelCase{"before the step", {}, false, false, true}),
    [](const ::testing::TestParamInfo<CancelCase>& param) {
      return (std::vector<std::string>{"Collecting", "Writing", "Before"})[param.index];
    });

}  // namespace
}  // namespace shapes
