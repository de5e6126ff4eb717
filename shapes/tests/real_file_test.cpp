// The real IFC 2x2 file of another program and the project's sample: every
// placement, the best representation of every product shape, and the
// profiles of their swept solids, read as the import reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "geometry/tests/geos_oracle.h"
#include "shapes/tests/shapes_fixture.h"

namespace shapes::test {
namespace {

using namespace ifc;

// The default constructor lets the fixture hold the file as a plain member, which ReadFile fills
// later.
class DiskFile : public IfcFile {
 public:
  DiskFile() : IfcFile(nullptr, 0, 0) {}
};

// The file's live instances of an entity (subtypes included), in file
// order; taken before any body is read, which would reorder the list.
std::vector<IfcInstance*> InstancesOf(const IfcFile& file, int32_t entity) {
  std::vector<IfcInstance*> all = ifc::test::InstancesInOrder(file), found;
  // Sorting by record number makes the result independent of how the list is ordered at the time
  // of the call.
  std::sort(all.begin(), all.end(), [](const IfcInstance* a, const IfcInstance* b) { return a->number < b->number; });
  for (IfcInstance* i : all) {
    // Records that are not live are left out, so the totals expected in the tests below count only
    // what the reader kept.
    if (IsLiveInstance(i) && i->HasEntity(entity)) found.push_back(i);
  }
  return found;
}

// The outline as a ring of points, arcs replaced by points every degree.
std::vector<P3Vector> Ring(const CurveEvaluator& c) {
  std::vector<P3Vector> ring;
  for (size_t i = 0; i < c.points.size(); ++i) {
    ring.push_back(c.points[i]);
    // The last point starts no edge, so there is no arc to look for after it.
    if (i + 1 == c.points.size()) break;
    // An arc belongs to the edge from point i to point i + 1; an edge without one stays straight.
    // The end of the arc is pushed by the next turn of the outer loop.
    for (const PolyArc& a : c.arcs) {
      if (a.first == static_cast<int32_t>(i) && a.last == static_cast<int32_t>(i + 1)) {
        (void)AppendArcPoints(c.points[i], c.points[i + 1], a.angle, kRadiansPerDegree, &ring, false);
      }
    }
  }
  return ring;
}

class RealFileTest : public ShapesTest {
 protected:
  // False means only that the file is not there, which lets a test skip itself. A file that is
  // found but has no readable header fails the check below, and the method still returns true.
  bool Open(const std::filesystem::path& path) {
    if (!std::filesystem::exists(path)) return false;
    // The capture lasts only for this method, so messages about refused records stay apart from
    // what the tests later expect to be an empty log.
    ifc::test::CapturedLog reading;
    // The file has records the toolkit refuses (entities of later releases,
    // values of the wrong kind); what it reads is what the import sees.
    (void)file.ReadFile(path.string().c_str(), false);
    EXPECT_TRUE(file.HeaderWasRead()) << path;
    return true;
  }
  DiskFile file;
};

const std::filesystem::path kRevit = std::filesystem::path(PL_SHARED_DIR) / "ifc/2x2/revit2011-testfile.ifc";

TEST_F(RealFileTest, EveryLocalPlacementResolvesSilently) {
  if (!Open(kRevit)) GTEST_SKIP() << "missing " << kRevit;
  const auto placements = InstancesOf(file, IfcLocalPlacement_Hnd::kEntityIndex);
  // Depth is counted in frames including the placement's own, so 6 means a placement with five
  // more frames behind it. The chain belongs to the caller and is deleted once it has been walked.
  int32_t deepest = 0;
  for (IfcInstance* p : placements) {
    LocalPlace* chain = PlacementToLocalPlace(IfcObjectPlacement_Hnd(p), 0);
    ASSERT_NE(chain, nullptr);
    int32_t frames = 0;
    for (const LocalPlace* f = chain; f; f = f->Next) ++frames;
    deepest = std::max(deepest, frames);
    const LocalTran t = LocalTranFromPlacement(IfcObjectPlacement_Hnd(p));
    EXPECT_TRUE(t.Valid) << "#" << p->number;
    delete chain;
  }
  // The exact totals also guard the loop: with an empty list every check inside it would pass
  // unnoticed.
  EXPECT_EQ(placements.size(), 295u);
  EXPECT_EQ(deepest, 6);
  // The message is evaluated only when the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(Lines().empty()) << Lines().front();
}

TEST_F(RealFileTest, TheBestRepresentationsOfTheProductShapesByKind) {
  if (!Open(kRevit)) GTEST_SKIP() << "missing " << kRevit;
  // Shapes and products are counted apart, because a shape can be there without a product that was
  // read. The totals are 286 and 282, and the whole difference lies in kind 4, 161 against 157.
  std::map<int32_t, int32_t> shapeKinds, productKinds;
  for (IfcInstance* s : InstancesOf(file, IfcProductDefinitionShape_Hnd::kEntityIndex)) {
    IfcShapeRepresentation_Hnd best;
    ASSERT_TRUE(FindBestShapeRepresentation(IfcProductRepresentation_Hnd(s), &best)) << "#" << s->number;
    ++shapeKinds[RepresentationKind(best)];
  }
  EXPECT_EQ(shapeKinds, (std::map<int32_t, int32_t>{{2, 20}, {3, 99}, {4, 161}, {5, 4}, {6, 2}}));
  // Four of the shapes belong to IFCMEMBER records, an entity of a later
  // release that an IFC 2x2 reader drops: the import meets 282 products.
  for (IfcInstance* p : InstancesOf(file, IfcProduct_Hnd::kEntityIndex)) {
    const CXProduct product{IfcProduct_Hnd(p)};
    // Products without a shape are passed over, since the search would find nothing and the
    // assertion after it would stop the test.
    if (!IsLiveInstance(product.Product().GetRepresentation().instance)) continue;
    IfcShapeRepresentation_Hnd best;
    ASSERT_TRUE(product.FindBestRepresentation(&best)) << "#" << p->number;
    ++productKinds[RepresentationKind(best)];
  }
  EXPECT_EQ(productKinds, (std::map<int32_t, int32_t>{{2, 20}, {3, 99}, {4, 157}, {5, 4}, {6, 2}}));
}

TEST_F(RealFileTest, ArbitraryProfilesGiveValidClosedOutlinesWithTheirArcsOnTheirCircles) {
  if (!Open(kRevit)) GTEST_SKIP() << "missing " << kRevit;
  // A length factor of 1 keeps the lengths as the file has them, so the centres and radii taken
  // straight from the records can be compared with the outline's.
  SetFactors(1, 1 / 0.01745329251994328);
  geomtest::Geos geos;
  int32_t profiles = 0, composite = 0, circles = 0, inner = 0, arcs = 0;
  int32_t beams = 0;
  for (IfcInstance* p : InstancesOf(file, IfcArbitraryClosedProfileDef_Hnd::kEntityIndex)) {
    ++profiles;
    const IfcArbitraryClosedProfileDef_Hnd profile(p);
    // The expected circles come from the records themselves, separately from the outline reader
    // being tested. Only composite curves are searched, so an arc in any other outline would find
    // no circle and fail.
    const auto outerCurve = profile.GetOuterCurve();
    // The circles the outline's arcs must lie on: those of its trimmed segments.
    std::vector<std::pair<P3Vector, double>> onCircles;
    if (outerCurve.instance->HasEntity(IfcCompositeCurve_Hnd::kEntityIndex)) {
      ++composite;
      const auto segments = IfcCompositeCurve_Hnd(outerCurve.instance).GetSegments();
      for (uint32_t k = 0; k < segments.Count(); ++k) {
        const IfcCurve_Hnd parent = IfcCompositeCurveSegment_Hnd(*segments.At(k)).GetParentCurve();
        if (!parent.instance->HasEntity(IfcTrimmedCurve_Hnd::kEntityIndex)) continue;
        const IfcCurve_Hnd basis = IfcTrimmedCurve_Hnd(parent.instance).GetBasisCurve();
        ASSERT_TRUE(basis.instance->HasEntity(IfcCircle_Hnd::kEntityIndex));
        ++circles;
        P3Vector centre;
        ReadAxis2Placement(IfcCircle_Hnd(basis.instance).GetPosition(), &centre, nullptr, nullptr, nullptr);
        onCircles.emplace_back(centre, IfcCircle_Hnd(basis.instance).GetRadius().Value());
      }
    }
    CurveEvaluator outer(kCurveArea, 1);
    std::vector<CurveEvaluator> holes;
    ASSERT_TRUE(ReadProfileOutline(outer, &holes, IfcProfileDef_Hnd(p)));
    inner += static_cast<int32_t>(holes.size());
    // The beams' I-shaped outlines: twelve lines and four fillets read
    // against their composite's direction.
    beams += outer.points.size() == 17 && outer.arcs.size() == 4;
    for (const PolyArc& a : outer.arcs) {
      ++arcs;
      const P3Vector& s = outer.points[static_cast<size_t>(a.first)];
      const P3Vector& e = outer.points[static_cast<size_t>(a.last)];
      // A chord without length has no direction from which a centre could be found, so this is
      // checked before the circle is worked out.
      EXPECT_GT(P3Vector::Length(P3Vector::Subtract(e, s)), 1e-6) << "#" << p->number << ": a chord of no length";
      P3Vector c;
      (void)ArcCenterFromChordLoose(s, e, a.angle, c);
      // The circle is rebuilt from the chord and the angle alone. Centre and radius must both
      // agree with the same record, so an arc with the wrong sign, whose centre falls on the other
      // side of the chord, is caught.
      const double r = P3Vector::Length(P3Vector::Subtract(s, c));
      bool onOne = false;
      for (const auto& [centre, radius] : onCircles) {
        onOne = onOne || (P3Vector::Length(P3Vector::Subtract(c, centre)) < 1e-9 && std::fabs(r - radius) < 1e-9);
      }
      EXPECT_TRUE(onOne) << "#" << p->number << ": an arc off the profile's circles";
    }
    // The outer ring goes first and the holes follow, the order in which GEOS is given a polygon
    // with holes.
    std::vector<std::vector<P3Vector>> rings = {Ring(outer)};
    for (const CurveEvaluator& hole : holes) rings.push_back(Ring(hole));
    for (const auto& ring : rings) {
      // A closed ring repeats its first point, so even a triangle has four.
      ASSERT_GE(ring.size(), 4u) << "#" << p->number;
      EXPECT_LT(P3Vector::Length(P3Vector::Subtract(ring.front(), ring.back())), 1e-9) << "#" << p->number << " closed";
      const auto polygon = geos.Polygon({ring});
      EXPECT_TRUE(geos.IsValid(polygon)) << "#" << p->number << ": " << geos.Reason(polygon);
    }
    // Rings that are valid one by one can still cross each other or lie outside the outline; only
    // the polygon built from all of them shows that.
    const auto withHoles = geos.Polygon(rings);
    EXPECT_TRUE(geos.IsValid(withHoles)) << "#" << p->number << " with its holes: " << geos.Reason(withHoles);
  }
  EXPECT_EQ(profiles, 120);
  EXPECT_EQ(composite, 44);
  EXPECT_EQ(circles, 82);
  EXPECT_EQ(inner, 18);
  EXPECT_EQ(arcs, 82) << "one arc per trimmed circle";
  // Twelve lines and four fillets make sixteen edges, and the repeated first point brings the
  // outline to the 17 points tested above.
  EXPECT_EQ(beams, 8);
  EXPECT_TRUE(Lines().empty()) << Lines().front();
}

TEST_F(RealFileTest, RectangleAndCircleProfilesAreRecognised) {
  if (!Open(kRevit)) GTEST_SKIP() << "missing " << kRevit;
  SetFactors(1, 1 / 0.01745329251994328);
  int32_t rectangles = 0, circles = 0;
  for (IfcInstance* p : InstancesOf(file, IfcRectangleProfileDef_Hnd::kEntityIndex)) {
    CurveEvaluator c(kCurveArea, 1);
    ReadRectangleProfileDef(c, IfcRectangleProfileDef_Hnd(p), 0);
    double w = 0, d = 0;
    // The size is recovered from the points alone and then compared with the record, so reading
    // and recognition are checked together. The boolean result adds 1 for each rectangle
    // recognised.
    rectangles += RectangleProfileFromPoints(c, &w, &d, nullptr, nullptr, nullptr);
    EXPECT_NEAR(w, IfcRectangleProfileDef_Hnd(p).GetXDim().Value(), 1e-12) << "#" << p->number;
  }
  for (IfcInstance* p : InstancesOf(file, IfcCircleProfileDef_Hnd::kEntityIndex)) {
    CurveEvaluator c(kCurveArea, 1);
    ReadCircleProfileDef(c, IfcCircleProfileDef_Hnd(p), 0);
    double diameter = 0;
    circles += CircleProfileFromPoints(c, &diameter, nullptr, nullptr, nullptr);
    // The recogniser gives a diameter while the record holds a radius, hence the factor 2.
    EXPECT_NEAR(diameter, 2 * IfcCircleProfileDef_Hnd(p).GetRadius().Value(), 1e-12) << "#" << p->number;
  }
  EXPECT_EQ(rectangles, 293);
  EXPECT_EQ(circles, 8);
}

// The sample's walls, slabs, openings, fillings, spaces, beams and the
// column are extruded rectangles, its coverings, flight, railing and chimney
// breps, its chairs mapped items of one body.
TEST_F(RealFileTest, TheSamplesShapesAreExtrudedRectanglesBrepsAndMappedChairsInMillimetres) {
  const std::filesystem::path sample = std::filesystem::path(PL_SOURCE_DIR) / "samples/two_storey_building.ifc";
  // The sample belongs to the project, so a missing file is a failure here and not a reason to
  // skip.
  ASSERT_TRUE(Open(sample));
  SetFactors(1000, 1);
  std::map<int32_t, int32_t> kinds;
  for (IfcInstance* s : InstancesOf(file, IfcProductDefinitionShape_Hnd::kEntityIndex)) {
    IfcShapeRepresentation_Hnd best;
    ASSERT_TRUE(FindBestShapeRepresentation(IfcProductRepresentation_Hnd(s), &best));
    ++kinds[RepresentationKind(best)];
  }
  const std::map<int32_t, int32_t> expected = {{kKindBrep, 5}, {kKindMappedItem, 6}, {kKindExtrusion, 22}};
  // Comparing the whole map also rejects a kind that is not listed; the three counts add up to 33
  // shapes.
  EXPECT_EQ(kinds, expected);
  int32_t rectangles = 0;
  for (IfcInstance* p : InstancesOf(file, IfcRectangleProfileDef_Hnd::kEntityIndex)) {
    // The evaluator takes the current factor, so SetFactors has to come first.
    CurveEvaluator c(kCurveArea, GeomLengthFactor);
    ReadRectangleProfileDef(c, IfcRectangleProfileDef_Hnd(p), 0);
    double w = 0, d = 0;
    ASSERT_TRUE(RectangleProfileFromPoints(c, &w, &d, nullptr, nullptr, nullptr)) << "#" << p->number;
    ++rectangles;
    EXPECT_DOUBLE_EQ(w * 1000, IfcRectangleProfileDef_Hnd(p).GetXDim().Value()) << "metres from millimetres";
  }
  // The 22 extrusions have one rectangle each, and the body shared by the chairs adds one more.
  EXPECT_EQ(rectangles, 23) << "the extrusions' and the chairs' one";
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
}  // namespace shapes::test
