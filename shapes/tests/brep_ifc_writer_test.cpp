// Host bodies written as IFC items and read back: a box and a prism with
// holes as faceted solids, a sheet as a surface model, a repeated library
// part as a mapped item of the first one's map (Scale 1, or non-uniform),
// and the loop check.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/harness/harness.h"
#include "shapes/tests/shapes_fixture.h"

namespace shapes::test {
namespace {

using namespace ifc;
using planora::Body;

// Puts bodies into host elements, reads them through a loaded element record as the exporters do,
// writes each as a shape representation and compares what is read back with what was written. The
// wall and chair helpers share one single-slot record array, so each read replaces the element
// loaded before it. Geometry is compared through a form that ignores vertex numbering and face
// order, and the choice of item through the representation type. The mapping checks also depend on
// the order of export, since a part can only be mapped onto one already written in the same
// context.
class BrepWriterTest : public ShapesExportTest {
 protected:
  // The array is made by the first helper that needs it, so 0 means the test loaded nothing. It is
  // released before the base fixture is torn down.
  void TearDown() override {
    if (records) ElemRec_FreeArray(&records);
    ShapesExportTest::TearDown();
  }
  // A wall with the body, read as the exporters read it.
  void ReadWall(CXBrep& brep, Body body) {
    const int32_t index = h.project().addElement(planora::DefaultElement(ElemType_Wall)).last();
    // The body must be in place before the record is loaded and read below, since the read takes
    // it from the element.
    h.project().element(ElemType_Wall, index).bodies = {std::move(body)};
    if (!records) records = ElemRec_NewArray(1);
    ElemRec_SetType(records, 0, ElemType_Wall);
    ElemRec_SetIndex(records, 0, index);
    // A failed ASSERT leaves this helper only, so the calling test would go on with a brep that
    // was not read.
    ASSERT_TRUE(ElemRec_Load(records, 0));
    RotationMatrix identity;
    identity.SetIdentity();
    ASSERT_TRUE(brep.ReadPlacedItem(records, 0, identity, false));
  }
  // Every face as the set of its loops, each loop its points from its
  // smallest, so that two readings compare whatever their numbering.
  static std::multiset<std::vector<std::vector<long long>>> Faces(const CXBrepModel& m) {
    // A multiset, so that two coincident faces still count as two.
    std::multiset<std::vector<std::vector<long long>>> out;
    std::vector<std::vector<long long>> face;
    std::vector<long long> loop;
    // Packs a point, rounded to 1e-6, into one number: (2, 1, 3) becomes 2000000 * 1000003² +
    // 1000000 * 1000003 + 3000000. A 64-bit result holds x up to about 9.2, so bodies compared
    // here have to stay within that.
    const auto key = [&](int32_t v) {
      const P3Vector& p = m.points[size_t(v)];
      return std::llround(p.x * 1e6) * 1000003LL * 1000003LL + std::llround(p.y * 1e6) * 1000003LL + std::llround(p.z * 1e6);
    };
    for (int32_t e : m.faces) {
      // Any negative entry closes the pending loop, but only -2 closes the face: 0 1 2 -1 3 4 5 -2
      // is one face of two loops. A shell end after a -2 finds nothing pending and adds nothing.
      if (e >= 0) {
        loop.push_back(key(e));
        continue;
      }
      if (!loop.empty()) {
        // Rotation keeps the direction of travel: (7, 3, 5) becomes (3, 5, 7), while the reversed
        // loop (5, 3, 7) becomes (3, 7, 5). A face that comes back flipped is therefore a
        // difference.
        std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
        face.push_back(loop);
        loop.clear();
      }
      if (e == -2) {
        // The loops of a face stay in their stored order, so holes written in another order would
        // not compare equal.
        out.insert(face);
        face.clear();
      }
    }
    return out;
  }
  std::string Type(const IfcShapeRepresentation_Hnd& r) { return r.GetRepresentationType().Text(); }

  ElemRecArray records = 0;
};

TEST_F(BrepWriterTest, ClosedBodiesAreFacetedSolidsAndReadBackTheSame) {
  // The prism's hole is listed clockwise against the counter-clockwise outline. The volumes are 6
  // for the box and 16 - 1 = 15 for the prism.
  for (Body body : {planora::MakeBox({0, 0, 0}, {2, 1, 3}, 1),
                    planora::MakePrism({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}}, 0, 1, 1)}) {
    CXBrep brep;
    ReadWall(brep, body);
    ASSERT_TRUE(brep.closed);
    IfcShapeRepresentation_Hnd rep;
    ASSERT_TRUE(ExportBodyRepresentation(brep, context, rep, true, "Body"));
    EXPECT_EQ(Type(rep), "Brep");
    CXBrep back(rep);
    ASSERT_TRUE(back.ReadRepresentation());
    EXPECT_EQ(Faces(back), Faces(brep));
    double a = 0, b = 0;
    ASSERT_TRUE(brep.GetVolume(&a));
    ASSERT_TRUE(back.GetVolume(&b));
    // Relative to the size, 1.5e-8 for the prism, and so finer than the 1e-6 to which the points
    // were compared.
    EXPECT_NEAR(a, b, 1e-9 * a);
  }
}

TEST_F(BrepWriterTest, BodiesComeBackFromAWrittenFile) {
  // Each body written as the only item of its representation, in order: the
  // file read again gives the representations in that order.
  const std::vector<Body> bodies = {
      planora::MakeBox({0, 0, 0}, {2, 1, 3}, 1),
      planora::MakePrism({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}}, 0, 1, 1),
      planora::MakeOpenSheet({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2, 1), planora::MakeEdgeSharingCubes(1)};
  // Expected faces and types by position; the breps themselves are gone after each pass, and the
  // file read again is checked against these.
  std::vector<std::multiset<std::vector<std::vector<long long>>>> written;
  std::vector<std::string> types;
  for (const Body& body : bodies) {
    CXBrep brep;
    ReadWall(brep, body);
    IfcShapeRepresentation_Hnd rep;
    ASSERT_TRUE(ExportBodyRepresentation(brep, context, rep, false, "Body"));
    written.push_back(Faces(brep));
    types.push_back(Type(rep));
  }
  EXPECT_EQ(types, (std::vector<std::string>{"Brep", "Brep", "SurfaceModel", "SurfaceModel"}))
      << "the cubes sharing an edge are not closed";
  const ifc::test::CapturedLog quiet;
  const std::string path = dir + "bodies.ifc";
  ASSERT_TRUE(file.Write(Location(path), kLevel21, IfcHeaderName(), IfcHeaderDescription(), false, false));
  exchange::FI2File again(nullptr, 0, 0);
  (void)again.Read(Location(path), false);
  size_t k = 0;
  for (IfcInstance* i : ifc::test::InstancesInOrder(again)) {
    // The file holds many other entities, so only live shape representations advance k.
    if (!IsLiveInstance(i) || !i->HasEntity(IfcShapeRepresentation_Hnd::kEntityIndex)) continue;
    // Stops before written[k] runs past the end if the file gives more representations than were
    // written; the check after the loop catches fewer.
    ASSERT_LT(k, written.size());
    const IfcShapeRepresentation_Hnd rep(i);
    EXPECT_EQ(Type(rep), types[k]) << k;
    CXBrep back(rep);
    ASSERT_TRUE(back.ReadRepresentation()) << k;
    EXPECT_EQ(Faces(back), written[k]) << k;
    ++k;
  }
  EXPECT_EQ(k, written.size());
  (void)again.Close();
}

TEST_F(BrepWriterTest, AnOpenBodyIsASurfaceModelAndRepeatedPartsAreMapped) {
  CXBrep sheet;
  ReadWall(sheet, planora::MakeOpenSheet({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2, 1));
  EXPECT_FALSE(sheet.closed);
  IfcShapeRepresentation_Hnd rep;
  ASSERT_TRUE(ExportBodyRepresentation(sheet, context, rep, true, "Body"));
  EXPECT_EQ(Type(rep), "SurfaceModel");
  CXBrep back(rep);
  ASSERT_TRUE(back.ReadRepresentation());
  EXPECT_EQ(Faces(back), Faces(sheet));

  // Chairs of one part, read as the exporters read them: each records its
  // part, flags and sizes. The second, equal to the first, maps it with
  // Scale 1; one of another width, one of another colour, one mirrored and
  // one with another array cell are written in full, as are two bodies
  // without a part's name.
  planora::LibPart chair = planora::MakeLibPart(4, "Chair");
  planora::AddParam(chair.params, planora::MakeParam("Colour", 12, 0, "red"));
  // The part has to be in the project before chairs are placed from it.
  h.project().addLibPart(chair);
  const auto readChair = [&](CXBrep& brep, double width, const char* colour, bool mirrored, double cell = 9.5) {
    planora::ElementBytes o = planora::DefaultElement(ElemType_Object);
    planora::PutField<int32_t>(o.data(), 208, 1);
    // This width comes back as the x size of the mappable record, checked below with 0.5.
    planora::PutField<double>(o.data(), 104, width);
    planora::StoredMemo memo;
    memo.hasParams = true;
    planora::AddParam(memo.params, planora::MakeParam("Colour", 12, 0, colour));
    // A 2 x 2 array whose last cell the chairs may differ in.
    std::vector<uint8_t> grid(4 * 8, 0);
    // Four doubles of 8 bytes each, so the last cell starts at byte 24. It is 9.5 unless the
    // caller gives another value.
    planora::PutField<double>(grid.data(), 24, cell);
    planora::AddParam(memo.params, planora::MakeArrayParam("Grid", 2, 2, 2), grid);
    const int32_t index = h.project().addElement(o, memo).last();
    planora::Element& e = h.project().element(ElemType_Object, index);
    // Each chair gets the same unit cube whatever its width or colour, so the faces cannot tell
    // them apart. Only the recorded part data can decide whether one is mapped.
    e.bodies = {planora::MakeBox({0, 0, 0}, {1, 1, 1}, 1)};
    if (!records) records = ElemRec_NewArray(1);
    ElemRec_SetType(records, 0, ElemType_Object);
    ElemRec_SetIndex(records, 0, index);
    ASSERT_TRUE(ElemRec_Load(records, 0));
    // Set in the loaded record itself, after the load has filled it and before the read takes its
    // flags.
    if (mirrored) ElemRec_At(records, 0)->host.object.mirrored = 1;
    RotationMatrix identity;
    identity.SetIdentity();
    ASSERT_TRUE(brep.ReadPlacedItem(records, 0, identity, false));
    ASSERT_NE(brep.mappable, nullptr);
  };
  CXBrep a, b, wide, blue, mirrored, otherCell;
  readChair(a, 0.5, "red", false);
  readChair(b, 0.5, "red", false);
  readChair(wide, 0.6, "red", false);
  readChair(blue, 0.5, "blue", false);
  readChair(mirrored, 0.5, "red", true);
  readChair(otherCell, 0.5, "red", false, 7.0);
  ASSERT_TRUE(a.mappable->loaded);
  EXPECT_STREQ(a.mappable->libPartName.GetText(), "Chair");
  EXPECT_EQ(a.mappable->elementType, ElemType_Object);
  EXPECT_NEAR(a.mappable->sizes.x, 0.5, 1e-12);
  IfcShapeRepresentation_Hnd first, second;
  // The order matters: a is written in full first and becomes the source that b, equal to it,
  // refers to.
  ASSERT_TRUE(ExportBodyRepresentation(a, context, first, true, "Body"));
  ASSERT_TRUE(ExportBodyRepresentation(b, context, second, true, "Body"));
  EXPECT_EQ(Type(first), "Brep");
  EXPECT_EQ(Type(second), "MappedRepresentation");
  const IfcMappedItem_Hnd m2(IfcSet<IfcRepresentationItem_Hnd>::ValueOf(second.GetItems().First()));
  // The map must hold the very representation written for a, not a second copy of its faces.
  EXPECT_EQ(m2.GetMappingSource().GetMappedRepresentation().instance, first.instance);
  // Equal sizes need no separate factors per axis, so the plain operator with Scale 1 is expected.
  EXPECT_FALSE(m2.GetMappingTarget().instance->HasEntity(IfcCartesianTransformationOperator3DnonUniform_Hnd::kEntityIndex));
  EXPECT_EQ(IfcCartesianTransformationOperator_Hnd(m2.GetMappingTarget().instance).GetScale().Value(), 1.0);
  // Each of these differs from a in exactly one respect, and that alone must keep it from being
  // mapped.
  for (CXBrep* x : {&wide, &blue, &mirrored, &otherCell}) {
    SCOPED_TRACE(x == &wide ? "wide" : x == &blue ? "blue" : x == &mirrored ? "mirrored" : "another cell");
    IfcShapeRepresentation_Hnd r;
    ASSERT_TRUE(ExportBodyRepresentation(*x, context, r, true, "Body"));
    EXPECT_EQ(Type(r), "Brep");
  }
  CXBrep unnamed1, unnamed2;
  for (CXBrep* x : {&unnamed1, &unnamed2}) {
    ReadWall(*x, planora::MakeBox({0, 0, 0}, {1, 1, 1}, 1));
    // A fresh record has no part name. The two bodies are identical, so the second would show up
    // as mapped if the missing name counted as a match.
    x->mappable = std::make_unique<CXMappableObj>();
    IfcShapeRepresentation_Hnd r;
    ASSERT_TRUE(ExportBodyRepresentation(*x, context, r, true, "Body"));
    EXPECT_EQ(Type(r), "Brep") << "an object without a part's name maps nothing";
  }
  CXBrep none;
  // A brep that was never read has nothing to write: the export fails and logs the reason.
  EXPECT_FALSE(ExportBodyRepresentation(none, context, rep, false, "Body"));
  ASSERT_FALSE(Lines().empty());
  EXPECT_EQ(Lines().back(), "ERROR: No Geom Rep Item");
}

TEST_F(BrepWriterTest, AnElementWithoutAMemoIsNotReadWithItsOpeningsHidden) {
  CXBrep plain;
  // This read only serves to leave a loaded wall in the record array; the wall was added without a
  // memo, unlike the chairs.
  ReadWall(plain, planora::MakeBox({0, 0, 0}, {1, 2, 3}, 1));
  // Cleared after the wall is set up, so that the entries searched below come from the refused
  // read alone.
  h.calls().Clear();
  CXBrep hidden;
  RotationMatrix identity;
  identity.SetIdentity();
  EXPECT_FALSE(hidden.ReadPlacedItemWithoutOpenings(records, 0, identity, false));
  EXPECT_TRUE(hidden.faces.empty());
  for (const planora::CallEntry& e : h.calls().Entries())
    EXPECT_EQ(e.name.find("ElemChange"), std::string::npos) << "nothing stored: " << e.name;
}

TEST(BrepLoops, RepeatsAreRejectedUnlessTheyCloseTheLoop) {
  // CheckPolyLoop edits its argument: 4 5 6 4 loses the closing 4 and passes. In 4 5 4 6 the
  // repeat lies inside the loop, and 4 5 4 without its closing point has only two points left, too
  // few for a face.
  std::vector<int32_t> closing = {4, 5, 6, 4}, inside = {4, 5, 4, 6}, two = {4, 5, 4};
  EXPECT_TRUE(CheckPolyLoop(closing));
  EXPECT_EQ(closing, (std::vector<int32_t>{4, 5, 6}));
  EXPECT_FALSE(CheckPolyLoop(inside));
  EXPECT_FALSE(CheckPolyLoop(two));
}

}  // namespace
}  // namespace shapes::test
