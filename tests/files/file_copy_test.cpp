/*
 * Runs CopyFile against a fake file system and checks both what it reports and what it leaves on
 * the disk. The fixture owns the fake, so a test prepares files, a space limit or a scripted
 * failure there and then calls Copy, which turns the result into a plain number. Afterwards the
 * test reads the destination back, or goes through the fake's log to see how the bytes were split
 * into writes. A separate table test at the end pins the mapping from DOS error numbers to device
 * codes without copying anything.
 */
#include "files/file_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fake_file_system.h"

namespace torb::files {
namespace {

using testing::FakeFileSystem;
using testing::FsOp;

constexpr int64_t kOldTime = 946684800;  // 2000-01-01 00:00:00 UTC

// The i / 251 term breaks the 256-byte period that i * 7 has alone. The copy buffer of 32256 bytes
// is 126 * 256, so without that term each full chunk would hold the same bytes and a swapped or
// repeated chunk would go unseen. With it, byte 0 is 0 while byte 32256 is 128.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  }
  return bytes;
}

// The code of a copy as the dialog shows it; 0 for a copy made.
constexpr int kCopyOk = 0;

class CopyFileTest : public ::testing::Test {
 protected:
  // Success and failure share one number, so a test can compare either with a single EXPECT_EQ.
  // The default chunk size is the one CopyFile is meant to run with; tests pass another only to
  // probe the limit.
  int Copy(std::string_view from, std::string_view to, size_t chunk_bytes = kCopyBufferBytes) {
    const platform::Result<void, CopyError> copied = CopyFile(fs, from, to, chunk_bytes);
    return copied.ok() ? kCopyOk : CopyErrorCode(copied.error());
  }
  // The writes CopyFile made to `name`, as the fake logged them.
  std::vector<std::string> Writes(const std::string& name) const {
    std::vector<std::string> writes;
    for (const auto& entry : fs.log) {
      // The space after the name keeps a longer name with the same beginning from matching.
      if (entry.starts_with("write " + name + " ")) {
        // The byte count is the last word of the log entry. It stays text, which is why the
        // expected lists hold strings.
        writes.push_back(entry.substr(entry.rfind(' ') + 1));
      }
    }
    return writes;
  }

  FakeFileSystem fs;
};

// Three full chunks make 3 * 32256 = 96768 bytes, which leaves 3232 for the last write.
TEST_F(CopyFileTest, HundredThousandBytesInFourChunksKeepingDateAndTime) {
  const std::string bytes = Pattern(100000);
  fs.WriteWhole("SRC.DAT", bytes);
  // An old time is set before the copy, because a destination that merely got the current time
  // must not pass the check below.
  ASSERT_TRUE(fs.SetModifiedTime("SRC.DAT", kOldTime).ok());
  EXPECT_EQ(Copy("SRC.DAT", "DST.DAT"), kCopyOk);
  EXPECT_EQ(fs.ReadWhole("DST.DAT"), bytes);
  EXPECT_EQ(Writes("DST.DAT"), (std::vector<std::string>{"32256", "32256", "32256", "3232"}));
  const platform::Result<platform::FileInfo> info_read = fs.Stat("DST.DAT");
  ASSERT_TRUE(info_read.ok());
  const platform::FileInfo info = *info_read;
  EXPECT_EQ(info.mtime_seconds, kOldTime);
}

TEST_F(CopyFileTest, ExactMultipleOfTheBufferEndsWithAnEmptyRead) {
  // 64512 bytes fill the buffer exactly twice, so no short chunk marks the end. The log must show
  // two writes and no third one of zero bytes.
  const std::string bytes = Pattern(2 * 32256);
  fs.WriteWhole("SRC.DAT", bytes);
  ASSERT_TRUE(fs.SetModifiedTime("SRC.DAT", kOldTime).ok());
  EXPECT_EQ(Copy("SRC.DAT", "DST.DAT"), kCopyOk);
  EXPECT_EQ(fs.ReadWhole("DST.DAT"), bytes);
  EXPECT_EQ(Writes("DST.DAT"), (std::vector<std::string>{"32256", "32256"}));
  const platform::Result<platform::FileInfo> info_read = fs.Stat("DST.DAT");
  ASSERT_TRUE(info_read.ok());
  const platform::FileInfo info = *info_read;
  EXPECT_EQ(info.mtime_seconds, kOldTime);
}

TEST_F(CopyFileTest, EmptyFileAndSmallBuffer) {
  fs.WriteWhole("EMPTY", "");
  EXPECT_EQ(Copy("EMPTY", "COPY"), kCopyOk);
  EXPECT_EQ(fs.ReadWhole("COPY"), "");
  fs.WriteWhole("SRC", Pattern(1000));
  // 65 is accepted and 64 below is refused, so these two calls pin the smallest chunk size. This
  // copy also goes over the empty COPY made above.
  EXPECT_EQ(Copy("SRC", "COPY", 65), kCopyOk);
  EXPECT_EQ(fs.ReadWhole("COPY"), Pattern(1000));
  EXPECT_EQ(Copy("SRC", "OTHER", 64), CopyErrorCode(CopyError::kBufferTooSmall));
  // The size is refused before the destination is created, so no empty file is left.
  EXPECT_FALSE(fs.Exists("OTHER"));
}

TEST_F(CopyFileTest, ExistingDestinationIsReplaced) {
  fs.WriteWhole("SRC", "new");
  // The old text is longer on purpose: writing over it without truncating would leave "new and
  // longer".
  fs.WriteWhole("DST", "old and longer");
  EXPECT_EQ(Copy("SRC", "DST"), kCopyOk);
  EXPECT_EQ(fs.ReadWhole("DST"), "new");
}

TEST_F(CopyFileTest, RefusalsLeaveTheDestinationAsItWas) {
  fs.WriteWhole("SRC", "source");
  fs.MakeDirectory("DIR");
  fs.WriteWhole("DIR/INSIDE", "x");
  fs.WriteWhole("RO", "read-only contents");
  ASSERT_TRUE(fs.SetReadOnly("RO", true).ok());
  // 60 letters plus ".DAT" is the longest name allowed; the cases add one more character to get
  // 65.
  const std::string long_name = std::string(60, 'n') + ".DAT";  // 64 characters
  struct Case {
    const char* what;
    std::string from, to;
    int code;
  } cases[] = {
      {"source missing", "NONE", "OUT", CopyErrorCode(CopyError::kSourceNotFound)},
      {"source path missing", "NODIR/SRC", "OUT", CopyErrorCode(CopyError::kSourcePath)},
      {"source name too long", long_name + "x", "OUT", CopyErrorCode(CopyError::kSourcePath)},
      {"source is a directory", "DIR", "OUT", CopyErrorCode(CopyError::kSourceDirectory)},
      {"source is the root", "/", "OUT", CopyErrorCode(CopyError::kSourceDirectory)},
      {"destination path missing", "SRC", "NODIR/OUT", CopyErrorCode(CopyError::kDestPath)},
      {"destination name too long", "SRC", long_name + "x", CopyErrorCode(CopyError::kDestPath)},
      {"destination is a directory", "SRC", "DIR", CopyErrorCode(CopyError::kDestDirectory)},
      {"destination is read-only", "SRC", "RO", CopyErrorCode(CopyError::kDestReadOnly)},
  };
  // The cases share one file system, so a stray OUT or NODIR from one of them would show at once.
  // The contents of RO and DIR/INSIDE are compared after the loop, when all the refusals have had
  // their chance to do damage.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Copy(c.from, c.to), c.code);
    EXPECT_FALSE(fs.Exists("OUT"));
    EXPECT_FALSE(fs.Exists("NODIR"));
  }
  EXPECT_EQ(fs.ReadWhole("RO"), "read-only contents");
  EXPECT_EQ(fs.ReadWhole("DIR/INSIDE"), "x");
  EXPECT_EQ(Copy("SRC", long_name), kCopyOk);  // 64 characters is allowed
}

TEST_F(CopyFileTest, CopyOntoItselfIsRefusedByAnySpelling) {
  // The directory has to exist for "sub/../SELF.DAT" to resolve to the file.
  fs.MakeDirectory("sub");
  fs.WriteWhole("SELF.DAT", "keep me");
  // A hard link shares nothing with the source name, so comparing paths, even normalized ones,
  // can't catch it; the identity of the file must be compared.
  std::filesystem::create_hard_link(fs.Path("SELF.DAT"), fs.Path("LINK.DAT"));
  for (std::string to :
       {std::string("SELF.DAT"), std::string("./SELF.DAT"), std::string("sub/../SELF.DAT"),
        fs.Path("SELF.DAT"), std::string("LINK.DAT")}) {
    SCOPED_TRACE(to);
    EXPECT_EQ(Copy("SELF.DAT", to), CopyErrorCode(CopyError::kDestOther));
    // Creating the destination would empty the source here, so the contents are checked after each
    // spelling.
    EXPECT_EQ(fs.ReadWhole("SELF.DAT"), "keep me");
  }
}

TEST_F(CopyFileTest, SourceThatCannotBeOpened) {
  fs.WriteWhole("SRC", "s");
  fs.Fail(FsOp::kOpen, platform::DosError::kAccessDenied);
  EXPECT_EQ(Copy("SRC", "OUT"), CopyErrorCode(CopyError::kSourceDenied));
  EXPECT_FALSE(fs.Exists("OUT"));
}

TEST_F(CopyFileTest, DestinationThatCannotBeCreated) {
  fs.WriteWhole("SRC", "s");
  fs.Fail(FsOp::kCreate, platform::DosError::kAccessDenied);
  // The same access error gives two codes, depending on whether the destination is there:
  // kDestUnreadable when it is missing, kDestOther when it exists.
  EXPECT_EQ(Copy("SRC", "OUT"),
            CopyErrorCode(CopyError::kDestUnreadable));  // and it does not exist
  fs.WriteWhole("OUT", "there");
  // Armed again, because the copy above used up the first failure.
  fs.Fail(FsOp::kCreate, platform::DosError::kAccessDenied);
  EXPECT_EQ(Copy("SRC", "OUT"), CopyErrorCode(CopyError::kDestOther));
  EXPECT_EQ(fs.ReadWhole("OUT"), "there");
}

TEST_F(CopyFileTest, FullDiskDeletesTheIncompleteDestination) {
  fs.WriteWhole("SRC", Pattern(50000));
  // The first chunk of 32256 bytes fits and the second, of 17744, does not, so the copy fails with
  // a partly written destination that it has to remove.
  fs.SetDiskSpace(40000);
  EXPECT_EQ(Copy("SRC", "OUT"), CopyErrorCode(CopyError::kDiskFull));
  EXPECT_FALSE(fs.Exists("OUT"));
  EXPECT_EQ(fs.ReadWhole("SRC"), Pattern(50000));
}

TEST_F(CopyFileTest, DeviceErrorsGiveTheirCodes) {
  struct Case {
    FsOp op;
    platform::DosError dos_error;
    int code;
  } cases[] = {
      {FsOp::kCreate, platform::DosError::kWriteProtected,
       CopyErrorCode(CopyError::kWriteProtected)},
      {FsOp::kCreate, platform::DosError::kUnknownUnit,
       CopyErrorCode(CopyError::kDeviceUnavailable)},
      {FsOp::kCreate, platform::DosError::kDriveNotReady, CopyErrorCode(CopyError::kDriveNotReady)},
      {FsOp::kOpen, platform::DosError::kDriveNotReady, CopyErrorCode(CopyError::kDriveNotReady)},
      {FsOp::kCreate, platform::DosError::kUnknownMedia, CopyErrorCode(CopyError::kDiskMedia)},
      {FsOp::kWrite, platform::DosErrorFromNumber(28), CopyErrorCode(CopyError::kOutOfPaper)},
      {FsOp::kWrite, platform::DosErrorFromNumber(29), CopyErrorCode(CopyError::kDeviceFault)},
      {FsOp::kWrite, platform::DosErrorFromNumber(31), CopyErrorCode(CopyError::kOtherDeviceError)},
      {FsOp::kWrite, platform::DosErrorFromNumber(25), CopyErrorCode(CopyError::kOtherDeviceError)},
  };
  fs.WriteWhole("SRC", "source bytes");
  // Create, open and write failures go through the same translation, so the drive-not-ready error
  // gives one code whether the source or the destination met it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dos_error);
    fs.Fail(c.op, c.dos_error);
    EXPECT_EQ(Copy("SRC", "OUT"), c.code);
    EXPECT_EQ(fs.ReadWhole("SRC"), "source bytes");
  }
}

// The device code of a DOS error number; 0 when it is no device error.
int DeviceErrorCode(int dos_error) {
  const std::optional<CopyError> device = DeviceError(platform::DosErrorFromNumber(dos_error));
  return device ? CopyErrorCode(*device) : 0;
}

TEST(DeviceErrorCode, TableOfCriticalErrors) {
  // Indexed by the error number minus 19. Error 28, for instance, is entry 9 and gives 27; error
  // 29 gives 25. Several numbers share 57, the code for device errors without one of their own.
  const int expected[] = {70, 68, 71, 57, 57, 57, 57, 72, 57, 27, 25, 57, 57};
  for (int e = 19; e <= 31; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(DeviceErrorCode(e), expected[e - 19]);
  }
  // Numbers on either side of 19 to 31 are no device errors, so DeviceError returns nothing and
  // the helper gives 0.
  EXPECT_EQ(DeviceErrorCode(0), 0);
  EXPECT_EQ(DeviceErrorCode(5), 0);
  EXPECT_EQ(DeviceErrorCode(39), 0);
}

}  // namespace
}  // namespace torb::files
