// The standard-library operations of the byte-stream layer.
#include <filesystem>
#include <fstream>

#include "test_support.h"

namespace ifc::test {
namespace {

TEST(FileIO, TheSizeOfAFileOfMoreThanFourGibibytesIsExact) {
  const std::string path = testing::TempDir() + "file_io_sparse.ifc";
  std::ofstream(path, std::ios::binary) << "ISO-10303-21;";
  const uintmax_t size = (uintmax_t{1} << 32) + 13;
  // A sparse file: its size needs no room on the disk.
  std::filesystem::resize_file(path, size);
  IfcFileIO io;
  ASSERT_TRUE(io.Open(path.c_str(), false));
  char head[13];
  ASSERT_EQ(io.Read(head, 13), 13);
  EXPECT_EQ(io.Size(), static_cast<int64_t>(size));
  EXPECT_EQ(io.Read(head, 1), 1) << "the size leaves the position where it was";
  EXPECT_TRUE(io.Close());
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace ifc::test
