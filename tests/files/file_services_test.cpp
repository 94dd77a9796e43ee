#include "files/file_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fake_file_system.h"
#include "files/data_file.h"

namespace torb::files {
namespace {

using testing::FakeFileSystem;
using testing::FsOp;

class FindOnPathTest : public ::testing::Test {
 protected:
  FindOnPathTest() {
    fs.MakeDirectory("bin");
    fs.MakeDirectory("util");
    fs.MakeDirectory("far");
  }
  FakeFileSystem fs;
};

TEST_F(FindOnPathTest, CurrentDirectoryComesFirstAndGivesAnEmptyDirectory) {
  fs.WriteWhole("ENV.DAT", "x");
  fs.WriteWhole("bin/ENV.DAT", "y");
  fs.env["PATH"] = fs.Path("bin");
  const FoundFile found = FindOnPath(fs, "ENV.DAT", kAttrFiles);
  EXPECT_EQ(found.error, 0);
  EXPECT_EQ(found.directory, "");
}

TEST_F(FindOnPathTest, GivesThePathEntryExactlyAsWritten) {
  const std::string bin = fs.Path("bin");
  const std::string util = fs.Path("util") + "/";
  fs.env["PATH"] = bin + ":" + util;
  struct Case {
    const char* where;
    std::string expected;
  } cases[] = {{"util/ENV.DAT", util}, {"bin/ENV.DAT", bin}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    fs.WriteWhole(c.where, "x");
    const FoundFile found = FindOnPath(fs, "ENV.DAT", kAttrFiles);
    EXPECT_EQ(found.error, 0);
    EXPECT_EQ(found.directory, c.expected);
    EXPECT_EQ(LocateDataFile(fs, "/home/start", "ENV.DAT"),
              c.expected.back() == '/' ? c.expected + "ENV.DAT" : c.expected + "/ENV.DAT");
  }
}

TEST_F(FindOnPathTest, AnEmptyEntryEndsTheSearch) {
  fs.WriteWhole("far/ENV.DAT", "x");
  fs.env["PATH"] = fs.Path("bin") + "::" + fs.Path("far");
  const FoundFile found = FindOnPath(fs, "ENV.DAT", kAttrFiles);
  EXPECT_EQ(found.error, 258);
  EXPECT_EQ(found.directory, "");
}

TEST_F(FindOnPathTest, MissingOrUnreadableEntriesAreSkipped) {
  fs.WriteWhole("far/ENV.DAT", "x");
  fs.WriteWhole("plainfile", "x");  // a file where a directory is expected
  fs.env["PATH"] = fs.Path("nosuchdir") + ":" + fs.Path("plainfile") + ":" + fs.Path("far");
  const FoundFile found = FindOnPath(fs, "ENV.DAT", kAttrFiles);
  EXPECT_EQ(found.error, 0);
  EXPECT_EQ(found.directory, fs.Path("far"));
}

TEST_F(FindOnPathTest, NotFoundCases) {
  EXPECT_EQ(FindOnPath(fs, "", kAttrFiles).error, 258);
  EXPECT_EQ(FindOnPath(fs, "ENV.DAT", kAttrFiles).error, 258);  // no PATH at all
  fs.env["PATH"] = fs.Path("bin");
  const FoundFile found = FindOnPath(fs, "ENV.DAT", kAttrFiles);
  EXPECT_EQ(found.error, 258);
  EXPECT_EQ(found.directory, "");
  EXPECT_EQ(LocateDataFile(fs, "/home/start", "ENV.DAT"), "/home/start/ENV.DAT");
}

TEST_F(FindOnPathTest, DirectoriesAreFoundOnlyWhenTheMaskAsksForThem) {
  fs.MakeDirectory("ENV.DAT");
  EXPECT_EQ(FindOnPath(fs, "ENV.DAT", kAttrFiles).error, 258);
  EXPECT_EQ(FindOnPath(fs, "ENV.DAT", kAttrFiles | kAttrDirectory).error, 0);
}

TEST(JoinPathTest, AddsASlashOnlyWhenMissing) {
  EXPECT_EQ(JoinPath("/home/a", "ENV.DAT"), "/home/a/ENV.DAT");
  EXPECT_EQ(JoinPath("/home/a/", "ENV.DAT"), "/home/a/ENV.DAT");
  EXPECT_EQ(JoinPath("/", "ENV.DAT"), "/ENV.DAT");
}

TEST(FileServicesTest, ExistsDeleteAndRename) {
  FakeFileSystem fs;
  fs.WriteWhole("a.txt", "aaa");
  fs.WriteWhole("b.txt", "bbbbbb");
  fs.MakeDirectory("dir");
  EXPECT_TRUE(FileExists(fs, "a.txt"));
  EXPECT_FALSE(FileExists(fs, "missing"));
  EXPECT_FALSE(FileExists(fs, "dir"));

  EXPECT_EQ(DosDelete(fs, "missing"), platform::DosNumber(platform::DosError::kFileNotFound));
  EXPECT_EQ(DosDelete(fs, ""), platform::DosNumber(platform::DosError::kFileNotFound));
  ASSERT_TRUE(fs.SetReadOnly(fs.Path("b.txt"), true).ok());
  EXPECT_EQ(DosDelete(fs, "b.txt"), 5);
  EXPECT_TRUE(fs.Exists("b.txt"));
  ASSERT_TRUE(fs.SetReadOnly(fs.Path("b.txt"), false).ok());

  EXPECT_EQ(DosRename(fs, "", "x"), platform::DosNumber(platform::DosError::kFileNotFound));
  EXPECT_NE(DosRename(fs, "missing", "x"), 0);
  EXPECT_EQ(DosRename(fs, "a.txt", "b.txt"), 0);  // replaces b.txt in one step
  EXPECT_FALSE(fs.Exists("a.txt"));
  EXPECT_EQ(fs.ReadWhole("b.txt"), "aaa");

  EXPECT_EQ(DosDelete(fs, "b.txt"), 0);
  EXPECT_FALSE(fs.Exists("b.txt"));
}

TEST(FileServicesTest, SameFileByIdentityOrByNameBeforeItExists) {
  FakeFileSystem fs;
  fs.MakeDirectory("d");
  fs.WriteWhole("d/book", "x");
  fs.WriteWhole("d/other", "x");  // the same bytes, another file
  fs.MakeLink("link", "d/book");
  std::filesystem::create_hard_link(fs.Path("d/book"), fs.Path("second"));
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"d/book", "d/book", true},   {"d/book", "link", true},     {"second", "link", true},
      {"d/book", "d/other", false}, {"d/new", "./d/new", true},   {"d/new", "d/../d/new", true},
      {"d/new", "new", false},      {"d/new", "d/book", false},   {"d/book", "d/new", false},
      {"nodir/x", "nodir/x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(SameFile(fs, c.a, c.b), c.same);
    EXPECT_EQ(SameFile(fs, fs.Path(c.a), c.b), c.same);
  }
}

TEST(FileServicesTest, ReadOnlyFileIsNotReplacedByRename) {
  FakeFileSystem fs;
  fs.WriteWhole("new", "new");
  fs.WriteWhole("old", "old");
  ASSERT_TRUE(fs.SetReadOnly(fs.Path("old"), true).ok());
  EXPECT_NE(DosRename(fs, "new", "old"), 0);
  EXPECT_EQ(fs.ReadWhole("old"), "old");
}

TEST(FileServicesTest, CreateOpenReadWriteSeekSize) {
  using platform::SeekFrom;
  FakeFileSystem fs;
  EXPECT_EQ(FileOpen(fs, "missing").handle, 0);
  EXPECT_EQ(FileOpen(fs, "").handle, 0);
  fs.WriteWhole("f", "old contents");
  EXPECT_EQ(FileCreate(fs, "f"), 0);
  EXPECT_EQ(fs.ReadWhole("f"), "");  // truncated and closed

  FileHandle h = FileOpen(fs, "f").handle;
  ASSERT_NE(h, 0);
  EXPECT_EQ(FileWrite(fs, h, ""), platform::DosNumber(platform::DosError::kInvalidParameter));
  EXPECT_EQ(FileWrite(fs, h, std::string(30, 'z')), 0);
  FilePosition size = FileSize(fs, h);
  EXPECT_EQ(size.error, 0);
  EXPECT_EQ(size.position, 30u);
  FilePosition position = FileSeek(fs, h, 0, SeekFrom::kStart);
  EXPECT_EQ(position.error, 0);
  EXPECT_EQ(position.position, 0u);

  FileReadResult read = FileRead(fs, h, 100);
  EXPECT_EQ(read.error, 0);
  EXPECT_EQ(read.bytes, std::string(30, 'z'));
  read = FileRead(fs, h, 100);
  EXPECT_EQ(read.error, 0);
  EXPECT_EQ(read.bytes, "");

  position = FileSeek(fs, h, -10, SeekFrom::kEnd);
  EXPECT_EQ(position.error, 0);
  EXPECT_EQ(position.position, 20u);
  position = FileSeek(fs, h, 5, SeekFrom::kCurrent);
  EXPECT_EQ(position.error, 0);
  EXPECT_EQ(position.position, 25u);
  EXPECT_EQ(FileRead(fs, h, 3).bytes, "zzz");  // no more than asked for
  EXPECT_EQ(FileClose(fs, h), 0);
  EXPECT_NE(FileClose(fs, h), 0);
  read = FileRead(fs, h, 100);
  EXPECT_NE(read.error, 0);
  EXPECT_EQ(read.bytes, "");
  size = FileSize(fs, h);
  EXPECT_NE(size.error, 0);
  EXPECT_EQ(size.position, 0u);
  position = FileSeek(fs, h, 7, SeekFrom::kStart);
  EXPECT_NE(position.error, 0);
  EXPECT_EQ(position.position, 7u);  // the requested offset comes back
}

TEST(FileServicesTest, WriteReportsAFullDiskAndARefusal) {
  FakeFileSystem fs;
  fs.WriteWhole("f", "");
  FileHandle h = FileOpen(fs, "f").handle;
  ASSERT_NE(h, 0);
  fs.SetDiskSpace(10);
  EXPECT_EQ(FileWrite(fs, h, std::string(25, 'x')), platform::DosNumber(platform::DosError::kDiskFull));  // a short write
  fs.SetDiskSpace(1000);
  fs.Fail(FsOp::kWrite, platform::DosError::kAccessDenied);
  EXPECT_EQ(FileWrite(fs, h, "abc"), platform::DosNumber(platform::DosError::kAccessDenied));
  EXPECT_EQ(FileWrite(fs, h, "abc"), 0);
  EXPECT_EQ(FileClose(fs, h), 0);
}

TEST(FileServicesTest, OpenReportsTheDosError) {
  FakeFileSystem fs;
  OpenedFile opened = FileOpen(fs, "missing", platform::OpenMode::kReadWrite);
  EXPECT_EQ(opened.handle, 0);
  EXPECT_EQ(opened.error, platform::DosNumber(platform::DosError::kFileNotFound));
  opened = FileOpen(fs, "nodir/missing", platform::OpenMode::kReadWrite);
  EXPECT_EQ(opened.handle, 0);
  EXPECT_EQ(opened.error, platform::DosNumber(platform::DosError::kPathNotFound));
  fs.WriteWhole("plain", "x");
  opened = FileOpen(fs, "plain/inside", platform::OpenMode::kReadWrite);
  EXPECT_EQ(opened.handle, 0);
  EXPECT_EQ(opened.error, platform::DosNumber(platform::DosError::kPathNotFound));
  fs.WriteWhole("ro", "x");
  ASSERT_TRUE(fs.SetReadOnly(fs.Path("ro"), true).ok());
  opened = FileOpen(fs, "ro", platform::OpenMode::kReadWrite);
  EXPECT_EQ(opened.handle, 0);
  EXPECT_EQ(opened.error, platform::DosNumber(platform::DosError::kAccessDenied));
  opened = FileOpen(fs, "ro", platform::OpenMode::kRead);
  EXPECT_NE(opened.handle, 0);
  EXPECT_EQ(opened.error, 0);
  EXPECT_EQ(FileClose(fs, opened.handle), 0);
  EXPECT_EQ(FileCreate(fs, "ro"), platform::DosNumber(platform::DosError::kAccessDenied));
  EXPECT_EQ(fs.ReadWhole("ro"), "x");
}

TEST(ReplaceCharTest, ReplacesEveryFirstCharacter) {
  struct Case {
    std::string text, from, to, expected;
  } cases[] = {
      {"a,b,c", ",", ";", "a;b;c"}, {"a,b,c", ",x", ";y", "a;b;c"},  // only the first characters
                                                                     // count
      {"a,b,c", "", ";", "a,b,c"},  {"a,b,c", ",", "", "a,b,c"},    {"", ",", ";", ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.text + " " + c.from + " " + c.to);
    ReplaceChar(c.text, c.from, c.to);
    EXPECT_EQ(c.text, c.expected);
  }
}

// With TORB_DATA_DIR set, that directory alone holds the data files: a
// copy in the current directory or along PATH is not looked at, and a
// missing file is named in the data directory.
TEST_F(FindOnPathTest, DataDirectoryReplacesTheSearch) {
  fs.MakeDirectory("data");
  fs.WriteWhole("ENV.DAT", "here");
  fs.WriteWhole("bin/PRNT.SET", "on path");
  fs.WriteWhole("data/ENV.DAT", "data");
  fs.env["PATH"] = fs.Path("bin");
  fs.env["TORB_DATA_DIR"] = fs.Path("data");
  FoundFile found = FindDataFile(fs, "ENV.DAT");
  EXPECT_EQ(found.error, 0);
  EXPECT_EQ(found.directory, fs.Path("data"));
  found = FindDataFile(fs, "PRNT.SET");
  EXPECT_EQ(found.error, kFindNotFound);
  EXPECT_EQ(found.directory, "");
  EXPECT_EQ(LocateDataFile(fs, fs.Path("data"), "ENV.DAT"), fs.Path("data") + "/ENV.DAT");
  EXPECT_EQ(LocateDataFile(fs, fs.Path("data"), "PRNT.SET"), fs.Path("data") + "/PRNT.SET");
  // Unset or empty: the search of always.
  fs.env["TORB_DATA_DIR"] = "";
  found = FindDataFile(fs, "PRNT.SET");
  EXPECT_EQ(found.error, 0);
  EXPECT_EQ(found.directory, fs.Path("bin"));
  EXPECT_EQ(LocateDataFile(fs, "/home/start", "ENV.DAT"), "/home/start/ENV.DAT");
}

}  // namespace
}  // namespace torb::files
