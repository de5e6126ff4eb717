// What a save gives up of the shapes and placements it replaces: the
// instances below them that nothing live names go with them, level by
// level, and what a live instance still names stays.
#include "exchange/session/tests/export_fixture.h"

namespace exchange::test {
namespace {

using namespace ifc;

using ReleasedPartsTest = ExportTest;

// The points keep their order and a repeated one is added again, which the closed outline below
// depends on.
IfcList<IfcCartesianPoint_Hnd> Points(std::initializer_list<IfcCartesianPoint_Hnd> points) {
  IfcList<IfcCartesianPoint_Hnd> list;
  for (const IfcCartesianPoint_Hnd& p : points) list.Add(p.instance);
  return list;
}

IfcList<IfcRepresentation_Hnd> Representations(const IfcShapeRepresentation_Hnd& r) {
  IfcList<IfcRepresentation_Hnd> list;
  list.Add(r.instance);
  return list;
}

TEST_F(ReleasedPartsTest, WhatOnlyTheGivenUpNameGoesAndWhatALiveInstanceNamesStays) {
  // Two shapes and two placements sharing some of their parts; the first
  // shape and the first placement are given up.
  const IfcCartesianPoint_Hnd shared = context.NewPointInstance(P3Vector(0, 0, 0)),
                              only = context.NewPointInstance(P3Vector(1, 0, 0)),
                              twice = context.NewPointInstance(P3Vector(2, 0, 0)),
                              kept = context.NewPointInstance(P3Vector(3, 0, 0)),
                              corner = context.NewPointInstance(P3Vector(4, 0, 0));
  // Closed on itself, the given-up outline names one point twice.
  const IfcPolyline_Hnd outline = CreateIfcPolyline(context.Factory(), Points({twice, only, twice}));
  // This curve goes into both representations, so it has to outlive the one that is given up, and
  // its points with it.
  const IfcPolyline_Hnd common = CreateIfcPolyline(context.Factory(), Points({shared, kept}));
  IfcSet<IfcRepresentationItem_Hnd> both, one;
  both.Add(outline.instance);
  both.Add(common.instance);
  one.Add(common.instance);
  const IfcShapeRepresentation_Hnd givenRepresentation =
      context.NewShapeRepresentation(kContextOutline, kContextPlan, kRepCurve2D, both, "Body");
  // Placed in the same representation context as the given-up one, so that the context keeps a
  // live user after the release.
  const IfcShapeRepresentation_Hnd liveRepresentation =
      context.NewShapeRepresentationInContext(givenRepresentation.GetContextOfItems(), kRepCurve2D, one, "Body");
  const IfcProductDefinitionShape_Hnd givenShape =
      context.NewProductDefinitionShape(Representations(givenRepresentation), IfcString());
  const IfcProductDefinitionShape_Hnd liveShape =
      context.NewProductDefinitionShape(Representations(liveRepresentation), IfcString());
  // Both axes name this direction, while corner belongs to the given-up axes alone. The shared
  // point is named by the live axes and by the common curve.
  const IfcDirection_Hnd z = context.NewDirectionInstance(P3Vector(0, 0, 1));
  const IfcAxis2Placement3D_Hnd givenAxes = CreateIfcAxis2Placement3D(context.Factory(), corner, z, IfcDirection_Hnd());
  const IfcAxis2Placement3D_Hnd liveAxes = CreateIfcAxis2Placement3D(context.Factory(), shared, z, IfcDirection_Hnd());
  const IfcLocalPlacement_Hnd givenPlace =
      CreateIfcLocalPlacement(context.Factory(), IfcObjectPlacement_Hnd(), IfcAxis2Placement(givenAxes));
  const IfcLocalPlacement_Hnd livePlace =
      CreateIfcLocalPlacement(context.Factory(), IfcObjectPlacement_Hnd(), IfcAxis2Placement(liveAxes));
  // Fetched now, because the representation it is read from is among the instances released below.
  IfcInstance* const representationContext = givenRepresentation.GetContextOfItems().instance;
  // Only the two top instances are flagged and noted by the caller; finding what lies below them
  // is left to ReleaseGivenUp().
  for (IfcInstance* gone : {givenShape.instance, givenPlace.instance}) {
    gone->flags |= kInstanceDeleted;
    NoteGivenUp(gone);
  }
  // From the shape it goes to its representation, then to the outline, then to the points only and
  // twice; from the placement to its axes and then to corner. An instance can only be judged once
  // those above it are gone. Both mentions of twice come from the dead outline, so neither may
  // count as a live use.
  ReleaseGivenUp(file);

  const struct {
    const char* what;
    IfcInstance* instance;
    bool live;
  } cases[] = {
      {"the given-up shape's own representation", givenRepresentation.instance, false},
      {"the outline only it holds", outline.instance, false},
      {"a point only the outline names", only.instance, false},
      {"a point the outline names twice", twice.instance, false},
      {"the given-up placement's axes", givenAxes.instance, false},
      {"the point only those axes name", corner.instance, false},
      {"the curve another representation holds", common.instance, true},
      {"its points", kept.instance, true},
      {"a point live axes name too", shared.instance, true},
      {"the direction live axes name too", z.instance, true},
      {"the other representation", liveRepresentation.instance, true},
      {"the other shape", liveShape.instance, true},
      {"the other placement", livePlace.instance, true},
      {"the other axes", liveAxes.instance, true},
      {"the representation context both are in", representationContext, true},
  };
  // The pointers are still read after the release, so a released instance has to be marked as dead
  // and not freed.
  for (const auto& c : cases) EXPECT_EQ(IsLiveInstance(c.instance), c.live) << c.what;

  // Released, the noted ones are forgotten: a second release takes nothing.
  const std::map<uint32_t, std::string> before = Records();
  // If the notes were kept, this call would go through the same instances again; comparing all the
  // records shows any change it made.
  ReleaseGivenUp(file);
  EXPECT_EQ(Records(), before);
}

}  // namespace
}  // namespace exchange::test
