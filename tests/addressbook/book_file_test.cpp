// The address book as the commands read it: the records, the list order,
// and what a book that cannot be read gives.
#include "addressbook/book_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_file_system.h"

namespace torb::addressbook {
namespace {

// A 450-byte record holding only a name (the Name field is its first 31
// bytes).
std::string NameRecord(const std::string& name) {
  return name + std::string(450 - name.size(), ' ');
}

TEST(BookFileTest, RecordsAndTheListByName) {
  testing::FakeFileSystem fs;
  const std::string zed = NameRecord("Zed");
  const std::string old = NameRecord(
      "\xFF"
      "Old");
  const std::string amy = NameRecord("Amy");
  fs.WriteWhole("ENV.DAT", zed + old + amy);
  const auto read = ReadBookFile(fs, fs.root());
  ASSERT_TRUE(read.ok()) << read.error().text;
  EXPECT_EQ(read->path, fs.root() + "/ENV.DAT");
  EXPECT_EQ(read->records, (std::vector<std::string>{zed, old, amy}));
  EXPECT_EQ(read->active, 2);
  EXPECT_EQ(read->list, (std::vector<int>{3, 1}));
}

TEST(BookFileTest, AMissingFileIsAnEmptyBook) {
  testing::FakeFileSystem fs;
  const auto read = ReadBookFile(fs, fs.root());
  ASSERT_TRUE(read.ok()) << read.error().text;
  EXPECT_EQ(read->path, fs.root() + "/ENV.DAT");
  EXPECT_TRUE(read->records.empty());
  EXPECT_EQ(read->active, 0);
}

TEST(BookFileTest, AFileThatCannotBeReadSaysSoAndGivesNoRecord) {
  testing::FakeFileSystem fs;
  fs.WriteWhole("ENV.DAT", NameRecord("Amy"));
  fs.Fail(testing::FsOp::kOpen, platform::DosError::kAccessDenied);
  const auto read = ReadBookFile(fs, fs.root());
  ASSERT_FALSE(read.ok());  // so no record
  EXPECT_EQ(read.error().text, "ENV.DAT cannot be read - access denied");
}

TEST(BookFileTest, WholeFileBytesOrTheDosError) {
  testing::FakeFileSystem fs;
  fs.WriteWhole("a.txt", std::string("one\0two\r\n", 9));
  const platform::Result<std::string> file = ReadWholeFile(fs, fs.Path("a.txt"));
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(*file, std::string("one\0two\r\n", 9));
  const platform::Result<std::string> missing = ReadWholeFile(fs, fs.Path("missing.txt"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), platform::DosError::kFileNotFound);
}

}  // namespace
}  // namespace torb::addressbook
