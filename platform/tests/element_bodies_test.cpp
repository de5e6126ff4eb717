// The bodies the host makes of its elements and hands out through its 3D
// queries: objects of parts with a 3D script at their place, size and
// parameters; walls straight and curved with their thickness and height,
// less their doors' and windows' holes and what their gables cut; bodies
// made again when an element changes, never saved, and given bodies kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/harness/harness.h"
#include "platform/project/polygons.h"
#include "platform/project/record_bytes.h"
#include "platform/script/solids.h"

namespace planora {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The lowest height of the body where it stands.
double LowestHeight(const Body& b) {
  double low = 1e300;
  for (const auto& v : b.vertices) low = std::min(low, v[2] + b.matrix[11]);
  return low;
}

double Volume(const Body& b) {
  script::Solid s = script::SolidOfBody(b);
  for (script::Facet& f : s)
    for (auto& p : f.points) p = script::Apply(b.matrix, p);
  return script::Volume(s);
}

// The unit cube scaled to the part's size.
const char* const kCube =
    "MUL A, B, ZZYZX\n"
    "EXTRUDE 4, 0, 0, 1, 63,\n0, 0, 0,\n1, 0, 0,\n1, 1, 0,\n0, 1, 0\n"
    "DEL 1\n";

class ElementBodiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p().scriptNotes.echo = false;
    h.project().addStory(1, 3.0, "First");
  }
  Project& p() { return h.project().model(); }

  int32_t AddPart(const std::string& script, double a = 1, double b = 1, StoredParams params = {}) {
    LibPart part = MakeLibPart(4, "Part " + std::to_string(p().library.Count() + 1));
    part.a = a;
    part.b = b;
    part.params = std::move(params);
    part.sections[{PlFourCC("3DSC"), 0}] = Bytes(script);
    h.project().addLibPart(part);
    return h.project().last();
  }
  int32_t AddObject(int32_t part, double x, double y, double angle, double elevation, StoredMemo memo = {}) {
    ElementBytes e = DefaultElement(6);
    PutField<int32_t>(e.data(), 208, part);
    PutField<int16_t>(e.data(), PlElem_Story, 1);
    PutField<double>(e.data(), 216, x);
    PutField<double>(e.data(), 224, y);
    PutField<double>(e.data(), 88, angle);
    PutField<double>(e.data(), 96, elevation);
    h.project().addElement(e, std::move(memo));
    return h.project().last();
  }
  int32_t AddWall(double x0, double y0, double x1, double y1, double thickness, double height, double arc = 0,
                  int32_t reference = 1, double offset = 0, int16_t material = 1) {
    ElementBytes e = DefaultElement(1);
    PutField<int16_t>(e.data(), PlElem_Story, 1);
    PutField<int16_t>(e.data(), 76, material);
    PutField<int32_t>(e.data(), 92, reference);  // 1: the line in the middle
    PutField<double>(e.data(), 128, offset);
    PutField<double>(e.data(), 96, height);
    PutField<double>(e.data(), 104, 0.5);
    PutField<double>(e.data(), 112, thickness);
    PutField<double>(e.data(), 208, x0);
    PutField<double>(e.data(), 216, y0);
    PutField<double>(e.data(), 224, x1);
    PutField<double>(e.data(), 232, y1);
    PutField<double>(e.data(), 280, arc);
    Element w;
    w.bytes = e;
    EXPECT_EQ(p().Create(w), PlErr_None);
    return w.Index();
  }
  int32_t AddOpening(int32_t type, int32_t wall, double centre, double width, double sill, double height) {
    Element o;
    o.bytes = DefaultElement(type);
    uint8_t* e = o.bytes.data();
    PutField<int16_t>(e, PlElem_Story, 1);
    h.project().addLibPart(MakeLibPart(type == 4 ? 2 : 3, "Hole " + std::to_string(p().library.Count() + 1)));
    PutField<int32_t>(e, 208, h.project().last());
    PutField<double>(e, 88, width);
    PutField<double>(e, 96, sill);
    PutField<double>(e, 104, height);
    PutField<double>(e, 216, centre);
    PutField<int32_t>(e, 224, wall);
    EXPECT_EQ(p().Create(o), PlErr_None);
    return o.Index();
  }
  const Body& OnlyBody(int32_t type, int32_t index) {
    const auto [first, last] = p().BodyRange(type, index);
    EXPECT_EQ(first, last);
    BodyRef ref;
    EXPECT_TRUE(p().FindBody(first, ref));
    return *p().BodyOf(ref);
  }

  Harness h;
};

TEST_F(ElementBodiesTest, AnObjectGetsTheBodyOfItsPartsScriptWhereItStands) {
  const int32_t part = AddPart(kCube, 2, 0.5);
  StoredMemo memo;
  memo.hasParams = true;
  AddParam(memo.params, MakeParam("ZZYZX", 2, 0.8));
  const int32_t object = AddObject(part, 10, 20, kPi / 2, 0.25, memo);
  const Body& b = OnlyBody(6, object);
  EXPECT_NEAR(Volume(b), 2 * 0.5 * 0.8, 1e-12);
  // Turned a quarter about z, its corner (A, 0, 0) stands at (10, 22).
  const script::Vec3 corner = script::Apply(b.matrix, {2, 0, 0});
  EXPECT_NEAR(corner[0], 10, 1e-12);
  EXPECT_NEAR(corner[1], 22, 1e-12);
  EXPECT_NEAR(b.matrix[11], 3.25, 1e-12) << "its story's level and its elevation";
  // A size ratio of 1.5 makes A three halves of the part's.
  Element& e = h.project().element(6, object);
  PutField<double>(e.bytes.data(), 104, 1.5);
  uint8_t mask[PlElemSize] = {};
  std::memset(mask + 104, 255, 8);
  ASSERT_EQ(p().Change(e.bytes.data(), mask), PlErr_None);
  EXPECT_NEAR(Volume(OnlyBody(6, object)), 3 * 0.5 * 0.8, 1e-12);
}

// Every polygon the host hands out has a material it can answer for: a
// part's bodies are drawn in the project's first material.
TEST_F(ElementBodiesTest, AnObjectsBodyIsDrawnInTheProjectsFirstMaterial) {
  const std::vector<Attribute>& materials = p().attributes.OfType(6);
  ASSERT_FALSE(materials.empty());
  const int16_t first = materials.front().Index();
  ASSERT_GT(first, 0);
  const Body& b = OnlyBody(6, AddObject(AddPart(kCube), 0, 0, 0, 0));
  EXPECT_EQ(b.material, first);
  ASSERT_FALSE(b.polygons.empty());
  for (const auto& polygon : b.polygons) EXPECT_EQ(polygon.material, first);
}

// A wall is drawn in the material of its reference side; one the project
// lacks gives way to the project's first, never material 0. Plain walls and
// walls cut by a hole are drawn by different paths.
TEST_F(ElementBodiesTest, AWallIsDrawnInItsOwnMaterialOrElseTheProjectsFirst) {
  PlErr error = PlErr_None;
  const int16_t brick = p().attributes.Create(6, MakeAttribute(6, 0, "Brick"), error);
  ASSERT_EQ(error, PlErr_None);
  ASSERT_GT(brick, 1);
  const int16_t first = p().attributes.OfType(6).front().Index();
  const struct {
    int16_t material;
    bool hole;
    int16_t drawn;
  } cases[] = {{brick, false, brick}, {brick, true, brick}, {first, false, first},
               {0, false, first},     {0, true, first},     {int16_t(brick + 5), false, first}};
  double y = 0;
  for (const auto& c : cases) {
    const int32_t wall = AddWall(0, y, 5, y, 0.3, 2.5, 0, 1, 0, c.material);
    if (c.hole) AddOpening(4, wall, 2.5, 1.0, 0.9, 1.0);
    y += 2;
    const Body& b = OnlyBody(1, wall);
    EXPECT_EQ(b.material, c.drawn) << c.material << (c.hole ? " with a hole" : "");
    ASSERT_FALSE(b.polygons.empty());
    for (const auto& polygon : b.polygons) EXPECT_EQ(polygon.material, c.drawn) << c.material;
  }
}

TEST_F(ElementBodiesTest, WhatAScriptCannotDrawIsNamedOnceAndTheRestIsItsBody) {
  const int32_t part = AddPart(std::string("WALLHOLE 3, 1, 0,0,15, 1,0,15, 0,1,15, 0,0,1\nLIN_ 0,0,0,1,1,1\n") + kCube);
  AddObject(part, 0, 0, 0, 0);
  AddObject(part, 5, 0, 0, 0);
  EXPECT_EQ(p().BodyCount(), 2);
  EXPECT_EQ(p().scriptNotes.lines,
            (std::vector<std::string>{"3D scripts: WALLHOLE is not evaluated", "3D scripts: LIN_ is not evaluated"}));
  const int32_t broken = AddPart("MUL q, 1, 1\n" + std::string(kCube));
  AddObject(broken, 0, 9, 0, 0);
  EXPECT_EQ(p().BodyCount(), 3);
  EXPECT_EQ(p().scriptNotes.lines.back(), "3D script of Part 2: line 1: no value named Q");
}

TEST_F(ElementBodiesTest, WallsAreTheirBandFromBottomToTopLessTheirHoles) {
  const int32_t straight = AddWall(0, 0, 5, 0, 0.3, 2.5);
  const Body& b = OnlyBody(1, straight);
  EXPECT_NEAR(Volume(b), 5 * 0.3 * 2.5, 1e-9);
  EXPECT_NEAR(b.matrix[11], 3.0, 1e-12) << "the wall's own heights lie above its story";
  const int32_t curved = AddWall(10, 0, 0, 0, 0.2, 3, kPi);  // half a circle of radius 5
  const double ring = kPi / 2 * (5.1 * 5.1 - 4.9 * 4.9) * 18 * std::sin(kPi / 18) / kPi;
  EXPECT_NEAR(Volume(OnlyBody(1, curved)), ring * 3, 1e-9);
  const int32_t door = AddOpening(5, straight, 1.5, 0.9, 0, 2.1);
  const int32_t window = AddOpening(4, straight, 3.5, 1.2, 0.9, 1.0);
  const double holes = (0.9 * 2.1 + 1.2 * 1.0) * 0.3;
  const Body& holed = OnlyBody(1, straight);
  EXPECT_NEAR(Volume(holed), 5 * 0.3 * 2.5 - holes, 1e-9);
  const int32_t point = AddWall(7, 7, 7, 7, 0.3, 2.5);
  EXPECT_EQ(p().BodyRange(1, point), (std::pair<int32_t, int32_t>{0, 0})) << "a wall without length has no body";
  for (const BodyEdge& e : holed.edges) EXPECT_TRUE(e.polygon1 > 0 && e.polygon2 > 0);
  ASSERT_EQ(p().Delete(5, door), PlErr_None);
  EXPECT_NEAR(Volume(OnlyBody(1, straight)), 5 * 0.3 * 2.5 - 1.2 * 0.3, 1e-9) << "the door's hole closes";
  // The window moved up: its hole goes with it, partly out of the wall.
  Element& w = h.project().element(4, window);
  PutField<double>(w.bytes.data(), 96, 2.0);
  uint8_t mask[PlElemSize] = {};
  std::memset(mask + 96, 255, 8);
  ASSERT_EQ(p().Change(w.bytes.data(), mask), PlErr_None);
  EXPECT_NEAR(Volume(OnlyBody(1, straight)), 5 * 0.3 * 2.5 - 1.2 * 0.5 * 0.3, 1e-9);
}

// The add-on writes a wall on a face with the negated distance of its left
// face from the line, whichever face its layers are counted from: a layer
// set from the line going left, one ending at the line from the right, one
// beside it, and a wall on its centre line.
TEST_F(ElementBodiesTest, AWallLiesAcrossItsLineWhereItsOffsetPutsItsLeftFace) {
  const struct {
    int32_t reference;
    double offset, right, left;
  } kCases[] = {
      {0, -0.3, 0, 0.3}, {2, 0, -0.3, 0}, {0, -0.5, 0.2, 0.5}, {2, 0.1, -0.4, -0.1}, {1, 0, -0.15, 0.15},
  };
  double line = 0;
  for (const auto& c : kCases) {
    line += 3;  // apart, so that no two meet
    const int32_t wall = AddWall(0, line, 5, line, 0.3, 2.5, 0, c.reference, c.offset);
    const Body& b = OnlyBody(1, wall);
    double low = 1e9, high = -1e9;
    for (const auto& v : b.vertices) {
      const double y = script::Apply(b.matrix, v)[1];
      low = std::min(low, y);
      high = std::max(high, y);
    }
    EXPECT_NEAR(low, line + c.right, 1e-9) << c.reference << " " << c.offset;
    EXPECT_NEAR(high, line + c.left, 1e-9) << c.reference << " " << c.offset;
  }
}

TEST_F(ElementBodiesTest, GablesCutTheirWallWithinTheirStrip) {
  const int32_t wall = AddWall(0, 0, 4, 0, 0.3, 3);
  // In the wall's frame (at its begin on its bottom, x along it): the plane
  // x + z = 5 takes the top corner at the end away.
  const double n = 1 / std::sqrt(2.0);
  const struct {
    const char* name;
    std::vector<double> gable;
    double volume;
  } cases[] = {
      {"unlimited", {n, 0, n, 5 * n, 0, 0, 0, 0, 0, 0, 0}, (12 - 2) * 0.3},
      {"within x 3.5 to 4", {n, 0, n, 5 * n, 3.5, 4, 1, 0, 0, 0, 0}, (12 - 2 + 0.5 * 1.5 * 1.5) * 0.3},
  };
  for (const auto& c : cases) {
    Element& e = h.project().element(1, wall);
    std::vector<uint8_t> bytes(88);
    std::memcpy(bytes.data(), c.gable.data(), 88);
    e.memo.slots[PlMemo_Details] = bytes;
    p().elements.Touch(1, wall);
    EXPECT_NEAR(Volume(OnlyBody(1, wall)), c.volume, 1e-9) << c.name;
  }
}

// A polygon memo of contours (each closed by its first point again) and arcs
// {begin point, end point, angle}, points counted from 1.
StoredMemo PolygonMemo(const std::vector<std::vector<PlanPoint>>& contours, const std::vector<PolygonArc>& arcs = {}) {
  std::vector<uint8_t> coords(16), ends(4), arcBytes;
  for (const auto& contour : contours) {
    for (size_t k = 0; k <= contour.size(); ++k) {
      coords.resize(coords.size() + 16);
      SetField<double>(coords.data(), coords.size() - 16, contour[k % contour.size()][0]);
      SetField<double>(coords.data(), coords.size() - 8, contour[k % contour.size()][1]);
    }
    ends.resize(ends.size() + 4);
    SetField<int32_t>(ends.data(), ends.size() - 4, int32_t(coords.size() / 16 - 1));
  }
  for (const PolygonArc& a : arcs) {
    arcBytes.resize(arcBytes.size() + 16);
    SetField<int32_t>(arcBytes.data(), arcBytes.size() - 16, a.begin);
    SetField<int32_t>(arcBytes.data(), arcBytes.size() - 12, a.end);
    SetField<double>(arcBytes.data(), arcBytes.size() - 8, a.angle);
  }
  StoredMemo memo;
  memo.slots[PlMemo_Coords] = coords;
  memo.slots[PlMemo_Ends] = ends;
  if (!arcBytes.empty()) memo.slots[PlMemo_Arcs] = arcBytes;
  return memo;
}

// Zones stand from their base up by their height, slabs from their top down
// by their thickness, over their polygons whichever way these run, with
// their holes and their arcs (in steps of ten degrees), above their story.
TEST_F(ElementBodiesTest, ZonesAndSlabsArePrismsOverTheirPolygons) {
  // A 4 x 4 square, clockwise, with a half disc of radius 2 on its east side
  // (the arc from (4, 4) to (4, 0), turning clockwise) and a 1 x 1 hole
  // running counter-clockwise.
  const StoredMemo memo =
      PolygonMemo({{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}}, {{3, 4, -kPi}});
  const double area = 16 + 18 * 0.5 * 4 * std::sin(kPi / 18) - 1;
  ElementBytes zone = DefaultElement(17);
  PutField<int16_t>(zone.data(), PlElem_Story, 1);
  PutField<double>(zone.data(), 376, 0.25);
  PutField<double>(zone.data(), 384, 2.5);
  h.project().addElement(zone, memo);
  const Body& room = OnlyBody(17, h.project().last());
  EXPECT_NEAR(Volume(room), area * 2.5, 1e-9);
  EXPECT_NEAR(LowestHeight(room), 3.25, 1e-12) << "the base above the story's level";
  ElementBytes slab = DefaultElement(8);
  PutField<int16_t>(slab.data(), PlElem_Story, 1);
  PutField<double>(slab.data(), 88, 0.2);
  PutField<double>(slab.data(), 96, 0.0);
  h.project().addElement(slab, memo);
  const Body& floor = OnlyBody(8, h.project().last());
  EXPECT_NEAR(Volume(floor), area * 0.2, 1e-9);
  EXPECT_NEAR(LowestHeight(floor), 2.8, 1e-12) << "below its top";
  for (const BodyEdge& e : floor.edges) EXPECT_TRUE(e.polygon1 > 0 && e.polygon2 > 0) << "a closed body";
  ElementBytes flat = DefaultElement(17);
  PutField<int16_t>(flat.data(), PlElem_Story, 1);
  PutField<double>(flat.data(), 384, 0.0);
  h.project().addElement(flat, memo);
  EXPECT_EQ(p().BodyRange(17, h.project().last()), (std::pair<int32_t, int32_t>{0, 0})) << "a zone of no height";
}

// Counting and numbering bodies makes none where the count shows without
// them; a wall whose holes or gables may take all of it is made to be
// counted; asking for one body makes that element's bodies alone.
TEST_F(ElementBodiesTest, BodiesAreMadeWhenAskedForAndCountedWithoutBeingMade) {
  const struct {
    const char* name;
    double length;
    std::vector<std::array<double, 4>> holes;  // centre, width, sill, height of a door
    int32_t bodies;
    bool madeToCount;
  } kCases[] = {
      {"plain", 5, {}, 1, false},
      {"a door and a window under its top", 5, {{1.5, 0.9, 0, 2.1}, {3.5, 1.2, 0.9, 1.0}}, 1, false},
      {"a window above a door", 5, {{2, 0.9, 0, 1.2}, {2, 0.9, 1.2, 1.3}}, 1, true},
      {"a door of its whole height", 5, {{2, 0.9, 0, 2.5}}, 1, true},
      {"a door wider than the wall", 1, {{0.5, 3, 0, 2.5}}, 0, true},
      {"no length", 0, {}, 0, false},
  };
  std::vector<int32_t> walls;
  double y = 0;
  for (const auto& c : kCases) {
    const int32_t wall = AddWall(0, y, c.length, y, 0.3, 2.5);
    for (const auto& [centre, width, sill, height] : c.holes) AddOpening(5, wall, centre, width, sill, height);
    walls.push_back(wall);
    y += 3;
  }
  ElementBytes slab = DefaultElement(8);
  PutField<int16_t>(slab.data(), PlElem_Story, 1);
  PutField<double>(slab.data(), 88, 0.2);
  h.project().addElement(slab, PolygonMemo({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}));
  const int64_t before = p().BodiesMade();
  int32_t total = 0;
  for (size_t k = 0; k < walls.size(); ++k) {
    const auto [first, last] = p().BodyRange(1, walls[k]);
    EXPECT_EQ(first == 0 ? 0 : last - first + 1, kCases[k].bodies) << kCases[k].name;
    total += kCases[k].bodies;
  }
  EXPECT_EQ(p().BodyCount(), total + 1) << "the slab's prism";
  int64_t madeToCount = 0;
  for (const auto& c : kCases) madeToCount += c.madeToCount ? 1 : 0;
  EXPECT_EQ(p().BodiesMade() - before, madeToCount);
  BodyRef ref;
  ASSERT_TRUE(p().FindBody(1, ref));
  EXPECT_EQ(std::pair(ref.type, ref.index), std::pair(1, walls[0]));
  ASSERT_NE(p().BodyOf(ref), nullptr);
  EXPECT_NEAR(Volume(*p().BodyOf(ref)), 5 * 0.3 * 2.5, 1e-9);
  EXPECT_EQ(p().BodiesMade() - before, madeToCount + 1) << "one query, one element's bodies";
  const Body& holed = OnlyBody(1, walls[1]);
  EXPECT_NEAR(Volume(holed), 5 * 0.3 * 2.5 - (0.9 * 2.1 + 1.2 * 1.0) * 0.3, 1e-9);
  EXPECT_NEAR(Volume(OnlyBody(8, h.project().last())), 16 * 0.2, 1e-9);
  EXPECT_EQ(p().BodiesMade() - before, madeToCount + 3);
}

TEST_F(ElementBodiesTest, MadeBodiesAreNotSavedAndComeBackAfterALoadWhileGivenOnesStay) {
  AddWall(0, 0, 5, 0, 0.3, 2.5);
  ElementBytes given = DefaultElement(1);
  PutField<int16_t>(given.data(), PlElem_Story, 1);
  h.project().addElement(given);
  const int32_t other = h.project().last();
  h.project().element(1, other).bodies.push_back(MakeBox({0, 0, 0}, {1, 1, 1}, 1));
  EXPECT_EQ(p().BodyCount(), 2);
  const std::string path = ::testing::TempDir() + "element_bodies.pnf";
  h.saveProject(path);
  Harness again;
  again.loadProject(path);
  Project& q = again.project().model();
  EXPECT_FALSE(q.elements.OfType(1)[0].bodiesDerived);
  EXPECT_EQ(q.BodyCount(), 2);
  EXPECT_TRUE(q.elements.OfType(1)[0].bodiesDerived) << "the wall's body is made again";
  EXPECT_EQ(q.elements.OfType(1)[1].bodies[0], MakeBox({0, 0, 0}, {1, 1, 1}, 1));
  std::remove(path.c_str());
}

// A reader of the 3D model that goes on to another element leaves the
// bodies the host made for the one it left to be made again, and they come
// back as they were; given bodies and a script's bodies stay made, and the
// numbering does not move.
TEST_F(ElementBodiesTest, BodiesMadeForAReaderAreGivenUpWhenItGoesOnAndComeBackAlike) {
  h.host().SetActiveModule(h.linkInProcess("torvex"));
  const ModuleRecord& torvex = h.module("torvex");
  const int32_t holed = AddWall(0, 0, 5, 0, 0.3, 2.5);
  AddOpening(5, holed, 2, 0.9, 0.9, 1.2);
  ElementBytes given = DefaultElement(1);
  PutField<int16_t>(given.data(), PlElem_Story, 1);
  h.project().addElement(given);
  const int32_t kept = h.project().last();
  h.project().element(1, kept).bodies.push_back(MakeBox({0, 0, 0}, {1, 1, 1}, 1));
  const int32_t object = AddObject(AddPart(kCube, 2, 0.5), 10, 20, 0, 0);
  ElementBytes slabBytes = DefaultElement(8);
  PutField<int16_t>(slabBytes.data(), PlElem_Story, 1);
  PutField<double>(slabBytes.data(), 88, 0.2);
  h.project().addElement(slabBytes, PolygonMemo({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}));
  const int32_t slab = h.project().last();
  ASSERT_EQ(p().BodyCount(), 4);
  const std::pair<int32_t, int32_t> owners[] = {{1, holed}, {1, kept}, {6, object}, {8, slab}};

  const auto get = PlSlotAs<PlSlot_Model3DGet>(h.host().Table());
  using Record = std::array<uint8_t, PlComponentSize>;
  const auto component = [&](int32_t kind, int32_t index) {
    Record r{};
    PutField<int32_t>(r.data(), 0, kind);
    PutField<int32_t>(r.data(), 4, index);
    EXPECT_EQ(get(torvex.token, r.data()), PlErr_None) << kind << " " << index;
    return r;
  };
  // A body's record, then each of its vertices, edges, polygons and slots.
  const auto read = [&](int32_t number) {
    const Record body = component(1, number);
    std::vector<Record> all{body};
    for (const auto& [kind, count] : {std::pair(5, PlBody_VertexCount), std::pair(4, PlBody_EdgeCount),
                                     std::pair(2, PlBody_PolygonCount), std::pair(3, PlBody_EdgeSlotCount)})
      for (int32_t i = 1; i <= Field<int32_t>(body.data(), size_t(count)); ++i) all.push_back(component(kind, i));
    return all;
  };
  const auto made = [&](int32_t k) { return !h.project().element(owners[k].first, owners[k].second).bodies.empty(); };

  const int32_t order[] = {1, 4, 3, 2};
  std::vector<Record> first[5];
  for (const int32_t n : order) {
    first[n] = read(n);
    EXPECT_EQ(std::pair(Field<int32_t>(first[n][0].data(), PlBody_OwnerType),
                        Field<int32_t>(first[n][0].data(), PlBody_OwnerIndex)),
              owners[n - 1]);
    EXPECT_GT(first[n].size(), size_t(8)) << "body " << n << " has vertices, edges and polygons";
  }
  EXPECT_FALSE(made(0)) << "the wall's body is given up once the reader went on";
  EXPECT_EQ(h.project().element(1, holed).dueBodies, 1) << "and due again";
  EXPECT_TRUE(made(1)) << "a given body stays";
  EXPECT_TRUE(made(2)) << "a script's body stays";
  EXPECT_FALSE(made(3)) << "the slab's prism is given up";
  EXPECT_EQ(p().BodyCount(), 4);
  for (const int32_t n : order) EXPECT_EQ(read(n), first[n]) << "body " << n << " read again";
  EXPECT_EQ(p().BodyRange(1, holed), std::pair(1, 1));
  EXPECT_EQ(p().BodyRange(8, slab), std::pair(4, 4));
  EXPECT_TRUE(made(1));
  EXPECT_EQ(h.project().element(1, kept).bodies[0], MakeBox({0, 0, 0}, {1, 1, 1}, 1));
  EXPECT_FALSE(made(3)) << "given up again";
  EXPECT_FALSE(made(0));
  h.host().SetActiveModule(0);
  EXPECT_TRUE(h.faults().Empty());
}

}  // namespace
}  // namespace planora
