// Library parts made from shape representations: the transformation matrix
// of the part's parameters, the parts of faceted solids, mapped items and
// geometric sets, and the import's registry through which products sharing
// one mapped source share one part.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "geometry/tests/geometry_test_support.h"
#include "platform/harness/test_files.h"
#include "shapes/tests/lib_part_fixture.h"
#include "shapes/tests/shapes_fixture.h"
#include "tools/samplegen/sample_building.h"

namespace shapes::test {
namespace {

using namespace ifc;
using geomtest::ExpectVector;

TEST(TranMat, AxesAreMadeOrthonormalKeepingTheThird) {
  CXTranMat m;
  ASSERT_TRUE(m.SetAxes({1, 0, 0}, {0, 1, 0}, {0.6, 0, 0.8}));
  P3Vector c0, c1, c2;
  m.GetColumns(&c0, &c1, &c2, nullptr);
  ExpectVector(c0, {0.8, 0, -0.6}, 1e-12, "first column");
  ExpectVector(c1, {0, 1, 0}, 1e-12, "second column");
  ExpectVector(c2, {0.6, 0, 0.8}, 1e-12, "third column");
  EXPECT_NEAR(m.Determinant3(), 1.0, 1e-12);
  // Degenerate axes leave the matrix as it was.
  CXTranMat same;
  EXPECT_FALSE(same.SetAxes({1, 0, 0}, {0, 0.000001, 0}, {0, 0, 1}));
  EXPECT_FALSE(same.SetAxes({0, 0, 1}, {0, 1, 0}, {0, 0, 2})) << "parallel to the third";
  same.GetColumns(&c0, nullptr, nullptr, nullptr);
  ExpectVector(c0, {1, 0, 0}, 0, "unchanged");
  // Products: translation then scale, as points are columns.
  CXTranMat t, s;
  t.SetTranslation({1, 2, 3});
  s.ScaleColumns({2, 3, 4});
  t.Multiply(s);
  P3Vector d0, d1, d2, d3;
  t.GetColumns(&d0, &d1, &d2, &d3);
  ExpectVector(d0, {2, 0, 0}, 0, "");
  ExpectVector(d2, {0, 0, 4}, 0, "");
  ExpectVector(d3, {1, 2, 3}, 0, "the translation stays in the last column");
  EXPECT_DOUBLE_EQ(t.Determinant3(), 24.0);
}

LocalTran Frame(const P3Vector& origin, const P3Vector& axis, const P3Vector& ref) {
  const LocalPlace place(origin, axis, ref);
  return LocalTran(&place);
}

TEST(TranRelativeToUpright, AnUprightProductHasNoTiltATiltedOneKeepsIt) {
  LocalTran r;
  ASSERT_TRUE(TranRelativeToUpright(Frame({5, 6, 7}, {0, 0, 1}, {0, 1, 0}), &r));
  ExpectVector(r.TransformPoint({1, 2, 3}), {1, 2, 3}, 1e-12, "identity for an upright product");
  ASSERT_TRUE(TranRelativeToUpright(Frame({5, 6, 7}, {0, -1, 0}, {1, 0, 0}), &r));
  ExpectVector(r.TransformDirection(GlobalZAxis), {0, -1, 0}, 1e-12, "Z");
  ExpectVector(r.TransformDirection(GlobalYAxis), {0, 0, 1}, 1e-12, "Y");
  ExpectVector(r.TransformPoint(GlobalOrigin), GlobalOrigin, 1e-12, "a pure rotation");
  EXPECT_FALSE(TranRelativeToUpright(LocalTran(), nullptr));
}

// #1042 a 2 x 3 x 4 m box; #2042 a 1 m cube, mapped by #2050 through the
// map #2043 with a quarter turn about Z, the origin (1, 0, 0) m and Scale 2,
// and by #2052 unchanged; #3042 another cube, mapped by #3051; #4002 a
// geometric set of one polyline; #5001 a bounding box; #6005 the 2 x 3 x 4 m
// box as an extruded solid, #6007 clipped.
const std::string kFile = std::string(
                              "#1=IFCCARTESIANPOINT((0.,0.,0.));\n"
                              "#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
                              "#3=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#2,$);\n"
                              "#4=IFCDIRECTION((0.,1.,0.));\n"
                              "#5=IFCDIRECTION((-1.,0.,0.));\n"
                              "#6=IFCDIRECTION((0.,0.,1.));\n"
                              "#7=IFCCARTESIANPOINT((1000.,0.,0.));\n") +
                          BoxBrep(1000, 2000, 3000, 4000) + BoxBrep(2000, 1000, 1000, 1000) +
                          BoxBrep(3000, 1000, 1000, 1000) +
                          "#2043=IFCREPRESENTATIONMAP(#2,#2042);\n"
                          "#2044=IFCCARTESIANTRANSFORMATIONOPERATOR3D(#4,#5,#7,2.,#6);\n"
                          "#2045=IFCMAPPEDITEM(#2043,#2044);\n"
                          "#2050=IFCSHAPEREPRESENTATION(#3,'Body','MappedRepresentation',(#2045));\n"
                          "#2046=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,$,$);\n"
                          "#2047=IFCMAPPEDITEM(#2043,#2046);\n"
                          "#2052=IFCSHAPEREPRESENTATION(#3,'Body','MappedRepresentation',(#2047));\n"
                          "#3043=IFCREPRESENTATIONMAP(#2,#3042);\n"
                          "#3044=IFCMAPPEDITEM(#3043,#2046);\n"
                          "#3051=IFCSHAPEREPRESENTATION(#3,'Body','MappedRepresentation',(#3044));\n"
                          "#4000=IFCPOLYLINE((#1,#7));\n"
                          "#4001=IFCGEOMETRICSET((#4000));\n"
                          "#4002=IFCSHAPEREPRESENTATION(#3,'Body','GeometricSet',(#4001));\n"
                          "#5000=IFCBOUNDINGBOX(#1,1.,1.,1.);\n"
                          "#5001=IFCSHAPEREPRESENTATION(#3,'Box','BoundingBox',(#5000));\n"
                          "#6001=IFCCARTESIANPOINT((1000.,1500.));\n"
                          "#6002=IFCAXIS2PLACEMENT2D(#6001,$);\n"
                          "#6003=IFCRECTANGLEPROFILEDEF(.AREA.,$,#6002,2000.,3000.);\n"
                          "#6004=IFCEXTRUDEDAREASOLID(#6003,#2,#6,4000.);\n"
                          "#6005=IFCSHAPEREPRESENTATION(#3,'Body','SweptSolid',(#6004));\n"
                          "#6006=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#6004,#6004);\n"
                          "#6007=IFCSHAPEREPRESENTATION(#3,'Body','Clipping',(#6006));\n";

class ShapeLibraryPartTest : public ShapesTest {
 protected:
  void SetUp() override {
    ShapesTest::SetUp();
    convert::RegisterLibPartServices(TheLibPartServices());
    convert::CXLibNameCollection::Instance().Clear();
    records = ElemRec_NewArray(4);
    ASSERT_NE(records, 0u);
    Read(kFile);
  }
  void TearDown() override {
    for (int32_t i = 0; i < 4; ++i) ElemRec_FreeMemo(records, i);
    ElemRec_FreeArray(&records);
    convert::CXLibNameCollection::Instance().Clear();
    ShapesTest::TearDown();
  }
  void Object(int32_t i) {
    ElemRec_FreeMemo(records, i);
    ElemRec_Clear(records, i);
    ASSERT_TRUE(ElemRec_LoadDefaults(records, i, ElemType_Object, false));
  }
  double Value(const char* name, int32_t i = 0) { return ParamValue(records, i, name); }
  // A, B and the height as the element keeps them.
  P3Vector Sizes(int32_t i = 0) {
    P3Vector s(-1, -1, -1);
    EXPECT_TRUE(ElemRec_GetSizes(records, i, &s.x, &s.y, &s.z));
    return s;
  }
  // T11 ... T34 of entry i, row by row.
  std::vector<double> Matrix(int32_t i = 0) {
    std::vector<double> out;
    for (const char* n : {"T11", "T12", "T13", "T14", "T21", "T22", "T23", "T24", "T31", "T32", "T33", "T34"})
      out.push_back(Value(n, i));
    return out;
  }
  static void ExpectMatrix(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << what << " entry " << k;
  }
  CXShapeRep Rep(uint32_t n) { return CXShapeRep(Handle<IfcRepresentation_Hnd>(n)); }

  ElemRecArray records = 0;
  exchange::ImportContext context;
};

TEST_F(ShapeLibraryPartTest, EachBodyKindCarriesItsSizeTiltAndMapInTheMatrix) {
  struct Case {
    const char* what;
    uint32_t representation;
    LocalTran transform;
    P3Vector size;
    std::vector<double> matrix;
  };
  const Case cases[] = {
      {"an upright faceted solid: its size", 1042, LocalTran(), {2, 3, 4}, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0}},
      {"a unit cube tilted a quarter turn about X", 3042, Frame({4, 0, 0}, {0, -1, 0}, {1, 0, 0}), {1, 1, 1},
       {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0}},
      // M p = o + A(2p - o): the origin goes to (1, -1, 0). The operator's
      // origin is in the file's millimetres; the parameters are in metres.
      {"a map turned a quarter about Z, at (1, 0, 0), Scale 2", 2050, LocalTran(), {1, 1, 1},
       {0, -2, 0, 1, 2, 0, 0, -1, 0, 0, 2, 0}},
      {"an extruded solid: the prism it sweeps", 6005, LocalTran(), {2, 3, 4}, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0}}};
  int32_t i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object(i);
    CXShapeRep rep = Rep(c.representation);
    P3Vector scale;
    ASSERT_TRUE(rep.WriteLibraryPart(records, i, "IFCFURNISHINGELEMENT", "FU", c.transform, &scale, nullptr));
    ExpectVector(scale, c.size, 1e-9, "the body size");
    ExpectMatrix(Matrix(i), c.matrix, c.what);
    ExpectVector(Sizes(i), {1, 1, 1}, 1e-12, "A, B and ZZYZX");
    EXPECT_TRUE(rep.Reusable);
    ++i;
  }
}

TEST_F(ShapeLibraryPartTest, ProductsOfOneMappedSourceShareOnePart) {
  Object(0);
  CXShapeRep first = Rep(2050);
  ASSERT_TRUE(first.CreateProductLibraryPart(records, 0, "IFCFURNISHINGELEMENT", "FU", LocalTran(), context, nullptr));
  const int32_t part = ElemRec_GetLibIndex(records, 0);
  ASSERT_GT(part, 0);
  const CXMappableRegistry* registry = context.mappables.As<CXMappableRegistry>();
  ASSERT_NE(registry, nullptr);
  ASSERT_EQ(registry->Count(), 1);
  EXPECT_EQ(registry->Entry(0)->shape.instance->number, 2042u) << "registered under the map's source";

  // The same source without a turn or scale: the registered part, its
  // body size with the new map's frame.
  Object(1);
  CXShapeRep second = Rep(2052);
  ASSERT_TRUE(second.CreateHostObject(registry, records, 1, nullptr, nullptr, LocalTran()));
  EXPECT_EQ(ElemRec_GetLibIndex(records, 1), part);
  ExpectMatrix(Matrix(1), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, "the second's own frame");
  ExpectVector(Sizes(1), {1, 1, 1}, 1e-12, "A, B and ZZYZX");
  const int32_t parts = h.project().model().library.Count();

  // Another source has no part to take; registering twice adds nothing.
  Object(2);
  EXPECT_FALSE(Rep(3051).CreateHostObject(registry, records, 2, nullptr, nullptr, LocalTran()));
  EXPECT_FALSE(Rep(2052).CreateHostObject(nullptr, records, 2, nullptr, nullptr, LocalTran())) << "no registry";
  EXPECT_FALSE(second.RegisterLibraryPart(context, ElemType_Object, part, {1, 1, 1}));
  EXPECT_EQ(registry->Count(), 1);
  EXPECT_EQ(h.project().model().library.Count(), parts);

  // A faceted solid registers under its own representation.
  Object(2);
  CXShapeRep solid = Rep(1042);
  ASSERT_TRUE(solid.CreateProductLibraryPart(records, 2, "IFCFURNISHINGELEMENT", "FU", LocalTran(), context, nullptr));
  ASSERT_EQ(registry->Count(), 2);
  EXPECT_EQ(registry->Entry(1)->shape.instance->number, 1042u);
  P3Vector size;
  int32_t type = 0, index = 0;
  ASSERT_TRUE(solid.FindRegisteredLibraryPart(registry, &type, &index, &size));
  ExpectVector(size, {2, 3, 4}, 1e-9, "the body size is the entry's scale");
  EXPECT_EQ(type, ElemType_Object);
}

TEST_F(ShapeLibraryPartTest, GeometricSetsAreLinePartsNeverSharedBoxesAndRefusedPartsNone) {
  Object(0);
  CXShapeRep lines = Rep(4002);
  ASSERT_TRUE(lines.CreateProductLibraryPart(records, 0, "IFCANNOTATION", "AN", LocalTran(), context, nullptr));
  EXPECT_FALSE(lines.Reusable);
  EXPECT_FALSE(context.mappables) << "never registered";
  EXPECT_EQ(Value("T11"), -999.0) << "no transformation parameters";
  ExpectVector(Sizes(), {1, 1, 1}, 1e-12, "A, B and ZZYZX");
  Object(1);
  EXPECT_FALSE(Rep(5001).CreateProductLibraryPart(records, 1, "IFCANNOTATION", "AN", LocalTran(), context, nullptr));
  // Clippings are not cut here: no body is made of them.
  EXPECT_FALSE(Rep(6007).CreateProductLibraryPart(records, 1, "IFCANNOTATION", "AN", LocalTran(), context, nullptr));
  // A part the creator refuses (a zone's) is neither placed nor shared.
  ElemRec_Clear(records, 1);
  ASSERT_TRUE(ElemRec_LoadDefaults(records, 1, ElemType_Zone, false));
  EXPECT_FALSE(Rep(1042).CreateProductLibraryPart(records, 1, "IFCSPACE", "SP", LocalTran(), context, nullptr));
  EXPECT_FALSE(context.mappables);
  // An element type without library parts.
  ElemRec_Clear(records, 1);
  ASSERT_TRUE(ElemRec_LoadDefaults(records, 1, ElemType_Beam, false));
  EXPECT_FALSE(Rep(1042).CreateProductLibraryPart(records, 1, "IFCBEAM", "BE", LocalTran(), context, nullptr));
}

TEST_F(ShapeLibraryPartTest, ASingularMatrixIsReportedAndNotWritten) {
  Object(0);
  ASSERT_TRUE(Rep(1042).WriteLibraryPart(records, 0, "IFCFURNISHINGELEMENT", "FU", LocalTran(), nullptr, nullptr));
  const std::vector<double> before = Matrix();
  EXPECT_FALSE(WriteTransformParameters(records, 0, LocalTran(), GlobalOrigin, GlobalXAxis, GlobalYAxis, GlobalZAxis,
                                        {0.00001, 0.00001, 0.00001}));
  EXPECT_TRUE(HasLine("Error: Transform determinans:1e-15"));
  ExpectMatrix(Matrix(), before, "kept");
}

}  // namespace
}  // namespace shapes::test

namespace shapes::test {
namespace {

class DiskFile : public IfcFile {
 public:
  DiskFile() : IfcFile(nullptr, 0, 0) {}
};

// The real file's furnishing elements whose body maps a surface model: the
// first product of each source makes the part, every later one takes it.
TEST_F(ShapeLibraryPartTest, TheRealFilesFurnitureSharesOnePartPerMappedSource) {
  const std::filesystem::path path = std::filesystem::path(PL_SHARED_DIR) / "ifc/2x2/revit2011-testfile.ifc";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is absent";
  DiskFile file;
  {
    ifc::test::CapturedLog reading;
    (void)file.ReadFile(path.string().c_str(), false);
  }
  int32_t furniture = 0, mapping = 0, made = 0, reused = 0;
  std::set<uint32_t> sources;
  std::set<int32_t> parts;
  for (IfcInstance* i : ifc::test::InstancesInOrder(file)) {
    if (!IsLiveInstance(i) || !i->HasEntity(IfcFurnishingElement_Hnd::kEntityIndex)) continue;
    ++furniture;
    const IfcProduct_Hnd product(i);
    IfcShapeRepresentation_Hnd best;
    if (!FindBestShapeRepresentation(product.GetRepresentation(), &best)) continue;
    const IfcRepresentation_Hnd source = MappedSourceRepresentation(best);
    if (source.instance == best.instance || !CXShapeRep(source).HasSurfaceModel()) continue;
    ++mapping;
    sources.insert(source.instance->number);
    LocalTran transform;
    (void)CXProduct(product).GetLocalTran(&transform);
    Object(0);
    CXShapeRep rep(best);
    if (rep.CreateHostObject(context.mappables.As<CXMappableRegistry>(), records, 0, nullptr, nullptr, transform)) {
      ++reused;
    } else {
      Object(0);
      ASSERT_TRUE(rep.CreateProductLibraryPart(records, 0, "IFCFURNISHINGELEMENT", "FU", transform, context, nullptr))
          << "#" << i->number;
      ++made;
    }
    parts.insert(ElemRec_GetLibIndex(records, 0));
  }
  EXPECT_EQ(furniture, 61);
  EXPECT_EQ(mapping, 45);
  EXPECT_EQ(sources.size(), 19u);
  EXPECT_EQ(made, 19);
  EXPECT_EQ(reused, 26);
  // Sources that differ only in size (the same cabinet at other widths)
  // write the same scripts once scaled into the part's unit box: the name
  // collection gives the part made first.
  EXPECT_EQ(parts.size(), 12u);
  EXPECT_EQ(h.project().model().library.Count(), 12);
}

// A generated site of 10^4 points on 100 level lines becomes one placed
// mesh whose level lines are the file's.
TEST_F(ShapeLibraryPartTest, AGeneratedSiteOfTenThousandPointsIsOneMesh) {
  const std::filesystem::path folder = pltest::TestFolder("site_mesh_", true);
  const std::filesystem::path path = folder / "site.ifc";
  {
    std::ofstream out(path, std::ios::binary);
    out << samplegen::SiteOfPoints(10000);
  }
  DiskFile file;
  {
    ifc::test::CapturedLog reading;
    // No owner history: the file does not validate, and need not for this.
    (void)file.ReadFile(path.string().c_str(), false);
  }
  IfcSite_Hnd site;
  for (IfcInstance* i : ifc::test::InstancesInOrder(file))
    if (IsLiveInstance(i) && i->HasEntity(IfcSite_Hnd::kEntityIndex)) site = IfcSite_Hnd(i);
  ASSERT_NE(site.instance, nullptr);
  const CXProduct product(site);
  IfcShapeRepresentation_Hnd terrain;
  ASSERT_TRUE(product.FindBestRepresentation(&terrain));
  ElemRecArray meshes = ElemRec_NewArray(1);
  int32_t count = 0;
  ASSERT_TRUE(CXShapeRep(terrain).CreateMeshesFromGeometricSets(product, &meshes, &count));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ElemRec_GetType(meshes, 0), ElemType_Mesh);
  int32_t levelPoints = 0;
  while (ElemRec_MemoList9Entry(meshes, 0, levelPoints)) ++levelPoints;
  EXPECT_EQ(levelPoints, 10000) << "every point lies on a level line";
  EXPECT_EQ(hostapi::HandleSize(ElemRec_Field1388(meshes, 0)) / 4, 100) << "one level line per row";
  for (int32_t i = 0; i <= count; ++i) ElemRec_FreeMemo(meshes, i);
  ElemRec_FreeArray(&meshes);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace shapes::test
