// The file library as the add-on reaches it: the loader and its use count,
// the channel wrapper's slots, the channel operations, folders and paths.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "addon/hostapi/hostapi.h"
#include "platform/harness/harness.h"
#include "platform/harness/test_files.h"

namespace {

using pltest::Slurp;

// Gives each test a fresh harness and its own folder, and checks after each that no file, object
// block or unexpected fault is left behind.
class FileLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The active module and the table come first, since the library is loaded through the host's
    // table; forgetting the factory makes each test load it for itself.
    h.host().SetActiveModule(h.linkInProcess("torvex"));
    hostapi::InstallHostTable(&h.host().Table());
    hostapi::ForgetFileSystemFactory();
    h.calls().SetLogLibraryCalls(true);
    dir = pltest::TestFolder("file_library_", true);
  }
  void TearDown() override {
    hostapi::ResetHostTable();
    hostapi::ForgetFileSystemFactory();
    EXPECT_EQ(h.ferrio().LiveFiles(), 0u);
    EXPECT_EQ(h.ferrio().LiveObjectBlocks(), 0u);
    // The message is evaluated only when the check fails, so front is never called on an empty
    // list.
    EXPECT_TRUE(h.faults().Empty()) << h.faults().All().front().kind << ": "
                                    << h.faults().All().front().detail;
  }
  // Counts log entries since the last Clear whose library and function both match.
  size_t Count(const char* library, const char* name) {
    size_t n = 0;
    for (const planora::CallEntry& e : h.calls().Entries())
      if (e.library == library && e.name == name) ++n;
    return n;
  }
  // The temporary stream closes at the end of its statement, so the bytes are written out before
  // the path is returned.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + name, std::ios::binary) << bytes;
    return dir + name;
  }

  planora::Harness h;
  std::string dir;
};

// Walks the use count 1, 2, 1, 0 and then up again: the factory outlives the last release, so the
// third acquire must find it without a second load.
TEST_F(FileLibraryTest, TwoUsesLoadTheLibraryOnceAndReleasingLeavesItLoaded) {
  hostapi::FileSystemFactoryAcquire();
  hostapi::FileSystemFactoryAcquire();
  ASSERT_NE(hostapi::FileSystemFactory(), nullptr);
  EXPECT_EQ(hostapi::FileSystemUseCount(), 2);
  hostapi::FileSystemFactoryRelease();
  hostapi::FileSystemFactoryRelease();
  EXPECT_EQ(hostapi::FileSystemUseCount(), 0);
  EXPECT_NE(hostapi::FileSystemFactory(), nullptr) << "the last release unloads nothing";
  hostapi::FileSystemFactoryAcquire();
  hostapi::FileSystemFactoryRelease();
  EXPECT_EQ(Count("win", "loadLibrary"), 1u);
  EXPECT_EQ(Count("ferrio", "factoryInit"), 1u);
  bool byBareName = false;
  for (const planora::CallEntry& e : h.calls().Entries())
    byBareName = byBareName || (e.name == "loadLibrary" && e.arguments == "Ferrio");
  EXPECT_TRUE(byBareName) << "the add-on asks for the library by its bare name";
}

// Breaks the loading chain at four successive points and expects the same result each time: no
// factory, -1 or false from the operations, and no file made.
TEST_F(FileLibraryTest, WithoutAFactoryNothingIsTouchedAndNoLoadIsRetriedWhileAUseIsHeld) {
  struct Case {
    const char* what;
    void (*arrange)(planora::Harness&);
  };
  const Case cases[] = {
      {"no library in the host's folder",
       [](planora::Harness& hh) { hh.host().Libraries().SetFolder(testing::TempDir() + "nothing"); }},
      {"no GetFactory entry", [](planora::Harness& hh) { hh.host().Libraries().hideEntries = true; }},
      {"GetFactory answers none", [](planora::Harness& hh) { hh.ferrio().faults.noFactory = true; }},
      {"the factory fails to start", [](planora::Harness& hh) { hh.ferrio().faults.failInit = true; }},
  };
  for (const Case& c : cases) {
    // Clears the loader's state from the previous case, so each one makes its own load attempt.
    hostapi::ForgetFileSystemFactory();
    c.arrange(h);
    hostapi::FileSystemFactoryAcquire();
    EXPECT_EQ(hostapi::FileSystemFactory(), nullptr) << c.what;
    EXPECT_EQ(hostapi::NewHostFileObject(16), nullptr) << c.what;
    const FR::Location file((dir + "x").c_str());
    const hostapi::NameAndLocation record{"x", &file};
    hostapi::ChannelHolder channel = nullptr;
    EXPECT_EQ(hostapi::OpenHostFile(&record, &channel, true), -1) << c.what;
    EXPECT_EQ(hostapi::DeleteFileInFolder(&record, &channel), -1) << c.what;
    EXPECT_FALSE(hostapi::EnsureSubfolder(file, "sub")) << c.what;
    // The first acquire is still held, so the second one must leave the load count as it is.
    const size_t loads = Count("win", "loadLibrary");
    hostapi::FileSystemFactoryAcquire();
    EXPECT_EQ(Count("win", "loadLibrary"), loads) << c.what << ": not tried again";
    // Both uses are given back and the faults undone, so the next case starts from a working
    // library.
    hostapi::FileSystemFactoryRelease();
    hostapi::FileSystemFactoryRelease();
    h.host().Libraries().SetFolder(PL_BIN_DIR);
    h.host().Libraries().hideEntries = false;
    h.ferrio().faults = {};
  }
  // The open calls asked for creation, so a file here would mean one got through.
  EXPECT_EQ(std::filesystem::exists(dir + "x"), false);
}

// A path, an extension, a space or an empty text is refused with a fault, five in all; an unknown
// but well-formed name just answers 0.
TEST_F(FileLibraryTest, OnlyBareNamesStandForLibrariesOfTheHost) {
  const PlWinTable& win = hostapi::Win();
  for (const char* name : {"../ferrio", "/tmp/ferrio", "ferrio.so", "Fer rio", ""})
    EXPECT_EQ(win.loadLibrary(name), 0u) << name;
  // Consuming the expected faults keeps TearDown's check from failing.
  EXPECT_EQ(h.faults().Consume("library-name"), 5u);
  EXPECT_EQ(win.loadLibrary("NoSuchLibrary"), 0u);
  EXPECT_NE(win.loadLibrary("FERRIO"), 0u) << "names are not case-sensitive";
}

// Calls the wrapper's slots directly and reads the host's log to see which operation number each
// one reached.
TEST_F(FileLibraryTest, ChannelSlotsReachTheirOperations) {
  const FR::Location file(Write("slots.bin", "0123456789").c_str());
  const hostapi::NameAndLocation record{"slots.bin", &file};
  hostapi::ChannelHolder ch = nullptr;
  ASSERT_EQ(hostapi::OpenHostFile(&record, &ch, false), 0);
  // The count after the good open is the base: values out of range must be answered by the wrapper
  // alone.
  const size_t opens = Count("ferrio", "fileOpen");
  EXPECT_EQ(ch->Open(5), PlFerrio_BadEnumerator);
  EXPECT_EQ(ch->Open(-1), PlFerrio_BadEnumerator);
  EXPECT_EQ(Count("ferrio", "fileOpen"), opens) << "the host object is not called";
  EXPECT_EQ(ch->Operation9(3, 0, 0), PlFerrio_BadEnumerator);
  EXPECT_EQ(ch->Operation10(-1, 0), PlFerrio_BadEnumerator);
  // From here the log holds only the sixteen slot calls below, in order.
  h.calls().Clear();
  const int32_t value = 4;
  ch->Operation4(1, 2);
  ch->Operation6();
  ch->Operation9(0, 1, 2);
  ch->Operation10(2, 1);
  ch->Operation11(1, 2);
  ch->Operation13(1);
  ch->Operation14(1);
  ch->Operation15(1);
  ch->Operation16(1);
  ch->Operation17(1, 2);
  ch->Operation18(1, 2);
  ch->Operation19();
  ch->Operation20();
  ch->Operation21();
  ch->Operation22();
  ch->Operation23(&value);
  std::vector<int> reached;
  // The operation number is the second argument in the log, taken after the first comma and space.
  for (const planora::CallEntry& e : h.calls().Entries())
    if (e.name == "fileOther") reached.push_back(std::stoi(e.arguments.substr(e.arguments.find(", ") + 2)));
  EXPECT_EQ(reached, (std::vector<int>{5, 7, 11, 10, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}))
      << "slot k reaches k + 1, slots 9 and 10 reach 11 and 10";
  int64_t length = 0, position = 0;
  // Starts at -1, so a 0 shows that the call wrote it.
  int32_t second = -1;
  EXPECT_EQ(ch->GetDataLength(&length, &second), PlErr_None);
  EXPECT_EQ(length, 10);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(ch->SetPosition(4, 0), PlErr_None);
  EXPECT_EQ(ch->GetPosition(&position, &second), PlErr_None);
  EXPECT_EQ(position, 4);
  EXPECT_EQ(hostapi::CloseHostFile(&ch), PlErr_None);
  EXPECT_EQ(ch, nullptr);
  // The first close set the holder to null, so another close has nothing to act on and answers -1.
  EXPECT_EQ(hostapi::CloseHostFile(&ch), -1);
  EXPECT_EQ(hostapi::CloseHostFile(nullptr), -1);
}

TEST_F(FileLibraryTest, ChannelsReadWritePositionAndClose) {
  const FR::Location file((dir + "data.bin").c_str());
  const hostapi::NameAndLocation record{"data.bin", &file};
  hostapi::ChannelHolder ch = nullptr;
  ASSERT_EQ(hostapi::OpenHostFile(&record, &ch, true), 0);
  EXPECT_EQ(hostapi::HostFileWrite(ch, "hello, world", 12), 0);
  EXPECT_EQ(hostapi::HostFileTell(ch), 12);
  EXPECT_EQ(hostapi::CloseHostFile(&ch), 0);
  EXPECT_EQ(Slurp(dir + "data.bin"), "hello, world");

  ASSERT_EQ(hostapi::OpenHostFile(&record, &ch, false), 0);
  EXPECT_EQ(hostapi::HostFileLength(ch), 12);
  EXPECT_EQ(hostapi::HostFileSeek(ch, 7), 0);
  char buffer[16] = {};
  // Asks for 10 bytes at position 7 of 12, so 5 remain; the zeroed buffer supplies the terminator
  // for the text comparison.
  int32_t count = 10;
  EXPECT_EQ(hostapi::HostFileRead(ch, buffer, &count), 0);
  EXPECT_EQ(count, 5) << "the count read comes back";
  EXPECT_STREQ(buffer, "world");
  EXPECT_EQ(hostapi::CloseHostFile(&ch), 0);
  EXPECT_EQ(hostapi::HostFileRead(nullptr, buffer, &count), -1);
  EXPECT_EQ(hostapi::HostFileLength(nullptr), 0);
}

// Goes through ways an open can fail: a missing file, missing arguments, a relative location and a
// bad file object. The last part turns to a file that is already open when created.
TEST_F(FileLibraryTest, AFailedOpenLeavesNoChannelAndAnOpenOneIsNotOpenedAgain) {
  const FR::Location missing((dir + "missing.bin").c_str());
  const hostapi::NameAndLocation record{"missing.bin", &missing};
  hostapi::ChannelHolder ch = nullptr;
  EXPECT_EQ(hostapi::OpenHostFile(&record, &ch, false), PlFerrio_NotFound)
      << "a file that cannot be opened is not reported as open";
  EXPECT_EQ(ch, nullptr);
  EXPECT_EQ(hostapi::OpenHostFile(nullptr, &ch, false), -1);
  EXPECT_EQ(hostapi::OpenHostFile(&record, nullptr, false), -1);
  const FR::Location relative("relative.bin");
  const hostapi::NameAndLocation bad{"relative.bin", &relative};
  EXPECT_EQ(hostapi::OpenHostFile(&bad, &ch, true), -1) << "an invalid location";
  h.ferrio().faults.badFileStatus = true;
  const FR::Location file((dir + "w.bin").c_str());
  const hostapi::NameAndLocation good{"w.bin", &file};
  EXPECT_EQ(hostapi::OpenHostFile(&good, &ch, true), -1) << "a file object with an error status";
  h.ferrio().faults.badFileStatus = false;

  h.ferrio().faults.openAtCreation = true;
  h.calls().Clear();
  ASSERT_EQ(hostapi::OpenHostFile(&good, &ch, true), 0);
  EXPECT_EQ(Count("ferrio", "fileOpen"), 0u) << "a file that comes open is not opened again";
  EXPECT_EQ(h.ferrio().OpenFiles(), 1u);
  EXPECT_EQ(hostapi::CloseHostFile(&ch), 0);
}

// Switches on one fault at a time and expects the library's own code back from the write or close.
TEST_F(FileLibraryTest, FailuresOfTheChannelComeBack) {
  const FR::Location file((dir + "f.bin").c_str());
  const hostapi::NameAndLocation record{"f.bin", &file};
  hostapi::ChannelHolder ch = nullptr;
  h.ferrio().faults.diskFull = true;
  ASSERT_EQ(hostapi::OpenHostFile(&record, &ch, true), 0);
  EXPECT_EQ(hostapi::HostFileWrite(ch, "abc", 3), PlFerrio_DiskFull);
  h.ferrio().faults.diskFull = false;
  // The write stops after 2 of its 3 bytes, which is why the file holds ab at the end; -1 turns
  // the limit off.
  h.ferrio().faults.failAfterBytes = 2;
  EXPECT_EQ(hostapi::HostFileWrite(ch, "abc", 3), PlFerrio_IoError);
  h.ferrio().faults.failAfterBytes = -1;
  h.ferrio().faults.failClose = true;
  EXPECT_EQ(hostapi::CloseHostFile(&ch), PlFerrio_IoError);
  EXPECT_EQ(ch, nullptr) << "the channel is gone all the same";
  h.ferrio().faults.failClose = false;
  EXPECT_EQ(Slurp(dir + "f.bin"), "ab");
}

// Deletes while the channel is open: the holder is emptied and the file goes in one call. A second
// delete works with the empty holder and reports the file as missing.
TEST_F(FileLibraryTest, DeletingDestroysTheChannelAndRemovesTheEntry) {
  const FR::Location file(Write("gone.txt", "x").c_str());
  const hostapi::NameAndLocation record{"gone.txt", &file};
  hostapi::ChannelHolder ch = nullptr;
  ASSERT_EQ(hostapi::OpenHostFile(&record, &ch, false), 0);
  EXPECT_EQ(hostapi::DeleteFileInFolder(&record, &ch), 0);
  EXPECT_EQ(ch, nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir + "gone.txt"));
  EXPECT_EQ(hostapi::DeleteFileInFolder(&record, &ch), PlFerrio_NotFound);
  EXPECT_EQ(hostapi::DeleteFileInFolder(nullptr, &ch), -1);
}

// Folder names are relative to the given location; a folder that exists counts as success, a file
// in its place does not.
TEST_F(FileLibraryTest, FoldersAndTheSpecialFolder) {
  const FR::Location folder(dir.c_str());
  EXPECT_TRUE(hostapi::EnsureSubfolder(folder, "IFC_LIB_OBJ"));
  EXPECT_TRUE(std::filesystem::is_directory(dir + "IFC_LIB_OBJ"));
  EXPECT_TRUE(hostapi::EnsureSubfolder(folder, "IFC_LIB_OBJ")) << "already there";
  Write("plain", "");
  EXPECT_FALSE(hostapi::EnsureSubfolder(folder, "plain")) << "a file of that name";
  EXPECT_FALSE(hostapi::EnsureSubfolder(folder, "a/b")) << "names are bare names";
  Write("old.txt", "x");
  EXPECT_EQ(hostapi::RenameFileInFolder(folder, "old.txt", "new.txt"), 0);
  EXPECT_TRUE(std::filesystem::exists(dir + "new.txt"));
  EXPECT_EQ(hostapi::RenameFileInFolder(folder, "old.txt", "new.txt"), PlFerrio_NotFound);

  const std::string data = dir + "data";
  h.ferrio().SetDataFolder(data);
  char path[512];
  ASSERT_TRUE(hostapi::GetSpecialFolderPath(path, sizeof path));
  EXPECT_EQ(std::string(path), data);
  EXPECT_TRUE(std::filesystem::is_directory(data)) << "made when asked for";
  // The size equals the text length, one short of what the terminator needs.
  EXPECT_FALSE(hostapi::GetSpecialFolderPath(path, int32_t(data.size()))) << "not cut to fit";
}

// The answer is the bare file name, and it needs a project file that exists and a buffer that
// holds name and terminator.
TEST_F(FileLibraryTest, TheProjectFileName) {
  char name[64];
  EXPECT_FALSE(hostapi::GetProjectFileName(name, sizeof name)) << "a new project has no file";
  h.host().projectFile = Write("house.pnf", "{}");
  ASSERT_TRUE(hostapi::GetProjectFileName(name, sizeof name));
  EXPECT_STREQ(name, "house.pnf");
  EXPECT_FALSE(hostapi::GetProjectFileName(name, 5)) << "a name that does not fit";
  h.host().projectFile = dir + "unsaved.pnf";
  h.host().projectLocation = 0;
  EXPECT_FALSE(hostapi::GetProjectFileName(name, sizeof name)) << "nothing lies there";
}

// Either separator counts, and the last one of both decides; a path ending in one has an empty
// name.
TEST(FilePaths, NamesAndExtensions) {
  EXPECT_STREQ(hostapi::FileNameOfPath("a/b\\c.ifc"), "c.ifc");
  EXPECT_STREQ(hostapi::FileNameOfPath("a\\b/c.ifc"), "c.ifc");
  EXPECT_STREQ(hostapi::FileNameOfPath("plain.ifc"), "plain.ifc");
  EXPECT_STREQ(hostapi::FileNameOfPath("dir/"), "");
  EXPECT_EQ(hostapi::FileNameOfPath(nullptr), nullptr);

  struct Case {
    const char* path;
    bool replaced;
    const char* after;
  };
  // The extension must stand at the very end and have something before it; its case does not
  // matter.
  const Case cases[] = {
      {"house.pnf", true, "house.xml"},  {"HOUSE.PNF", true, "HOUSE.xml"},
      {".pnf", false, ".pnf"},           {"house.ifc", false, "house.ifc"},
      {"a.pnf.bak", false, "a.pnf.bak"}, {"x.Pnf", true, "x.xml"},
  };
  for (const Case& c : cases) {
    char path[32];
    // The replacement works in place, so the literal is copied to a writable array.
    std::strcpy(path, c.path);
    EXPECT_EQ(hostapi::ReplaceExtension(".pnf", ".xml", path), c.replaced) << c.path;
    EXPECT_STREQ(path, c.after);
  }
  char path[32] = "house.pnf";
  // Seven characters in place of four would lengthen the path, so it is refused.
  EXPECT_FALSE(hostapi::ReplaceExtension(".pnf", ".longer", path)) << "never grows the path";
}

// Shows the limit of the inline text: 255 characters and a terminator stay inline, one more goes
// to the heap.
TEST(PathReceiver, ShortTextsInlineLongOnesOnTheHeap) {
  FR::PathReceiver r;
  r.SetText(std::string(255, 'a').c_str());
  EXPECT_EQ(r.HeapSize(), 0);
  EXPECT_EQ(std::string(r.Text()), std::string(255, 'a'));
  r.SetText(std::string(256, 'b').c_str());
  EXPECT_EQ(r.HeapSize(), 257) << "256 characters and the terminator";
  EXPECT_EQ(std::string(r.Text()), std::string(256, 'b'));
  r.SetText("short");
  EXPECT_EQ(r.HeapSize(), 257) << "a heap text long enough takes a shorter one in place";
  EXPECT_STREQ(r.Text(), "short");
  r.SetText(std::string(300, 'c').c_str());
  EXPECT_EQ(r.HeapSize(), 301);
  r.FreeHeapText();
  EXPECT_EQ(r.HeapSize(), 0);
}

} // namespace
