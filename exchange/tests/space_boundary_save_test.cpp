// Space boundaries in a whole save: two storeys of rooms whose zones are
// written as spaces and whose walls, windows and doors as elements (by
// stand-in exporters: those of the element kinds are other steps), saved
// with the space-boundary step the add-on installs. With the option on every
// space gets its boundaries and the file reads back valid; with it off none
// is written.
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "exchange/tests/save_fixture.h"
#include "shapes/shapes.h"
#include "shapes/tests/space_project.h"

namespace exchange::test {
namespace {

using namespace ifc;

// The project's windows and doors by the wall they stand in, read from the
// host's records before the save.
std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> g_openings;

IfcString NewId() { return IfcString(CXString::NewGlobalId().GetText()); }

void Contain(int32_t type, int32_t index, IfcInstance* i, StoreyProducts& products) {
  AddLink(GetElemUniqueId(index, type), type, IfcHandle(i));
  products.contained.Add(i);
}

int16_t StandInWall(ExportContext& context, ElemRecArray records, int32_t i, const IfcBuildingStorey_Hnd&,
                    StoreyProducts& products) {
  const int32_t wall = ElemRec_GetIndex(records, i);
  Contain(ElemType_Wall, wall,
          CreateIfcWallStandardCase(context.Factory(), NewId(), context.ownerHistory, {}, {}, {}, {}, {}, {}).instance,
          products);
  for (const auto& [type, index] : g_openings[wall]) {
    IfcInstance* o =
        type == ElemType_Door
            ? CreateIfcDoor(context.Factory(), NewId(), context.ownerHistory, {}, {}, {}, {}, {}, {}, {}, {}).instance
            : CreateIfcWindow(context.Factory(), NewId(), context.ownerHistory, {}, {}, {}, {}, {}, {}, {}, {})
                  .instance;
    Contain(type, index, o, products);
  }
  return 0;
}

int16_t StandInZone(ExportContext& context, ElemRecArray records, int32_t i, const IfcBuildingStorey_Hnd&,
                    StoreyProducts& products) {
  SpaceRecord r;
  r.index = ElemRec_GetIndex(records, i);
  r.space = CreateIfcSpace(context.Factory(), NewId(), context.ownerHistory, IfcString("Room"), {}, {}, {}, {}, {},
                           IfcElementCompositionEnum(2), IfcInternalOrExternalEnum(1), {})
                .instance;
  const LocalPlace place({0, 0, context.storyLevel}, GlobalZAxis, GlobalXAxis);
  r.placement = LocalTran(&place);
  context.AddSpace(r);
  products.aggregated.Add(r.space);
  return 0;
}

class SpaceBoundarySaveTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    g_openings.clear();
    p.Story(0, 0, "Ground");
    p.Story(1, 3, "First");
    for (int16_t story = 0; story < 2; ++story) Room(story);
    for (const int32_t type : {ElemType_Window, ElemType_Door}) {
      int32_t count = 0;
      ASSERT_TRUE(ElemGetCount(type, &count));
      for (int32_t k = 1; k <= count; ++k) {
        int32_t wall = 0;
        std::memcpy(&wall, h.project().element(type, k).bytes.data() + 224, sizeof wall);
        g_openings[wall].push_back({type, k});
      }
    }
    ExportSeams& seams = GetExportSeams();
    seams.elements[size_t(ExportStep::Wall)] = StandInWall;
    seams.elements[size_t(ExportStep::Zone)] = StandInZone;
    seams.exportSpaceBoundaries = shapes::ExportSpaceBoundaries;
  }

  // A 4 x 3 m room of 2.8 m on the story: the zone, four walls about it
  // (their bodies outside it), a window and a door in the south wall.
  void Room(int16_t story) {
    (void)p.Zone(story, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, 2.8);
    const double t = 0.3;
    const P3Vector ends[4][2] = {
        {{-t, 0, 0}, {4 + t, 0, 0}}, {{4, -t, 0}, {4, 3 + t, 0}}, {{4 + t, 3, 0}, {-t, 3, 0}}, {{0, 3 + t, 0}, {0, -t, 0}}};
    for (int k = 0; k < 4; ++k) {
      spacetest::WallSpec w;
      w.story = story;
      w.begin = ends[k][0];
      w.end = ends[k][1];
      w.height = 3;
      if (k == 0) w.openings = {{1, 1.2, 1.2, 0.9, false, 0}, {3, 0.9, 2.1, 0.05, true, 0}};
      (void)p.Wall(w);
    }
  }

  // The instance number of each record's entity, from "#n = KEYWORD (".
  std::map<std::string, std::string> Keywords(const std::string& name) {
    std::map<std::string, std::string> out;
    for (const std::string& r : Records(name)) {
      const size_t eq = r.find(" = "), open = r.find(" (");
      if (eq != std::string::npos && open != std::string::npos) out[r.substr(0, eq)] = r.substr(eq + 3, open - eq - 3);
    }
    return out;
  }
  // The references of a record's parameters, in order ("#12" or "$").
  static std::vector<std::string> Parameters(const std::string& record) {
    std::vector<std::string> out;
    std::string current;
    int depth = 0;
    for (size_t k = record.find(" (") + 2; k < record.size(); ++k) {
      const char c = record[k];
      if (c == '(') ++depth;
      if (c == ')' && depth-- == 0) break;
      if (c == ',' && depth == 0) {
        out.push_back(current);
        current.clear();
      } else if (c != ' ' || !current.empty()) {
        current += c;
      }
    }
    out.push_back(current);
    return out;
  }

  spacetest::SpaceProject p{h};
};

TEST_F(SpaceBoundarySaveTest, EverySpaceWrittenGetsItsBoundariesAndTheFileReadsBackValid) {
  Answer("dialog 32595 click 1");
  ASSERT_EQ(Save("boundaries.ifc"), 0);
  EXPECT_TRUE(ReadsBackValid("boundaries.ifc"));
  EXPECT_FALSE(HasLine("Warning: The export of space boundaries is not built yet."));
  const std::map<std::string, std::string> keyword = Keywords("boundaries.ifc");
  std::map<std::string, std::map<std::string, int>> bySpace;  // space, related entity ("$" virtual)
  for (const std::string& r : Of("boundaries.ifc", "IFCRELSPACEBOUNDARY")) {
    const std::vector<std::string> a = Parameters(r);
    ASSERT_EQ(a.size(), 9u) << r;
    ASSERT_EQ(keyword.count(a[4]) ? keyword.at(a[4]) : "", "IFCSPACE") << r;
    const std::string related = a[5] == "$" ? "$" : keyword.count(a[5]) ? keyword.at(a[5]) : "missing";
    ++bySpace[a[4]][related];
    EXPECT_EQ(keyword.count(a[6]) ? keyword.at(a[6]) : "", "IFCCONNECTIONSURFACEGEOMETRY") << r;
    EXPECT_EQ(a[7], related == "$" ? ".VIRTUAL." : ".PHYSICAL.") << r;
    EXPECT_EQ(a[8], ".NOTDEFINED.") << r;
  }
  ASSERT_EQ(bySpace.size(), Count("boundaries.ifc", "IFCSPACE")) << "every space";
  ASSERT_EQ(bySpace.size(), 2u);
  for (auto& [space, related] : bySpace) {
    EXPECT_EQ(related["$"], 2) << space << ": floor and ceiling, no slab written";
    EXPECT_EQ(related["IFCWINDOW"], 1) << space;
    EXPECT_EQ(related["IFCDOOR"], 1) << space;
    EXPECT_GE(related["IFCWALLSTANDARDCASE"], 4) << space;
    EXPECT_EQ(related.count("missing"), 0u) << space;
  }
}

TEST_F(SpaceBoundarySaveTest, WithTheOptionOffNoBoundaryIsWritten) {
  Answer("dialog 32595 set 32560.11=off click 1");
  ASSERT_EQ(Save("none.ifc"), 0);
  EXPECT_EQ(Count("none.ifc", "IFCSPACE"), 2u);
  EXPECT_EQ(Count("none.ifc", "IFCRELSPACEBOUNDARY"), 0u);
  EXPECT_TRUE(ReadsBackValid("none.ifc"));
}

// The save pages its file's bodies out before the space boundaries and the
// zones, and gives their pages back: written into a file that pages (a file
// read again, which holds points before the save), the records are those of
// a file that keeps every body, GlobalIds aside (each save takes new ones).
TEST_F(SpaceBoundarySaveTest, AFileThatPagesItsBodiesGetsTheRecordsOfOneThatDoesNot) {
  const auto masked = [](std::vector<std::string> records) {
    for (std::string& r : records) {
      const size_t open = r.find(" ('");
      if (open != std::string::npos && r.size() > open + 26 && r[open + 25] == '\'') r.replace(open + 3, 22, 22, '*');
    }
    return records;
  };
  std::vector<std::string> written[2];
  int64_t swappedOut = 0;
  for (const int paged : {0, 1}) {
    Answer("dialog 32595 click 1");
    auto* file = new FI2File(nullptr, paged ? 1 : 0, paged ? 1 : 0);
    // Points enough that the paged file's bodies pass its limits (it raises
    // them to 100000 and 300000 bytes).
    for (int k = 0; k < 20000; ++k) ASSERT_NE(file->CreateInstance(ifc::kIfcCartesianPoint), nullptr);
    SetCurrentIfcFile(file);
    const std::string name = paged ? "paged.ifc" : "resident.ifc";
    ASSERT_EQ(Save(name), 0);
    if (paged) swappedOut = static_cast<int64_t>(GetCurrentIfcFile()->SwapBytesRead());
    ReleaseCurrentIfcFile();
    written[paged] = masked(Records(name));
  }
  ASSERT_FALSE(written[0].empty());
  EXPECT_GT(swappedOut, 0) << "the paged file read no body back";
  EXPECT_EQ(written[1], written[0]);
}

}  // namespace
}  // namespace exchange::test
