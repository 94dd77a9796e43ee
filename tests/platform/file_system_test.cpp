#include "platform/files/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "deadline.h"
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
    EXPECT_EQ(DosNumber(DosErrorFromErrno(c.errno_value)), c.dos);
  }
}

// kSharingViolation is what LockFile gives when another program holds
// the lock; a name the system keeps busy (a file mounted over another, a
// program running from it) is told apart from that.
TEST(DosErrorFromErrnoTest, ABusyNameIsNotAnotherProgramsLock) {
  EXPECT_EQ(DosErrorFromErrno(EBUSY), DosError::kBusy);
  EXPECT_EQ(DosErrorFromErrno(ETXTBSY), DosError::kBusy);
  EXPECT_NE(DosError::kBusy, DosError::kSharingViolation);
  EXPECT_EQ(DosErrorText(DosError::kBusy), "in use by the system");
}

TEST(PosixFileSystemTest, HandlesAreSmallNumbersAndNeverZero) {
  testing::FakeFileSystem fs;
  const Result<FileHandle> created_a = fs.Create(fs.Path("a"));
  const Result<FileHandle> created_b = fs.Create(fs.Path("b"));
  ASSERT_TRUE(created_a.ok());
  ASSERT_TRUE(created_b.ok());
  const FileHandle a = *created_a;
  const FileHandle b = *created_b;
  EXPECT_GE(a, 5);
  EXPECT_NE(a, b);
  EXPECT_TRUE(fs.Close(a).ok());
  const Result<void> again = fs.Close(a);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), DosError::kInvalidHandle);
  EXPECT_TRUE(fs.Close(b).ok());
}

// Standard input, here a pipe of the test's own put in its place, is read
// through a handle of its own: closing the handle leaves descriptor 0 open.
TEST(PosixFileSystemTest, StandardInputIsReadThroughAHandleOfItsOwn) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const int saved = ::dup(0);
  ASSERT_GE(saved, 0);
  ASSERT_EQ(::dup2(pipe_fds[0], 0), 0);
  ::close(pipe_fds[0]);
  ASSERT_EQ(::write(pipe_fds[1], "from the pipe", 13), 13);
  ::close(pipe_fds[1]);
  PosixFileSystem fs;
  const Result<FileHandle> opened = fs.OpenStandardInput();
  const FileHandle handle = opened.value_or(0);
  std::string text(64, '\0');
  const Result<size_t> read =
      opened.ok() ? fs.Read(handle, text) : Result<size_t>(Fail(opened.error()));
  const bool closed = opened.ok() && fs.Close(handle).ok();
  const bool zero_open = ::fcntl(0, F_GETFD) != -1;
  ASSERT_EQ(::dup2(saved, 0), 0);
  ::close(saved);
  EXPECT_TRUE(opened.ok());
  EXPECT_GE(handle, 5);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(text.substr(0, *read), "from the pipe");
  EXPECT_TRUE(closed);
  EXPECT_TRUE(zero_open);
}

TEST(PosixFileSystemTest, ListDirectoryNamesEveryEntrySorted) {
  testing::FakeFileSystem fs;
  fs.MakeDirectory("d");
  fs.WriteWhole("d/b.xml", "b");
  fs.WriteWhole("d/a.xml", "a");
  fs.MakeDirectory("d/c");
  auto names = fs.ListDirectory("d");
  ASSERT_TRUE(names.ok()) << names.error();
  EXPECT_EQ(*names, (std::vector<std::string>{"a.xml", "b.xml", "c"}));
  fs.MakeDirectory("empty");
  ASSERT_TRUE(fs.ListDirectory("empty").ok());
  EXPECT_TRUE(fs.ListDirectory("empty")->empty());
  auto missing = fs.ListDirectory("missing");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), DosError::kFileNotFound);
  auto plain = fs.ListDirectory("d/a.xml");
  ASSERT_FALSE(plain.ok());
  EXPECT_EQ(plain.error(), DosError::kPathNotFound);
}

TEST(PosixFileSystemTest, StatTellsFilesDirectoriesAndReadOnly) {
  testing::FakeFileSystem fs;
  fs.WriteWhole("f", "12345");
  fs.MakeDirectory("d");
  FileInfo info = fs.Stat("f").value_or(FileInfo{});
  ASSERT_TRUE(fs.Stat("f").ok());
  EXPECT_TRUE(info.exists);
  EXPECT_FALSE(info.directory);
  EXPECT_EQ(info.size, 5);
  ASSERT_TRUE(fs.SetReadOnly("f", true).ok());
  ASSERT_TRUE(fs.SetModifiedTime("f", 1000000000).ok());
  ASSERT_TRUE(fs.Stat("f").ok());
  info = *fs.Stat("f");
  EXPECT_TRUE(info.read_only);
  EXPECT_EQ(info.mtime_seconds, 1000000000);
  ASSERT_TRUE(fs.Stat("d").ok());
  EXPECT_TRUE(fs.Stat("d")->directory);
  ASSERT_TRUE(fs.Stat("missing").ok());
  EXPECT_FALSE(fs.Stat("missing")->exists);
  ASSERT_FALSE(fs.Stat("f/under").ok());
  EXPECT_EQ(fs.Stat("f/under").error(), DosError::kPathNotFound);
}

// The permission bits, as a private file is told from one others may
// read: through a link, by name and open, set-id and sticky bits with them.
TEST(PosixFileSystemTest, StatTellsThePermissionBits) {
  testing::FakeFileSystem fs;
  fs.WriteWhole("f", "secret");
  fs.MakeLink("link", "f");
  for (uint32_t mode : {0600u, 0644u, 0640u, 0604u, 0400u, 0000u, 04755u, 01777u}) {
    SCOPED_TRACE(mode);
    fs.SetMode("f", mode);
    EXPECT_EQ(fs.Stat("f").value_or(FileInfo{}).mode, mode);
    EXPECT_EQ(fs.Stat("link").value_or(FileInfo{}).mode, mode);
  }
  fs.SetMode("f", 0640);
  const Result<FileHandle> open = fs.Open("f", OpenMode::kRead);
  ASSERT_TRUE(open.ok());
  EXPECT_EQ(fs.StatOpen(*open).value_or(FileInfo{}).mode, 0640u);
  ASSERT_TRUE(fs.Close(*open).ok());
  EXPECT_EQ(fs.Stat("missing").value_or(FileInfo{}).mode, 0u);
}

// The real current directory, and what a directory removed under the
// program gives. The test goes back to where it started in any case.
TEST(CurrentDirectoryTest, TheAbsoluteDirectoryOrTheDosError) {
  testing::FakeFileSystem scratch;
  scratch.MakeDirectory("here");
  scratch.MakeDirectory("gone");
  const std::string start = std::filesystem::current_path().string();
  struct GoBack {
    std::string to;
    ~GoBack() { (void)::chdir(to.c_str()); }
  } go_back{start};
  PosixFileSystem fs;

  ASSERT_EQ(::chdir(scratch.Path("here").c_str()), 0);
  Result<std::string> cwd = fs.CurrentDirectory();
  ASSERT_TRUE(cwd.ok());
  EXPECT_EQ(*cwd, std::filesystem::canonical(scratch.Path("here")).string());

  ASSERT_EQ(::chdir("/"), 0);
  cwd = fs.CurrentDirectory();
  ASSERT_TRUE(cwd.ok());
  EXPECT_EQ(*cwd, "/");

  ASSERT_EQ(::chdir(scratch.Path("gone").c_str()), 0);
  ASSERT_EQ(::rmdir(scratch.Path("gone").c_str()), 0);
  cwd = fs.CurrentDirectory();
  ASSERT_FALSE(cwd.ok());
  EXPECT_EQ(cwd.error(), DosError::kFileNotFound);
}

}  // namespace
}  // namespace torb::platform

namespace torb::platform {
namespace {

// A lock holder elsewhere: another PosixFileSystem stands for another
// program (its lock is on a descriptor of its own).
struct Holder {
  PosixFileSystem fs;
  std::unique_ptr<FileLock> lock;
};

// Takes the lock into `lock`: 0, or the DOS error number.
int Lock(FileSystem& fs, std::string_view path, LockMissing missing, int wait_ms,
         std::unique_ptr<FileLock>& lock) {
  Result<std::unique_ptr<FileLock>> taken = fs.LockFile(path, missing, wait_ms);
  if (!taken.ok()) {
    lock.reset();
    return DosNumber(taken.error());
  }
  lock = std::move(taken).value();
  return 0;
}

TEST(FileLockTest, ASecondLockWaitsAndThenFailsWithSharingViolation) {
  const testing::Deadline deadline("LockFile to give up on a lock another program holds",
                                   std::chrono::seconds(10));
  testing::FakeFileSystem fs;
  fs.WriteWhole("ENV.DAT", "x");
  Holder other;
  ASSERT_EQ(Lock(other.fs, fs.Path("ENV.DAT"), LockMissing::kCreateEmpty, 0, other.lock), 0);
  std::unique_ptr<FileLock> mine;
  EXPECT_EQ(Lock(fs, "ENV.DAT", LockMissing::kCreateEmpty, 50, mine),
            DosNumber(DosError::kSharingViolation));
  EXPECT_EQ(mine, nullptr);
  other.lock.reset();
  EXPECT_EQ(Lock(fs, "ENV.DAT", LockMissing::kCreateEmpty, 0, mine), 0);
  EXPECT_NE(mine, nullptr);
}

// The other program replaces the file while we wait for its lock: the lock
// we get is on the new file, so a third program is kept out of that one.
TEST(FileLockTest, AFileReplacedWhileWaitingIsLockedAfresh) {
  const testing::Deadline deadline("LockFile to take the lock of the replaced file",
                                   std::chrono::seconds(10));
  testing::FakeFileSystem fs;
  fs.WriteWhole("ENV.DAT", "old");
  Holder other;
  ASSERT_EQ(Lock(other.fs, fs.Path("ENV.DAT"), LockMissing::kCreateEmpty, 0, other.lock), 0);
  std::thread replacer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fs.WriteWhole("ENV.NEW", "new");
    ASSERT_EQ(::rename(fs.Path("ENV.NEW").c_str(), fs.Path("ENV.DAT").c_str()), 0);
    other.lock.reset();
  });
  std::unique_ptr<FileLock> mine;
  const int result = Lock(fs, "ENV.DAT", LockMissing::kCreateEmpty, 5000, mine);
  replacer.join();
  ASSERT_EQ(result, 0);
  Holder third;
  EXPECT_EQ(Lock(third.fs, fs.Path("ENV.DAT"), LockMissing::kCreateEmpty, 0, third.lock),
            DosNumber(DosError::kSharingViolation));
}

TEST(FileLockTest, AMissingFileIsCreatedEmptyOrLockedThroughItsDirectory) {
  const testing::Deadline deadline("LockFile to lock a missing file or its directory",
                                   std::chrono::seconds(10));
  testing::FakeFileSystem fs;
  std::unique_ptr<FileLock> book;
  ASSERT_EQ(Lock(fs, "ENV.DAT", LockMissing::kCreateEmpty, 0, book), 0);
  EXPECT_EQ(fs.ReadWhole("ENV.DAT"), "");
  std::unique_ptr<FileLock> settings;
  ASSERT_EQ(Lock(fs, "PRNT.SET", LockMissing::kLockDirectory, 0, settings), 0);
  EXPECT_FALSE(fs.Exists("PRNT.SET"));
  Holder other;
  EXPECT_EQ(Lock(other.fs, fs.Path("PRNT.SET"), LockMissing::kLockDirectory, 0, other.lock),
            DosNumber(DosError::kSharingViolation));
  settings.reset();
  EXPECT_EQ(Lock(other.fs, fs.Path("PRNT.SET"), LockMissing::kLockDirectory, 0, other.lock), 0);
}

TEST(ReplacementTest, TakesTheModeOfTheFileItReplaces) {
  testing::FakeFileSystem fs;
  fs.WriteWhole("ENV.DAT", "book");
  ASSERT_EQ(::chmod(fs.Path("ENV.DAT").c_str(), 0640), 0);
  const mode_t mask = ::umask(022);
  Result<FileHandle> h = fs.CreateReplacement("ENV.NEW", "ENV.DAT");
  ASSERT_TRUE(h.ok());
  EXPECT_TRUE(fs.Close(*h).ok());
  struct stat st {};
  ASSERT_EQ(::stat(fs.Path("ENV.NEW").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Nothing to replace: the mode any new file gets.
  h = fs.CreateReplacement("PRNT.NEW", "PRNT.SET");
  ASSERT_TRUE(h.ok());
  EXPECT_TRUE(fs.Close(*h).ok());
  ASSERT_EQ(::stat(fs.Path("PRNT.NEW").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  ::umask(mask);
}

// Only plain files are replaced. On the real file system, with a device
// node of the test's own (the null device's numbers) that a data file
// links to: the replacement is refused before anything is made beside it,
// the rename that would end it is refused too, and the node stays a
// device. A plain file through a link is replaced as before.
TEST(ReplacementTest, OnlyAPlainFileIsReplaced) {
  testing::FakeFileSystem scratch;  // its temporary directory, not its faults
  if (!scratch.MakeDevice("null", testing::FakeFileSystem::Device::kNull)) {
    GTEST_SKIP() << "making a device node needs root";
  }
  PosixFileSystem fs;
  scratch.MakeLink("ENV.DAT", "null");
  scratch.MakeDirectory("dir");
  const std::string target = fs.ResolveLinks(scratch.Path("ENV.DAT"));
  ASSERT_EQ(target, scratch.Path("null"));
  for (const std::string& like : {target, scratch.Path("dir")}) {
    SCOPED_TRACE(like);
    const Result<FileHandle> refused = fs.CreateReplacement(scratch.Path("ENV.NEW"), like);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), DosError::kNotPlainFile);
    EXPECT_FALSE(scratch.Exists("ENV.NEW"));
  }
  scratch.WriteWhole("ENV.NEW", "records");
  const Result<void> renamed = fs.Rename(scratch.Path("ENV.NEW"), target);
  ASSERT_FALSE(renamed.ok());
  EXPECT_EQ(renamed.error(), DosError::kNotPlainFile);
  EXPECT_TRUE(scratch.IsCharacterDevice("null"));
  EXPECT_TRUE(std::filesystem::is_symlink(scratch.Path("ENV.DAT")));
  EXPECT_EQ(scratch.ReadWhole("ENV.NEW"), "records");

  scratch.WriteWhole("book.dat", "old");
  scratch.MakeLink("PRNT.SET", "book.dat");
  const std::string book = fs.ResolveLinks(scratch.Path("PRNT.SET"));
  const Result<FileHandle> h = fs.CreateReplacement(scratch.Path("PRNT.NEW"), book);
  ASSERT_TRUE(h.ok());
  EXPECT_TRUE(fs.Write(*h, "new").ok());
  EXPECT_TRUE(fs.Close(*h).ok());
  EXPECT_TRUE(fs.Rename(scratch.Path("PRNT.NEW"), book).ok());
  EXPECT_EQ(scratch.ReadWhole("book.dat"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(scratch.Path("PRNT.SET")));
}

// A temporary file is made beside the file it is to replace, under a name
// no file had, with that file's mode; for a device nothing is made.
TEST(ReplacementTest, ATemporaryFileIsANewNameBesideWithTheMode) {
  testing::FakeFileSystem fs;
  fs.WriteWhole("out.vcf", "old");
  ASSERT_EQ(::chmod(fs.Path("out.vcf").c_str(), 0640), 0);
  const Result<TemporaryFile> a = fs.CreateTemporary("out.vcf");
  const Result<TemporaryFile> b = fs.CreateTemporary("out.vcf");
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  const std::string first = a->path;
  const std::string second = b->path;
  EXPECT_TRUE(fs.Close(a->handle).ok());
  EXPECT_TRUE(fs.Close(b->handle).ok());
  EXPECT_NE(first, second);
  for (const std::string& path : {first, second}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(path.substr(0, path.size() - 6), fs.Path("out.vcf."));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_size, 0);
  }
  EXPECT_EQ(fs.ReadWhole("out.vcf"), "old");

  if (fs.MakeDevice("null", testing::FakeFileSystem::Device::kNull)) {
    const Result<TemporaryFile> refused = fs.CreateTemporary("null");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), DosError::kNotPlainFile);
    EXPECT_TRUE(fs.IsCharacterDevice("null"));
  }
}

// A leftover of the temporary name that is a link is not followed: the
// file it names stays as it is, and the new file is made in its place.
TEST(ReplacementTest, ALeftoverLinkAtTheTemporaryNameIsNotFollowed) {
  testing::FakeFileSystem fs;
  fs.WriteWhole("ENV.DAT", "book");
  fs.WriteWhole("elsewhere", "not torb's");
  fs.MakeLink("ENV.NEW", "elsewhere");
  const Result<FileHandle> h = fs.CreateReplacement("ENV.NEW", "ENV.DAT");
  ASSERT_TRUE(h.ok());
  EXPECT_TRUE(fs.Write(*h, "records").ok());
  EXPECT_TRUE(fs.Close(*h).ok());
  EXPECT_EQ(fs.ReadWhole("elsewhere"), "not torb's");
  EXPECT_FALSE(std::filesystem::is_symlink(fs.Path("ENV.NEW")));
  EXPECT_EQ(fs.ReadWhole("ENV.NEW"), "records");
}

TEST(ResolveLinksTest, FollowsLinksToTheFileTheyName) {
  testing::FakeFileSystem fs;
  fs.MakeDirectory("books");
  fs.WriteWhole("books/real.dat", "x");
  ASSERT_EQ(::symlink("books/real.dat", fs.Path("hop").c_str()), 0);
  ASSERT_EQ(::symlink("hop", fs.Path("ENV.DAT").c_str()), 0);
  ASSERT_EQ(::symlink(fs.Path("books/none.dat").c_str(), fs.Path("ENVLTR.DAT").c_str()), 0);
  ASSERT_EQ(::symlink("loop", fs.Path("loop").c_str()), 0);
  EXPECT_EQ(fs.ResolveLinks("ENV.DAT"), fs.root() + "/books/real.dat");
  EXPECT_EQ(fs.ResolveLinks("ENVLTR.DAT"), fs.Path("books/none.dat"));  // no file there yet
  EXPECT_EQ(fs.ResolveLinks("books/real.dat"), fs.Path("books/real.dat"));
  EXPECT_EQ(fs.ResolveLinks("loop"), fs.Path("loop"));  // ends, without a file
}

}  // namespace
}  // namespace torb::platform
