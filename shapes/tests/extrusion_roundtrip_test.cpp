// Host elements through IFC and back: beams, columns, slabs, roofs and zones
// made into extrusions, written as bodies (with their cuts and opening
// elements) into a file, read again from the file and made into host
// elements, which must have the fields, polygons and cut records they began
// with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "addon/elements/elements.h"
#include "geometry/tests/geometry_test_support.h"
#include "shapes/tests/extrusion_fixture.h"
#include "step/readers/tests/reader_test_support.h"

namespace shapes::test {
namespace {

using namespace ifc;

class ExtrusionRoundTripTest : public ExtrusionExportTest {
 protected:
  void Polygon(const std::vector<std::vector<P3Vector>>& contours, const std::vector<PolyArc>& arcs = {}) {
    int32_t points = 1;
    for (const auto& c : contours) points += int32_t(c.size());
    ElemRec_NewPolygonMemo(records, 0, points, int32_t(contours.size()) + 1, int32_t(arcs.size()));
    const PlHandle coords = *ElemRec_MemoCoords(records, 0);
    int32_t k = 0;
    SetMemoCoord(coords, k++, 0, 0);
    ElemRec_SetPolyEnd(records, 0, 0, 0);
    for (size_t c = 0; c < contours.size(); ++c) {
      for (const P3Vector& p : contours[c]) SetMemoCoord(coords, k++, p.x, p.y);
      ElemRec_SetPolyEnd(records, 0, int32_t(c) + 1, k - 1);
    }
    for (size_t a = 0; a < arcs.size(); ++a)
      SetMemoArc(*ElemRec_MemoArcs(records, 0), int32_t(a), arcs[a].first, arcs[a].last, arcs[a].angle);
    ASSERT_TRUE(ElemRec_SetPolygonCounts(records, 0, points - 1, int32_t(contours.size()), int32_t(arcs.size())));
  }
  void CutRecords(const std::vector<std::vector<double>>& cuts) {
    ASSERT_TRUE(ElemRec_NewDetail88(records, 0, int32_t(cuts.size())));
    for (size_t k = 0; k < cuts.size(); ++k) {
      double d[8];
      std::copy(cuts[k].begin(), cuts[k].end(), d);
      ASSERT_TRUE(ElemRec_SetDetail88(records, 0, int32_t(k), d));
    }
  }
  // The cut records of entry i, each strip written with its direction's
  // first non-zero component positive (the strip x . d in [lo, hi] is the
  // strip x . -d in [-hi, -lo]), in order.
  std::vector<std::vector<double>> Records(int32_t i) {
    std::vector<std::vector<double>> out;
    for (int32_t k = 0; k < ElemRec_WallDetailCount(records, i); ++k) {
      double d[8];
      EXPECT_TRUE(ElemRec_GetPolygon(records, i, k, d, nullptr));
      if (d[6] < -1e-9 || (std::fabs(d[6]) <= 1e-9 && d[7] < 0)) {
        const double lo = d[4];
        d[4] = -d[5];
        d[5] = -lo;
        d[6] = -d[6];
        d[7] = -d[7];
      }
      out.emplace_back(d, d + 8);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // The polygon memo of entry i: coordinates, contour ends and arcs.
  struct HostPolygon {
    std::vector<double> coords;
    std::vector<int32_t> ends;
    std::vector<double> arcs;
  };
  HostPolygon PolygonOf(int32_t i) {
    HostPolygon p;
    if (const PlHandle c = *ElemRec_MemoCoords(records, i)) {
      const auto* v = static_cast<const double*>(hostapi::HandleAddress(c));
      p.coords.assign(v, v + hostapi::HandleSize(c) / 8);
    }
    if (const PlHandle e = ElemRec_MemoEnds(records, i)) {
      const auto* v = static_cast<const int32_t*>(hostapi::HandleAddress(e));
      p.ends.assign(v, v + hostapi::HandleSize(e) / 4);
    }
    if (const PlHandle a = *ElemRec_MemoArcs(records, i)) {
      const auto* b = static_cast<const uint8_t*>(hostapi::HandleAddress(a));
      for (int32_t k = 0; k < hostapi::HandleSize(a) / 16; ++k) {
        int32_t first, last;
        double angle;
        std::memcpy(&first, b + 16 * k, 4);
        std::memcpy(&last, b + 16 * k + 4, 4);
        std::memcpy(&angle, b + 16 * k + 8, 8);
        p.arcs.insert(p.arcs.end(), {double(first), double(last), angle});
      }
    }
    return p;
  }

  // Entry 0 through an extrusion, a body of its own in a file and back into
  // entry 1, a fresh element of the same type.
  void RoundTrip(bool member) {
    const int32_t type = ElemRec_GetType(records, 0);
    CXExtruded out;
    ASSERT_TRUE(out.FromHostElement(records, 0)) << "type " << type;
    if (type == ElemType_Slab || type == ElemType_Roof) out.SetSeparateOpenings();
    IfcRepresentation_Hnd body;
    LocalTran placement;
    ASSERT_TRUE(ExportBodyWithCuts(out, context, member, &body, &placement, nullptr));
    const IfcBuildingElementProxy_Hnd element = NewProduct(body, placement);
    if (out.HasSeparateOpenings() && !out.openings.Empty()) {
      ASSERT_TRUE(ExportOpeningElements(out, context, IfcElement_Hnd(element.instance)));
    }
    // No project and no owner history: the file does not validate, and need
    // not for what it is read for here.
    const ifc::test::CapturedLog quiet;
    const std::string path = dir + "roundtrip.ifc";
    ASSERT_TRUE(file.Write(Location(path), kLevel21, IfcHeaderName(), IfcHeaderDescription(), false, false));

    // The file is no complete model (no project, no owner history), so it
    // does not validate; what matters is what it holds.
    exchange::FI2File again(nullptr, 0, 0);
    (void)again.Read(Location(path), false);
    IfcProduct_Hnd product;
    for (IfcInstance* i : ifc::test::InstancesInOrder(again))
      if (IsLiveInstance(i) && i->HasEntity(IfcBuildingElementProxy_Hnd::kEntityIndex)) product = IfcProduct_Hnd(i);
    ASSERT_NE(product.instance, nullptr);
    const LocalTran at = LocalTranFromPlacementScaled(product.GetObjectPlacement(), GeomLengthFactor);
    IfcShapeRepresentation_Hnd read;
    ASSERT_TRUE(CXProduct(product).FindBestRepresentation(&read));
    CXExtruded in;
    ASSERT_TRUE(in.ReadRepresentationItem(IfcRepresentation_Hnd(read.instance), at));
    if (out.HasSeparateOpenings()) {
      ASSERT_TRUE(in.ReadOpeningBodies(IfcElement_Hnd(product.instance)));
    }
    Fresh(type, 1);
    ASSERT_TRUE(member ? in.ToHostMember(records, 1) : in.ToHostElement(records, 1)) << "type " << type;
    (void)again.Close();
  }

  static void ExpectNear(const std::vector<double>& a, const std::vector<double>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << what << " " << i;
  }
  void ExpectRecordsNear() {
    const auto a = Records(0), b = Records(1);
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) ExpectNear(a[k], b[k], "cut record");
  }
  void ExpectSamePolygon() {
    const HostPolygon a = PolygonOf(0), b = PolygonOf(1);
    ExpectNear(a.coords, b.coords, "coordinates");
    EXPECT_EQ(a.ends, b.ends);
    ExpectNear(a.arcs, b.arcs, "arcs");
  }
};

TEST_F(ExtrusionRoundTripTest, Columns) {
  for (bool round : {false, true}) {
    Fresh(ElemType_Column, 0);
    ColumnElement& c = Rec(0).host.column;
    c.originX = 2;
    c.originY = 3;
    c.bottomElevation = 0.5;
    c.angle = round ? 0 : 0.7;
    c.field85 = round ? 1 : 0;
    c.field96 = round ? 0.35 : 0.4;
    c.field104 = 0.35;
    c.field112 = 0;
    c.field120 = 2.8;
    // A sloping top without strip, and an unlimited horizontal cut.
    const double n = std::sqrt(0.5);
    CutRecords({{n, 0, n, 2.5 * n, 0, 0, 0, 0}, {0, 0, 1, 2.7, 0, 0, 0, 0}});
    RoundTrip(true);
    const ColumnElement& d = Rec(1).host.column;
    EXPECT_NEAR(d.originX, 2, 1e-9);
    EXPECT_NEAR(d.originY, 3, 1e-9);
    EXPECT_NEAR(d.bottomElevation, 0.5, 1e-9);
    EXPECT_NEAR(std::remainder(d.angle - c.angle, kPi), 0, 1e-9) << "a rectangle turned half round is itself";
    EXPECT_EQ(d.field85, c.field85);
    EXPECT_NEAR(d.field96, c.field96, 1e-9);
    EXPECT_NEAR(d.field104, c.field104, 1e-9);
    EXPECT_NEAR(d.field120, 2.8, 1e-9);
    ExpectRecordsNear();
  }
}

TEST_F(ExtrusionRoundTripTest, BeamsWithTheirOffsetAndEndCuts) {
  Fresh(ElemType_Beam, 0);
  BeamElement& b = Rec(0).host.beam;
  b.beginX = 1;
  b.beginY = 2;
  b.endX = 6;
  b.endY = 4;
  b.elevation = 3;
  b.field136 = 0.1;   // offset
  b.field144 = 0.2;   // width
  b.field152 = 0.5;   // height
  // In the beam's cut frame (x along it, 5.39 long): a vertical cut limited
  // to x in [4, 5] and an unlimited sloping cut.
  const double n = std::sqrt(0.5);
  CutRecords({{1, 0, 0, 4.5, 4, 5, 1, 0}, {n, 0, n, 0.6, 0, 0, 0, 0}});
  RoundTrip(true);
  const BeamElement& c = Rec(1).host.beam;
  EXPECT_NEAR(c.beginX, 1, 1e-9);
  EXPECT_NEAR(c.beginY, 2, 1e-9);
  EXPECT_NEAR(c.endX, 6, 1e-9);
  EXPECT_NEAR(c.endY, 4, 1e-9);
  EXPECT_NEAR(c.elevation, 3, 1e-9);
  EXPECT_NEAR(c.field136, 0.1, 1e-9);
  EXPECT_NEAR(c.field144, 0.2, 1e-9);
  EXPECT_NEAR(c.field152, 0.5, 1e-9);
  ExpectRecordsNear();
}

TEST_F(ExtrusionRoundTripTest, SlabsWithHoles) {
  Fresh(ElemType_Slab, 0);
  Polygon({{{0, 0, 0}, {8, 0, 0}, {8, 5, 0}, {0, 5, 0}, {0, 0, 0}}, {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {1, 1, 0}}},
          {PolyArc(2, 3, 0.5)});
  Rec(0).host.slab.elevation = 3;
  Rec(0).host.slab.thickness = 0.25;
  RoundTrip(false);
  EXPECT_NEAR(Rec(1).host.slab.elevation, 3, 1e-9);
  EXPECT_NEAR(Rec(1).host.slab.thickness, 0.25, 1e-9);
  ExpectSamePolygon();
}

TEST_F(ExtrusionRoundTripTest, ZonesWithHolesAndCuts) {
  Fresh(ElemType_Zone, 0);
  Polygon({{{10, 0, 0}, {14, 0, 0}, {14, 4, 0}, {10, 4, 0}, {10, 0, 0}},
           {{11, 1, 0}, {12, 1, 0}, {12, 2, 0}, {11, 2, 0}, {11, 1, 0}}});
  ZoneElement& z = Rec(0).host.zone;
  z.field376 = 0.2;
  z.field384 = 2.6;
  // A sloped ceiling over the strip x in [1, 3] of the zone's system, and an
  // unlimited one.
  const double n = std::sqrt(0.5);
  CutRecords({{n, 0, n, 2 * n, 1, 3, 1, 0}, {0, 0, 1, 2.4, 0, 0, 0, 0}});
  RoundTrip(false);
  EXPECT_NEAR(Rec(1).host.zone.field376, 0.2, 1e-9);
  EXPECT_NEAR(Rec(1).host.zone.field384, 2.6, 1e-9);
  ExpectSamePolygon();
  ExpectRecordsNear();
}

TEST_F(ExtrusionRoundTripTest, RoofsSweptAlongTheirNormal) {
  Fresh(ElemType_Roof, 0);
  Polygon({{{0, 0, 0}, {6, 0, 0}, {6, 4, 0}, {0, 4, 0}, {0, 0, 0}}, {{2, 1, 0}, {3, 1, 0}, {3, 2, 0}, {2, 2, 0}, {2, 1, 0}}});
  RoofElement& r = Rec(0).host.roof;
  r.kind = 1;
  r.elevation = 3;
  r.thickness = 0.3;
  r.slopeAngle = 0.5;
  r.lineBeginX = 0;
  r.lineBeginY = 0;
  r.lineEndX = 6;
  r.lineEndY = 0;
  r.field216 = 1;
  RoundTrip(false);
  const RoofElement& s = Rec(1).host.roof;
  EXPECT_EQ(s.kind, 1);
  EXPECT_NEAR(s.elevation, 3, 1e-9);
  EXPECT_NEAR(s.thickness, 0.3, 1e-9);
  EXPECT_NEAR(s.slopeAngle, 0.5, 1e-9);
  EXPECT_NEAR(s.lineBeginX, 0, 1e-9);
  EXPECT_NEAR(s.lineBeginY, 0, 1e-9);
  EXPECT_NEAR(std::atan2(s.lineEndY - s.lineBeginY, s.lineEndX - s.lineBeginX), 0, 1e-9) << "the pivot's direction";
  ExpectSamePolygon();
}

}  // namespace
}  // namespace shapes::test
