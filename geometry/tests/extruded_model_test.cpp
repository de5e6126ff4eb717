/*
 * Checks how a swept body, a profile pushed by a depth along a direction, is copied, measured,
 * compared and projected to plan. Box gives a rectangular body in its own system, and ReadUnder
 * turns a copy of it into one with world coordinates, so a test can hold two readings of the same
 * shape. Coordinates pass through two steps, the position inside the element and then the
 * element's placement in the world, and the expected numbers show which steps a method applies.
 * The tests share no state, since each builds its own models.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/geometry.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

using geomtest::ExpectVector;
using geomtest::Frame;
using geomtest::Outline;

// The width w runs along x and the depth d along y, both centred on the origin, and the sweep
// starts at z = 0: Box(2, 1, 3) spans (-1, -0.5, 0) to (1, 0.5, 3). The sweep direction stays at
// its default, the z axis.
CXExtrudedModel Box(double w, double d, double depth) {
  CXExtrudedModel e(1000);
  RectangleProfilePoints(e.profile, w, d);
  e.depth = depth;
  return e;
}

// The model of a body read under `placement`: its profile and openings in
// world coordinates.
CXExtrudedModel ReadUnder(const CXExtrudedModel& local, const LocalTran& placement) {
  // The placement must be set before TransformProfile, which uses it to move the points. Working
  // on a copy leaves local as it was, so one body can be read under several placements.
  CXExtrudedModel e(local);
  e.placement = placement;
  e.TransformProfile();
  return e;
}

// The defaults matter to the tests below, which set only what they need and rely on z as sweep and
// axis, x as reference and the origin as position.
TEST(ExtrudedModel, ANewModelIsAnEmptyUprightBox) {
  const CXExtrudedModel e(1000);
  EXPECT_EQ(e.depth, 0);
  ExpectVector(e.extrusionDirection, GlobalZAxis, 0, "direction");
  ExpectVector(e.positionAxis, GlobalZAxis, 0, "axis");
  ExpectVector(e.positionRefDirection, GlobalXAxis, 0, "reference");
  ExpectVector(e.positionOrigin, GlobalOrigin, 0, "origin");
  EXPECT_EQ(e.profile.kind, kCurveArea);
  EXPECT_TRUE(e.profile.points.empty());
  EXPECT_EQ(e.profile.lengthFactor, 1000);
  EXPECT_EQ(e.sourceProfile.lengthFactor, 1000);
  EXPECT_EQ(e.openings.Count(), 0);
  EXPECT_FALSE(e.cuts.HasEntries());
  EXPECT_TRUE(e.cuts.complete);
  EXPECT_FALSE(e.HasSeparateOpenings());
  EXPECT_EQ(e.materialIndex, 0);
}

// An index out of range is answered with a default value rather than an error, so a caller cannot
// tell a missing direction from a stored zero vector without checking the count.
TEST(ExtrudedModel, ListsAnswerDefaultsOutsideTheirRange) {
  CXExtrudedModel e;
  EXPECT_EQ(e.openings.Get(0).kind, kCurveUnspecified);
  EXPECT_TRUE(e.openings.Get(0).points.empty());
  e.openingDirections.Append({1, 2, 3});
  e.openingDirections.Append({4, 5, 6});
  ExpectVector(e.openingDirections.Get(3), GlobalOrigin, 0, "beyond");
  ExpectVector(e.openingDirections.Get(-1), GlobalOrigin, 0, "before");
  ExpectVector(e.openingDirections.Get(1), {4, 5, 6}, 0, "second");
  // With one opening stored, index 1 is the first past the end and -1 the first before the start,
  // so both edges of the range are tried on a list that is not empty.
  e.openings.Append(Outline({{0, 0, 0}}));
  EXPECT_EQ(e.openings.Get(1).kind, kCurveUnspecified);
  EXPECT_EQ(e.openings.Get(-1).kind, kCurveUnspecified);
}

// The members set here differ from their defaults, so a member left out of the copy shows up as a
// mismatch.
TEST(ExtrudedModel, AssignCopiesEverythingAndReplacesTheLists) {
  CXExtrudedModel three = Box(2, 1, 3), five;
  for (int i = 0; i < 3; ++i) three.openings.Append(Outline({{double(i), 0, 0}}));
  three.openingDirections.Append({0, 0, 1});
  three.materialIndex = -4;
  three.SetSeparateOpenings();
  three.baseOffset = 0.25;
  three.placement = Frame({1, 2, 3}, GlobalZAxis, GlobalYAxis);
  (void)three.cuts.Allocate(1);
  CutParams cut;
  cut.normal = GlobalZAxis;
  (void)three.cuts.Append(cut);
  // The target starts with more openings than the source. A copy that appended would end with 8,
  // and one that only overwrote the first entries would keep 5; replacing the list gives 3.
  for (int i = 0; i < 5; ++i) five.openings.Append(Outline({{9, 9, 9}}));
  five.AssignModel(three);
  EXPECT_EQ(five.openings.Count(), 3);
  EXPECT_EQ(five.openings.Get(2).points[0].x, 2);
  EXPECT_EQ(five.openingDirections.Count(), 1);
  EXPECT_EQ(five.materialIndex, -4);
  EXPECT_TRUE(five.HasSeparateOpenings());
  EXPECT_EQ(five.baseOffset, 0.25);
  EXPECT_TRUE(five.placement == three.placement);
  EXPECT_TRUE(five.profile.Equals(three.profile));
  EXPECT_EQ(five.cuts.used, 1);
  EXPECT_TRUE(five.cuts.complete);
  // Assigning a model to itself must not clear the lists before they are read, which would leave 0
  // openings.
  five.AssignModel(five);
  EXPECT_EQ(five.openings.Count(), 3);
}

TEST(ExtrudedModel, BoundsLieInTheElementsOwnSystem) {
  CXExtrudedModel e = Box(2, 1, 3);
  P3Vector lo, ext;
  ASSERT_TRUE(e.GetBounds(&lo, &ext));
  ExpectVector(lo, {-1, -0.5, 0}, 1e-15, "lo");
  ExpectVector(ext, {2, 1, 3}, 1e-15, "ext");
  // The position's origin counts and the placement does not: the low x is -1 + 10 = 9, without the
  // placement's 100.
  e.positionOrigin = {10, 0, 0};
  e.placement = Frame({100, 0, 0}, GlobalZAxis, GlobalXAxis);
  ASSERT_TRUE(e.GetBounds(&lo, &ext));
  ExpectVector(lo, {9, -0.5, 0}, 1e-15, "lo moved");
  EXPECT_FALSE(e.GetBounds(nullptr, &ext));

  CXExtrudedModel empty;
  // With no profile points the call returns false but still writes the box of the sweep alone:
  // depth 2 along (0, 1, 1) reaches (0, 2, 2). The direction is not normalized here, or the extent
  // would be about 1.41.
  empty.depth = 2;
  empty.extrusionDirection = {0, 1, 1};
  // Both results start at 7 so that values left unwritten would be noticed.
  lo = ext = {7, 7, 7};
  EXPECT_FALSE(empty.GetBounds(&lo, &ext));
  ExpectVector(lo, {0, 0, 0}, 0, "lo of the vector alone");
  ExpectVector(ext, {0, 2, 2}, 0, "ext of the vector alone");
}

TEST(ExtrudedModel, AnOpeningsBoxStandsOnItsBodyThroughTheThickness) {
  // A slab 0.3 thick whose element sits 5 m up: the opening's box starts at
  // the position's height in the opening body's system and is as high as the
  // slab is thick.
  CXExtrudedModel slab = Box(10, 10, 0.3);
  slab.placement = Frame({0, 0, 5}, GlobalZAxis, GlobalXAxis);
  slab.openings.Append(Outline({{1, 1, 0}, {2, 1, 0}, {2, 3, 0}, {1, 3, 0}, {1, 1, 0}}));
  P3Vector lo, ext;
  ASSERT_TRUE(slab.GetOpeningExtent(0, &lo, &ext));
  ExpectVector(lo, {1, 1, 0}, 1e-15, "lo");
  ExpectVector(ext, {1, 2, 0.3}, 1e-15, "ext");
  // Only the z part of the sweep gives the box its height: the unit direction has z = sqrt(0.5),
  // so a depth of 0.3 rises about 0.212.
  slab.extrusionDirection = P3Vector::Normalized({0, 1, 1});
  ASSERT_TRUE(slab.GetOpeningExtent(0, &lo, &ext));
  EXPECT_NEAR(ext.z, 0.3 * std::sqrt(0.5), 1e-15);
  EXPECT_FALSE(slab.GetOpeningExtent(1, &lo, &ext));
  EXPECT_FALSE(slab.GetOpeningExtent(-1, &lo, &ext));
  EXPECT_FALSE(slab.GetOpeningExtent(0, nullptr, &ext));
}

// The depth is compared with a tolerance that lies between 0.000005 and 0.00002, while the
// direction, profile and openings already differ at 1e-12 or 1e-9. The second argument may be null
// when only the verdict is wanted.
TEST(ExtrudedModel, CompareShapeTellsSameMovedAndOther) {
  const LocalTran at = Frame({3, -2, 1}, GlobalZAxis, P3Vector::Normalized({1, 1, 0}));
  CXExtrudedModel local = Box(2, 1, 3);
  local.openings.Append(Outline({{0, 0, 0}, {0.2, 0, 0}, {0.2, 0.2, 0}, {0, 0, 0}}));
  local.openingDirections.Append({0, 0, 1});
  const CXExtrudedModel read = ReadUnder(local, at);

  struct Case {
    const char* what;
    CXExtrudedModel other;
    int32_t want;
  };
  // Each copy is changed in one member only, so a wrong verdict points to the comparison of that
  // member.
  CXExtrudedModel deeper = read, slightly = read, tilted = read, fewer = read, otherHole = read, twisted = read;
  deeper.depth += 0.00002;
  slightly.depth += 0.000005;
  tilted.extrusionDirection = {0, 1e-12, 1};
  fewer.openingDirections.Clear();
  otherHole.openings.At(0).points[1].x += 1e-9;
  twisted.profile.points[2].y += 1e-9;
  const Case cases[] = {
      {"read back unchanged", ReadUnder(local, at), kSameShape},
      {"moved with its element", ReadUnder(local, Frame({8, -2, 1}, GlobalZAxis, P3Vector::Normalized({1, 1, 0}))),
       kMovedShape},
      {"a depth 0.00002 deeper", deeper, kOtherShape},
      {"a depth 0.000005 deeper", slightly, kSameShape},
      {"a direction 1e-12 off", tilted, kOtherShape},
      {"fewer opening directions", fewer, kOtherShape},
      {"another opening", otherHole, kOtherShape},
      {"another profile", twisted, kOtherShape},
  };
  for (const Case& k : cases) EXPECT_EQ(read.CompareShape(k.other, nullptr), k.want) << k.what;
}

// The transform leads from the model the method is called on to the one passed in: here lies at
// the origin and there at x = 5, so the result moves by +5.
TEST(ExtrudedModel, AMovedShapeGivesTheRelativeTransform) {
  const CXExtrudedModel local = Box(2, 1, 3);
  const CXExtrudedModel here = ReadUnder(local, LocalTran());
  const CXExtrudedModel there = ReadUnder(local, Frame({5, 0, 0}, GlobalZAxis, GlobalXAxis));
  LocalTran relative;
  ASSERT_EQ(here.CompareShape(there, &relative), kMovedShape);
  ExpectVector(relative.Translation, {5, 0, 0}, 1e-12, "translation");
  EXPECT_TRUE(relative == Frame({5, 0, 0}, GlobalZAxis, GlobalXAxis));

  const LocalTran turned = Frame({1, 2, 3}, GlobalZAxis, GlobalYAxis);
  const CXExtrudedModel a = ReadUnder(local, turned);
  const CXExtrudedModel b = ReadUnder(local, Frame({1, 2, 3}, GlobalZAxis, GlobalXAxis));
  // Turned with its element, the same local profile is the same shape moved.
  ASSERT_EQ(b.CompareShape(a, &relative), kMovedShape);
  // Mapping the profile point by point checks the turn as well as the shift. The first corner,
  // locally (-1, -0.5, 0), is (0, 1.5, 3) in b and (1.5, 1, 3) in a.
  for (size_t i = 0; i < b.profile.points.size(); ++i)
    ExpectVector(relative.TransformPoint(b.profile.points[i]), a.profile.points[i], 1e-12, "relative");
  EXPECT_EQ(a.CompareShape(ReadUnder(local, turned), &relative), kSameShape);
}

// The normal comes out as +z for either winding, so it cannot be used to tell which way a profile
// runs.
TEST(ExtrudedModel, ProfileNormalsAndShapeTests) {
  CXExtrudedModel ccw = Box(1, 1, 1), cw = Box(1, 1, 1);
  std::reverse(cw.profile.points.begin(), cw.profile.points.end());
  P3Vector n;
  ASSERT_TRUE(ccw.GetProfileNormal(&n));
  ExpectVector(n, GlobalZAxis, 1e-15, "ccw");
  ASSERT_TRUE(cw.GetProfileNormal(&n));
  ExpectVector(n, GlobalZAxis, 1e-15, "cw");
  const CXExtrudedModel two(Box(1, 1, 1));
  CXExtrudedModel line;
  // Two points span no plane, so there is no normal to answer.
  line.profile.points = {{0, 0, 0}, {1, 0, 0}};
  EXPECT_FALSE(line.GetProfileNormal(&n));

  EXPECT_EQ(ccw.IsUprightColumnShape(), 1);
  CXExtrudedModel round;
  CircleProfilePoints(round.profile, 0.4);
  round.depth = 3;
  EXPECT_EQ(round.IsUprightColumnShape(), 1);
  // A column must be solid and swept straight up. One opening or a leaning direction is enough to
  // rule it out, while square and round sections both pass.
  CXExtrudedModel holed = ccw;
  holed.openings.Append(Outline({{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.1, 0}, {0, 0, 0}}));
  EXPECT_EQ(holed.IsUprightColumnShape(), 0);
  CXExtrudedModel leaning = ccw;
  leaning.extrusionDirection = P3Vector::Normalized({1, 0, 1});
  EXPECT_EQ(leaning.IsUprightColumnShape(), 0);

  // A section standing in the XZ plane, swept along the position's z.
  CXExtrudedModel beam;
  beam.profile = Outline({{-0.1, 0, 0}, {0.1, 0, 0}, {0.1, 0, 0.4}, {-0.1, 0, 0.4}, {-0.1, 0, 0}});
  beam.positionAxis = GlobalYAxis;
  beam.depth = 5;
  EXPECT_TRUE(beam.IsBeamShape());
  // Only the profile is transformed; the axis and depth stay those of the beam accepted above, so
  // the section's attitude alone causes the refusal.
  CXExtrudedModel turned = beam;
  const LocalTran about = Frame({0, 0, 0}, {0, 1, 0}, {std::cos(kPi / 6), 0, -std::sin(kPi / 6)});
  (void)PointList::Transform(turned.profile, about);
  EXPECT_FALSE(turned.IsBeamShape());
  CXExtrudedModel oblique = beam;
  oblique.extrusionDirection = P3Vector::Normalized({0, 1, 1});
  EXPECT_FALSE(oblique.IsBeamShape());
  EXPECT_FALSE(round.IsBeamShape());
}

// For a vertical sweep the points keep x, y and their order and only z drops from 4 to 0. The arcs
// must come along, since the points alone would turn the curved side into a straight one.
TEST(ExtrudedModel, AVerticallySweptFootprintIsItsProfileInPlan) {
  CXExtrudedModel slab;
  slab.profile = Outline({{0, 0, 4}, {2, 0, 4}, {2, 2, 4}, {0, 2, 4}, {0, 0, 4}}, {PolyArc(1, 2, 0.5)});
  slab.depth = 0.3;
  CurveEvaluator f(kCurveArea, 1);
  ASSERT_TRUE(slab.FootprintOutline(&f));
  ASSERT_EQ(f.points.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    ExpectVector(f.points[i], {slab.profile.points[i].x, slab.profile.points[i].y, 0}, 0, "point");
  }
  ASSERT_EQ(f.arcs.size(), 1u);
  EXPECT_EQ(f.arcs[0].angle, 0.5);
}

TEST(ExtrudedModel, AHorizontallySweptFootprintIsTheSweptSectionInWorldPlan) {
  // A beam section in the plane x = x0 between y0 - 0.1 and y0 + 0.1, swept
  // along +x by 4, with the placement's origin at (x0, y0, z0). Its
  // footprint lies where the beam does, like the cuts it is measured
  // against, for either turn of the section.
  struct Case {
    P3Vector origin;
    bool reversed;
  };
  // An origin away from zero reveals a placement applied twice or not at all: for (7, 3, 1) the
  // footprint must run from x = 7 to 11 and from y = 2.9 to 3.1.
  const Case cases[] = {{{0, 0, 0}, false}, {{0, 0, 0}, true}, {{7, 3, 1}, false}, {{7, 3, 1}, true}};
  for (const Case& k : cases) {
    CXExtrudedModel beam;
    const P3Vector o = k.origin;
    beam.profile = Outline({{o.x, o.y - 0.1, o.z}, {o.x, o.y + 0.1, o.z}, {o.x, o.y + 0.1, o.z + 0.3},
                            {o.x, o.y - 0.1, o.z + 0.3}, {o.x, o.y - 0.1, o.z}});
    if (k.reversed) std::reverse(beam.profile.points.begin(), beam.profile.points.end());
    beam.placement = Frame(o, GlobalZAxis, GlobalXAxis);
    // The sweep direction is still the default z, but it is meant in the position's system. Making
    // x the position's axis therefore turns the sweep to world x.
    beam.positionAxis = GlobalXAxis;
    beam.positionRefDirection = GlobalYAxis;
    beam.depth = 4;
    CurveEvaluator f(kCurveArea, 1);
    ASSERT_TRUE(beam.FootprintOutline(&f));
    const std::vector<P3Vector> want = {{o.x, o.y + 0.1, 0},     {o.x, o.y - 0.1, 0}, {o.x + 4, o.y - 0.1, 0},
                                        {o.x + 4, o.y + 0.1, 0}, {o.x, o.y + 0.1, 0}};
    ASSERT_EQ(f.points.size(), 5u);
    ExpectVector(f.points[4], f.points[0], 0, "closed");
    if (!k.reversed) {
      for (size_t i = 0; i < 5; ++i) ExpectVector(f.points[i], want[i], 1e-12, "footprint");
      continue;
    }
    // The section turned the other way starts the rectangle elsewhere; it
    // covers the same corners.
    for (size_t c = 0; c < 4; ++c) {
      // The search covers the first four points only, because the fifth repeats the first to close
      // the outline.
      bool found = false;
      for (size_t i = 0; i < 4; ++i) found = found || P3Vector::Length(P3Vector::Subtract(f.points[i], want[c])) < 1e-12;
      EXPECT_TRUE(found) << c;
    }
  }
}

// An oblique sweep is not a failure: the call returns true with no points, so callers have to look
// at the outline too. False is kept for a null output.
TEST(ExtrudedModel, ABodySweptObliquelyHasNoFootprint) {
  CXExtrudedModel e = Box(1, 1, 2);
  e.extrusionDirection = P3Vector::Normalized({1, 0, 1});
  CurveEvaluator f(kCurveArea, 1);
  EXPECT_TRUE(e.FootprintOutline(&f));
  EXPECT_TRUE(f.points.empty());
  EXPECT_FALSE(e.FootprintOutline(nullptr));
}

TEST(ExtrudedModel, HeightAxisOffsetAndProfileTransform) {
  CXExtrudedModel e = Box(2, 1, 2);
  // The direction has length sqrt(2) and is normalized by GetHeight: depth 2 times 1 / sqrt(2)
  // gives sqrt(2).
  e.extrusionDirection = {1, 0, 1};
  EXPECT_NEAR(e.GetHeight(), std::sqrt(2.0), 1e-15);
  e.placement = Frame({1, 1, 1}, GlobalXAxis, GlobalYAxis);
  ExpectVector(e.GetWorldAxis(), GlobalXAxis, 1e-15, "world axis");
  ExpectVector(e.ToWorldDirection(GlobalXAxis), GlobalYAxis, 1e-15, "world direction");
  // The position's offset of 2 along local z lies along world x under this placement. The length 3
  // of the given direction is divided out, and the placement's own origin adds nothing.
  e.positionOrigin = {0, 0, 2};
  EXPECT_NEAR(e.OffsetAlong({3, 0, 0}), 2, 1e-15);

  CXExtrudedModel moved = Box(2, 1, 1);
  moved.openings.Append(Outline({{0, 0, 0}}));
  // Position and placement are both applied: the corner (-1, -0.5, 0) first rises by 0.5 and then
  // moves by 10 in x. The opening takes the same path, while sourceProfile keeps the untransformed
  // points.
  moved.positionOrigin = {0, 0, 0.5};
  moved.placement = Frame({10, 0, 0}, GlobalZAxis, GlobalXAxis);
  const CurveEvaluator source = moved.sourceProfile;
  moved.TransformProfile();
  ExpectVector(moved.profile.points[0], {9, -0.5, 0.5}, 1e-15, "profile");
  ExpectVector(moved.openings.Get(0).points[0], {10, 0, 0.5}, 1e-15, "opening");
  EXPECT_TRUE(moved.sourceProfile.Equals(source));
}

}  // namespace
