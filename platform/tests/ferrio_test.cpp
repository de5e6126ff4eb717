// The host's file library: locations and names, folders, channels with
// their fault switches, file type managers, and the library module
// ferrio.so whose factory shares the host's objects.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/harness/harness.h"
#include "platform/harness/test_files.h"

namespace planora {
namespace {

// Each test gets its own harness, so fault switches left on at the end of one test do not reach
// the next.
class FerrioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Paths are built as dir + "name" with no separator between, so the folder string has to end
    // in one.
    dir = pltest::TestFolder("ferrio_", true);
  }
  // A test that provokes a fault on purpose must consume it before it ends, or this check fails.
  void TearDown() override { EXPECT_TRUE(h.faults().Empty()); }
  Ferrio& f() { return h.ferrio(); }
  // Reads the last name through a scratch name object; the text is copied out before that object
  // is released.
  std::string Name(PlObjectId location) {
    const PlObjectId n = f().NewName(nullptr);
    EXPECT_EQ(f().LastName(location, n), PlErr_None);
    const std::string text = *f().NameText(n, "test");
    f().ReleaseName(n);
    return text;
  }
  Harness h;
  std::string dir;
};

TEST_F(FerrioTest, LocationsAreAbsolutePathsAndNamesAreBareNames) {
  const PlObjectId l = f().NewLocation(dir + "a/b.ifc/");
  EXPECT_EQ(*f().LocationPath(l, "test"), dir + "a/b.ifc") << "without the trailing separator";
  EXPECT_EQ(f().LocationStatus(l), 0);
  EXPECT_EQ(Name(l), "b.ifc");
  const PlObjectId other = f().NewName("c.xml");
  // Setting replaces the last component (a/b.ifc becomes a/c.xml), while appending adds one below
  // it (a/c.xml/c.xml).
  EXPECT_EQ(f().SetLastName(l, other), PlErr_None);
  EXPECT_EQ(*f().LocationPath(l, "test"), dir + "a/c.xml");
  EXPECT_EQ(f().AppendName(l, other), PlErr_None);
  EXPECT_EQ(*f().LocationPath(l, "test"), dir + "a/c.xml/c.xml");
  for (const char* bad : {"x/y", "..", "."}) EXPECT_EQ(f().NewName(bad), 0u) << bad;
  // Unlike a bad name, which yields id 0, a relative path still gets an object; its status carries
  // the error, and it has to be released like the others.
  const PlObjectId relative = f().NewLocation("relative/x");
  EXPECT_EQ(f().LocationStatus(relative), PlFerrio_BadLocation);
  // Nothing was created at a/c.xml/c.xml: a location can be valid without anything on disk.
  EXPECT_FALSE(f().Designates(l));
  std::ofstream(dir + "here") << "x";
  const PlObjectId here = f().NewLocation(dir + "here");
  EXPECT_TRUE(f().Designates(here));
  const PlObjectId copy = f().CopyLocation(here);
  f().ReleaseLocation(here);
  EXPECT_EQ(*f().LocationPath(copy, "test"), dir + "here") << "a copy lives on its own";
  f().ReleaseLocation(here);
  EXPECT_EQ(h.faults().Consume("stale-id"), 1u) << "a location released twice is a fault";
  f().ReleaseName(other);
  f().ReleaseLocation(l);
  f().ReleaseLocation(copy);
  f().ReleaseLocation(relative);
}

TEST_F(FerrioTest, TheDataFolderIsMadeWhenAskedFor) {
  // Neither data nor planora exists yet, so asking for the location has to create both levels.
  f().SetDataFolder(dir + "data/planora");
  PlObjectId l = 0;
  ASSERT_EQ(f().SpecialLocation(2, &l), PlErr_None);
  EXPECT_TRUE(std::filesystem::is_directory(dir + "data/planora"));
  EXPECT_EQ(*f().LocationPath(l, "test"), dir + "data/planora");
  f().ReleaseLocation(l);
  EXPECT_EQ(f().SpecialLocation(3, &l), PlFerrio_NotFound);
  // The variable still held the id released above; a failed lookup overwrites it with 0.
  EXPECT_EQ(l, 0u);
  std::ofstream(dir + "file") << "x";
  // A regular file stands where a parent folder is needed, so the creation must fail.
  f().SetDataFolder(dir + "file/below");
  EXPECT_NE(f().SpecialLocation(2, &l), PlErr_None) << "a data folder that cannot be made";
}

TEST_F(FerrioTest, ChannelsAndTheirFaultSwitches) {
  const PlObjectId l = f().NewLocation(dir + "f.bin");
  const PlObjectId file = f().NewFile(l, 1);
  EXPECT_EQ(f().FileStatus(file), 0);
  EXPECT_EQ(f().Open(file, 7), PlFerrio_BadEnumerator);
  // The switch counts opens down and is spent after one failure: with 2, the first open succeeds,
  // the second fails and the third succeeds again.
  f().faults.failOpen = 2;
  EXPECT_EQ(f().Open(file, 2), PlErr_None) << "the second open from now fails";
  EXPECT_EQ(f().Close(file), PlErr_None);
  EXPECT_EQ(f().Open(file, 2), PlFerrio_NotFound);
  EXPECT_EQ(f().Open(file, 2), PlErr_None);
  int32_t n = 0;
  EXPECT_EQ(f().Write(file, "0123456789", 10, &n), PlErr_None);
  // The limit includes the 10 bytes already written, so 2 of the next 6 fit: "ab" is stored and
  // the call still reports an error.
  f().faults.failAfterBytes = 12;
  EXPECT_EQ(f().Write(file, "abcdef", 6, &n), PlFerrio_IoError);
  EXPECT_EQ(n, 2) << "what fitted before the limit";
  f().faults.failAfterBytes = -1;
  f().faults.diskFull = true;
  EXPECT_EQ(f().Write(file, "x", 1, &n), PlFerrio_DiskFull);
  EXPECT_EQ(n, 0);
  f().faults.diskFull = false;
  int64_t length = 0, at = 0;
  EXPECT_EQ(f().DataLength(file, &length), PlErr_None);
  // The length is 10 + 2: the part written before the I/O error stays in the file, and the
  // disk-full write added nothing.
  EXPECT_EQ(length, 12);
  EXPECT_EQ(f().GetPosition(file, &at), PlErr_None);
  EXPECT_EQ(at, 12);
  f().faults.failClose = true;
  EXPECT_EQ(f().Close(file), PlFerrio_IoError);
  EXPECT_EQ(f().IsOpen(file), 0) << "closed all the same";
  f().faults.failClose = false;

  EXPECT_EQ(f().Open(file, 0), PlErr_None);
  // A short read is no error: 12 bytes are asked for, 4 arrive and the result is still PlErr_None,
  // so callers must look at the count. The zeroed buffer ends the string after them.
  f().faults.shortRead = 4;
  char buffer[16] = {};
  EXPECT_EQ(f().Read(file, buffer, 12, &n), PlErr_None);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(std::string(buffer), "0123");
  f().faults.shortRead = 0;
  // From position 10 of 12 only 2 bytes remain, so reading past the end also succeeds with a
  // smaller count.
  EXPECT_EQ(f().SetPosition(file, 10), PlErr_None);
  EXPECT_EQ(f().Read(file, buffer, 12, &n), PlErr_None);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(f().SetPosition(file, -1), PlFerrio_BadEnumerator);
  // The channel reopened for reading is deliberately left open here.
  f().ReleaseFile(file);
  EXPECT_EQ(f().OpenFiles(), 0u) << "releasing an open file closes it";
  f().ReleaseLocation(l);
}

TEST_F(FerrioTest, FoldersCreateRenameAndDeleteTheirEntries) {
  const PlObjectId l = f().NewLocation(dir);
  const PlObjectId folder = f().NewFolder(l);
  const PlObjectId sub = f().NewName("sub"), other = f().NewName("other");
  int32_t status = 0;
  EXPECT_EQ(f().EntryKind(folder, sub, &status), PlFerrioEntry_None);
  EXPECT_EQ(status, PlFerrio_NotFound);
  EXPECT_EQ(f().CreateEntry(folder, sub), PlErr_None);
  EXPECT_EQ(f().CreateEntry(folder, sub), PlFerrio_Exists);
  EXPECT_EQ(f().EntryKind(folder, sub, &status), PlFerrioEntry_Folder);
  EXPECT_EQ(status, 0);
  // Renaming moves the entry on disk but leaves the name object sub as it was, so it can create a
  // new "sub" further down.
  EXPECT_EQ(f().RenameEntry(folder, sub, other), PlErr_None);
  EXPECT_TRUE(std::filesystem::is_directory(dir + "other"));
  EXPECT_EQ(f().DeleteEntry(folder, other), PlErr_None);
  EXPECT_EQ(f().DeleteEntry(folder, other), PlFerrio_NotFound);
  // x.ifc is never created; the holding folder follows from the path alone.
  const PlObjectId inFile = f().NewLocation(dir + "x.ifc");
  const PlObjectId parent = f().NewFolder(inFile);
  EXPECT_EQ(f().CreateEntry(parent, sub), PlErr_None) << "a file's folder is the one holding it";
  EXPECT_TRUE(std::filesystem::is_directory(dir + "sub"));
  EXPECT_FALSE(f().events.empty());
  for (PlObjectId n : {sub, other}) f().ReleaseName(n);
  f().ReleaseFolder(folder);
  f().ReleaseFolder(parent);
  f().ReleaseLocation(l);
  f().ReleaseLocation(inFile);
}

TEST_F(FerrioTest, FileTypeManagersKeepTheirTypesUntilRemoved) {
  const PlObjectId m = f().NewTypeManager("IFC man");
  const int32_t t = f().AddFileType(m, {0, "IFC files", "ifc", PlFourCC("ttxt"), PlFourCC("TEXT"), 0});
  // An id of 0 would mean that the type was not added.
  ASSERT_NE(t, 0);
  ASSERT_NE(f().FindFileType(m, t), nullptr);
  EXPECT_EQ(f().FindFileType(m, t)->extension, "ifc");
  EXPECT_EQ(f().RemoveFileType(m, t), PlErr_None);
  EXPECT_EQ(f().RemoveFileType(m, t), PlFerrio_NotFound);
  f().ReleaseTypeManager(m);
  EXPECT_EQ(f().LiveTypeManagers(), 0u);
}

// The module as an add-on reaches it: by bare name through the shim.
TEST_F(FerrioTest, TheLibraryModuleHandsOutAFactoryOverTheHostsObjects) {
  const PlWinTable* win = HostLibraryTables()->win;
  const PlObjectId lib = win->loadLibrary("Ferrio");
  ASSERT_NE(lib, 0u);
  const auto get = reinterpret_cast<PlGetFactoryFn>(win->getProcAddress(lib, PL_FERRIO_FACTORY_ENTRY));
  ASSERT_NE(get, nullptr);
  EXPECT_EQ(win->getProcAddress(lib, "SetImportedFuncAddrs"), nullptr) << "its only export";
  const PlFerrioFactory* factory = get();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->init(), PlErr_None);
  // The location is made by the host and copied by the factory, then read and released across the
  // two, which works only if both use the same ids.
  const PlObjectId here = f().NewLocation(dir + "x");
  const PlObjectId copy = factory->newLocation(here);
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(*f().LocationPath(copy, "test"), dir + "x") << "the factory's objects are the host's";
  EXPECT_EQ(factory->reserved1(), PlFerrio_Unsupported);
  void* block = factory->memNew(24);
  // The host counts blocks handed out by the factory, so memory taken with memNew must go back
  // through memFree.
  EXPECT_EQ(f().LiveObjectBlocks(), 1u);
  factory->memFree(block);
  factory->releaseLocation(copy);
  f().ReleaseLocation(here);
  f().faults.failInit = true;
  EXPECT_NE(factory->init(), PlErr_None);
  // This switch acts on the entry point, so it comes last: the factory pointer used above was
  // fetched before it.
  f().faults.noFactory = true;
  EXPECT_EQ(get(), nullptr);
}

} // namespace
} // namespace planora
