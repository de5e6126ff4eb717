// Products and shape representations: the choice by kind, the product's
// placement in host units and upright, mapped items and their operators,
// bounding boxes.
#include <gtest/gtest.h>

#include "geometry/tests/geometry_test_support.h"
#include "shapes/tests/shapes_fixture.h"

namespace shapes::test {
namespace {

using namespace ifc;
using geomtest::ExpectVector;
using ifc::test::Record;

// Items of every kind, #101 to #107, a mapped item's source #120 with a
// faceted brep, and a representation over each item.
const char* kItems =
    "#1=IFCCARTESIANPOINT((0.,0.,0.));\n"
    "#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
    "#3=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#2,$);\n"
    "#4=IFCCARTESIANPOINT((1.,0.,0.));\n"
    "#5=IFCPOLYLINE((#1,#4));\n"
    "#6=IFCPOLYLOOP((#1,#4,#1));\n"
    "#7=IFCFACEOUTERBOUND(#6,.T.);\n"
    "#8=IFCFACE((#7));\n"
    "#9=IFCCLOSEDSHELL((#8));\n"
    "#10=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);\n"
    "#11=IFCDIRECTION((0.,0.,1.));\n"
    "#101=IFCGEOMETRICSET((#1));\n"
    "#102=IFCEXTRUDEDAREASOLID(#10,#2,#11,1.);\n"
    "#103=IFCFACETEDBREP(#9);\n"
    "#104=IFCBOUNDINGBOX(#1,1.,1.,1.);\n"
    "#105=IFCFACEBASEDSURFACEMODEL((#9));\n"
    "#106=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#102,#102);\n"
    "#107=IFCMAPPEDITEM(#121,#122);\n"
    "#120=IFCSHAPEREPRESENTATION(#3,'Body','Brep',(#103));\n"
    "#121=IFCREPRESENTATIONMAP(#2,#120);\n"
    "#122=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,$,$);\n"
    "#201=IFCSHAPEREPRESENTATION(#3,'Body','GeometricSet',(#101));\n"
    "#202=IFCSHAPEREPRESENTATION(#3,'Body','SweptSolid',(#102));\n"
    "#203=IFCSHAPEREPRESENTATION(#3,'Body','Brep',(#103));\n"
    "#204=IFCSHAPEREPRESENTATION(#3,'Box','BoundingBox',(#104));\n"
    "#205=IFCSHAPEREPRESENTATION(#3,'Axis','Curve2D',(#5));\n"
    "#206=IFCSHAPEREPRESENTATION(#3,'Body','Brep',(#102,#103));\n"
    "#207=IFCTOPOLOGYREPRESENTATION(#3,'Reference','Faces',(#8,#7));\n"
    "#208=IFCSHAPEREPRESENTATION(#3,'Body','GeometricSet',(#101));\n"
    "#209=IFCSHAPEREPRESENTATION(#3,'Body','MappedRepresentation',(#107));\n"
    "#210=IFCSHAPEREPRESENTATION(#3,'Body','Clipping',(#106));\n"
    "#211=IFCSHAPEREPRESENTATION(#3,'Body','SurfaceModel',(#105));\n";

class ProductShapeTest : public ShapesTest {
 protected:
  // A proxy #300 placed by #310 whose shape holds the representations.
  CXProduct Product(const std::string& representations, const std::string& placement = "$") {
    // Every call reads a whole new model, kItems plus the proxy, so a product from an earlier call
    // must not be used after the next one. The placement records #310 to #312 are always written,
    // but they count only when the caller passes "#310"; the default "$" leaves the product
    // without a placement.
    Read(std::string(kItems) + "#301=IFCPRODUCTDEFINITIONSHAPE($,$,(" + representations + "));\n" +
         Record(300, "IFCBUILDINGELEMENTPROXY", {{1, "'0123456789012345678901'"}, {6, placement}, {7, "#301"}}) +
         "#311=IFCCARTESIANPOINT((1500.,0.,0.));\n#312=IFCAXIS2PLACEMENT3D(#311,$,$);\n"
         "#310=IFCLOCALPLACEMENT($,#312);\n");
    return CXProduct(IfcProduct_Hnd(At(300)));
  }
};

// The order of the representations matters only between equals: #201 and #208 are both geometric
// sets and the first is returned, while #202 before #201 still yields #201. A curve has no kind
// and loses to a box in either order, but it is returned when nothing else is there, so the search
// succeeds with a kindless result.
TEST_F(ProductShapeTest, TheFirstRepresentationOfTheHighestKindWins) {
  const struct {
    const char* what;
    const char* representations;
    uint32_t best;
  } cases[] = {
      {"an extrusion beats a brep", "#202,#203", 202},
      {"of two geometric sets the first", "#201,#208", 201},
      {"a geometric set beats an extrusion after it", "#202,#201", 201},
      {"a box before a curve", "#204,#205", 204},
      {"a box after a curve: kindless never leads", "#205,#204", 204},
      {"a curve alone is still returned", "#205", 205},
      {"a brep and an extrusion in one is a brep", "#206,#203", 206},
      {"a clipping beats an extrusion", "#202,#210", 210},
      {"a mapped item beats a surface model", "#211,#209", 209},
      {"the topology representation is not a shape", "#207,#205", 205},
  };
  for (const auto& c : cases) {
    const CXProduct product = Product(c.representations);
    IfcShapeRepresentation_Hnd best;
    ASSERT_TRUE(product.FindBestRepresentation(&best)) << c.what;
    EXPECT_EQ(best.instance->number, c.best) << c.what;
  }
  // These handles look into the model left by the last case above, which works because every case
  // includes all of kItems. Two rows are easy to misread: #206 holds an extrusion and a brep and
  // counts as a brep, although an extrusion in a representation of its own ranks higher, and the
  // surface model #211 counts as a brep too.
  const struct {
    uint32_t representation;
    int32_t kind;
  } kinds[] = {{201, kKindGeometricSet}, {202, kKindExtrusion}, {203, kKindBrep}, {204, kKindBoundingBox},
               {205, kKindNone}, {206, kKindBrep}, {209, kKindMappedItem}, {210, kKindClipping}, {211, kKindBrep}};
  for (const auto& k : kinds) EXPECT_EQ(RepresentationKind(Handle<IfcRepresentation_Hnd>(k.representation)), k.kind);
}

// An object's body: a geometric set (a footprint in lines) gives way to a
// representation that holds a body; a clipping, whose cuts make no body
// here, does not take its place.
TEST_F(ProductShapeTest, AnObjectsBodyIsNotItsFootprintWhenItHasOne) {
  // A geometric set outranks an extrusion in the plain search, so #201 would win most of these
  // rows; here it yields to a body wherever one stands in the list. A box or a clipping is not
  // enough to replace it. Without a set the plain choice stands, which is why #210 is the answer
  // in the last row although it could not displace a set.
  const struct {
    const char* what;
    const char* representations;
    uint32_t body;
  } cases[] = {
      {"a boundary's set and the extrusions of the body", "#205,#201,#202", 202},
      {"the body before the set", "#202,#201", 202},
      {"of a brep and an extrusion the extrusion", "#201,#203,#202", 202},
      {"a surface model", "#201,#211", 211},
      {"a mapped item", "#201,#209", 209},
      {"a set alone", "#205,#201", 201},
      {"a set and a clipping", "#201,#210", 201},
      {"a set and a box", "#204,#201", 201},
      {"no set: the best", "#203,#210", 210},
  };
  for (const auto& c : cases) {
    const CXProduct product = Product(c.representations);
    IfcShapeRepresentation_Hnd body;
    ASSERT_TRUE(product.FindBodyRepresentation(&body)) << c.what;
    EXPECT_EQ(body.instance->number, c.body) << c.what;
  }
  // The braces are needed: with round ones this line would declare a function instead of a
  // product. The empty handle stands for a product without an instance, and the search then
  // returns false.
  const CXProduct none{IfcProduct_Hnd()};
  IfcShapeRepresentation_Hnd r;
  EXPECT_FALSE(none.FindBodyRepresentation(&r));
}

TEST_F(ProductShapeTest, CountsOfRepresentationsAndItems) {
  // #207 is a topology representation with two items, #206 has two and #205 one. That makes two
  // shape representations but five items, so the two counts and their indexes must not be mixed:
  // representation 1 is #205, and the item indexes end at 4.
  const CXProduct product = Product("#207,#206,#205");
  EXPECT_EQ(product.CountRepresentations(), 2) << "the topology representation is no shape representation";
  EXPECT_EQ(product.CountItems(), 5) << "but its items count";
  IfcShapeRepresentation_Hnd r;
  ASSERT_TRUE(product.GetRepresentation(1, &r));
  EXPECT_EQ(r.instance->number, 205u);
  EXPECT_FALSE(product.GetRepresentation(2, &r));
  // Index 0 exists, so it is the null output that makes this call fail.
  EXPECT_FALSE(product.GetRepresentation(0, nullptr));
  IfcRepresentationItem_Hnd item;
  ASSERT_TRUE(product.GetItem(2, &item));
  // Items are ranked one by one, so the extrusion #102 beats the brep #103 beside it, whereas the
  // representation #206 that holds both is ranked as a brep.
  ASSERT_TRUE(product.FindBestItem(&item));
  EXPECT_EQ(item.instance->number, 102u) << "the extrusion, of kind 4, among the items";
  EXPECT_FALSE(product.GetItem(5, &item));
  const CXProduct none{IfcProduct_Hnd()};
  EXPECT_EQ(none.CountRepresentations(), 0);
  EXPECT_FALSE(none.FindBestRepresentation(&r));
  EXPECT_FALSE(none.FindBestItem(&item));
}

TEST_F(ProductShapeTest, ThePlacementInHostUnits) {
  // The point #311 lies at x = 1500, and the length factor of 1000 brings it to 1.5.
  const CXProduct product = Product("#202", "#310");
  LocalTran t;
  ASSERT_TRUE(product.GetLocalTran(&t));
  ExpectVector(t.Translation, {1.5, 0, 0}, 1e-12, "millimetres to metres");
  // The factor is state shared with the code under test. It has to go back to 1000 before the last
  // check, or that call would be refused for the factor and would say nothing about the missing
  // placement.
  GeomLengthFactor = 0;
  EXPECT_FALSE(product.GetLocalTran(&t)) << "a factor of 0 is refused";
  GeomLengthFactor = 1000;
  // A new read replaces the instances that product refers to.
  EXPECT_FALSE(Product("#202").GetLocalTran(&t)) << "no placement";
}

// Upright means that Z is carried to the global Z again while the heading is kept as far as it can
// be. In the second case X points straight up and has no horizontal part, so the heading comes
// from the tilted Z axis, (1, 0, 0).
TEST_F(ProductShapeTest, TiltedProductsArePlacedUpright) {
  const struct {
    const char* what;
    P3Vector axis, ref;
    P3Vector x;
  } cases[] = {
      {"Z tilted to (0, 0.6, 0.8): X's horizontal part", {0, 0.6, 0.8}, {1, 0, 0}, {1, 0, 0}},
      {"X vertical: Z's horizontal part", {1, 0, 0}, {0, 0, 1}, {1, 0, 0}},
      {"tilted and turned", {0.6, 0, 0.8}, {0, 1, 0}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    const LocalPlace frame({1, 2, 3}, c.axis, c.ref);
    const LocalTran upright = UprightTransform(LocalTran(&frame));
    ExpectVector(upright.TransformDirection(GlobalZAxis), GlobalZAxis, 1e-12, c.what);
    ExpectVector(upright.TransformDirection(GlobalXAxis), c.x, 1e-12, c.what);
    // The tolerance is 0: making the frame upright must leave the origin exactly as it was.
    ExpectVector(upright.Translation, {1, 2, 3}, 0, c.what);
  }
  const LocalPlace level({1, 2, 3}, {0, 0, 1}, {0, 1, 0});
  const LocalTran t(&level);
  // The comparison is exact, so a vertical frame may not pick up rounding from being built again.
  EXPECT_TRUE(UprightTransform(t) == t) << "vertical already: the transform itself";
}

TEST_F(ProductShapeTest, AnObjectIsGivenItsElevationAndRotation) {
  // The placement gives no axis and only the reference direction (0, 1, 0), so X is turned a
  // quarter circle and the expected angle is half of pi.
  Read(std::string(kItems) + "#301=IFCPRODUCTDEFINITIONSHAPE($,$,(#202));\n" +
       "#311=IFCCARTESIANPOINT((1000.,2000.,4000.));\n#313=IFCDIRECTION((0.,1.,0.));\n"
       "#312=IFCAXIS2PLACEMENT3D(#311,$,#313);\n#310=IFCLOCALPLACEMENT($,#312);\n" +
       Record(300, "IFCBUILDINGELEMENTPROXY", {{1, "'0123456789012345678901'"}, {6, "#310"}, {7, "#301"}}));
  // The storey must exist and be current before the element is placed, because the elevation is
  // stored relative to it: z = 4000 becomes 4.0, less the storey's 1.0 gives 3.0.
  h.project().addStory(1, 1.0, "Ground");
  ASSERT_EQ(SetCurrentStory(1, true), PlErr_None);
  ElemRecArray records = ElemRec_NewArray(1);
  ASSERT_NE(records, 0u);
  ElemRec_SetType(records, 0, ElemType_Object);
  const CXProduct product{IfcProduct_Hnd(At(300))};
  EXPECT_TRUE(product.PlaceElement(records, 0, false));
  // The results are read from the element record by offset, so a change of the record's layout has
  // to be followed in the numbers below. The view is used only before the array is freed.
  const planora::RecordView element(ElemRec_Element(records, 0));
  EXPECT_DOUBLE_EQ(element.f64(88), kPi / 2) << "turned by its X image";
  EXPECT_DOUBLE_EQ(element.f64(216), 1.0);
  EXPECT_DOUBLE_EQ(element.f64(96), 3.0) << "the elevation above the storey";
  ElemRec_FreeArray(&records);
}

TEST_F(ProductShapeTest, TransformationOperatorsAndTheirScales) {
  // Each operator isolates one rule. #10 gives Scale 2, leaves Scale2 unset and has a Scale3 of
  // 0.000001; #11 has a scale above the bound; #12 is two-dimensional; #13 has all three axes; #14
  // lacks only the second axis.
  Read(
      "#1=IFCCARTESIANPOINT((1.,2.,3.));\n"
      "#2=IFCDIRECTION((0.,2.,0.));\n"
      "#3=IFCDIRECTION((-1.,0.,0.));\n"
      "#4=IFCDIRECTION((0.,0.,1.));\n"
      "#10=IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM($,$,#1,2.,$,$,0.000001);\n"
      "#11=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,200000.,$);\n"
      "#12=IFCCARTESIANTRANSFORMATIONOPERATOR2D($,$,#1,3.);\n"
      "#13=IFCCARTESIANTRANSFORMATIONOPERATOR3D(#2,#3,#1,$,#4);\n"
      "#14=IFCCARTESIANTRANSFORMATIONOPERATOR3D(#2,$,#1,0.5,#4);\n");
  // The sevens are a marker: they show whether a call wrote the origin or left it alone.
  P3Vector origin(7, 7, 7), a1, a2, a3, scale;
  ASSERT_TRUE(ReadTransformationOperator(Handle<IfcCartesianTransformationOperator_Hnd>(10), &origin, &a1, &a2, &a3,
                                         &scale));
  ExpectVector(scale, {2, 2, 1}, 0, "Scale2 unset takes Scale, Scale3 below 0.00001 becomes 1");
  ExpectVector(origin, {1, 2, 3}, 0, "origin");
  ASSERT_TRUE(ReadTransformationScale(Handle<IfcCartesianTransformationOperator_Hnd>(11), &scale));
  ExpectVector(scale, {1, 1, 1}, 0, "200000 is above the bound");
  // The marker is set again because the first read stored (1, 2, 3), and #12 refers to the same
  // point. Without the reset a wrongly written origin would look untouched.
  origin = P3Vector(7, 7, 7);
  EXPECT_FALSE(ReadTransformationOperator(Handle<IfcCartesianTransformationOperator_Hnd>(12), &origin, &a1, &a2, &a3,
                                          &scale));
  ExpectVector(origin, {7, 7, 7}, 0, "a 2D operator leaves the origin");
  ExpectVector(scale, {1, 1, 1}, 0, "and the defaults");
  ASSERT_TRUE(ReadTransformationOperator(Handle<IfcCartesianTransformationOperator_Hnd>(13), &origin, &a1, &a2, &a3,
                                         &scale));
  ExpectVector(a1, {0, 2, 0}, 0, "all three axes read: taken, not normalised");
  ExpectVector(a2, {-1, 0, 0}, 0, "");
  // The axes are taken together or not at all. #14 does give (0, 2, 0) as its first axis, yet X
  // stays the default because the second is missing. The scale does not depend on this, and 0.5
  // applies to all three directions.
  ASSERT_TRUE(ReadTransformationOperator(Handle<IfcCartesianTransformationOperator_Hnd>(14), &origin, &a1, &a2, &a3,
                                         &scale));
  ExpectVector(a1, GlobalXAxis, 0, "one axis missing keeps all three defaults");
  ExpectVector(scale, {0.5, 0.5, 0.5}, 0, "");
}

TEST_F(ProductShapeTest, MappedItemsGiveTheirSourceAndFrame) {
  Read(kItems);
  const CXShapeRep mapped(Handle<IfcRepresentation_Hnd>(209));
  EXPECT_TRUE(mapped.HasMappedItem());
  EXPECT_FALSE(mapped.HasFacetedBrep());
  // The path runs from #209 through its item #107 and the map #121 to the source #120. A
  // representation without a mapped item is its own source, so callers can use the result without
  // asking first.
  EXPECT_EQ(MappedSourceRepresentation(Handle<IfcRepresentation_Hnd>(209)).instance->number, 120u);
  EXPECT_EQ(MappedSourceRepresentation(Handle<IfcRepresentation_Hnd>(203)).instance->number, 203u) << "no mapped item";
  P3Vector origin, a1, a2, a3, scale;
  LocalTran tran;
  EXPECT_TRUE(mapped.ReadMappedItemFrame(&origin, &a1, &a2, &a3, &scale, &tran));
  CXBrep brep;
  // This call only notes which representation holds the body. ReadMappedItem below goes further
  // and gives the item a body that is already loaded and has faces.
  EXPECT_TRUE(mapped.ReadMappedItemSource(&brep, &tran, &scale));
  EXPECT_EQ(brep.handle.instance->number, 120u) << "the source becomes the brep's, unread";
  EXPECT_FALSE(CXShapeRep(Handle<IfcRepresentation_Hnd>(202)).ReadMappedItemSource(&brep, &tran, &scale));
  CXShapeRep reader(Handle<IfcRepresentation_Hnd>(209));
  CXMappedItem item;
  ASSERT_TRUE(reader.ReadMappedItem(&item));
  EXPECT_TRUE(reader.Reusable) << "the reader's flag, kept by the item";
  EXPECT_EQ(item.Item().instance->number, 107u);
  ASSERT_NE(item.body, nullptr);
  EXPECT_EQ(item.body->handle.instance->number, 120u);
  EXPECT_TRUE(item.body->loaded);
  EXPECT_FALSE(item.body->faces.empty());
  // A successful read passes the flag on as it finds it: a new reader ends with true, and one set
  // to false beforehand stays false. Only the refused map at the end of this test turns it off by
  // itself.
  CXShapeRep notReusable(Handle<IfcRepresentation_Hnd>(209));
  notReusable.Reusable = false;
  ASSERT_TRUE(notReusable.ReadMappedItem(&item));
  EXPECT_FALSE(notReusable.Reusable);
  // A map whose source holds no solid or surface model is not read.
  Read(std::string(kItems) + "#130=IFCREPRESENTATIONMAP(#2,#202);\n#131=IFCMAPPEDITEM(#130,#122);\n"
       "#230=IFCSHAPEREPRESENTATION(#3,'Body','MappedRepresentation',(#131));\n");
  // From here on the model is the second one, so the readers made above must not be used any more.
  // The source of this map is the swept solid #202, which is why the read is refused.
  CXShapeRep swept(Handle<IfcRepresentation_Hnd>(230));
  CXMappedItem other;
  EXPECT_FALSE(swept.ReadMappedItem(&other));
  EXPECT_FALSE(swept.Reusable);
}

TEST_F(ProductShapeTest, ItemTestsAndBodyReaders) {
  Read(kItems);
  EXPECT_TRUE(CXShapeRep(Handle<IfcRepresentation_Hnd>(206)).HasFacetedBrep());
  EXPECT_TRUE(CXShapeRep(Handle<IfcRepresentation_Hnd>(206)).HasExtrudedAreaSolid());
  EXPECT_TRUE(CXShapeRep(Handle<IfcRepresentation_Hnd>(211)).HasSurfaceModel());
  EXPECT_TRUE(CXShapeRep(Handle<IfcRepresentation_Hnd>(210)).HasBooleanClippingResult());
  EXPECT_TRUE(CXShapeRep(Handle<IfcRepresentation_Hnd>(204)).HasBoundingBox());
  EXPECT_TRUE(CXShapeRep(Handle<IfcRepresentation_Hnd>(201)).HasGeometricSet());
  EXPECT_FALSE(CXShapeRep(IfcRepresentation_Hnd()).HasGeometricSet());
  CXBrep brep;
  // The extra point shows that the lists are emptied. The loop #1, #4, #1 leaves two points, so a
  // third would mean that the old one had survived.
  brep.points.emplace_back(1, 1, 1);
  EXPECT_TRUE(CXShapeRep(Handle<IfcRepresentation_Hnd>(203)).ReadBrepBody(&brep)) << "a face set was taken";
  EXPECT_EQ(brep.handle.instance->number, 203u);
  EXPECT_EQ(brep.points.size(), 2u) << "the read empties the lists first; the loop's two points stay";
  EXPECT_EQ(brep.faces, (std::vector<int32_t>{-3})) << "a face of two points is no face";
  EXPECT_TRUE(CXShapeRep(Handle<IfcRepresentation_Hnd>(211)).ReadSurfaceModelBody(&brep));
  // Each body reader looks for items of its own type and returns false when there are none; a null
  // target is refused as well, even where the representation has a brep.
  EXPECT_FALSE(CXShapeRep(Handle<IfcRepresentation_Hnd>(203)).ReadGeometricSetBody(&brep)) << "no geometric set";
  EXPECT_FALSE(CXShapeRep(Handle<IfcRepresentation_Hnd>(203)).ReadBrepBody(nullptr));
}

class BoundingBoxTest : public ShapesExportTest {};

TEST_F(BoundingBoxTest, ABoxWithAFlatExtentIsNotWritten) {
  CXBBox box;
  // The count of instances is taken first, so that a refused box is known to leave nothing half
  // written in the file.
  const int64_t before = file.Count();
  EXPECT_EQ(box.ToIfcRepresentation(context, {0, 0, 0}, {2, 3, 0}).instance, nullptr);
  EXPECT_EQ(file.Count(), before) << "nothing created";
  // The second triple holds the extents, not the opposite corner: from x = 1 with extent 2 the
  // written XDim is 2000, where a corner at x = 2 would give 1000. Lengths are multiplied by 1000
  // on the way out.
  const IfcShapeRepresentation_Hnd r = box.ToIfcRepresentation(context, {1, 0, 0}, {2, 3, 4});
  ASSERT_NE(r.instance, nullptr);
  EXPECT_EQ(std::string(r.GetRepresentationType().View()), "BoundingBox");
  ASSERT_NE(box.box.instance, nullptr);
  // The box has no getters of its own: its fields by name.
  const int32_t entity = IfcBoundingBox_Hnd::kEntityIndex;
  EXPECT_EQ(ifc::test::FieldOf<IfcReal>(*box.box.instance, entity, "XDim").Value(), 2000.0);
  EXPECT_EQ(ifc::test::FieldOf<IfcReal>(*box.box.instance, entity, "ZDim").Value(), 4000.0);
  const IfcCartesianPoint_Hnd corner(ifc::test::FieldOf<IfcInstance*>(*box.box.instance, entity, "Corner"));
  EXPECT_EQ(ReadCartesianPoint(corner).x, 1000.0);
  EXPECT_EQ(r.GetItems().Count(), 1u);
}

}  // namespace
}  // namespace shapes::test
