// The library part a wall becomes when its body is no host wall: the
// parameters that name its openings, each locked, a GlobalId quoted only
// when it is one, the part's size and its object's place and direction,
// and the objects of its doors and windows read back through its heads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "convert/walls/wall_compare.h"
#include "convert/walls/wall_export.h"
#include "convert/walls/wall_item.h"
#include "shapes/tests/lib_part_fixture.h"

namespace convert {
namespace {

using Points = std::vector<P3Vector>;

void AddBox(shapes::CXBrep& body, const P3Vector& lo, const P3Vector& hi) {
  const double x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  const Points faces[6] = {
      {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}, {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
      {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}, {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},
      {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}},
  };
  for (const Points& f : faces) ASSERT_TRUE(body.AddPolygon(f, nullptr));
  body.loaded = true;
}

class WallPartTest : public LibPartTest {
 protected:
  // A wall part 4 by 0.3 by 2.8 placed at (1, 2, 0) along y.
  void SetUp() override {
    LibPartTest::SetUp();
    item.params.kind = kWallLibraryPart;
    AddBox(item.body, P3Vector(0, 0, 0), P3Vector(4, 0.3, 2.8));
    item.placement.SetAxes(P3Vector(1, 2, 0), GlobalZAxis, GlobalYAxis);
    Fresh(ElemType_Object);
  }
  // An opening 1 wide and 2 high in the part's face y = 2, at `along` on
  // the part's length; without outline when asked.
  void AddOpening(bool door, const std::string& guid, double along = 1, bool outlined = true) {
    CXOpening o;
    o.isValid = 1;
    o.guid = guid;
    o.outlineCentre = P3Vector(1, 2 + along, 0);
    o.wallDirection = GlobalYAxis;
    if (outlined) o.outline = {{-0.5, 0, 0}, {0.5, 0, 0}, {0.5, 2, 0}, {-0.5, 2, 0}, {-0.5, 0, 0}};
    (door ? item.doors : item.windows).push_back(o);
  }
  std::string Text(const char* name) {
    const planora::LibPart* p = Part();
    for (int32_t k = 0; p && k < p->params.Count(); ++k) {
      const PlParamEntry entry = p->params.Entry(k);
      const PlParamEntry* e = &entry;
      if (std::string(e->name) == name) return reinterpret_cast<const char*>(e->value);
    }
    return "<none>";
  }
  std::string AllSections() {
    std::string all;
    if (const planora::LibPart* p = Part())
      for (const auto& [key, bytes] : p->sections) all += std::string(bytes.begin(), bytes.end());
    return all;
  }
  std::string Report() {
    ReportStream().EndLine();
    std::string all;
    for (const std::string& line : h.reportLines()) all += line + "\n";
    return all;
  }

  CXWallItem item;
};

TEST_F(WallPartTest, NamesEveryOpeningDoorsFirstEachLocked) {
  AddOpening(false, "2O2Fr$t4X7Zf8NOew3FKaw", 3);
  AddOpening(true, "1aj$VJZFn2TxepZUBcKp$i", 1);
  P3Vector position, direction;
  ASSERT_GT(item.CreateWallPart(records, 0, &position, &direction, 77), 0);
  EXPECT_EQ(ParameterNames(), (std::vector<std::string>{"ZZYZX", "IFC2x_ownuid", "IFC2x_opguid_1", "IFC2x_opfillidx_1",
                                                        "IFC2x_opguid_2", "IFC2x_opfillidx_2", "ifc2x_hideop"}));
  EXPECT_EQ(Text("IFC2x_opguid_1"), "1aj$VJZFn2TxepZUBcKp$i");
  EXPECT_EQ(Text("IFC2x_opguid_2"), "2O2Fr$t4X7Zf8NOew3FKaw");
  EXPECT_DOUBLE_EQ(Value("IFC2x_opfillidx_2"), -1);
  // The host keeps A and B as the part's sizes.
  ASSERT_NE(Part(), nullptr);
  EXPECT_DOUBLE_EQ(Part()->a, 4);
  EXPECT_DOUBLE_EQ(Part()->b, 0.3);
  EXPECT_DOUBLE_EQ(Value("ZZYZX"), 2.8);
  for (const char* name : {"IFC2x_ownuid", "IFC2x_opguid_1", "IFC2x_opfillidx_1", "IFC2x_opguid_2", "IFC2x_opfillidx_2"})
    EXPECT_NE(AllSections().find(std::string("\nLOCK '") + name + "'"), std::string::npos) << name;
  EXPECT_NEAR(position.x, 1, 1e-12);
  EXPECT_NEAR(position.y, 2, 1e-12);
  EXPECT_NEAR(direction.y, 1, 1e-12);
}

// The part's 3D script carries a head for each opening, doors first, shown
// with the openings, before the body; the cut ends follow the body. Read
// back from the part they give each opening's GlobalId, its place along
// the part and its outline.
TEST_F(WallPartTest, CarriesTheOpeningsHeadsThatReadBack) {
  AddOpening(false, "2O2Fr$t4X7Zf8NOew3FKaw", 3);
  AddOpening(true, "1aj$VJZFn2TxepZUBcKp$i", 1);
  P3Vector position, direction;
  ASSERT_GT(item.CreateWallPart(records, 0, &position, &direction, 77), 0);
  const std::unique_ptr<char[]> held(shapes::GetLibPartScript(records, 0, ElemType_Object));
  ASSERT_NE(held, nullptr);
  const char* script = held.get();
  const std::string text = script;
  const size_t shown = text.find("IF ifc2x_hideop = 0.0 THEN"), first = text.find("!Begin opening head"),
               body = text.find("BODY"), cutEnd = text.find("\nCUTEND\nCUTEND");
  EXPECT_LT(shown, first);
  EXPECT_LT(first, body);
  EXPECT_NE(cutEnd, std::string::npos);
  EXPECT_LT(body, cutEnd);
  PartParameters parameters;
  ASSERT_TRUE(ReadPartParameters(records, 0, &parameters));
  int32_t pos = 0;
  std::vector<std::string> ids;
  std::vector<double> along;
  for (CXOpening o; o.ParseOpeningHead(script, &pos, parameters, {}, 0, LocalTran()); o = CXOpening()) {
    ids.push_back(o.guid);
    along.push_back(o.params.location.x);
    ASSERT_EQ(o.cutOutline.points.size(), 5u);
    EXPECT_NEAR(o.cutOutline.points[2].x, -0.5, 1e-9);
    EXPECT_NEAR(o.cutOutline.points[2].y, 2, 1e-9);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"1aj$VJZFn2TxepZUBcKp$i", "2O2Fr$t4X7Zf8NOew3FKaw"}));
  ASSERT_EQ(along.size(), 2u);
  EXPECT_NEAR(along[0], 1, 1e-9);
  EXPECT_NEAR(along[1], 3, 1e-9);
}

// The GlobalId is quoted into the part as a text: one that is not 22
// characters of the GlobalId alphabet would break it or carry something
// else; it is named by a new GlobalId, which is reported. An opening
// without one, or without an outline to cut, is left out and still takes
// its number.
TEST_F(WallPartTest, QuotesOnlyGlobalIds) {
  AddOpening(true, "");
  AddOpening(true, "3Kx$VJZFn2TxepZUBcKp$i", 1, false);
  AddOpening(true, "abc', 1); DEL 5 !");
  AddOpening(true, "0123456789012345678901");
  P3Vector position, direction;
  ASSERT_GT(item.CreateWallPart(records, 0, &position, &direction, 77), 0);
  EXPECT_EQ(Text("IFC2x_opguid_1"), "<none>");
  EXPECT_EQ(Text("IFC2x_opguid_2"), "<none>");
  EXPECT_EQ(Text("IFC2x_opfillidx_2"), "<none>");
  const std::string replaced = Text("IFC2x_opguid_3");
  EXPECT_TRUE(IsGlobalIdText(replaced)) << replaced;
  EXPECT_EQ(Text("IFC2x_opguid_4"), "0123456789012345678901");
  EXPECT_NE(Report().find("The opening's GlobalId is no GlobalId: the wall part names it by a new one (InstNum: #77)"),
            std::string::npos)
      << Report();
}

TEST_F(WallPartTest, ATiltedPlacementIsDrawnUprightAndPlacedWithoutATurn) {
  item.placement.SetAxes(P3Vector(1, 2, 0), P3Vector(0, -1, 0), GlobalXAxis);
  P3Vector position, direction;
  ASSERT_GT(item.CreateWallPart(records, 0, &position, &direction, 77), 0);
  EXPECT_NEAR(direction.x, 1, 1e-12);
  EXPECT_NEAR(direction.y, 0, 1e-12);
  // The body's height, 2.8 along the tilted Z, now lies along y.
  ASSERT_NE(Part(), nullptr);
  EXPECT_NEAR(Part()->b, 2.8, 1e-12);
}

TEST_F(WallPartTest, NothingWithoutABody) {
  item.body.loaded = false;
  P3Vector position, direction;
  EXPECT_EQ(item.CreateWallPart(records, 0, &position, &direction, 77), 0);
  EXPECT_EQ(item.CreateWallPart(records, 0, nullptr, &direction, 77), 0);
}

// The export reads a wall part as the host draws it without its openings,
// which are written apart: its body in the object's own system (under the
// placement the IfcWall gets, not in the story's), its box, and an opening
// for each head with its GlobalId and place along the part.
TEST_F(WallPartTest, TheExportReadsItsBodyAndOpeningsBackInItsOwnSystem) {
  AddOpening(false, "2O2Fr$t4X7Zf8NOew3FKaw", 3);
  AddOpening(true, "1aj$VJZFn2TxepZUBcKp$i", 1);
  P3Vector position, direction;
  const int32_t lib = item.CreateWallPart(records, 0, &position, &direction, 77);
  ASSERT_GT(lib, 0);
  ASSERT_TRUE(ElemRec_PlaceObject(records, 0, lib, position, direction));
  ASSERT_EQ(ElemRec_Create(records, 0), PlErr_None);
  EXPECT_TRUE(IsWallPartObject(records, 0));

  CXWallItem host;
  ASSERT_TRUE(host.ReadHostWall(records, 0));
  EXPECT_EQ(host.params.kind, kWallLibraryPart);
  const P3Vector at = host.placement.tran.Translation, x = host.placement.tran.TransformDirection(GlobalXAxis);
  EXPECT_NEAR(P3Vector::Length(P3Vector::Subtract(at, P3Vector(1, 2, 0))), 0, 1e-9);
  EXPECT_NEAR(P3Vector::Length(P3Vector::Subtract(x, GlobalYAxis)), 0, 1e-9);
  P3Vector lo, hi, corner, size;
  ASSERT_TRUE(host.body.Bounds(&lo, &hi));
  EXPECT_NEAR(P3Vector::Length(lo), 0, 1e-9);
  EXPECT_NEAR(P3Vector::Length(P3Vector::Subtract(hi, P3Vector(4, 0.3, 2.8))), 0, 1e-9);
  ASSERT_TRUE(host.Bounds(&corner, &size));
  EXPECT_NEAR(P3Vector::Length(corner), 0, 1e-9);
  EXPECT_NEAR(P3Vector::Length(P3Vector::Subtract(size, P3Vector(4, 0.3, 2.8))), 0, 1e-9);
  double volume = 0;
  ASSERT_TRUE(host.body.GetVolume(&volume));
  EXPECT_NEAR(volume, 4 * 0.3 * 2.8, 1e-9);

  std::vector<std::string> ids;
  std::vector<double> along;
  for (const std::vector<CXOpening>* list : {&host.doors, &host.windows})
    for (const CXOpening& o : *list) {
      EXPECT_TRUE(o.isValid);
      ids.push_back(o.guid);
      along.push_back(o.params.location.x);
      EXPECT_EQ(o.cutOutline.points.size(), 5u);
    }
  EXPECT_EQ(ids, (std::vector<std::string>{"1aj$VJZFn2TxepZUBcKp$i", "2O2Fr$t4X7Zf8NOew3FKaw"}));
  ASSERT_EQ(along.size(), 2u);
  EXPECT_NEAR(along[0], 1, 1e-9);
  EXPECT_NEAR(along[1], 3, 1e-9);
}

// Each door and window of a wall part becomes an object of its own after
// the part, doors first: its part calls the style part, here a part of its
// body, mirrored by "ifc2x_left" for a door only. Created in the host and
// named by the part, each is read back through its opening's head as the
// door or window it was, at its own place in the world, and only by the
// element the part belongs to.
TEST_F(WallPartTest, ItsDoorsAndWindowsAreObjectsReadBackThroughTheHeads) {
  AddOpening(false, "2O2Fr$t4X7Zf8NOew3FKaw", 3);
  AddOpening(true, "1aj$VJZFn2TxepZUBcKp$i", 1);
  // Each opening's own frame has its origin at the outline's left end, X
  // along the part; the door stands there, mirrored, the window 0.1 into
  // the part.
  const auto fill = [&](CXOpening& o, bool door, double inset) {
    const P3Vector origin(1, 2 + (door ? 1 : 3) - 0.5, 0);
    o.placement.SetAxes(origin, GlobalZAxis, GlobalYAxis);
    o.params.width = 1;
    o.params.height = 2;
    o.filling.kind = door ? kFillingDoor : kFillingWindow;
    o.filling.mirrored = door ? 1 : 0;
    o.filling.fillingPlacement.SetAxes(P3Vector(1 - inset, origin.y, 0), GlobalZAxis, GlobalYAxis);
    AddBox(o.filling.body, P3Vector(0, 0, 0), P3Vector(1, 0.05, 2));
  };
  fill(item.doors[0], true, 0);
  fill(item.windows[0], false, 0.1);
  item.valid = 1;
  ElemRecArray array = 0;
  int32_t count = 0;
  ASSERT_TRUE(item.CreateElements(&array, &count));
  ASSERT_EQ(count, 3);
  struct Expect {
    int32_t entry;
    bool door;
  };
  for (const Expect& e : {Expect{1, true}, Expect{2, false}}) {
    ASSERT_EQ(ElemRec_GetType(array, e.entry), ElemType_Object) << e.entry;
    const std::unique_ptr<char[]> held(shapes::GetLibPartScript(array, e.entry, ElemType_Object));
    ASSERT_NE(held, nullptr);
    const std::string script = held.get();
    EXPECT_EQ(script.find("\nIF ifc2x_left = 1.0 THEN\n\txmul = -1.0\nELSE\n\txmul =  1.0\nENDIF") !=
                  std::string::npos,
              e.door)
        << script;
    EXPECT_EQ(script.find("\nxmul =  1.0\nXFORM") != std::string::npos, !e.door) << script;
    EXPECT_NE(script.find("\nXFORM xmul * T11, T12, T13, 0.0,"), std::string::npos) << script;
    EXPECT_NE(script.find("\nCALL ifc2x_libname PARAMETERS A=A, B=B"), std::string::npos) << script;
    const double left = ParamValue(array, e.entry, "ifc2x_left");
    EXPECT_EQ(left, e.door ? 1.0 : -999.0) << e.entry;
  }
  for (int32_t i = 0; i < count; ++i) ASSERT_EQ(ElemRec_Create(array, i), PlErr_None) << i;
  const double own = ElemRec_GetUniqueId(array, 0);
  ASSERT_TRUE(ElemRec_SetParam(array, 0, "IFC2x_ownuid", 1, &own));
  for (int32_t i = 1; i < count; ++i) {
    const double id = ElemRec_GetUniqueId(array, i);
    ASSERT_TRUE(ElemRec_SetParam(array, 0, ("IFC2x_opfillidx_" + std::to_string(i)).c_str(), 1, &id));
  }
  ASSERT_TRUE(ElemRec_Store(array, 0));

  CXWallItem host;
  ASSERT_TRUE(host.ReadHostWall(array, 0));
  ASSERT_EQ(host.doors.size(), 1u);
  ASSERT_EQ(host.windows.size(), 1u);
  for (const CXOpening* read : {&host.doors[0], &host.windows[0]}) {
    const bool door = read == &host.doors[0];
    const CXOpening& made = door ? item.doors[0] : item.windows[0];
    EXPECT_EQ(read->hostType, ElemType_Object);
    EXPECT_EQ(read->filling.kind, door ? kFillingDoor : kFillingWindow);
    EXPECT_EQ(read->filling.mirrored, door ? 1 : 0);
    EXPECT_NEAR(read->params.width, 1, 1e-9);
    EXPECT_NEAR(read->params.height, 2, 1e-9);
    ASSERT_TRUE(read->filling.fillingPlacement.isSet);
    LocalTran inPart, world;
    read->placement.tran.Compose(inPart, read->filling.fillingPlacement.tran);
    host.placement.tran.Compose(world, inPart);
    const LocalTran& want = made.filling.fillingPlacement.tran;
    EXPECT_NEAR(P3Vector::Length(P3Vector::Subtract(world.Translation, want.Translation)), 0, 1e-9) << door;
    for (const P3Vector& axis : {GlobalXAxis, GlobalZAxis})
      EXPECT_NEAR(P3Vector::Length(P3Vector::Subtract(world.TransformDirection(axis), want.TransformDirection(axis))),
                  0, 1e-9)
          << door;
  }
  // Another element with the same part names no filling of its own.
  PartParameters parameters;
  ASSERT_TRUE(ReadPartParameters(array, 0, &parameters));
  const std::unique_ptr<char[]> held(shapes::GetLibPartScript(array, 0, ElemType_Object));
  ASSERT_NE(held, nullptr);
  int32_t pos = 0;
  CXOpening other;
  ASSERT_TRUE(other.ParseOpeningHead(held.get(), &pos, parameters, {}, int32_t(own) + 1, host.placement.tran));
  EXPECT_EQ(other.filling.kind, kFillingNone);
  // A save leaves the fillings to the wall part that writes them; once it is
  // deleted, no part of a save writes them.
  {
    exchange::ExportContext withPart;
    for (int32_t i = 1; i < count; ++i) EXPECT_TRUE(IsWrittenByItsWallPart(withPart, array, i)) << i;
  }
  ASSERT_EQ(ElemRec_Delete(array, 0), PlErr_None);
  {
    exchange::ExportContext withoutPart;
    for (int32_t i = 1; i < count; ++i) EXPECT_FALSE(IsWrittenByItsWallPart(withoutPart, array, i)) << i;
  }
  for (int32_t i = 0; i < count; ++i) ElemRec_FreeMemo(array, i);
  ElemRec_FreeArray(&array);
}

// Only objects of the wall part kind are wall parts.
TEST_F(WallPartTest, OtherObjectsAreNoWallParts) {
  P3Vector size;
  ASSERT_TRUE(shapes::WriteBrepLibraryPartScripts(item.body, records, 0, shapes::kLibPartObject,
                                                  "IFCBUILDINGELEMENTPROXY", "PX", nullptr, nullptr, &size, nullptr,
                                                  nullptr));
  EXPECT_FALSE(IsWallPartObject(records, 0));
  Fresh(ElemType_Wall);
  EXPECT_FALSE(IsWallPartObject(records, 0));
}

// Whether an IfcWall the import made a wall part of is the object the host
// holds: the same place and direction below the story (a tilted wall taken
// upright, as the import draws it) and as many openings as the part names.
TEST(WallPartPlaces, SameMovedOrChanged) {
  struct Case {
    const char* what;
    P3Vector ifcAt, ifcZ, ifcX;
    double storyLevel;
    P3Vector hostAt, hostX;
    size_t ifcOpenings, hostOpenings;
    int32_t want;
  };
  const P3Vector up = GlobalZAxis, x = GlobalXAxis, y = GlobalYAxis;
  const Case cases[] = {
      {"unchanged", {1, 2, 3.5}, up, y, 3.5, {1, 2, 0}, y, 1, 1, kWallSame},
      {"unchanged, tilted", {1, 2, 3.5}, {0, -1, 0}, x, 3.5, {1, 2, 0}, x, 0, 0, kWallSame},
      {"tilted, the host turned", {1, 2, 3.5}, {0, -1, 0}, x, 3.5, {1, 2, 0}, y, 0, 0, kWallMoved},
      {"moved along x", {1, 2, 0}, up, y, 0, {2, 2, 0}, y, 2, 2, kWallMoved},
      {"raised", {1, 2, 0}, up, y, 0, {1, 2, 0.5}, y, 0, 0, kWallMoved},
      {"turned", {1, 2, 0}, up, y, 0, {1, 2, 0}, x, 0, 0, kWallMoved},
      {"an opening less", {1, 2, 0}, up, y, 0, {1, 2, 0}, y, 2, 1, kWallChanged},
      {"an opening less, moved", {1, 2, 0}, up, y, 0, {5, 2, 0}, y, 2, 1, kWallChanged},
  };
  for (const Case& c : cases) {
    CXWallItem ifcItem, host;
    ifcItem.placement.SetAxes(c.ifcAt, c.ifcZ, c.ifcX);
    host.placement.SetAxes(c.hostAt, GlobalZAxis, c.hostX);
    CXOpening named;
    named.guid = "1aj$VJZFn2TxepZUBcKp$i";
    named.outline = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    ifcItem.windows.assign(c.ifcOpenings, named);
    // Openings the part cannot name take no head.
    ifcItem.windows.push_back(CXOpening());
    host.windows.assign(c.hostOpenings, named);
    LocalTran motion;
    const WallPartPlace was = PlaceOfIfcWallPart(ifcItem, c.storyLevel), now = PlaceOfHostWallPart(host);
    EXPECT_EQ(CompareWallPartPlaces(was, now, &motion), c.want) << c.what;
    if (c.want != kWallMoved) continue;
    // The motion takes the file's object onto the host's.
    const LocalPlace from(was.position, GlobalZAxis, was.direction);
    const LocalTran fileFrame(&from);
    EXPECT_NEAR(P3Vector::Length(P3Vector::Subtract(motion.TransformPoint(was.position), c.hostAt)), 0, 1e-9) << c.what;
    EXPECT_NEAR(P3Vector::Length(P3Vector::Subtract(motion.TransformDirection(fileFrame.TransformDirection(GlobalXAxis)),
                                                    c.hostX)),
                0, 1e-9)
        << c.what;
  }
}

}  // namespace
}  // namespace convert
