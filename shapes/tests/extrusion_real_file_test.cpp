// The extruded solids of the real IFC 2x2 file of another program: every
// solid read, the clipped walls' cuts, the opening bodies with the elements
// they void, the beams as extruded library parts read back, the slabs and
// spaces as host slabs and zones; and the project's sample through import,
// export and import again.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "convert/convert.h"
#include "shapes/tests/extrusion_fixture.h"
#include "step/readers/tests/reader_test_support.h"

namespace shapes::test {
namespace {

using namespace ifc;

// Both paths come from build-time macros. Open compares its argument with these constants to pick
// the units, so a test has to pass one of them; with another path the factors stay as they were.
const std::filesystem::path kRevit = std::filesystem::path(PL_SHARED_DIR) / "ifc/2x2/revit2011-testfile.ifc";
const std::filesystem::path kSample = std::filesystem::path(PL_SOURCE_DIR) / "samples/two_storey_building.ifc";

// Shared ground for the tests below: Open reads a file and sets its unit factors, Of lists the
// instances of one entity, and ReadProduct turns a product into a CXExtruded. The order matters,
// because the factors have to be in place before a length or an angle is read from the file.
class ExtrusionRealFileTest : public ExtrusionExportTest {
 protected:
  void SetUp() override {
    ExtrusionExportTest::SetUp();
    h.ferrio().SetDataFolder(dir + "data");
    convert::RegisterLibPartServices(shapes::TheLibPartServices());
    // The collection is a single instance shared by the whole process, so it is emptied before and
    // after each test. Otherwise names left by one test would be seen by the next.
    convert::CXLibNameCollection::Instance().Clear();
  }
  void TearDown() override {
    convert::CXLibNameCollection::Instance().Clear();
    ExtrusionExportTest::TearDown();
  }
  // False means only that the file is absent, which the callers turn into a skip. A read that goes
  // wrong is not reported here; it shows up later in the counts the tests expect.
  bool Open(exchange::FI2File& real, const std::filesystem::path& path) {
    if (!std::filesystem::exists(path)) return false;
    ifc::test::CapturedLog reading;
    // The file has records the toolkit refuses; what it reads is what the
    // import sees.
    (void)real.Read(Location(path.string()), false);
    // The real file is in metres and degrees, the sample in millimetres and
    // radians.
    if (path == kRevit) SetFactors(1, 1 / 0.01745329251994328);
    if (path == kSample) SetFactors(1000, 1);
    return true;
  }
  // The live instances of an entity (subtypes included) in number order.
  static std::vector<IfcInstance*> Of(const IfcFile& file, int32_t entity) {
    std::vector<IfcInstance*> found;
    for (IfcInstance* i : ifc::test::InstancesInOrder(file))
      if (IsLiveInstance(i) && i->HasEntity(entity)) found.push_back(i);
    // Ordering by instance number makes the sequence repeatable. The import and export test also
    // relies on it to match the products it reads back with the ones it wrote.
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->number < b->number; });
    return found;
  }
  // The product's best body read as an extrusion under its placement, with
  // the bodies of its openings when asked.
  bool ReadProduct(IfcInstance* p, CXExtruded* e, bool openings) {
    // Fails when the product has no placement, no usable representation, or a body that is neither
    // an extrusion nor a clipping. On failure the extrusion may be partly filled, so callers drop
    // it.
    const CXProduct product{IfcProduct_Hnd(p)};
    LocalTran placement;
    IfcShapeRepresentation_Hnd body;
    if (!product.GetLocalTran(&placement) || !product.FindBestRepresentation(&body)) return false;
    const int32_t kind = RepresentationKind(body);
    if (kind != kKindExtrusion && kind != kKindClipping) return false;
    if (!e->ReadRepresentationItem(IfcRepresentation_Hnd(body.instance), placement)) return false;
    // The handle is made an IfcElement only when openings are asked for. Spaces are not elements
    // in the IFC schema, so they have to be read with openings false.
    return !openings || e->ReadOpeningBodies(IfcElement_Hnd(p));
  }
};

// Reads each solid on its own, without its product or placement, and sorts it by the entity of its
// swept area. The four expected counts add up to 421 solids.
TEST_F(ExtrusionRealFileTest, EverySolidIsReadByItsProfile) {
  exchange::FI2File real(nullptr, 0, 0);
  if (!Open(real, kRevit)) GTEST_SKIP() << "missing " << kRevit;
  std::map<std::string, int32_t> byProfile;
  for (IfcInstance* s : Of(real, IfcExtrudedAreaSolid_Hnd::kEntityIndex)) {
    const IfcProfileDef_Hnd area = IfcSweptAreaSolid_Hnd(s).GetSweptArea();
    CurveEvaluator profile(kCurveArea, GeomLengthFactor);
    CurveList openings;
    LocalTran position;
    P3Vector axis, direction, ref;
    double depth = 0;
    ASSERT_TRUE(ReadExtrudedAreaSolid(IfcExtrudedAreaSolid_Hnd(s), &profile, &openings, &position, &axis,
                                      &direction, &ref, &depth));
    EXPECT_GT(depth, 0) << "#" << s->number;
    std::string kind;
    // HasEntity also accepts subtypes, and a profile with voids is a subtype of the arbitrary
    // closed profile. The voids branch therefore has to come before the plain one, or its 18
    // solids would be counted as arbitrary.
    if (area.instance->HasEntity(IfcRectangleProfileDef_Hnd::kEntityIndex)) {
      kind = "rectangle";
      EXPECT_TRUE(RectangleProfileFromPoints(profile, nullptr, nullptr, nullptr, nullptr, nullptr)) << s->number;
    } else if (area.instance->HasEntity(IfcCircleProfileDef_Hnd::kEntityIndex)) {
      kind = "circle";
      EXPECT_TRUE(CircleProfileFromPoints(profile, nullptr, nullptr, nullptr, nullptr)) << s->number;
    } else if (area.instance->HasEntity(IfcArbitraryProfileDefWithVoids_Hnd::kEntityIndex)) {
      kind = "with voids";
      // Every inner curve of the profile has to arrive as one opening curve, so a dropped or split
      // void breaks the equality.
      EXPECT_EQ(uint32_t(openings.Count()), IfcArbitraryProfileDefWithVoids_Hnd(area.instance).GetInnerCurves().Count());
    } else if (area.instance->HasEntity(IfcArbitraryClosedProfileDef_Hnd::kEntityIndex)) {
      kind = "arbitrary";
      EXPECT_EQ(openings.Count(), 0);
    }
    // Outlines given by explicit curves have no recogniser to check them, so their closure is
    // tested instead. The first point is repeated at the end, which makes four points the least
    // possible: a triangle's three corners and the repeat.
    if (kind != "rectangle" && kind != "circle") {
      ASSERT_GE(profile.points.size(), 4u) << s->number;
      EXPECT_TRUE(P3Vector::Length(P3Vector::Subtract(profile.points.front(), profile.points.back())) < 1e-9)
          << "closed #" << s->number;
    }
    ++byProfile[kind];
  }
  EXPECT_EQ(byProfile["rectangle"], 293);
  EXPECT_EQ(byProfile["circle"], 8);
  EXPECT_EQ(byProfile["arbitrary"], 102);
  EXPECT_EQ(byProfile["with voids"], 18);
  // A solid whose area matches none of the branches would be counted under a fifth key, so this
  // catches profile kinds the test does not name.
  EXPECT_EQ(byProfile.size(), 4u);
}

// Counts the cuts in two ways: as half spaces collected straight from the IFC clipping results,
// and as cut records produced by ReadProduct. Both have to come to the same total.
TEST_F(ExtrusionRealFileTest, TheClippedWallsAndTheirCuts) {
  exchange::FI2File real(nullptr, 0, 0);
  if (!Open(real, kRevit)) GTEST_SKIP() << "missing " << kRevit;
  std::vector<size_t> chains;
  int32_t cuts = 0, polygons = 0;
  for (IfcInstance* p : Of(real, IfcProduct_Hnd::kEntityIndex)) {
    IfcShapeRepresentation_Hnd body;
    if (!CXProduct(IfcProduct_Hnd(p)).FindBestRepresentation(&body) || RepresentationKind(body) != kKindClipping)
      continue;
    ASSERT_TRUE(p->HasEntity(IfcWall_Hnd::kEntityIndex)) << "#" << p->number;
    const IfcSet<IfcRepresentationItem_Hnd> items = body.GetItems();
    std::vector<IfcHalfSpaceSolid_Hnd> halfSpaces;
    for (const IfcAggrNode* n = items.First(); n; n = items.Next(n))
      (void)CollectHalfSpaces(IfcBooleanClippingResult_Hnd(IfcSet<IfcRepresentationItem_Hnd>::ValueOf(n)),
                              &halfSpaces);
    // One entry per wall. The sorted list 1, 2, 2, 2 sums to 7, the number of cuts expected from
    // the extrusions.
    chains.push_back(halfSpaces.size());
    for (const IfcHalfSpaceSolid_Hnd& half : halfSpaces) {
      EXPECT_TRUE(half.instance->HasEntity(IfcPolygonalBoundedHalfSpace_Hnd::kEntityIndex));
      EXPECT_EQ(half.GetAgreementFlag().Value(), IfcBool::kTrue);
    }
    CXExtruded e;
    ASSERT_TRUE(ReadProduct(p, &e, false));
    cuts += e.cuts.used;
    for (const CutParams& c : e.cuts.items) {
      EXPECT_TRUE(c.HasPlane());
      // A cut counts as bounded when its polygon kept at least four points. With 7 polygons for 7
      // cuts, no half space has lost its boundary.
      polygons += c.polygon.points.size() >= 4 ? 1 : 0;
    }
  }
  std::sort(chains.begin(), chains.end());
  EXPECT_EQ(chains, (std::vector<size_t>{1, 2, 2, 2}));
  EXPECT_EQ(cuts, 7);
  EXPECT_EQ(polygons, 7);
  // The streamed front() is evaluated only when the expectation fails, that is when there is at
  // least one line, so it is not called on an empty list.
  EXPECT_TRUE(Lines().empty()) << Lines().front();
}

TEST_F(ExtrusionRealFileTest, OpeningBodiesAreReadWithTheElementsTheyVoid) {
  exchange::FI2File real(nullptr, 0, 0);
  if (!Open(real, kRevit)) GTEST_SKIP() << "missing " << kRevit;
  int32_t bodies = 0, elements = 0;
  std::map<std::string, int32_t> shapes;
  for (IfcInstance* p : Of(real, IfcElement_Hnd::kEntityIndex)) {
    const IfcSet<IfcRelVoidsElement_Hnd> voids = GetElementOpenings(IfcElement_Hnd(p));
    if (voids.Count() == 0) continue;
    ++elements;
    CXExtruded e;
    ASSERT_TRUE(e.ReadOpeningBodies(IfcElement_Hnd(p))) << "#" << p->number;
    // One opening body is expected for each voiding relation, so an opening that is skipped or
    // read twice fails at its own element and not just in the total.
    ASSERT_EQ(uint32_t(e.openings.Count()), voids.Count()) << "#" << p->number;
    bodies += e.openings.Count();
    // The profile recogniser serves as a yes or no test here: its outputs are all null and only
    // the result is used. The 48 rectangles and 2 others make up the 50 bodies.
    for (const CurveEvaluator& o : e.openings)
      ++shapes[RectangleProfileFromPoints(o, nullptr, nullptr, nullptr, nullptr, nullptr) ? "rectangle" : "other"];
  }
  EXPECT_EQ(bodies, 50);
  EXPECT_GT(elements, 0);
  EXPECT_EQ(shapes["rectangle"], 48);
  EXPECT_EQ(shapes["other"], 2);
}

// Each beam is written as library part scripts into entry 0, placed there, and read back from that
// entry. The two outlines are then compared in world coordinates.
TEST_F(ExtrusionRealFileTest, BeamsBecomeExtrudedPartsThatReadBackEqual) {
  exchange::FI2File real(nullptr, 0, 0);
  if (!Open(real, kRevit)) GTEST_SKIP() << "missing " << kRevit;
  int32_t beams = 0;
  std::map<std::string, int32_t> descriptors;
  for (IfcInstance* p : Of(real, IfcBeam_Hnd::kEntityIndex)) {
    CXExtruded e;
    ASSERT_TRUE(ReadProduct(p, &e, false)) << "#" << p->number;
    ++beams;
    EXPECT_EQ(e.profile.points.size(), 17u) << "#" << p->number;
    EXPECT_EQ(e.profile.arcs.size(), 4u) << "#" << p->number;
    Fresh(ElemType_Object);
    ASSERT_TRUE(WriteExtrudedLibraryPartScripts(e, records, 0, "IFCBEAM_STANDARD", "BE", nullptr));
    // The extra zeroed byte keeps the text terminated even when the section fills all
    // kIfcsSectionBytes.
    char descriptor[kIfcsSectionBytes + 1] = {};
    ASSERT_GT(ElemRec_ReadLibPartIfcSection(records, 0, ElemType_Object, descriptor, kIfcsSectionBytes), 0);
    ++descriptors[descriptor];
    double rz = 0, ry = 0, rx = 0;
    SystemRotations(e.placement.TransformDirection(GlobalXAxis), e.placement.TransformDirection(GlobalZAxis), &rz,
                    &ry, &rx);
    // The position is stored in the element itself, so it has to be set before the part is read
    // back; otherwise the composed transform would put the outline elsewhere. Of the three
    // rotations only rz is stored.
    ObjectElement& o = ElemRec_At(records, 0)->host.object;
    o.originX = e.placement.Translation.x;
    o.originY = e.placement.Translation.y;
    o.elevation = e.placement.Translation.z;
    o.angle = rz;
    CXExtruded back;
    ASSERT_TRUE(ReadExtrudedFromLibraryPart(back, records, 0)) << "#" << p->number;
    CurveEvaluator world(back.profile);
    (void)PointList::Transform(world, back.ComposedTransform());
    // The sizes are asserted first because the loop indexes both lists. Points are compared by
    // index, so the starting point and the direction of the outline have to survive as well as the
    // shape.
    ASSERT_EQ(world.points.size(), e.profile.points.size());
    for (size_t i = 0; i < world.points.size(); ++i)
      EXPECT_LT(P3Vector::Length(P3Vector::Subtract(world.points[i], e.profile.points[i])), 2e-5) << i;
    EXPECT_TRUE(world.arcs.size() == e.profile.arcs.size());
    EXPECT_NEAR(back.depth, e.depth, 1e-6);
  }
  EXPECT_EQ(beams, 8);
  for (const auto& [text, count] : descriptors) RecordProperty(text, count);
  EXPECT_EQ(descriptors["IFCBEAM_STANDARD\nSHAPE_EXTRUDED\nPROFILE_ARBITRARY"], 8) << descriptors.begin()->first;
}

TEST_F(ExtrusionRealFileTest, SlabsAndSpacesBecomeHostSlabsAndZones) {
  exchange::FI2File real(nullptr, 0, 0);
  if (!Open(real, kRevit)) GTEST_SKIP() << "missing " << kRevit;
  int32_t slabs = 0, slabsMade = 0, spaces = 0, zones = 0;
  for (IfcInstance* p : Of(real, IfcSlab_Hnd::kEntityIndex)) {
    ++slabs;
    CXExtruded e;
    // A slab that cannot be read is skipped without a failure here; it shows as slabsMade falling
    // short of slabs.
    if (!ReadProduct(p, &e, true)) continue;
    Fresh(ElemType_Slab);
    slabsMade += e.ToHostElement(records, 0) ? 1 : 0;
  }
  for (IfcInstance* p : Of(real, IfcSpace_Hnd::kEntityIndex)) {
    ++spaces;
    CXExtruded e;
    if (!ReadProduct(p, &e, false)) continue;
    Fresh(ElemType_Zone);
    zones += e.ToHostElement(records, 0) ? 1 : 0;
  }
  EXPECT_EQ(slabs, 21);
  EXPECT_EQ(slabsMade, 21);
  EXPECT_EQ(spaces, 21);
  // Two of the 21 spaces give no zone. The count does not tell whether ReadProduct or
  // ToHostElement turned them down.
  EXPECT_EQ(zones, 19);
}

// The sample's slabs and spaces imported as host slabs and zones, exported
// from those into a file of their own and imported from it again: levels,
// thicknesses and heights as they were.
TEST_F(ExtrusionRealFileTest, TheSamplesSlabsAndZonesThroughImportExportImport) {
  exchange::FI2File sample(nullptr, 0, 0);
  if (!Open(sample, kSample)) GTEST_SKIP() << "missing " << kSample;
  struct Fields {
    int32_t type;
    double level, size;
  };
  const auto fields = [&](int32_t type) -> Fields {
    // Entry 0 is used again for every product, so its values have to be copied out before the next
    // Fresh.
    const HostElement& e = ElemRec_At(records, 0)->host;
    if (type == ElemType_Slab) return {type, e.slab.elevation, e.slab.thickness};
    return {type, e.zone.field376, e.zone.field384};
  };
  std::vector<Fields> imported, again;
  std::vector<int32_t> types;
  for (IfcInstance* p : Of(sample, IfcProduct_Hnd::kEntityIndex)) {
    const int32_t type = p->HasEntity(IfcSlab_Hnd::kEntityIndex)    ? ElemType_Slab
                         : p->HasEntity(IfcSpace_Hnd::kEntityIndex) ? ElemType_Zone
                                                                    : 0;
    if (!type) continue;
    CXExtruded in;
    ASSERT_TRUE(ReadProduct(p, &in, type == ElemType_Slab)) << "#" << p->number;
    Fresh(type);
    ASSERT_TRUE(in.ToHostElement(records, 0)) << "#" << p->number;
    imported.push_back(fields(type));
    types.push_back(type);
    // Exported as the slab and zone exporters would: the body of the host
    // element under its placement.
    CXExtruded out;
    // The export starts from the host record and not from the extrusion just read, so anything the
    // record fails to hold is lost here and shows in the comparison.
    ASSERT_TRUE(out.FromHostElement(records, 0));
    IfcRepresentation_Hnd body;
    LocalTran placement;
    ASSERT_TRUE(ExportBodyWithCuts(out, context, false, &body, &placement, nullptr));
    (void)NewProduct(body, placement);
  }
  ASSERT_EQ(types.size(), 5u) << "three slabs and two spaces";
  // No project and no owner history: the file does not validate, and need
  // not for what it is read for here.
  const ifc::test::CapturedLog quiet;
  const std::string path = dir + "sample_again.ifc";
  ASSERT_TRUE(file.Write(Location(path), kLevel21, IfcHeaderName(), IfcHeaderDescription(), false, false));
  exchange::FI2File written(nullptr, 0, 0);
  (void)written.Read(Location(path), false);
  size_t k = 0;
  // The products come back as proxies, with nothing to tell slab from space. The k-th proxy in
  // number order is therefore given the k-th remembered type, which works because they were
  // created in import order.
  for (IfcInstance* p : Of(written, IfcBuildingElementProxy_Hnd::kEntityIndex)) {
    ASSERT_LT(k, types.size());
    CXExtruded in;
    // Openings are not asked for, since no separate opening elements were exported with these
    // bodies.
    ASSERT_TRUE(ReadProduct(p, &in, false));
    Fresh(types[k]);
    ASSERT_TRUE(in.ToHostElement(records, 0));
    again.push_back(fields(types[k]));
    ++k;
  }
  // The assertion inside the loop catches too many proxies; this one catches too few, and keeps
  // the indexing below in range.
  ASSERT_EQ(again.size(), imported.size());
  for (size_t i = 0; i < again.size(); ++i) {
    EXPECT_NEAR(again[i].level, imported[i].level, 1e-12) << i;
    EXPECT_NEAR(again[i].size, imported[i].size, 1e-12) << i;
  }
}

}  // namespace
}  // namespace shapes::test
