// The choice of a file: the filter from the present path's extension, the
// start folder, the answers of the file dialog, paths that do not fit.
#include <string>

#include "addon/foundation/tests/ui_fixture.h"

namespace {

using FileChoiceTest = UiTest;

// The pair starts zeroed and at most size - 1 characters are copied, so the path stays terminated;
// a longer one would be cut silently.
FileNamePath Pair(const std::string& path) {
  FileNamePath p{};
  path.copy(p.path, sizeof p.path - 1);
  return p;
}

TEST_F(FileChoiceTest, TheDialogFiltersByThePresentExtension) {
  Answer("file /chosen/model.ifc");
  FileNamePath pair = Pair("/projects/house.pnf");
  ASSERT_TRUE(AskForFile(&pair, "Reload other IFC file", "IFC files", "unused", "unused"));
  EXPECT_STREQ(pair.path, "/chosen/model.ifc");
  ASSERT_EQ(h.fileDialogs().All().size(), 1u);
  const planora::FileDialogRecord& r = h.fileDialogs().All()[0];
  EXPECT_EQ(r.title, "Reload other IFC file");
  // Both values come from the present path: "/projects/house.pnf" gives the folder before the last
  // slash and the extension after the last dot.
  EXPECT_EQ(r.startFolder, "/projects");
  EXPECT_EQ(r.filterDescription, "IFC files");
  EXPECT_EQ(r.filterExtension, "pnf");
  EXPECT_EQ(h.ferrio().LiveTypeManagers(), 0u) << "the type and its manager are gone afterwards";
  bool named = false;
  // Searches the recorded events for the quoted name, because the type manager is already gone
  // when AskForFile returns.
  for (const std::string& e : h.ferrio().events) named = named || e.find("\"IFC man\"") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(FileChoiceTest, WithoutAnExtensionTheFilterIsIfcAndCancelAnswersFalse) {
  Answer("file cancel");
  FileNamePath pair = Pair("/projects.d/untitled");
  EXPECT_FALSE(AskForFile(&pair, nullptr, "IFC files"));
  EXPECT_STREQ(pair.path, "/projects.d/untitled") << "the path stays";
  EXPECT_EQ(h.fileDialogs().All()[0].filterExtension, "ifc") << "a dot in a folder is no extension";
  FileNamePath bare = Pair("");
  // The single queued answer was used by the first call, so this dialog opens without one. It is
  // still recorded, which is why Unanswered() gives 1 and the list holds two.
  EXPECT_FALSE(AskForFile(&bare, "t", "d")) << "no answer: cancelled";
  EXPECT_EQ(h.fileDialogs().All()[1].startFolder, "");
  EXPECT_EQ(h.fileDialogs().Unanswered(), 1u);
  EXPECT_FALSE(AskForFile(nullptr, "t", "d"));
  EXPECT_EQ(h.fileDialogs().All().size(), 2u) << "no pair, no dialog";
}

TEST_F(FileChoiceTest, AChosenPathThatDoesNotFitIsRefused) {
  // 1 + 320 + 4 = 325 characters, more than the pair's path can hold; the old path must survive
  // the refusal.
  const std::string longPath = "/" + std::string(320, 'l') + ".ifc";
  Answer("file " + longPath);
  FileNamePath pair = Pair("/a/b.ifc");
  EXPECT_FALSE(AskForFile(&pair, "t", "d"));
  EXPECT_STREQ(pair.path, "/a/b.ifc") << "never cut to another file's name";
}

} // namespace
