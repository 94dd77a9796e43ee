// Where an export goes, and what a failed one leaves behind: standard
// output or a device that cannot take the text is a failure, never
// "written"; an export file is replaced whole or not at all; torb's own
// files are never written over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli_rig.h"

namespace torb::cli {
namespace {

using Device = testing::FakeFileSystem::Device;

// A 450-byte record: Name at 0, City at 93, record number at 336.
std::string Record(const std::string& name, const std::string& city, const std::string& number) {
  std::string r(450, ' ');
  r.replace(0, name.size(), name);
  r.replace(93, city.size(), city);
  r.replace(336, number.size(), number);
  return r;
}

// The export of that one record, written out.
const char* const kAnnCard =
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "PRODID:-//torb//torb//EN\r\n"
    "FN:Ann Lee\r\n"
    "ADR;TYPE=home:;;;Rome;;;\r\n"
    "END:VCARD\r\n";

class ExportOutputTest : public ::testing::Test {
 protected:
  ExportOutputTest() { rig.fs.WriteWhole("ENV.DAT", Record("Ann Lee", "Rome", "1")); }

  // The names in the fake's directory (not below it).
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(rig.fs.root())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  CliRig rig;
};

// `torb export > FULL`: the text stays in the stream's buffer until the
// last flush, and that flush is what fails.
TEST_F(ExportOutputTest, AFullStandardOutputIsAFailureNotAnAddressWritten) {
  if (!rig.fs.MakeDevice("full", Device::kFull)) {
    GTEST_SKIP() << "making a device node needs root";
  }
  std::FILE* full = std::fopen(rig.fs.Path("full").c_str(), "w");
  ASSERT_NE(full, nullptr);
  rig.out = Output(full);
  EXPECT_EQ(rig.Run({"export"}), kExitFailed);
  EXPECT_EQ(rig.err.str(), "torb export: the addresses could not be written\n");
  (void)std::fclose(full);
  EXPECT_TRUE(rig.fs.IsCharacterDevice("full"));
}

// The export file is written beside the old one and renamed over it once
// complete: a failure at any step, a full disk among them, leaves the old
// file byte for byte and nothing beside it.
TEST_F(ExportOutputTest, AFailedExportLeavesTheOldFileAsItWas) {
  const std::string old = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Earlier Export\r\nEND:VCARD\r\n";
  struct Case {
    const char* name;
    testing::FsOp op;  // the call that fails, when not the disk
    platform::DosError error;
    int skip;            // calls of that kind before it (the book's own close)
    int64_t disk_space;  // -1: room enough
    const char* message;
  } cases[] = {
      {"full disk", testing::FsOp::kWrite, platform::DosError{}, 0, 40,
       "out.vcf cannot be written - disk full"},
      {"create", testing::FsOp::kCreate, platform::DosError::kAccessDenied, 0, -1,
       "out.vcf cannot be written - access denied"},
      {"write", testing::FsOp::kWrite, platform::DosError::kDiskFull, 0, -1,
       "out.vcf cannot be written - disk full"},
      {"sync", testing::FsOp::kSync, platform::DosError::kGeneralFailure, 0, -1,
       "out.vcf cannot be written - disk error 31"},
      {"close", testing::FsOp::kClose, platform::DosError::kDiskFull, 1, -1,
       "out.vcf cannot be written - disk full"},
      {"rename", testing::FsOp::kRename, platform::DosError::kAccessDenied, 0, -1,
       "out.vcf cannot be written - access denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CliRig one;
    one.fs.WriteWhole("ENV.DAT", Record("Ann Lee", "Rome", "1"));
    one.fs.WriteWhole("out.vcf", old);
    if (c.disk_space >= 0) {
      one.fs.SetDiskSpace(c.disk_space);
    } else {
      one.fs.Fail(c.op, c.error, c.skip);
    }
    EXPECT_EQ(one.Run({"export", "-o", "out.vcf"}), kExitFailed);
    EXPECT_EQ(one.err.str(), std::string("torb export: ") + c.message + "\n");
    EXPECT_EQ(one.fs.ReadWhole("out.vcf"), old);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(one.fs.root())) {
      names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"ENV.DAT", "out.vcf"}));
  }
}

// Replaced, the export file keeps its mode (and, where the process may set
// it, its owner: the super-user exporting over another user's file);
// through a link, the link stays and the file it names is replaced.
TEST_F(ExportOutputTest, TheNewExportKeepsTheModeTheOwnerAndTheLink) {
  rig.fs.WriteWhole("out.vcf", "old");
  ASSERT_EQ(::chmod(rig.fs.Path("out.vcf").c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(rig.fs.Path("out.vcf").c_str(), 4321, 4321), 0);
  }
  ASSERT_EQ(rig.Run({"export", "-o", "out.vcf"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.err.str(), "torb export: 1 address written\n");
  EXPECT_EQ(rig.fs.ReadWhole("out.vcf"), kAnnCard);
  struct stat st {};
  ASSERT_EQ(::stat(rig.fs.Path("out.vcf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4321u);
  }

  rig.fs.MakeDirectory("exports");
  rig.fs.WriteWhole("exports/book.vcf", "old");
  rig.fs.MakeLink("book.vcf", "exports/book.vcf");
  ASSERT_EQ(rig.Run({"export", "-o", "book.vcf"}), kExitOk) << rig.err.str();
  EXPECT_EQ(std::filesystem::read_symlink(rig.fs.Path("book.vcf")), "exports/book.vcf");
  EXPECT_EQ(rig.fs.ReadWhole("exports/book.vcf"), kAnnCard);
  EXPECT_EQ(Names(), (std::set<std::string>{"ENV.DAT", "out.vcf", "exports", "book.vcf"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.fs.Path("exports")),
                          std::filesystem::directory_iterator()),
            1);
}

// A pipe or a device (nodes of the test's own) is written directly: there
// is nothing to write beside, and no disk to force the text to, so an
// export that went out whole is not reported as failed.
TEST_F(ExportOutputTest, APipeOrADeviceIsWrittenDirectly) {
  if (!rig.fs.MakeDevice("null", Device::kNull) || !rig.fs.MakeDevice("full", Device::kFull)) {
    GTEST_SKIP() << "making a device node needs root";
  }
  ASSERT_EQ(::mkfifo(rig.fs.Path("fifo").c_str(), 0600), 0);
  const int reader = ::open(rig.fs.Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(rig.Run({"export", "-o", "fifo"}), kExitOk);
  EXPECT_EQ(rig.err.str(), "torb export: 1 address written\n");
  std::string got(4096, '\0');
  const ssize_t n = ::read(reader, got.data(), got.size());
  ::close(reader);
  ASSERT_GE(n, 0);
  got.resize(static_cast<size_t>(n));
  EXPECT_EQ(got, kAnnCard);

  EXPECT_EQ(rig.Run({"export", "-o", "null"}), kExitOk);
  EXPECT_EQ(rig.err.str(), "torb export: 1 address written\n");
  EXPECT_EQ(rig.Run({"export", "-o", "full"}), kExitFailed);
  EXPECT_EQ(rig.err.str(), "torb export: full cannot be written - disk full\n");
  EXPECT_TRUE(rig.fs.IsCharacterDevice("null"));
  EXPECT_TRUE(rig.fs.IsCharacterDevice("full"));
  EXPECT_EQ(Names(), (std::set<std::string>{"ENV.DAT", "fifo", "null", "full"}));
}

// torb's own files, as the program locates them, and the temporary files
// that replace them, are never written over: not by their names, not
// through a link or a second name of the same file, not before they exist.
TEST_F(ExportOutputTest, TorbsOwnFilesAreNeverWrittenOver) {
  const std::vector<std::string> own = {"ENV.DAT", "ENVLTR.DAT", "PRNT.SET", "TORB.CFG",
                                        "CALIB.CFG"};
  for (const std::string& name : own) {
    if (name != "ENV.DAT") {
      rig.fs.WriteWhole(name, name + " as it was");
    }
  }
  const std::string book = Record("Ann Lee", "Rome", "1");
  rig.fs.MakeLink("book.link", "ENV.DAT");
  std::filesystem::create_hard_link(rig.fs.Path("PRNT.SET"), rig.fs.Path("second.name"));
  struct Case {
    std::string output;
    const char* file;  // the file it is
  } cases[] = {
      {"ENV.DAT", "ENV.DAT"},       {rig.fs.Path("ENV.DAT"), "ENV.DAT"},
      {"./ENV.DAT", "ENV.DAT"},     {"book.link", "ENV.DAT"},
      {"ENVLTR.DAT", "ENVLTR.DAT"}, {"PRNT.SET", "PRNT.SET"},
      {"second.name", "PRNT.SET"},  {"TORB.CFG", "TORB.CFG"},
      {"CALIB.CFG", "CALIB.CFG"},   {"ENV.NEW", "ENV.NEW"},
      {"ENVLTR.NEW", "ENVLTR.NEW"}, {"PRNT.NEW", "PRNT.NEW"},
      {"TORB.NEW", "TORB.NEW"},     {"CALIB.NEW", "CALIB.NEW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(rig.Run({"export", "-o", c.output}), kExitFailed);
    EXPECT_EQ(rig.err.str(),
              "torb export: " + c.output + " is torb's own " + c.file + "; nothing written\n");
    EXPECT_EQ(rig.Book(), book);
    for (const std::string& name : own) {
      if (name != "ENV.DAT") {
        EXPECT_EQ(rig.fs.ReadWhole(name), name + " as it was");
      }
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"ENV.DAT", "ENVLTR.DAT", "PRNT.SET", "TORB.CFG",
                                              "CALIB.CFG", "book.link", "second.name"}));
  }
}

// The book in a PATH directory is where the program finds it, and found
// there it is refused too; an export beside it under another name is not.
TEST(ExportOwnFiles, TheBookIsFoundWhereTheProgramFindsIt) {
  CliRig rig;
  rig.fs.MakeDirectory("far");
  rig.fs.WriteWhole("far/ENV.DAT", Record("Ann Lee", "Rome", "1"));
  rig.fs.env["PATH"] = rig.fs.Path("far");
  EXPECT_EQ(rig.Run({"export", "-o", "far/ENV.DAT"}), kExitFailed);
  EXPECT_EQ(rig.err.str(), "torb export: far/ENV.DAT is torb's own ENV.DAT; nothing written\n");
  EXPECT_EQ(rig.fs.ReadWhole("far/ENV.DAT"), Record("Ann Lee", "Rome", "1"));
  ASSERT_EQ(rig.Run({"export", "-o", "far/ENV.vcf"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.fs.ReadWhole("far/ENV.vcf"), kAnnCard);
}

}  // namespace
}  // namespace torb::cli
