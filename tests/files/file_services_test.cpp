/*
 * Checks the file helpers on a fake file system: the search for a file along PATH, path joining,
 * file identity, calls on open handles, and the replacement of a locked file. The search tests
 * share a fixture with three directories and set the environment variables themselves, since the
 * search reads them from the fake. The other tests build their own file system and step through a
 * sequence in which later expectations depend on what earlier calls left behind. Results are
 * mostly compared as DOS error numbers, where 0 stands for success.
 */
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

// The three directories start empty and PATH starts unset, so a test must place the file and write
// PATH before it can expect a hit outside the current directory.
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
  // The second copy makes the order visible: a search that began with PATH would return bin
  // instead of the empty string.
  fs.WriteWhole("bin/ENV.DAT", "y");
  fs.env["PATH"] = fs.Path("bin");
  const platform::Result<std::string> found = FindOnPath(fs, "ENV.DAT", kAttrFiles);
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(*found, "");
}

TEST_F(FindOnPathTest, GivesThePathEntryExactlyAsWritten) {
  const std::string bin = fs.Path("bin");
  const std::string util = fs.Path("util") + "/";
  // One entry is written without a closing slash and one with it, since the search must hand back
  // the text of the entry unchanged.
  fs.env["PATH"] = bin + ":" + util;
  struct Case {
    const char* where;
    std::string expected;
  } cases[] = {{"util/ENV.DAT", util}, {"bin/ENV.DAT", bin}};
  // The order of the cases matters because the files pile up. First only util holds the file, so
  // the search passes bin and stops at the second entry; then bin gets a copy too and, being
  // earlier on PATH, wins.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    fs.WriteWhole(c.where, "x");
    const platform::Result<std::string> found = FindOnPath(fs, "ENV.DAT", kAttrFiles);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(*found, c.expected);
    // The returned directory may or may not end in a slash, so the joined name must add one for
    // bin and none for util.
    EXPECT_EQ(LocateDataFile(fs, "/home/start", "ENV.DAT"),
              c.expected.back() == '/' ? c.expected + "ENV.DAT" : c.expected + "/ENV.DAT");
  }
}

TEST_F(FindOnPathTest, AnEmptyEntryEndsTheSearch) {
  fs.WriteWhole("far/ENV.DAT", "x");
  // The double colon makes an empty entry between the two directories. The file is in far, behind
  // it, and so must not be found.
  fs.env["PATH"] = fs.Path("bin") + "::" + fs.Path("far");
  const platform::Result<std::string> found = FindOnPath(fs, "ENV.DAT", kAttrFiles);
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error(), platform::DosError::kFileNotFound);
}

TEST_F(FindOnPathTest, MissingOrUnreadableEntriesAreSkipped) {
  fs.WriteWhole("far/ENV.DAT", "x");
  fs.WriteWhole("plainfile", "x");  // a file where a directory is expected
  // Both bad entries come before the good one, so an error on either that ended the search would
  // hide the file in far.
  fs.env["PATH"] = fs.Path("nosuchdir") + ":" + fs.Path("plainfile") + ":" + fs.Path("far");
  const platform::Result<std::string> found = FindOnPath(fs, "ENV.DAT", kAttrFiles);
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(*found, fs.Path("far"));
}

TEST_F(FindOnPathTest, NotFoundCases) {
  EXPECT_EQ(FindOnPath(fs, "", kAttrFiles).error(), platform::DosError::kFileNotFound);
  // no PATH at all
  EXPECT_EQ(FindOnPath(fs, "ENV.DAT", kAttrFiles).error(), platform::DosError::kFileNotFound);
  // PATH is set now, but bin does not hold the file: a finished search gives the same error as an
  // empty name or a missing PATH.
  fs.env["PATH"] = fs.Path("bin");
  const platform::Result<std::string> found = FindOnPath(fs, "ENV.DAT", kAttrFiles);
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error(), platform::DosError::kFileNotFound);
  // On a miss the name is still built, in the start directory, so the caller has a full path to
  // open or to show.
  EXPECT_EQ(LocateDataFile(fs, "/home/start", "ENV.DAT"), "/home/start/ENV.DAT");
}

TEST_F(FindOnPathTest, DirectoriesAreFoundOnlyWhenTheMaskAsksForThem) {
  fs.MakeDirectory("ENV.DAT");
  // The directory sits in the current directory under the wanted name. With kAttrFiles alone it is
  // passed over; adding kAttrDirectory lets it match.
  EXPECT_EQ(FindOnPath(fs, "ENV.DAT", kAttrFiles).error(), platform::DosError::kFileNotFound);
  EXPECT_TRUE(FindOnPath(fs, "ENV.DAT", kAttrFiles | kAttrDirectory).ok());
}

TEST(JoinPathTest, AddsASlashOnlyWhenMissing) {
  EXPECT_EQ(JoinPath("/home/a", "ENV.DAT"), "/home/a/ENV.DAT");
  EXPECT_EQ(JoinPath("/home/a/", "ENV.DAT"), "/home/a/ENV.DAT");
  // The root is already a slash, so joining must not give "//ENV.DAT".
  EXPECT_EQ(JoinPath("/", "ENV.DAT"), "/ENV.DAT");
}

TEST(FileServicesTest, ExistsDeleteAndRename) {
  FakeFileSystem fs;
  fs.WriteWhole("a.txt", "aaa");
  fs.WriteWhole("b.txt", "bbbbbb");
  fs.MakeDirectory("dir");
  EXPECT_TRUE(FileExists(fs, "a.txt"));
  EXPECT_FALSE(FileExists(fs, "missing"));
  // A directory does not count as an existing file here, though the name is taken.
  EXPECT_FALSE(FileExists(fs, "dir"));

  EXPECT_EQ(platform::ErrorNumber(DeleteFile(fs, "missing")),
            platform::DosNumber(platform::DosError::kFileNotFound));
  EXPECT_EQ(platform::ErrorNumber(DeleteFile(fs, "")),
            platform::DosNumber(platform::DosError::kFileNotFound));
  ASSERT_TRUE(fs.SetReadOnly(fs.Path("b.txt"), true).ok());
  EXPECT_EQ(platform::ErrorNumber(DeleteFile(fs, "b.txt")), 5);
  EXPECT_TRUE(fs.Exists("b.txt"));
  // The flag has to be cleared before the rename below, because a read-only target is not
  // replaced.
  ASSERT_TRUE(fs.SetReadOnly(fs.Path("b.txt"), false).ok());

  EXPECT_EQ(platform::ErrorNumber(fs.Rename("", "x")),
            platform::DosNumber(platform::DosError::kFileNotFound));
  EXPECT_NE(platform::ErrorNumber(fs.Rename("missing", "x")), 0);
  EXPECT_EQ(platform::ErrorNumber(fs.Rename("a.txt", "b.txt")), 0);  // replaces b.txt in one step
  EXPECT_FALSE(fs.Exists("a.txt"));
  EXPECT_EQ(fs.ReadWhole("b.txt"), "aaa");

  EXPECT_EQ(platform::ErrorNumber(DeleteFile(fs, "b.txt")), 0);
  EXPECT_FALSE(fs.Exists("b.txt"));
}

TEST(FileServicesTest, SameFileByIdentityOrByNameBeforeItExists) {
  FakeFileSystem fs;
  fs.MakeDirectory("d");
  fs.WriteWhole("d/book", "x");
  fs.WriteWhole("d/other", "x");  // the same bytes, another file
  fs.MakeLink("link", "d/book");
  // This gives the file a second name of equal standing, so "second" and "link" must be the same
  // file although neither is "d/book".
  std::filesystem::create_hard_link(fs.Path("d/book"), fs.Path("second"));
  // Existing files are compared by identity, so equal bytes in d/other don't make it the same as
  // d/book. A name not created yet is compared by its directory and last part, so d/new equals
  // d/../d/new but not new. With no such directory there is nothing to compare, and nodir/x isn't
  // even the same as itself.
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"d/book", "d/book", true},    {"d/book", "link", true},   {"second", "link", true},
      {"d/book", "d/other", false},  {"d/new", "./d/new", true}, {"d/new", "d/../d/new", true},
      {"d/new", "new", false},       {"d/new", "d/book", false}, {"d/book", "d/new", false},
      {"nodir/x", "nodir/x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(SameFile(fs, c.a, c.b), c.same);
    // One absolute and one relative name must give the same answer as two relative ones.
    EXPECT_EQ(SameFile(fs, fs.Path(c.a), c.b), c.same);
  }
}

TEST(FileServicesTest, ReadOnlyFileIsNotReplacedByRename) {
  FakeFileSystem fs;
  fs.WriteWhole("new", "new");
  fs.WriteWhole("old", "old");
  ASSERT_TRUE(fs.SetReadOnly(fs.Path("old"), true).ok());
  EXPECT_NE(platform::ErrorNumber(fs.Rename("new", "old")), 0);
  EXPECT_EQ(fs.ReadWhole("old"), "old");
}

// Creates the file empty (or empties it) and closes it: 0 or the DOS error
// number.
int CreateEmpty(FakeFileSystem& fs, std::string_view name) {
  const platform::Result<FileHandle> handle = fs.Create(name);
  // A failed create gives no handle, so there is nothing to close and its error is the answer.
  // Otherwise the result of the close is returned.
  if (!handle.ok()) {
    return platform::ErrorNumber(handle);
  }
  return platform::ErrorNumber(fs.Close(*handle));
}

TEST(FileServicesTest, CreateOpenReadWriteSeekSize) {
  using platform::SeekFrom;
  FakeFileSystem fs;
  EXPECT_FALSE(FileOpen(fs, "missing").ok());
  EXPECT_FALSE(FileOpen(fs, "").ok());
  fs.WriteWhole("f", "old contents");
  // Create on an existing file empties it, which also gives the handle tests below a file of
  // length 0.
  EXPECT_EQ(CreateEmpty(fs, "f"), 0);
  EXPECT_EQ(fs.ReadWhole("f"), "");  // truncated and closed

  const platform::Result<FileHandle> opened = FileOpen(fs, "f");
  ASSERT_TRUE(opened.ok());
  const FileHandle h = *opened;
  ASSERT_NE(h, 0);
  // An empty write is an error, not a call without effect; callers have to skip it themselves.
  EXPECT_EQ(platform::ErrorNumber(FileWrite(fs, h, "")),
            platform::DosNumber(platform::DosError::kInvalidParameter));
  EXPECT_TRUE(FileWrite(fs, h, std::string(30, 'z')).ok());
  platform::Result<uint32_t> size = FileSize(fs, h);
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(*size, 30u);
  // The write left the position at 30, so without going back to the start the read below would
  // find nothing.
  platform::Result<uint32_t> position = FileSeek(fs, h, 0, SeekFrom::kStart);
  ASSERT_TRUE(position.ok());
  EXPECT_EQ(*position, 0u);

  // Asking for more than is left is no error: the first read returns the 30 bytes there are, and
  // the next one succeeds with an empty string, which is how the end of the file shows.
  platform::Result<std::string> read = FileRead(fs, h, 100);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, std::string(30, 'z'));
  read = FileRead(fs, h, 100);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, "");

  // Counted from the end, 30 - 10 = 20. The next seek adds 5 to the current position and gives 25,
  // which leaves 5 bytes for the read of 3.
  position = FileSeek(fs, h, -10, SeekFrom::kEnd);
  ASSERT_TRUE(position.ok());
  EXPECT_EQ(*position, 20u);
  position = FileSeek(fs, h, 5, SeekFrom::kCurrent);
  ASSERT_TRUE(position.ok());
  EXPECT_EQ(*position, 25u);
  EXPECT_EQ(FileRead(fs, h, 3).value_or("failed"), "zzz");  // no more than asked for
  EXPECT_TRUE(FileClose(fs, h).ok());
  // The handle is dead after the first close. A second close fails, and read, size and seek each
  // report kInvalidHandle.
  EXPECT_FALSE(FileClose(fs, h).ok());
  read = FileRead(fs, h, 100);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), platform::DosError::kInvalidHandle);
  size = FileSize(fs, h);
  ASSERT_FALSE(size.ok());
  EXPECT_EQ(size.error(), platform::DosError::kInvalidHandle);
  position = FileSeek(fs, h, 7, SeekFrom::kStart);
  ASSERT_FALSE(position.ok());
  EXPECT_EQ(position.error(), platform::DosError::kInvalidHandle);
}

TEST(FileServicesTest, WriteReportsAFullDiskAndARefusal) {
  FakeFileSystem fs;
  fs.WriteWhole("f", "");
  const platform::Result<FileHandle> opened = FileOpen(fs, "f");
  ASSERT_TRUE(opened.ok());
  const FileHandle h = *opened;
  fs.SetDiskSpace(10);
  // Only 10 of the 25 bytes fit. The short write is reported as a full disk, but the bytes that
  // went in stay in the file.
  EXPECT_EQ(platform::ErrorNumber(FileWrite(fs, h, std::string(25, 'x'))),
            platform::DosNumber(platform::DosError::kDiskFull));  // a short write
  EXPECT_EQ(fs.ReadWhole("f"), std::string(10, 'x'));             // what fitted
  // Space is raised first, so the next failure can only be the scripted one.
  fs.SetDiskSpace(1000);
  fs.Fail(FsOp::kWrite, platform::DosError::kAccessDenied);
  EXPECT_EQ(platform::ErrorNumber(FileWrite(fs, h, "abc")),
            platform::DosNumber(platform::DosError::kAccessDenied));
  // The scripted failure covers one write, and the handle stays usable after it.
  EXPECT_TRUE(FileWrite(fs, h, "abc").ok());
  EXPECT_TRUE(FileClose(fs, h).ok());
}

TEST(FileServicesTest, OpenReportsTheDosError) {
  FakeFileSystem fs;
  struct Case {
    const char* name;
    platform::OpenMode mode;
    // 2 is a missing file, 3 a missing directory or a plain file used as one, 5 a read-only file
    // opened for writing. The same read-only file opens with kRead.
    int error;  // 0: opened
  } cases[] = {
      {"missing", platform::OpenMode::kReadWrite, 2},
      {"nodir/missing", platform::OpenMode::kReadWrite, 3},
      {"plain/inside", platform::OpenMode::kReadWrite, 3},
      {"ro", platform::OpenMode::kReadWrite, 5},
      {"ro", platform::OpenMode::kRead, 0},
  };
  fs.WriteWhole("plain", "x");
  fs.WriteWhole("ro", "x");
  ASSERT_TRUE(fs.SetReadOnly(fs.Path("ro"), true).ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::Result<FileHandle> opened = FileOpen(fs, c.name, c.mode);
    EXPECT_EQ(platform::ErrorNumber(opened), c.error);
    if (opened.ok()) {
      EXPECT_NE(*opened, 0);
      EXPECT_TRUE(FileClose(fs, *opened).ok());
    }
  }
  // The refusal must come before the truncation, so the contents are still there afterwards.
  EXPECT_EQ(CreateEmpty(fs, "ro"), platform::DosNumber(platform::DosError::kAccessDenied));
  EXPECT_EQ(fs.ReadWhole("ro"), "x");
}

// With TORB_DATA_DIR set, that directory alone holds the data files: a
// copy in the current directory or along PATH is not looked at, and a
// missing file is named in the data directory.
TEST_F(FindOnPathTest, DataDirectoryReplacesTheSearch) {
  fs.MakeDirectory("data");
  fs.WriteWhole("ENV.DAT", "here");
  // PRNT.SET exists only along PATH, so finding it while the data directory is set would mean the
  // old search still ran.
  fs.WriteWhole("bin/PRNT.SET", "on path");
  fs.WriteWhole("data/ENV.DAT", "data");
  fs.env["PATH"] = fs.Path("bin");
  fs.env["TORB_DATA_DIR"] = fs.Path("data");
  platform::Result<std::string> found = FindDataFile(fs, "ENV.DAT");
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(*found, fs.Path("data"));
  found = FindDataFile(fs, "PRNT.SET");
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error(), platform::DosError::kFileNotFound);
  EXPECT_EQ(LocateDataFile(fs, fs.Path("data"), "ENV.DAT"), fs.Path("data") + "/ENV.DAT");
  // The path is the same in form whether the file is there or not, so an error message can name
  // the place where it was expected.
  EXPECT_EQ(LocateDataFile(fs, fs.Path("data"), "PRNT.SET"), fs.Path("data") + "/PRNT.SET");
  // Unset or empty: the search of always.
  fs.env["TORB_DATA_DIR"] = "";
  // An empty value counts as unset, so the copy in bin is found again.
  found = FindDataFile(fs, "PRNT.SET");
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(*found, fs.Path("bin"));
  // ENV.DAT is in the current directory, for which the search gives an empty directory; the start
  // directory then takes its place in the full name.
  EXPECT_EQ(LocateDataFile(fs, "/home/start", "ENV.DAT"), "/home/start/ENV.DAT");
}

// A file locked over several changes: the lock stays on the file at the
// name through each replacement, and a failed one keeps the old file and
// its lock.
TEST(ReplaceLockedFileTest, TheFileAtTheNameStaysLocked) {
  FakeFileSystem fs;
  fs.WriteWhole("STATE.DAT", "one");
  const std::string path = fs.Path("STATE.DAT");
  auto locked = fs.LockFile(path, platform::LockMissing::kCreateEmpty, 0);
  ASSERT_TRUE(locked.ok());
  std::unique_ptr<platform::FileLock> lock = std::move(locked).value();
  // Tries to take a second lock on whatever file has the name now. Only a sharing violation counts
  // as refused, so another kind of error can't pass for a held lock.
  const auto refused = [&] {
    const auto other = fs.LockFile(path, platform::LockMissing::kCreateEmpty, 0);
    return !other.ok() && other.error() == platform::DosError::kSharingViolation;
  };
  // Shows that the probe works before any replacement, so the later checks mean something.
  ASSERT_TRUE(refused());
  ASSERT_TRUE(ReplaceLockedFile(fs, path, "STATE.NEW", "two", lock).ok());
  EXPECT_EQ(fs.ReadWhole("STATE.DAT"), "two");
  // The new contents are written under the second name and then moved over the first, so that name
  // must be gone after a success.
  EXPECT_FALSE(fs.ReadWhole("STATE.NEW").has_value());
  EXPECT_TRUE(refused());
  // A second round shows that the lock carried over from the first is itself good enough to
  // replace the file again.
  ASSERT_TRUE(ReplaceLockedFile(fs, path, "STATE.NEW", "three", lock).ok());
  EXPECT_TRUE(refused());

  // The rename is the step that makes the new contents visible. When it fails, the old file must
  // keep its contents and its lock, and the file written beside it must be removed.
  fs.Fail(FsOp::kRename);
  EXPECT_FALSE(ReplaceLockedFile(fs, path, "STATE.NEW", "four", lock).ok());
  EXPECT_EQ(fs.ReadWhole("STATE.DAT"), "three");
  EXPECT_FALSE(fs.ReadWhole("STATE.NEW").has_value());
  EXPECT_TRUE(refused());

  // Letting go of the lock frees the name, which shows that this lock caused the refusals above.
  lock.reset();
  EXPECT_TRUE(fs.LockFile(path, platform::LockMissing::kCreateEmpty, 0).ok());
}

}  // namespace
}  // namespace torb::files
