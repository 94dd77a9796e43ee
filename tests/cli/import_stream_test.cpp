// Importing files as people's programs export them, on the fake file
// system: any number of contacts and any size (the book keeps its 200 and
// says how many were left over), photos and other large values passed
// over, a byte order mark, standard input and pipes read as streams, a
// stray byte or a line in another character set that never refuses the
// file, and a book that another torb changed while the files were read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_rig.h"
#include "record_fields.h"

namespace torb::cli {
namespace {

std::string Sample(const std::string& name) {
  std::ifstream in(std::string(TORB_CLI_SAMPLES) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

std::string Number(int n, int width) {
  std::string s = std::to_string(n);
  return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(s.size()))), '0') + s;
}

// A Google Contacts CSV of `count` contacts, as a long-kept account gives
// it: every tenth has a US address (its "Formatted" cell three lines in
// quotes), the others only a phone and an e-mail address.
std::string GoogleCsv(int count) {
  std::string csv =
      "Name,Given Name,Family Name,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,"
      "Phone 1 - Value,Address 1 - Type,Address 1 - Formatted,Address 1 - Street,"
      "Address 1 - City,Address 1 - Region,Address 1 - Postal Code,Address 1 - Country\r\n";
  for (int i = 1; i <= count; ++i) {
    const std::string n = Number(i, 4);
    csv += "Person " + n + ",Person," + n + ",* Home,p" + n + "@example.com,Mobile,+1 217 555 " +
           n + ",";
    if (i % 10 == 0) {
      csv += "Home,\"" + std::to_string(i) + " Main St\nSpringfield, IL 62701\nUS\"," +
             std::to_string(i) + " Main St,Springfield,IL,62701,US\r\n";
    } else {
      csv += ",,,,,,\r\n";
    }
  }
  return csv;
}

std::string Book(int records) {
  std::string book;
  for (int n = 1; n <= records; ++n) {
    book += Record({.name = "N" + std::to_string(n), .city = "C", .number = std::to_string(n)});
  }
  return book;
}

class ImportStreamTest : public ::testing::Test {
 protected:
  CliRig rig;
};

// A file of more contacts than the book takes is read whole: the book
// stores what it has room for, and the report says how many were left over.
TEST_F(ImportStreamTest, AnyNumberOfContactsIsReadAndTheBookKeepsItsLimit) {
  std::string cards;
  for (int i = 0; i < 10000; ++i) {
    cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:P" + std::to_string(i) +
             "\r\nADR:;;1 Main St;Denver;CO;80202;\r\nEND:VCARD\r\n";
  }
  struct Case {
    const char* name;
    std::string bytes;
    int book;               // records in the book before
    const char* summary;    // the last line
    const char* left_over;  // the line before it, "" for none
    size_t full_lines;      // contacts reported "the book is full"
  } cases[] = {
      {"google.csv", GoogleCsv(2000), 0,
       "torb import: 200 stored, 1800 skipped; the book holds 200 addresses\n", "", 0},
      {"google.csv", GoogleCsv(2000), 190,
       "torb import: 10 stored, 1990 skipped; the book holds 200 addresses\n",
       "torb import: 190 contacts were left over: the book is full\n", 190},
      {"many.vcf", cards, 0,
       "torb import: 200 stored, 9800 skipped; the book holds 200 addresses\n",
       "torb import: 9800 contacts were left over: the book is full\n", 9800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " into a book of " + std::to_string(c.book));
    CliRig one;
    one.fs.WriteWhole("ENV.DAT", Book(c.book));
    one.fs.WriteWhole(c.name, c.bytes);
    ASSERT_EQ(one.Run({"import", c.name}), kExitOk) << one.err.str().substr(0, 2000);
    const std::string report = one.err.str();
    EXPECT_TRUE(report.ends_with(std::string(c.left_over) + c.summary))
        << report.substr(report.size() - std::min<size_t>(report.size(), 500));
    EXPECT_EQ(
        Count(report, ": skipped - the book is full (200 addresses; F6 cleans up deleted ones)\n"),
        c.full_lines);
    EXPECT_EQ(one.Book().size(), 200u * 450);
  }
  // The first and the last contact with an address, stored as typed.
  CliRig google;
  google.fs.WriteWhole("google.csv", GoogleCsv(2000));
  ASSERT_EQ(google.Run({"import", "google.csv"}), kExitOk);
  const std::string book = google.Book();
  EXPECT_EQ(book.substr(0, 450), Record({.name = "Person 0010",
                                         .street1 = "10 Main St",
                                         .city = "Springfield",
                                         .state = "IL",
                                         .zip = "62701",
                                         .number = "1",
                                         .phone = "12175550010"}));
  EXPECT_EQ(book.substr(199 * 450), Record({.name = "Person 2000",
                                            .street1 = "2000 Main St",
                                            .city = "Springfield",
                                            .state = "IL",
                                            .zip = "62701",
                                            .number = "200",
                                            .phone = "12175552000"}));
  EXPECT_NE(
      google.err.str().find("google.csv:2: Person 0001: skipped - it has no postal address\n"),
      std::string::npos);
  EXPECT_NE(google.err.str().find("google.csv:23: Person 0020: stored\n"), std::string::npos)
      << "a row after one of three lines begins two lines later";
}

// Photos, logos, sounds and keys are passed over as they are read, on one
// line of ten megabytes or folded over thousands; the properties after
// them are read. A note of ten megabytes keeps what the record takes.
TEST_F(ImportStreamTest, LargeValuesArePassedOverAndTheCardIsRead) {
  const std::string mega(1024 * 1024, 'Q');
  std::string one_line;  // Apple's 3.0: the photo unfolded, one line
  for (int i = 0; i < 10; ++i) {
    one_line += mega;
  }
  std::string folded;  // 4.0: a data URI folded at 75 bytes
  for (int i = 0; i < 30000; ++i) {
    folded += "\r\n " + std::string(74, 'Z');
  }
  std::string android;  // 2.1: base64 lines indented, a blank line after
  for (int i = 0; i < 20000; ++i) {
    android += "\r\n    " + std::string(72, 'w');
  }
  const std::string file =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nPHOTO;ENCODING=b;TYPE=JPEG:" + one_line +
      "\r\nFN:Ann Photo\r\nADR;TYPE=HOME:;;1 Pine St;Denver;CO;80202;\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bo Logo\r\nLOGO:data:image/png;base64," +
      folded + "\r\nADR:;;2 Pine St;Denver;CO;80202;\r\nSOUND;ENCODING=b:" + one_line +
      "\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Key;Cy\r\nPHOTO;ENCODING=BASE64;JPEG:" +
      android + "\r\n\r\nADR;HOME:;;3 Pine St;Denver;CO;80202\r\nKEY;ENCODING=BASE64:" + android +
      "\r\n\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Di Note\r\nNOTE:" +
      one_line + "\r\nADR:;;4 Pine St;Denver;CO;80202;\r\nEND:VCARD\r\n";
  rig.fs.WriteWhole("photos.vcf", file);
  ASSERT_EQ(rig.Run({"import", "photos.vcf"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.Book(), Record({.name = "Ann Photo",
                                .street1 = "1 Pine St",
                                .city = "Denver",
                                .state = "CO",
                                .zip = "80202",
                                .number = "1"}) +
                            Record({.name = "Bo Logo",
                                    .street1 = "2 Pine St",
                                    .city = "Denver",
                                    .state = "CO",
                                    .zip = "80202",
                                    .number = "2"}) +
                            Record({.name = "Cy Key",
                                    .street1 = "3 Pine St",
                                    .city = "Denver",
                                    .state = "CO",
                                    .zip = "80202",
                                    .number = "3"}) +
                            Record({.name = "Di Note",
                                    .street1 = "4 Pine St",
                                    .city = "Denver",
                                    .state = "CO",
                                    .zip = "80202",
                                    .number = "4",
                                    .comments1 = std::string(31, 'Q')}));
  EXPECT_NE(rig.err.str().find("photos.vcf:1: Ann Photo: stored\n"), std::string::npos)
      << rig.err.str();
  EXPECT_NE(rig.err.str().find("torb import: 4 stored, 0 skipped"), std::string::npos);

  // A CSV cell of ten megabytes is read the same way; a row of more fields
  // than any program writes is counted to the last.
  CliRig csv;
  csv.fs.WriteWhole("big.csv",
                    "Display Name,Home Address,Home City,Home State,Home ZipCode,Notes\r\n"
                    "Ed Big,5 Pine St,Denver,CO,80202,\"" +
                        one_line + "\"\r\n");
  ASSERT_EQ(csv.Run({"import", "big.csv"}), kExitOk) << csv.err.str().substr(0, 300);
  EXPECT_EQ(csv.Book(), Record({.name = "Ed Big",
                                .street1 = "5 Pine St",
                                .city = "Denver",
                                .state = "CO",
                                .zip = "80202",
                                .number = "1",
                                .comments1 = std::string(31, 'Q')}));
  csv.fs.WriteWhole("wide.csv",
                    "Display Name,Home Address,Home City,Home State,Home ZipCode,Notes\r\n"
                    "Fay Wide,6 Pine St,Denver,CO,80202" +
                        std::string(10000, ',') + "\r\n");
  EXPECT_EQ(csv.Run({"import", "wide.csv"}), kExitFailed);
  EXPECT_EQ(csv.err.str(),
            "torb import: wide.csv cannot be imported: as a CSV file: line 2 has 10005 fields "
            "where the header has 6; nothing imported\n");
}

TEST_F(ImportStreamTest, AVcardThatBeginsWithAByteOrderMarkIsRead) {
  rig.fs.WriteWhole("contacts.vcf", Sample("windows_bom.vcf"));
  ASSERT_EQ(rig.Run({"import", "contacts.vcf"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.err.str(),
            "contacts.vcf:9: Chidi Okafor: skipped - it has no postal address\n"
            "contacts.vcf:1: Marisol Alvarez: stored\n"
            "torb import: 1 stored, 1 skipped; the book holds 1 address\n");
  EXPECT_EQ(rig.Book(), Record({.name = "Marisol Alvarez",
                                .street1 = "1200 Barton Springs Rd",
                                .city = "Austin",
                                .state = "TX",
                                .zip = "78704",
                                .number = "1",
                                .phone = "15125550142"}));
}

// Writes `text` into the FIFO `path` from a thread of its own, as the
// program at the other end of a pipe would, while the test runs torb.
class FifoWriter {
 public:
  FifoWriter(std::string path, std::string text) : path_(std::move(path)) {
    std::signal(SIGPIPE, SIG_IGN);
    thread_ = std::thread([this, text = std::move(text)] {
      std::ofstream out(path_, std::ios::binary);
      out << text;
    });
  }
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;
  // A torb that never opened the FIFO leaves the writer waiting in its
  // open: a reader of the test's own lets it finish (what it writes fits
  // in the pipe).
  ~FifoWriter() {
    const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    thread_.join();
    if (reader >= 0) {
      ::close(reader);
    }
  }

 private:
  std::string path_;
  std::thread thread_;
};

const char* const kDanaCard =
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Dana Lee\r\n"
    "ADR:;;9 Pine St;Boulder;CO;80302;\r\nEND:VCARD\r\n";

// "-" is standard input, whatever it is: a pipe, a file given with <. A
// named pipe (what <(...) gives) is read to its end, not by its size.
TEST_F(ImportStreamTest, StandardInputAndPipesAreReadAsStreams) {
  const std::string dana = Record({.name = "Dana Lee",
                                   .street1 = "9 Pine St",
                                   .city = "Boulder",
                                   .state = "CO",
                                   .zip = "80302",
                                   .number = "1"});
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* fifo;            // the pipe the test writes into
    const char* standard_input;  // what "-" opens
    const char* line;
  } cases[] = {
      {"standard input from a pipe",
       {"import", "-"},
       "in.pipe",
       "in.pipe",
       "standard input:1: Dana Lee: stored\n"},
      {"standard input from a file",
       {"import", "-"},
       nullptr,
       "in.vcf",
       "standard input:1: Dana Lee: stored\n"},
      {"a named pipe", {"import", "in.pipe"}, "in.pipe", "", "in.pipe:1: Dana Lee: stored\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CliRig one;
    one.fs.standard_input = c.standard_input;
    std::unique_ptr<FifoWriter> writer;
    if (c.fifo != nullptr) {
      ASSERT_EQ(::mkfifo(one.fs.Path(c.fifo).c_str(), 0600), 0);
      writer = std::make_unique<FifoWriter>(one.fs.Path(c.fifo), kDanaCard);
    } else {
      one.fs.WriteWhole("in.vcf", kDanaCard);
    }
    EXPECT_EQ(one.Run(c.args), kExitOk) << one.err.str();
    writer.reset();
    EXPECT_EQ(one.err.str(),
              std::string(c.line) + "torb import: 1 stored, 0 skipped; the book holds 1 address\n");
    EXPECT_EQ(one.Book(), dana);
  }
  rig.fs.standard_input = "";
  EXPECT_EQ(rig.Run({"import", "-"}), kExitFailed);
  EXPECT_EQ(rig.err.str(),
            "torb import: standard input cannot be imported: it is closed; nothing imported\n");
  rig.fs.WriteWhole("empty.vcf", "");
  rig.fs.standard_input = "empty.vcf";
  EXPECT_EQ(rig.Run({"import", "-"}), kExitFailed);
  EXPECT_EQ(rig.err.str(),
            "torb import: standard input cannot be imported: it is empty; nothing imported\n");
}

// A byte no character set defines, Word's line break (0x0B) in a note, a
// line written in Windows-1252 among UTF-8 ones: each contact is taken as
// far as it can be read, and what was replaced is said for that contact.
TEST_F(ImportStreamTest, AStrayByteOrALineInAnotherCharacterSetNeverRefusesTheFile) {
  rig.fs.WriteWhole("outlook.csv", Sample("outlook_mixed.csv"));
  rig.fs.WriteWhole("notes.vcf", Sample("word_note.vcf"));
  ASSERT_EQ(rig.Run({"import", "outlook.csv", "notes.vcf"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.err.str(),
            "outlook.csv:2: José Núñez: stored\n"
            "outlook.csv:3: Jürgen Müller: stored\n"
            "outlook.csv:4: Zoë Brontë: stored (Comments 1: control character U+0081 as a blank)\n"
            "notes.vcf:1: Priya Raman: stored (Comments 1: control character U+000B as a blank)\n"
            "notes.vcf:9: Tom Becker: stored\n"
            "torb import: 5 stored, 0 skipped; the book holds 5 addresses\n");
  EXPECT_EQ(rig.Book(), Record({.name = "Jos\x82 N\xA3\xA4"
                                        "ez",
                                .street1 = "14 Calle Ocho",
                                .city = "Miami",
                                .state = "FL",
                                .zip = "33130",
                                .number = "1",
                                .comments1 = "Cousin"}) +
                            Record({.name = "J\x81rgen M\x81ller",
                                    .street1 = "12 Elm St",
                                    .city = "Fredericksburg",
                                    .state = "TX",
                                    .zip = "78624",
                                    .number = "2",
                                    .comments1 = "B\x84"
                                                 "ckerei"}) +
                            Record({.name = "Zo\x89 Bront\x89",
                                    .street1 = "3 Haworth Ln",
                                    .city = "Portland",
                                    .state = "OR",
                                    .zip = "97201",
                                    .number = "3",
                                    .comments1 = "Call before 5 pm"}) +
                            Record({.name = "Priya Raman",
                                    .street1 = "88 Beacon St",
                                    .city = "Boston",
                                    .state = "MA",
                                    .zip = "02108",
                                    .number = "4",
                                    .phone = "6175550199",
                                    .comments1 = "Gate code 4417 Ring twice"}) +
                            Record({.name = "Tom Becker",
                                    .street1 = "500 W Madison St",
                                    .city = "Chicago",
                                    .state = "IL",
                                    .zip = "60661",
                                    .number = "5"}));
}

// Bytes that are no text at all are refused; a file with a few control
// bytes, blank lines of them and a DOS end-of-file mark is read.
TEST_F(ImportStreamTest, OnlyAFileThatIsNoTextIsRefusedAsBinary) {
  std::string jpeg = "\xFF\xD8\xFF\xE0";
  jpeg += std::string("\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 16);
  for (int i = 0; i < 200; ++i) {
    jpeg += static_cast<char>(i * 7);
  }
  rig.fs.WriteWhole("photo.vcf", jpeg);
  EXPECT_EQ(rig.Run({"import", "photo.vcf"}), kExitFailed);
  EXPECT_EQ(rig.err.str(),
            "torb import: photo.vcf cannot be imported: it holds binary data, not vCard, CSV or "
            "LDIF text; nothing imported\n");

  using namespace std::string_literals;
  rig.fs.WriteWhole("stray.vcf",
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\x00 Lee\r\n"
                    "ADR:;;1 Main St;Denver;CO;80202;\r\nEND:VCARD\r\n"
                    "\x0B\r\n\x1A"s);
  ASSERT_EQ(rig.Run({"import", "stray.vcf"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.err.str(),
            "stray.vcf:1: Ann\\x00 Lee: stored (Name: control character U+0000 as a blank)\n"
            "torb import: 1 stored, 0 skipped; the book holds 1 address\n");
}

// A read that fails halfway through a file imports nothing of any file.
TEST_F(ImportStreamTest, AReadThatFailsHalfwayImportsNothing) {
  std::string cards;
  while (cards.size() < 200 * 1024) {
    cards += kDanaCard;
  }
  rig.fs.WriteWhole("good.vcf", kDanaCard);
  rig.fs.WriteWhole("in.vcf", cards);
  rig.fs.Fail(testing::FsOp::kRead, platform::DosError::kGeneralFailure, 3);
  EXPECT_EQ(rig.Run({"import", "good.vcf", "in.vcf"}), kExitFailed);
  EXPECT_TRUE(rig.err.str().ends_with(
      "torb import: in.vcf cannot be imported: it cannot be read - disk error 31; nothing "
      "imported\n"))
      << rig.err.str().substr(rig.err.str().size() - std::min<size_t>(rig.err.str().size(), 300));
  EXPECT_FALSE(rig.fs.Exists("ENV.DAT"));
}

// A book that cannot take the import is refused before any contact is
// read, so that no line of a contact comes before the refusal.
TEST_F(ImportStreamTest, ABookThatCannotTakeTheImportIsRefusedFirst) {
  struct Case {
    const char* what;
    std::string book;
    bool read_only;
  } cases[] = {{"read-only", Book(2), true}, {"over 200", Book(201), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CliRig one;
    one.fs.WriteWhole("ENV.DAT", c.book);
    ASSERT_TRUE(one.fs.SetReadOnly("ENV.DAT", c.read_only).ok());
    one.fs.WriteWhole("in.vcf", Sample("thunderbird.vcf"));
    EXPECT_EQ(one.Run({"import", "in.vcf"}), kExitFailed);
    EXPECT_EQ(one.err.str(), "torb import: " +
                                 (c.read_only ? one.fs.Path("ENV.DAT") + " is read-only"
                                              : "ENV.DAT holds more than 200 addresses") +
                                 "; nothing imported\n");
    EXPECT_EQ(one.Book(), c.book);
  }
}

// Another torb stores addresses while the files are read: under the lock
// the contacts kept are checked against the book as it is then, so that
// no address of either is lost or doubled.
TEST_F(ImportStreamTest, ABookChangedWhileTheFilesWereReadIsCheckedAgain) {
  const std::string file =
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann Lee\r\nADR:;;1 Main St;Denver;CO;80202;\r\n"
      "END:VCARD\r\n" +
      std::string(kDanaCard);
  const std::string theirs = Record({.name = "Dana Lee", .city = "Boulder", .number = "1"});
  struct Case {
    const char* what;
    std::string meanwhile;  // the book another torb wrote
    std::string book;       // the book after the import
    const char* report;
  } cases[] = {
      {"the same name and city stored", theirs,
       theirs + Record({.name = "Ann Lee",
                        .street1 = "1 Main St",
                        .city = "Denver",
                        .state = "CO",
                        .zip = "80202",
                        .number = "2"}),
       "in.vcf:1: Ann Lee: stored\n"
       "in.vcf:6: Dana Lee: skipped - its name and city are in the book already\n"
       "torb import: 1 stored, 1 skipped; the book holds 2 addresses\n"},
      {"the book filled", Book(200), Book(200),
       "in.vcf:1: Ann Lee: skipped - the book is full (200 addresses; F6 cleans up deleted ones)\n"
       "in.vcf:6: Dana Lee: skipped - the book is full (200 addresses; F6 cleans up deleted "
       "ones)\n"
       "torb import: 2 contacts were left over: the book is full\n"
       "torb import: 0 stored, 2 skipped; the book holds 200 addresses\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CliRig one;
    one.fs.WriteWhole("in.vcf", file);
    one.fs.before = [&](testing::FsOp op) {
      if (op == testing::FsOp::kLock) {
        one.fs.WriteWhole("ENV.DAT", c.meanwhile);
      }
    };
    ASSERT_EQ(one.Run({"import", "in.vcf"}), kExitOk) << one.err.str();
    EXPECT_EQ(one.err.str(), c.report);
    EXPECT_EQ(one.Book(), c.book);
  }
}

}  // namespace
}  // namespace torb::cli
