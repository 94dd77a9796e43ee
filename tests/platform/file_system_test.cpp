#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "fake_file_system.h"

namespace torb::platform {
namespace {

TEST(DosErrorFromErrnoTest, MapsTheCommonErrors) {
  struct Case {
    int errno_value;
    int dos;
  } cases[] = {
      {0, 0},     {ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4},  {EACCES, 5},  {EPERM, 5}, {EISDIR, 5},
      {EBADF, 6}, {EROFS, 19}, {ENOSPC, 39}, {EDQUOT, 39}, {EEXIST, 80}, {EIO, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errno_value);
    EXPECT_EQ(DosErrorFromErrno(c.errno_value), c.dos);
  }
}

TEST(PosixFileSystemTest, HandlesAreSmallNumbersAndNeverZero) {
  testing::FakeFileSystem fs;
  FileHandle a = 0;
  FileHandle b = 0;
  ASSERT_EQ(fs.Create(fs.Path("a"), a), 0);
  ASSERT_EQ(fs.Create(fs.Path("b"), b), 0);
  EXPECT_GE(a, 5);
  EXPECT_NE(a, b);
  EXPECT_EQ(fs.Close(a), 0);
  EXPECT_EQ(fs.Close(a), kDosInvalidHandle);
  EXPECT_EQ(fs.Close(b), 0);
}

TEST(PosixFileSystemTest, StatTellsFilesDirectoriesAndReadOnly) {
  testing::FakeFileSystem fs;
  fs.WriteWhole("f", "12345");
  fs.MakeDirectory("d");
  FileInfo info;
  ASSERT_EQ(fs.Stat("f", info), 0);
  EXPECT_TRUE(info.exists);
  EXPECT_FALSE(info.directory);
  EXPECT_EQ(info.size, 5);
  ASSERT_EQ(fs.SetReadOnly("f", true), 0);
  ASSERT_EQ(fs.SetModifiedTime("f", 1000000000), 0);
  ASSERT_EQ(fs.Stat("f", info), 0);
  EXPECT_TRUE(info.read_only);
  EXPECT_EQ(info.mtime_seconds, 1000000000);
  ASSERT_EQ(fs.Stat("d", info), 0);
  EXPECT_TRUE(info.directory);
  ASSERT_EQ(fs.Stat("missing", info), 0);
  EXPECT_FALSE(info.exists);
  EXPECT_EQ(fs.Stat("f/under", info), kDosPathNotFound);
}

}  // namespace
}  // namespace torb::platform
