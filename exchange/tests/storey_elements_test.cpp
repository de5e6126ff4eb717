// The storey element loops: the kinds in their order to the exporters of
// the export table, the elements of the storey that the filter takes, the
// progress window and its cancel, and what reached an exporter not built.
#include "exchange/storey_elements.h"

#include "exchange/tests/save_fixture.h"

namespace exchange::test {
namespace {

// One call of an exporter, as element type, index within the type and story. The defaulted
// comparison lets a whole sequence of calls be checked at once.
struct Call {
  int32_t type, index;
  int16_t story;
  bool operator==(const Call&) const = default;
};
// Recording goes into the export table as a plain function and cannot carry state, so its calls
// and the answer it gives live in globals.
std::vector<Call> g_calls;
int16_t g_answer = 0;

// Reads the three values from entry i of the records and returns g_answer, by which a test decides
// whether the element succeeds.
int16_t Recording(ExportContext&, ElemRecArray records, int32_t i, const ifc::IfcBuildingStorey_Hnd&,
                  StoreyProducts&) {
  g_calls.push_back({ElemRec_GetType(records, i), ElemRec_GetIndex(records, i), ElemRec_GetStory(records, i)});
  return g_answer;
}

class StoreyElementsTest : public SaveTest {
 protected:
  // The globals are shared by all tests of this file and must be cleared before each one. Stories
  // 0 and 1 exist in every test.
  void SetUp() override {
    SaveTest::SetUp();
    g_calls.clear();
    g_answer = 0;
    Story(0, 0.0, "Ground");
    Story(1, 3.0, "First");
  }
  // Fills every entry, including kinds that should never be called, so that an unwanted call shows
  // up in g_calls.
  void Fill() {
    for (auto& e : GetExportSeams().elements) e = Recording;
  }
};

TEST_F(StoreyElementsTest, KindsGoInTheirOrderAndOnlyTheStoreysElements) {
  Fill();
  // The slab is created first and must still come after wall and column: within a story the kind
  // decides, not the order of creation. The wall of story 1 comes last because the stories are the
  // outer loop.
  const int32_t slab = Element(8, 0), wall = Element(1, 0), column = Element(2, 0), upper = Element(1, 1);
  (void)Element(11, 0);  // a 2D line: no exporter
  ASSERT_EQ(Save("kinds.ifc", 1), 0);
  EXPECT_EQ(g_calls, (std::vector<Call>{{1, wall, 0}, {2, column, 0}, {8, slab, 0}, {1, upper, 1}}));
  EXPECT_FALSE(HasLine("Warning: The export of walls is not built yet: 1 not exported."));
}

TEST_F(StoreyElementsTest, EachElementIsReadOnceForItsStoryAndOnceForItsExport) {
  Fill();
  // Stories 2 to 11 join the two of SetUp, which makes twelve.
  for (int16_t story = 2; story < 12; ++story) Story(story, 3.0 * story, "Floor " + std::to_string(story));
  std::vector<Call> expected;
  for (int16_t story = 0; story < 12; ++story)
    for (int k = 0; k < 3; ++k) expected.push_back({1, Element(1, story), story});
  // Counts the host's element reads so far; taken before and after the save, the difference is
  // what the save itself read.
  const auto reads = [&] {
    const std::vector<std::string> names = h.calls().Names();
    return std::count(names.begin(), names.end(), "ElemGet");
  };
  const auto before = reads();
  ASSERT_EQ(Save("stories.ifc", 1), 0);
  EXPECT_EQ(g_calls, expected) << "story by story, each story's walls in index order";
  // With 36 walls the bound is 2 * 36 + 12 = 84 reads. Going through all walls for each of the 12
  // stories would take 432.
  EXPECT_LE(reads() - before, 2 * 36 + 12) << "not once for every story";
}

TEST_F(StoreyElementsTest, WhatReachesAnExporterNotBuiltIsCountedPerKind) {
  // Only columns have an exporter here; walls and slabs meet an empty entry.
  GetExportSeams().elements[static_cast<size_t>(ExportStep::Column)] = Recording;
  for (int k = 0; k < 3; ++k) (void)Element(1, 0);
  (void)Element(1, 1);
  (void)Element(2, 1);
  (void)Element(8, 1);
  ASSERT_EQ(Save("counted.ifc", 1), 0);
  // Three walls on story 0 and one on story 1 give a single line with 4: the count runs over the
  // whole save and not per story.
  EXPECT_TRUE(HasLine("Warning: The export of walls is not built yet: 4 not exported."));
  EXPECT_TRUE(HasLine("Warning: The export of slabs is not built yet: 1 not exported."));
  EXPECT_EQ(LinesStartingWith("Warning: The export of columns"), 0u);
  EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(StoreyElementsTest, TheFilterOfTheSaveDecides) {
  Fill();
  const int32_t a = Element(1, 0), b = Element(1, 0);
  // Both walls share kind and story, so only the selection can tell them apart.
  h.project().select({{1, b}});
  // The dialog before the save chooses "All selected" for this save.
  Answer("dialog 32595 set 32590.6=on click 1");
  ASSERT_EQ(Save("selected.ifc"), 0);
  EXPECT_EQ(g_calls, (std::vector<Call>{{1, b, 0}}));
  (void)a;
}

TEST_F(StoreyElementsTest, AFailedElementFailsItsLoopAndTheOthersGoOn) {
  Fill();
  // Every exporter call now reports failure.
  g_answer = -1;
  (void)Element(1, 0);
  (void)Element(2, 0);
  ExportContext context;
  FI2File file(nullptr, 0, 0);
  context.Begin(&file, nullptr, nullptr, nullptr, nullptr);
  StoreyProducts products;
  const CXElementsForSave filter;
  // The result is false, but the failure is only remembered: the column is still tried after the
  // wall.
  EXPECT_FALSE(ExportStoreyElements(context, 0, ifc::IfcBuildingStorey_Hnd(), products, filter));
  EXPECT_EQ(g_calls.size(), 2u) << "the column after the failed wall";
  g_calls.clear();
  g_answer = 0;
  EXPECT_TRUE(ExportStoreyElements(context, 0, ifc::IfcBuildingStorey_Hnd(), products, filter));
  // A loop that finds no element of its kind counts as a success.
  EXPECT_TRUE(ExportElementLoop(context, 3, 0, ifc::IfcBuildingStorey_Hnd(), products, filter)) << "no beams";
}

TEST_F(StoreyElementsTest, WindowsAndDoorsGoWithTheirWallsAndAreNeverExportedByTheirOwnLoops) {
  Fill();
  h.project().addLibPart(planora::MakeLibPart(2, "Window 120"));
  planora::ElementBytes window = planora::DefaultElement(4);
  // The window refers to the library part just added, which is the last one of the project.
  planora::PutField<int32_t>(window.data(), PlElem_LibPart, h.project().last());
  h.project().addElement(window);
  const int32_t wall = Element(1, 0);
  ExportContext context;
  FI2File file(nullptr, 0, 0);
  context.Begin(&file, nullptr, nullptr, nullptr, nullptr);
  StoreyProducts products;
  const CXElementsForSave filter;
  // The rule must hold for both values of `reloaded`. A window exported by its own loop would
  // appear as a call of type 4.
  for (bool reloaded : {false, true}) {
    g_calls.clear();
    context.reloaded = reloaded;
    EXPECT_TRUE(ExportStoreyElements(context, 0, ifc::IfcBuildingStorey_Hnd(), products, filter));
    EXPECT_EQ(g_calls, (std::vector<Call>{{1, wall, 0}})) << reloaded;
  }
}

TEST_F(StoreyElementsTest, ACancelLeavesTheRestOutAndInTheEngineEditionThereIsNoWindow) {
  Fill();
  // Four walls and a slab on story 0 and a wall on story 1: six elements if nothing is cancelled.
  for (int k = 0; k < 4; ++k) (void)Element(1, 0);
  (void)Element(8, 0);
  (void)Element(1, 1);
  Answer("cancel 32530 2");
  // A cancelled save still returns 0; what it left out shows only in the number of calls.
  ASSERT_EQ(Save("cancel.ifc", 1), 0);
  EXPECT_EQ(g_calls.size(), 1u) << "the first wall only: " << g_calls.size();
  g_calls.clear();
  // The file of the first save is released so that the second starts without it.
  ReleaseCurrentIfcFile();
  h.host().Config().variant = 2;
  Answer("cancel 32530 2");
  ASSERT_EQ(Save("engine.ifc", 1), 0);
  EXPECT_EQ(g_calls.size(), 6u) << "nothing to cancel in";
}

}  // namespace
}  // namespace exchange::test
