// The boundary-representation holder: copies with their library-part
// record, the read entry points until their readers are wired, and the IFC
// placement of its transform.
#include <gtest/gtest.h>

#include "geometry/tests/geometry_test_support.h"
#include "shapes/tests/shapes_fixture.h"

namespace shapes::test {
namespace {

using namespace ifc;
using geomtest::ExpectVector;

// Exercises CXBrep by setting its fields directly instead of reading a body: what Assign copies,
// what a failed read leaves behind, how the transform becomes an IFC placement, and what the slab
// outline reports. The placement test writes into the export context of the fixture, and the slab
// test reads the debug texts collected by its host.
class BrepTest : public ShapesExportTest {};

TEST_F(BrepTest, ACopyHasItsOwnLibraryPartRecord) {
  CXBrep a;
  ASSERT_TRUE(a.AddPolygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, nullptr));
  // Differs from the default of -1 checked at the end, so a copy that skipped the field would
  // show.
  a.skipShell = 2;
  a.mappable = std::make_unique<CXMappableObj>();
  a.mappable->libPartName.Assign("chair");
  a.mappable->sizes = P3Vector(1, 2, 3);
  CXBrep b;
  b.Assign(a);
  ASSERT_NE(b.mappable, nullptr);
  // Two separate records, so releasing the one in a leaves the one in b intact.
  EXPECT_NE(b.mappable.get(), a.mappable.get());
  EXPECT_STREQ(b.mappable->libPartName.GetText(), "chair");
  ExpectVector(b.mappable->sizes, {1, 2, 3}, 0, "sizes");
  EXPECT_EQ(b.faces, a.faces);
  EXPECT_EQ(b.skipShell, 2);
  a.mappable.reset();
  // Assigning from a brep without a record must also drop the record b already holds.
  b.Assign(a);
  EXPECT_EQ(b.mappable, nullptr) << "none copied from none";
  const CXBrep fresh;
  EXPECT_EQ(fresh.skipShell, -1);
  EXPECT_EQ(fresh.handle.instance, nullptr);
}

TEST_F(BrepTest, TheReadEntryPointsAnswerFalseWithoutARepresentationOrARecord) {
  CXBrep brep;
  // Stale content, planted to show that a failed read still empties the brep.
  brep.points.emplace_back(1, 2, 3);
  brep.loaded = true;
  EXPECT_FALSE(brep.ReadRepresentation());
  EXPECT_TRUE(brep.points.empty());
  EXPECT_FALSE(brep.loaded);
  RotationMatrix m;
  m.SetRotationZ(1, 2, 3, kPi / 2);
  // There is no record here, so the read fails, but the transform is set from the matrix all the
  // same. A quarter turn about Z takes X to (0, 1, 0).
  EXPECT_FALSE(brep.ReadPlacedItem(0, 0, m, false));
  ExpectVector(brep.transform.Translation, {1, 2, 3}, 0, "the transform is taken from the matrix");
  ExpectVector(brep.transform.TransformDirection(GlobalXAxis), {0, 1, 0}, 1e-15, "column 0 is X");
  EXPECT_EQ(brep.mappable, nullptr);
}

TEST_F(BrepTest, ItsPlacementIsWrittenInFileUnitsUnderItsParent) {
  CXBrep brep;
  // Origin, Z axis and X direction: the frame is turned a quarter about Z, so its X axis points
  // along global Y.
  const LocalPlace frame({1, 2, 3}, {0, 0, 1}, {0, 1, 0});
  brep.SetTransform(LocalTran(&frame));
  const IfcLocalPlacement_Hnd parent = CreateIfcLocalPlacement(context.Factory(), IfcObjectPlacement_Hnd(),
                                                               IfcAxis2Placement(context.WorldPlacement()));
  const IfcLocalPlacement_Hnd placement = brep.NewLocalPlacement(context, parent);
  ASSERT_NE(placement.instance, nullptr);
  EXPECT_EQ(placement.GetPlacementRelTo().instance, parent.instance);
  // The placement is stored in file units; the length factor brings it back to metres for the
  // comparison.
  const LocalTran t = LocalTranFromPlacementScaled(placement, GeomLengthFactor);
  ExpectVector(t.Translation, {1, 2, 3}, 1e-12, "back in metres");
  ExpectVector(t.TransformDirection(GlobalXAxis), {0, 1, 0}, 1e-12, "the reference direction");
  const IfcLocalPlacement_Hnd top = brep.NewLocalPlacement(context, IfcObjectPlacement_Hnd());
  EXPECT_EQ(top.GetPlacementRelTo().instance, nullptr) << "no parent";
}

TEST_F(BrepTest, ASlabsOutlineSendsItsPlacementLineToTheHostsDebugChannel) {
  // A box 4 by 3 by 0.3 over shared corners, each face outward.
  CXBrep slab;
  // Points 0 to 3 are the bottom corners and 4 to 7 the top ones, each directly above its partner:
  // 5 lies over 1.
  for (const double z : {0.0, 0.3})
    for (const P3Vector& c : std::vector<P3Vector>{{0, 0, z}, {4, 0, z}, {4, 3, z}, {0, 3, z}}) slab.points.push_back(c);
  // Seen from above, 4 5 6 7 turns counter-clockwise and faces up, while 3 2 1 0 turns clockwise
  // and faces down.
  for (const std::vector<int32_t>& face : std::vector<std::vector<int32_t>>{
           {4, 5, 6, 7}, {3, 2, 1, 0}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}}) {
    // The start is taken before the face is appended: four corners and an end mark each, so the
    // starts are 0, 5, 10, 15, 20 and 25.
    slab.faceStarts.push_back(int32_t(slab.faces.size()));
    slab.faces.insert(slab.faces.end(), face.begin(), face.end());
    slab.faces.push_back(kFaceEnd);
  }
  slab.faces.push_back(kShellEnd);
  // Points just past the shell's end mark: 6 * 5 + 1 = 31.
  slab.shellEnds.push_back(int32_t(slab.faces.size()));
  std::vector<P3Vector> outline;
  std::vector<int32_t> ends;
  std::vector<double> values;
  LocalPlace place;
  double thickness = 0;
  ASSERT_TRUE(slab.GetSlabOutline(outline, ends, values, &place, &thickness));
  EXPECT_NEAR(thickness, 0.3, 1e-12);
  ASSERT_EQ(h.debugTexts().size(), 1u) << "not the standard output";
  // rfind with position 0 matches only at the start, so this tests the prefix and leaves the angle
  // itself open.
  EXPECT_EQ(h.debugTexts()[0].rfind("Angle: ", 0), 0u) << h.debugTexts()[0];
}

}  // namespace
}  // namespace shapes::test
