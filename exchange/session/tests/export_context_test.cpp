// The builders of the export context: what they share, what they create
// anew, and the records they write, on a file written through the host.
#include "exchange/session/tests/export_fixture.h"

namespace exchange::test {
namespace {

using namespace ifc;

using ExportContextTest = ExportTest;

// The tolerance is 1e-12 and the limit itself is outside: 1e-13 on an axis still gives the shared
// origin, while 1e-12 gives a new point. The sign of the deviation does not matter.
TEST_F(ExportContextTest, PointsAreSharedOnlyStrictlyInsideTheTolerance) {
  const IfcCartesianPoint_Hnd origin = context.SharedOrigin();
  struct Case {
    P3Vector point;
    bool shared;
  };
  const Case cases[] = {
      {{0, 0, 0}, true}, {{1e-13, 0, 0}, true}, {{1e-12, 0, 0}, false}, {{0, -1e-13, 1e-13}, true},
      {{0, 0, -1e-12}, false}, {{1, 2, 3}, false},
  };
  for (const Case& c : cases) {
    const IfcCartesianPoint_Hnd point = context.NewCartesianPoint(c.point);
    // Instances are compared rather than coordinates, since a second point at zero would look the
    // same in its record.
    EXPECT_EQ(point.instance == origin.instance, c.shared) << c.point.x << " " << c.point.y << " " << c.point.z;
  }
  EXPECT_EQ(context.NewCartesianPointXYZ(0, 0, 0).instance, origin.instance);
  EXPECT_NE(context.NewPointInstance(P3Vector()).instance, origin.instance) << "always a new point";
  // The 1e-12 is written as it stands and not rounded to zero, and whole numbers keep a decimal
  // point, as Part 21 asks of reals.
  const IfcCartesianPoint_Hnd point = context.NewCartesianPointXYZ(1.5, -2, 1e-12);
  EXPECT_EQ(RecordOf(point), "#" + std::to_string(point.instance->number) + "=IFCCARTESIANPOINT((1.5,-2.,1.E-12));");
}

// A vector is brought to unit length before it is compared with the axes, so (0, 0, 5) gives the
// shared Z axis and even the short (0, 1e-3, 0) gives the shared Y axis. Negative axes get
// instances of their own, and (3, 4, 0) with length 5 is written as (0.6, 0.8, 0).
TEST_F(ExportContextTest, DirectionsShareOnlyThePositiveUnitAxes) {
  struct Case {
    P3Vector vector;
    // The getter of the axis expected back; null when a new direction is expected, and then the
    // ratios are compared instead.
    IfcDirection_Hnd (ExportContext::*shared)();
    const char* ratios;  // of a new direction
  };
  const Case cases[] = {
      {{0, 0, 5}, &ExportContext::SharedZAxis, nullptr},
      {{3, 0, 0}, &ExportContext::SharedXAxis, nullptr},
      {{0, 1e-3, 0}, &ExportContext::SharedYAxis, nullptr},
      {{0, 0, -1}, nullptr, "(0.,0.,-1.)"},
      {{-2, 0, 0}, nullptr, "(-1.,0.,0.)"},
      {{3, 4, 0}, nullptr, "(0.6,0.8,0.)"},
  };
  for (const Case& c : cases) {
    const IfcDirection_Hnd d = context.NewDirection(c.vector);
    ASSERT_NE(d.instance, nullptr);
    if (c.shared) {
      EXPECT_EQ(d.instance, (context.*c.shared)().instance);
    } else {
      EXPECT_NE(RecordOf(d).find(std::string("IFCDIRECTION(") + c.ratios + ");"), std::string::npos) << RecordOf(d);
    }
  }
  // A vector without a usable length has no direction, so the handle comes back empty. A length of
  // 1e-13 counts as zero here.
  EXPECT_EQ(context.NewDirection(P3Vector(0, 0, 0)).instance, nullptr);
  EXPECT_EQ(context.NewDirection(P3Vector(1e-13, 0, 0)).instance, nullptr);
}

// In two dimensions a zero vector falls back to (1, 0) instead of giving an empty handle, and two
// equal requests still make two instances. Directions are brought to unit length, so (0, -3)
// becomes (0, -1), while points keep their coordinates.
TEST_F(ExportContextTest, TwoDimensionalPointsAndDirectionsAreAlwaysNew) {
  const double zero[2] = {0, 0};
  const IfcDirection_Hnd a = context.NewDirection2D(zero);
  const IfcDirection_Hnd b = context.NewDirection2DXY(0, 0);
  EXPECT_NE(a.instance, b.instance);
  EXPECT_NE(RecordOf(a).find("IFCDIRECTION((1.,0.));"), std::string::npos) << RecordOf(a);
  EXPECT_NE(RecordOf(context.NewDirection2DXY(0, -3)).find("IFCDIRECTION((0.,-1.));"), std::string::npos);
  EXPECT_NE(context.NewPoint2D(zero).instance, context.NewCartesianPoint2D(0, 0).instance);
  EXPECT_NE(RecordOf(context.NewCartesianPoint2D(2, 3)).find("IFCCARTESIANPOINT((2.,3.));"), std::string::npos);
}

TEST_F(ExportContextTest, PlacementsCreateTheirPartsInOrderAndShareTheAxes) {
  // Asked for before the shared getters, so that its number can serve as the base from which the
  // numbers of its four parts are counted back.
  const IfcAxis2Placement3D_Hnd world = context.WorldPlacement();
  const uint32_t worldNumber = world.instance->number;
  // The world placement comes after new X, Y, Z axes and origin, in that order.
  EXPECT_EQ(context.SharedXAxis().instance->number, worldNumber - 4);
  EXPECT_EQ(context.SharedYAxis().instance->number, worldNumber - 3);
  EXPECT_EQ(context.SharedZAxis().instance->number, worldNumber - 2);
  EXPECT_EQ(context.SharedOrigin().instance->number, worldNumber - 1);
  const auto n = [&](uint32_t k) { return "#" + std::to_string(worldNumber - k); };
  // The arguments are location, axis and reference direction, that is the origin, Z and X. The Y
  // axis, three numbers back, is made with the others but not referred to, as a placement derives
  // its own y direction.
  EXPECT_EQ(RecordOf(world), "#" + std::to_string(worldNumber) + "=IFCAXIS2PLACEMENT3D(" + n(1) + "," + n(2) + "," +
                                 n(4) + ");");
  const IfcAxis2Placement3D_Hnd p1 = context.NewAxis2Placement3D(P3Vector(), P3Vector(0, 0, 1), P3Vector(1, 0, 0));
  // The axes differ from those of the first placement in length alone (2 and 4 instead of 1), so
  // they resolve to the same shared instances. Consecutive numbers show that no point or direction
  // was made in between.
  const IfcAxis2Placement3D_Hnd p2 = context.NewAxis2Placement3D(P3Vector(), P3Vector(0, 0, 2), P3Vector(4, 0, 0));
  EXPECT_EQ(p1.instance->number + 1, p2.instance->number) << "nothing new but the placements";
  // Comparing from the opening parenthesis leaves out the instance number, which has to differ.
  EXPECT_EQ(RecordOf(p1).substr(RecordOf(p1).find('(')), RecordOf(world).substr(RecordOf(world).find('(')));
  // Reference direction, axis, location, then the placement.
  const IfcAxis2Placement3D_Hnd p3 = context.NewAxis2Placement3D(P3Vector(1, 1, 1), P3Vector(0, 1, 1), P3Vector(1, -1, 0));
  // None of the three parts can be shared: the point is off the origin and neither vector is a
  // positive axis. They are therefore the three instances just before the placement, in the
  // reverse order of its arguments.
  const uint32_t k = p3.instance->number;
  EXPECT_EQ(RecordOf(p3), "#" + std::to_string(k) + "=IFCAXIS2PLACEMENT3D(#" + std::to_string(k - 1) + ",#" +
                              std::to_string(k - 2) + ",#" + std::to_string(k - 3) + ");");
  // Zero vectors yield empty direction handles, which are written as unset attributes, "$".
  const IfcAxis2Placement3D_Hnd unsetAxes = context.NewAxis2Placement3D(P3Vector(2, 0, 0), P3Vector(), P3Vector());
  EXPECT_NE(RecordOf(unsetAxes).find(",$,$);"), std::string::npos) << RecordOf(unsetAxes);
  // The zero direction is not left unset here as it is in three dimensions: it becomes a new (1,
  // 0) direction, found two numbers before the placement, with the point directly before it.
  const double at[2] = {1, 2}, toward[2] = {0, 0};
  const IfcAxis2Placement2D_Hnd flat = context.NewAxis2Placement2D(at, toward);
  const uint32_t f = flat.instance->number;
  EXPECT_EQ(RecordOf(flat), "#" + std::to_string(f) + "=IFCAXIS2PLACEMENT2D(#" + std::to_string(f - 1) + ",#" +
                                std::to_string(f - 2) + ");");
}

// Shared instances are checked for being live when they are asked for, not just for having been
// made.
TEST_F(ExportContextTest, DeadSharedInstancesAreMadeAgain) {
  const IfcAxis2Placement3D_Hnd world = context.WorldPlacement();
  const IfcCartesianPoint_Hnd oldOrigin = context.SharedOrigin();
  const IfcDirection_Hnd oldZ = context.SharedZAxis();
  // Made before the deletion, so that it refers to the first origin and can show below that
  // replacing the shared instances does not redirect it.
  const IfcAxis2Placement3D_Hnd user = context.NewAxis2Placement3D(P3Vector(), P3Vector(0, 0, 1), P3Vector(1, 0, 0));
  // Setting the flag marks the instance as deleted but does not free it, so its address can still
  // be compared with that of the replacement.
  world.instance->flags |= kInstanceDeleted;
  const IfcAxis2Placement3D_Hnd again = context.WorldPlacement();
  EXPECT_NE(again.instance, world.instance);
  EXPECT_NE(context.SharedOrigin().instance, oldOrigin.instance) << "the axes and origin come anew with it";
  EXPECT_NE(context.SharedZAxis().instance, oldZ.instance);
  EXPECT_EQ(user.GetLocation().instance, oldOrigin.instance) << "referrers keep the old ones";
  // A shared axis deleted alone is made again alone.
  const IfcDirection_Hnd x = context.SharedXAxis();
  x.instance->flags |= kInstanceDeleted;
  EXPECT_NE(context.NewDirection(P3Vector(1, 0, 0)).instance, x.instance);
  // The world placement's own instance is still live, so losing one axis does not cause it to be
  // made again.
  EXPECT_EQ(context.WorldPlacement().instance, again.instance);
}

TEST_F(ExportContextTest, LocalPlacementsAreRelativeToALiveParentsPlacement) {
  const IfcAxis2Placement select(context.WorldPlacement());
  const IfcLocalPlacement_Hnd root = context.NewLocalPlacement(nullptr, select);
  // The building serves as the parent product and carries the root placement. Its GlobalId is a
  // dummy with the required length of 22 characters.
  const IfcBuilding_Hnd building = CreateIfcBuilding(context.Factory(), IfcString("0123456789012345678901"),
                                                     IfcOwnerHistory_Hnd(), IfcString(), IfcString(), IfcString(),
                                                     root, IfcProductRepresentation_Hnd(), IfcString(), IfcElementCompositionEnum(2), IfcReal(),
                                                     IfcReal(), IfcPostalAddress_Hnd());
  const IfcLocalPlacement_Hnd child = context.NewLocalPlacement(&building, select);
  EXPECT_EQ(child.GetPlacementRelTo().instance, root.instance);
  // Only the building is marked; its placement stays live. The next call must still give no
  // parent, which shows that the product itself is tested before its placement is used.
  building.instance->flags |= kInstanceDeleted;
  EXPECT_EQ(context.NewLocalPlacement(&building, select).GetPlacementRelTo().instance, nullptr);
  EXPECT_EQ(root.GetPlacementRelTo().instance, nullptr);
}

// Contexts are looked up among those of the project by identifier and type, and a missing one is
// made and added. The count therefore goes from 1 to 2 with the first request, stays there for the
// repeated one and reaches 3 with the sketch.
TEST_F(ExportContextTest, RepresentationContextsAreFoundByExactTextsAndAddedToTheProject) {
  // Differs from the requested context by the small "p" alone, so a search that ignored case would
  // return this one.
  const IfcGeometricRepresentationContext_Hnd lower = CreateIfcGeometricRepresentationContext(
      context.Factory(), IfcString("plan"), IfcString("Design"), 3, 1e-5, IfcAxis2Placement(context.WorldPlacement()),
      IfcDirection_Hnd());
  IfcSet<IfcRepresentationContext_Hnd> contexts;
  contexts.Add(lower.instance);
  context.project = CreateIfcProject(context.Factory(), IfcString("0123456789012345678901"), IfcOwnerHistory_Hnd(),
                                     IfcString(), IfcString(), IfcString(), IfcString(), IfcString(), contexts,
                                     IfcUnitAssignment_Hnd());
  const IfcGeometricRepresentationContext_Hnd design = context.GetRepresentationContext(kContextDesign, kContextPlan);
  EXPECT_NE(design.instance, lower.instance) << "\"plan\" is not \"Plan\"";
  EXPECT_EQ(context.project.GetRepresentationContexts().Count(), 2u);
  EXPECT_EQ(context.GetRepresentationContext(kContextDesign, kContextPlan).instance, design.instance);
  const IfcGeometricRepresentationContext_Hnd sketch = context.GetRepresentationContext(kContextSketch, kContextPlan);
  EXPECT_EQ(context.project.GetRepresentationContexts().Count(), 3u);
  const std::string w = "#" + std::to_string(context.WorldPlacement().instance->number);
  // The arguments are identifier, type, dimension 3, precision 1e-5, the world placement and an
  // unset true north.
  EXPECT_EQ(RecordOf(design), "#" + std::to_string(design.instance->number) +
                                  "=IFCGEOMETRICREPRESENTATIONCONTEXT('Plan','Design',3,1.E-05," + w + ",$);");
  EXPECT_NE(RecordOf(sketch).find("('Plan','Sketch',"), std::string::npos);
  // Without a project nothing is searched and nothing is added.
  context.project = IfcProject_Hnd();
  EXPECT_NE(context.GetRepresentationContext(kContextDesign, kContextPlan).instance, design.instance);
}

// Only x and y of the north vector count: (-3, 4, 7) loses its z, has length 5 and is written as
// (-0.6, 0.8). A vector as short as 1e-5 is treated like none, and the context's true north stays
// unset.
TEST_F(ExportContextTest, TrueNorthIsWrittenAboveItsThreshold) {
  struct Case {
    P3Vector north;
    const char* written;
  };
  const Case cases[] = {
      {{0, 0, 0}, nullptr},
      {{1e-5, 0, 0}, nullptr},
      {{0, 2, 0}, "IFCDIRECTION((0.,1.));"},
      {{-3, 4, 7}, "IFCDIRECTION((-0.6,0.8));"},
  };
  for (const Case& c : cases) {
    context.SetTrueNorth(c.north);
    // The z is dropped when the vector is stored, not when it is written.
    EXPECT_EQ(context.trueNorth.z, 0.0);
    const IfcGeometricRepresentationContext_Hnd made = context.GetRepresentationContext(kContextDesign, kContextPlan);
    const IfcDirection_Hnd north = made.GetTrueNorth();
    if (!c.written) {
      EXPECT_EQ(north.instance, nullptr) << c.north.x;
    } else {
      ASSERT_NE(north.instance, nullptr);
      EXPECT_NE(RecordOf(north).find(c.written), std::string::npos) << RecordOf(north);
    }
  }
}

TEST_F(ExportContextTest, ShapeRepresentationsAndProductShapes) {
  // The project starts with an empty set of contexts. It is needed so that the second request for
  // the same design context finds the first one instead of making another.
  context.project = CreateIfcProject(context.Factory(), IfcString("0123456789012345678901"), IfcOwnerHistory_Hnd(),
                                     IfcString(), IfcString(), IfcString(), IfcString(), IfcString(),
                                     IfcSet<IfcRepresentationContext_Hnd>(), IfcUnitAssignment_Hnd());
  IfcSet<IfcRepresentationItem_Hnd> items;
  items.Add(context.NewCartesianPointXYZ(1, 1, 1).instance);
  const IfcShapeRepresentation_Hnd unnamed =
      context.NewShapeRepresentation(kContextDesign, kContextPlan, kRepBrep, items, nullptr);
  const IfcShapeRepresentation_Hnd empty =
      context.NewShapeRepresentation(kContextDesign, kContextPlan, 9485, items, "");
  const IfcShapeRepresentation_Hnd body =
      context.NewShapeRepresentation(kContextOutline, kContextPlan, kRepCurve2D, items, "Body");
  // A null name is replaced by 'IAI', whereas the empty name of the next representation is kept as
  // an empty text. Code 9485 is in no table row and is written as 'NotDefined'.
  EXPECT_NE(RecordOf(unnamed).find(",'IAI','Brep',("), std::string::npos) << RecordOf(unnamed);
  EXPECT_NE(RecordOf(empty).find(",'','NotDefined',("), std::string::npos) << RecordOf(empty);
  EXPECT_NE(RecordOf(body).find(",'Body','Curve2D',("), std::string::npos) << RecordOf(body);
  EXPECT_EQ(unnamed.GetContextOfItems().instance, empty.GetContextOfItems().instance);
  // The same identifier under another context type, outline instead of design, is a different
  // context.
  EXPECT_NE(body.GetContextOfItems().instance, unnamed.GetContextOfItems().instance);
  IfcList<IfcRepresentation_Hnd> representations;
  representations.Add(body.instance);
  const IfcProductDefinitionShape_Hnd site = context.NewProductDefinitionShape(representations, IfcString("Site"));
  // The text given goes into the description, the second argument; the name before it stays unset.
  // An unset text, as in the next shape, leaves both as "$".
  EXPECT_EQ(RecordOf(site), "#" + std::to_string(site.instance->number) + "=IFCPRODUCTDEFINITIONSHAPE($,'Site',(#" +
                                std::to_string(body.instance->number) + "));");
  const IfcProductDefinitionShape_Hnd plain = context.NewProductDefinitionShape(representations, IfcString());
  EXPECT_NE(RecordOf(plain).find("($,$,("), std::string::npos);
}

// Runs without the fixture, because the lookups need nothing but their tables. 9485 falls into a
// gap of the numbering, 9492 has a "NotDefined" row of its own, and 0 and 7 lie just outside the
// range 1 to 6.
TEST(RepresentationCodes, TextsAndCodes) {
  EXPECT_STREQ(RepresentationTypeText(9485).GetText(), "NotDefined");
  EXPECT_STREQ(RepresentationTypeText(9478).GetText(), "Brep");
  EXPECT_STREQ(RepresentationTypeText(9492).GetText(), "NotDefined");
  EXPECT_STREQ(ContextTypeText(0).GetText(), "NotDefined");
  EXPECT_STREQ(ContextTypeText(2).GetText(), "Outline");
  EXPECT_STREQ(ContextIdentifierText(5).GetText(), "Diagrammatic");
  EXPECT_STREQ(ContextIdentifierText(7).GetText(), "NotDefined");
}

TEST_F(ExportContextTest, RepresentationCodesOfExistingRepresentations) {
  IfcSet<IfcRepresentationItem_Hnd> none;
  // Makes a representation with the given type text; the null of the last case leaves the type
  // unset.
  const auto made = [&](const char* type) {
    return CreateIfcShapeRepresentation(context.Factory(), IfcRepresentationContext_Hnd(), IfcString("Body"),
                                        IfcString(type), none);
  };
  struct Case {
    const char* type;
    int32_t code;
  };
  // "Body" is a known text, but for the identifier and not for the type. "NotDefined" gets its
  // code as any unknown text does, by running through the whole search without a match.
  const Case cases[] = {
      {"BoundingBox", 9473}, {"Curve2D", 9482}, {"SweptSolid", 9477}, {"UserDefined", 9491}, {"Body", 9492},
      {"boundingbox", 9492}, {"NotDefined", 9492}, {nullptr, 9492},
  };
  for (const Case& c : cases) EXPECT_EQ(GetRepresentationCode(made(c.type)), c.code) << (c.type ? c.type : "unset");
  IfcShapeRepresentation_Hnd dead = made("Brep");
  // Read once while live, so that the change to 9492 below can be put down to the deletion flag
  // alone.
  EXPECT_EQ(GetRepresentationCode(dead), 9478);
  dead.instance->flags |= kInstanceDeleted;
  EXPECT_EQ(GetRepresentationCode(dead), 9492);
  EXPECT_EQ(GetRepresentationCode(IfcRepresentation_Hnd()), 9492);
}

// Valid indices run from 0 to the count less one, and reading also needs a place to put the
// result.
TEST_F(ExportContextTest, CoveringLinksByIndex) {
  CoveringLink out;
  EXPECT_FALSE(context.GetCoveringLink(0, &out));
  context.AddCoveringLink({11, 22, 3});
  context.AddCoveringLink({12, 22, 4});
  EXPECT_EQ(context.CoveringLinkCount(), 2);
  EXPECT_FALSE(context.GetCoveringLink(2, &out)) << "the index equal to the count";
  EXPECT_FALSE(context.GetCoveringLink(-1, &out));
  EXPECT_FALSE(context.GetCoveringLink(1, nullptr));
  // Setting replaces an existing link and does not append, so the index equal to the count is
  // refused here too.
  EXPECT_FALSE(context.SetCoveringLink(2, {1, 1, 1}));
  // A covering of 0 does not remove the entry: the second link is still found at index 1
  // afterwards.
  EXPECT_TRUE(context.SetCoveringLink(0, {0, 22, 3}));
  ASSERT_TRUE(context.GetCoveringLink(0, &out));
  EXPECT_EQ(out.covering, 0);
  ASSERT_TRUE(context.GetCoveringLink(1, &out));
  EXPECT_EQ(out.kind, 4);
  context.End();
  EXPECT_EQ(context.CoveringLinkCount(), 0);
}

// Things handed over come with their own deleter, which the context calls when it lets go of them.
TEST_F(ExportContextTest, TheContextOwnsWhatItIsHanded) {
  // Static, so that the deleters can reach it without a capture. It is set to zero separately
  // because the initializer runs once per process, and a repeated run of the test would otherwise
  // start from the last count.
  static int released = 0;
  released = 0;
  context.rootConversion.Reset(new int(7), [](void* p) {
    delete static_cast<int*>(p);
    ++released;
  });
  context.mappableRegistry.Reset(new int(8), [](void* p) {
    delete static_cast<int*>(p);
    ++released;
  });
  context.siteElements.Add(10, 3);
  EXPECT_TRUE(context.siteElements.Contains(10, 3));
  // Elements are kept by type and index together, so index 3 under another type is not found.
  EXPECT_FALSE(context.siteElements.Contains(6, 3));
  context.reloaded = context.cancelled = true;
  // Begin is called without an End before it: the new save itself has to release both objects,
  // empty the site elements and reset the two flags.
  context.Begin(&file, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(released, 2) << "a new save releases what the last one left";
  EXPECT_FALSE(context.rootConversion);
  EXPECT_EQ(context.siteElements.Count(), 0);
  EXPECT_FALSE(context.reloaded || context.cancelled);
}

// The thickness is given as the integer 240 and written as the real "240."; the layer's last
// attribute stays unset. In the layer set the list of layers comes before the name.
TEST_F(ExportContextTest, MaterialLayers) {
  const IfcMaterial_Hnd brick = CreateIfcMaterial(context.Factory(), IfcString("Brick"));
  const IfcMaterialLayer_Hnd layer = ExportMaterialLayer(context, brick, 240);
  IfcList<IfcMaterialLayer_Hnd> layers;
  layers.Add(layer.instance);
  const IfcMaterialLayerSet_Hnd set = ExportMaterialLayerSet(context, IfcString("Outer wall"), layers);
  EXPECT_EQ(RecordOf(layer), "#" + std::to_string(layer.instance->number) + "=IFCMATERIALLAYER(#" +
                                 std::to_string(brick.instance->number) + ",240.,$);");
  EXPECT_EQ(RecordOf(set), "#" + std::to_string(set.instance->number) + "=IFCMATERIALLAYERSET((#" +
                               std::to_string(layer.instance->number) + "),'Outer wall');");
}

}  // namespace
}  // namespace exchange::test

namespace exchange::test {
namespace {

using namespace ifc;

// A placement transform for the tests: the sum of the locations up the
// chain of local placements (the tests place by translation only).
LocalTran TranslationsUp(const IfcObjectPlacement_Hnd& placement) {
  // Rotations are ignored, and the axes returned are those of the identity. A location of (1, 2,
  // 0) below a parent at (10, 0, 0) gives (11, 2, 0).
  P3Vector sum;
  // Stops at the root or at a placement of another kind, such as a grid placement, which has no
  // relative placement to read.
  for (IfcInstance* p = placement.instance; p && p->HasEntity(kIfcLocalPlacement);) {
    const IfcLocalPlacement_Hnd local(p);
    const IfcAxis2Placement3D_Hnd axes(local.GetRelativePlacement().Instance());
    const IfcList<IfcLengthMeasure> xyz = IfcCartesianPoint_Hnd(axes.GetLocation().instance).GetCoordinates();
    // Bounded by the number of coordinates as well, so a location with two of them adds nothing to
    // z.
    for (uint32_t k = 0; k < xyz.Count() && k < 3; ++k) {
      const double v = xyz.At(k)->Value();
      (k == 0 ? sum.x : k == 1 ? sum.y : sum.z) += v;
    }
    p = local.GetPlacementRelTo().instance;
  }
  return LocalTran(P3Vector(1, 0, 0), P3Vector(0, 1, 0), P3Vector(0, 0, 1), sum);
}

TEST_F(ExportContextTest, PlacementsFromHostTransforms) {
  // A quarter turn about z, 2 m along x.
  const LocalTran turn(P3Vector(0, -1, 0), P3Vector(1, 0, 0), P3Vector(0, 0, 1), P3Vector(2, 0, 0));
  // The factor 1000 applies to the translation, so 2 becomes 2000; the directions are not scaled.
  const IfcLocalPlacement_Hnd placed = context.NewPlacementFromTran(nullptr, turn, 1000);
  const IfcAxis2Placement3D_Hnd axes(placed.GetRelativePlacement().Instance());
  EXPECT_NE(RecordOf(axes.GetLocation()).find("((2000.,0.,0.))"), std::string::npos) << RecordOf(axes.GetLocation());
  EXPECT_EQ(axes.GetAxis().instance, context.SharedZAxis().instance);
  // The reference direction comes from the first components of the three vectors, (0, 1, 0), and
  // is thus the shared Y axis. Taking the first vector itself would give (0, -1, 0), which is not
  // shared.
  EXPECT_EQ(axes.GetRefDirection().instance, context.SharedYAxis().instance) << "x turns into y";
  const IfcLocalPlacement_Hnd plain = context.NewPlacementFromTran(nullptr, LocalTran(), 1000);
  const IfcAxis2Placement3D_Hnd identity(plain.GetRelativePlacement().Instance());
  EXPECT_EQ(identity.GetLocation().instance, context.SharedOrigin().instance);
}

TEST_F(ExportContextTest, MovingAPlacementKeepsItsParent) {
  // Places by location alone; the zero vectors leave both directions unset, which suits a
  // transform that adds up translations.
  const auto at = [&](const IfcObjectPlacement_Hnd& relativeTo, double x, double y, double z) {
    const IfcAxis2Placement3D_Hnd axes = context.NewAxis2Placement3D(P3Vector(x, y, z), P3Vector(), P3Vector());
    return CreateIfcLocalPlacement(context.Factory(), relativeTo, IfcAxis2Placement(axes));
  };
  const IfcLocalPlacement_Hnd parent = at(IfcObjectPlacement_Hnd(), 10, 0, 0);
  const IfcLocalPlacement_Hnd own = at(parent, 1, 2, 0);
  const auto product = [&](const IfcObjectPlacement_Hnd& placement) {
    return IfcProduct_Hnd(CreateIfcBuildingElementProxy(context.Factory(), IfcString("0123456789012345678901"),
                                                        IfcOwnerHistory_Hnd(), IfcString(), IfcString(), IfcString(),
                                                        placement, IfcProductRepresentation_Hnd(), IfcString(),
                                                        IfcElementCompositionEnum())
                              .instance);
  };
  const IfcProduct_Hnd wall = product(own);
  const LocalTran up(P3Vector(1, 0, 0), P3Vector(0, 1, 0), P3Vector(0, 0, 1), P3Vector(0, 0, 3));
  EXPECT_FALSE(context.MoveObjectPlacement(wall, up, 1000)) << "no placement transform installed";
  // The transform is installed for the whole process, not for this context, and is therefore taken
  // out again at the end of the test.
  SetPlacementTransform(TranslationsUp);
  ASSERT_TRUE(context.MoveObjectPlacement(wall, up, 1000));
  const IfcLocalPlacement_Hnd moved(wall.GetObjectPlacement().instance);
  EXPECT_NE(moved.instance, own.instance) << "a new placement; the old one stays";
  EXPECT_EQ(moved.GetPlacementRelTo().instance, parent.instance);
  const IfcAxis2Placement3D_Hnd axes(moved.GetRelativePlacement().Instance());
  // The move of 3 is scaled to 3000 and the result is expressed relative to the parent. Measured
  // from the root the product stands at x = 11; x stays 1 because the parent's 10 is not counted
  // twice.
  EXPECT_NE(RecordOf(axes.GetLocation()).find("((1.,2.,3000.))"), std::string::npos) << RecordOf(axes.GetLocation());
  const uint32_t before = wall.instance->number;
  EXPECT_FALSE(context.MoveObjectPlacement(product(IfcObjectPlacement_Hnd()), up, 1000)) << "no placement";
  const IfcGridPlacement_Hnd grid = CreateIfcGridPlacement(context.Factory(), IfcVirtualGridIntersection_Hnd(),
                                                           IfcVirtualGridIntersection_Hnd());
  const IfcProduct_Hnd onGrid = product(grid);
  // The product on the grid is the newest instance, so an unchanged highest record number after
  // the refused move proves that nothing was created along the way.
  const uint32_t last = onGrid.instance->number;
  EXPECT_FALSE(context.MoveObjectPlacement(onGrid, up, 1000)) << "not a local placement";
  EXPECT_EQ(Records().rbegin()->first, last) << "nothing made";
  EXPECT_GT(last, before);
  SetPlacementTransform(nullptr);
}

// The index passed to GetSpace is a position in the list, starting at 0, and is unrelated to the
// record's own index, which is 7 here.
TEST_F(ExportContextTest, SpacesByIndex) {
  SpaceRecord out;
  EXPECT_FALSE(context.GetSpace(0, &out));
  SpaceRecord zone;
  zone.index = 7;
  zone.placement.Translation = P3Vector(0, 0, 3);
  context.AddSpace(zone);
  EXPECT_EQ(context.SpaceCount(), 1);
  EXPECT_FALSE(context.GetSpace(1, &out)) << "the index equal to the count";
  EXPECT_FALSE(context.GetSpace(0, nullptr));
  ASSERT_TRUE(context.GetSpace(0, &out));
  EXPECT_EQ(out.index, 7);
  EXPECT_EQ(out.placement.Translation.z, 3.0);
  // Ending the export empties the list, so spaces do not carry over into the next save.
  context.End();
  EXPECT_EQ(context.SpaceCount(), 0);
}

}  // namespace
}  // namespace exchange::test
