// Export and import through the command line, on the fake file system:
// the round trip into an empty book byte for byte, the samples of the
// programs people export from, bad input that leaves the book untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_rig.h"
#include "record_fields.h"

namespace torb::cli {
namespace {

// Reads a sample in binary, so its bytes and line ends reach the import unchanged. A sample that
// cannot be opened raises no error here: it comes back as an empty string, and the test that asked
// for it fails later on what the import reports.
std::string Sample(const std::string& name) {
  std::ifstream in(std::string(TORB_CLI_SAMPLES) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A book of three records that uses every field: a return address, both
// comment lines, CP437 letters (0x82 is é, 0x94 is ö), a box glyph, a name
// of the full 31 characters, a nine-digit ZIP, commas, quotes and
// semicolons that vCard and CSV must escape.
std::string ThreeRecordBook() {
  // The values are picked for what a round trip could lose: lower-case states, a second street or
  // comment line whose first is empty, a name with a leading blank, a three-digit phone number,
  // and a record with no street, state or ZIP. The numbers run 1, 2, 3 because an import into an
  // empty book numbers from 1, so the two books can be compared whole.
  return Record({.name = "Andr\x82 Sch\x94n, Jr.",
                 .street1 = "12 \"Old\" Mill Rd; Unit 4",
                 .street2 = "PO Box 9",
                 .city = "Albany",
                 .state = "NY",
                 .zip = "122071234",
                 .attention = "Accounts\\Payable",
                 .flag = "XX",
                 .rname = "Torb Office",
                 .rstreet1 = "1 Main St",
                 .rcity = "Troy",
                 .rstate = "ny",
                 .rzip = "12180",
                 .rattention = "Desk \xB3 2",
                 .number = "1",
                 .phone = "5185550123",
                 .comments1 = "first line",
                 .comments2 = "second, line"}) +
         Record({.name = "BARTHOLOMEW MACINTYRE-WILLIAMS",
                 .street1 = "",
                 .street2 = "Suite 5",
                 .city = "Boston",
                 .state = "ma",
                 .zip = "02108",
                 .number = "2",
                 .comments2 = "only the second"}) +
         Record({.name = " leading blank", .city = "Denver", .number = "3", .phone = "555"});
}

// A new fixture, and with it a new rig and file system, is made for each test. Tests that loop
// over independent cases make a further CliRig per case, so that one case's book cannot make the
// next one's contacts duplicates.
class ImportExportTest : public ::testing::Test {
 protected:
  CliRig rig;
};

TEST_F(ImportExportTest, ExportThenImportIntoAnEmptyBookGivesTheSameRecords) {
  // Both formats must bring back the same bytes, so the expected book below does not depend on the
  // format.
  for (const char* format : {"vcard", "csv"}) {
    SCOPED_TRACE(format);
    CliRig source;
    source.fs.WriteWhole("ENV.DAT", ThreeRecordBook());
    // The output name ends in .out, which names neither format, so --format alone decides what is
    // written.
    ASSERT_EQ(source.Run({"export", "--format", format, "-o", "book.out"}), kExitOk)
        << source.err.str();
    // The count goes to standard error, apart from the exported text, which without -o goes to
    // standard output.
    EXPECT_NE(source.err.str().find("3 addresses written"), std::string::npos);
    // A missing output file becomes empty text here, and the comparison of the two books then
    // shows the loss.
    const std::string exported = source.fs.ReadWhole("book.out").value_or("");

    // The second rig shares nothing with the first but the exported text. It has no ENV.DAT, so
    // the import must create the book, and the name in.txt leaves the import only the content to
    // tell vCard from CSV.
    CliRig target;
    target.fs.WriteWhole("in.txt", exported);
    ASSERT_EQ(target.Run({"import", "in.txt"}), kExitOk) << target.err.str();
    // The comparison covers all 1350 bytes, three records of 450, so blanks, record numbers and
    // unused bytes must match as well as the visible fields.
    EXPECT_EQ(target.Book(), ThreeRecordBook()) << target.err.str();
    EXPECT_NE(target.err.str().find("3 stored, 0 skipped"), std::string::npos);
  }
}

// Google's files put several values in one field with " ::: " between
// them, and only the first is taken from those. A field of torb's own that
// holds " ::: " (a fuzz target found one) used to come back cut there.
TEST_F(ImportExportTest, AFieldHoldingGooglesSeparatorComesBackWhole) {
  // The separator stands in a name, a street and a comment, because cutting at it would shorten
  // each of them: the name, for example, would come back as "Ann".
  const std::string book = Record({.name = "Ann ::: Lee",
                                   .street1 = "1 Main St ::: Rear",
                                   .city = "Denver",
                                   .number = "1",
                                   .comments1 = "a ::: b"});
  for (const char* format : {"vcard", "csv"}) {
    SCOPED_TRACE(format);
    CliRig source;
    source.fs.WriteWhole("ENV.DAT", book);
    ASSERT_EQ(source.Run({"export", "--format", format, "-o", "book.out"}), kExitOk)
        << source.err.str();
    CliRig target;
    target.fs.WriteWhole("in.txt", source.fs.ReadWhole("book.out").value_or(""));
    ASSERT_EQ(target.Run({"import", "in.txt"}), kExitOk) << target.err.str();
    // Equality with the whole book also shows that the text after the separator did not move into
    // another field or become a second contact.
    EXPECT_EQ(target.Book(), book) << target.err.str();
  }
}

TEST_F(ImportExportTest, ExportWritesVcardFourAndCsvInUtf8ToStandardOutput) {
  // The first 450 bytes are the first record alone. The second begins with 0xFF, the mark of a
  // deleted record, and must appear in neither format.
  rig.fs.WriteWhole("ENV.DAT", ThreeRecordBook().substr(0, 450) +
                                   Record({.name = "\xFFGone", .city = "X", .number = "2"}));
  ASSERT_EQ(rig.Run({"export"}), kExitOk);
  // The two street lines share one ADR component and the two comments one NOTE, each pair joined
  // by an escaped line break, which lets an import split them again. The nine digits 122071234
  // become 12207-1234. X-TORB-RETURN holds eight parts in fixed order, so the unused second return
  // street stays as an empty part between two semicolons.
  EXPECT_EQ(rig.out.str(),
            "BEGIN:VCARD\r\n"
            "VERSION:4.0\r\n"
            "PRODID:-//torb//torb//EN\r\n"
            "FN:André Schön\\, Jr.\r\n"
            "ADR;TYPE=home:;;12 \"Old\" Mill Rd\\; Unit 4\\nPO Box 9;Albany;NY;12207-1234;\r\n"
            "TEL;VALUE=text;TYPE=voice:5185550123\r\n"
            "NOTE:first line\\nsecond\\, line\r\n"
            "X-TORB-ATTENTION:Accounts\\\\Payable\r\n"
            "X-TORB-RETURN:XX;Torb Office;1 Main St;;Troy;ny;12180;Desk │ 2\r\n"
            "END:VCARD\r\n");
  ASSERT_EQ(rig.Run({"export", "--format", "csv"}), kExitOk);
  // Here each street and comment line has a column of its own, so nothing is joined. The fields
  // holding a comma or a quote are quoted, with inner quotes doubled, while PO Box 9 stays bare.
  // The text is compared whole, so it also shows that the second run's output does not follow on
  // from the first's.
  EXPECT_EQ(rig.out.str(),
            "Name,Street 1,Street 2,City,State,ZIP,Attention,Phone,Comments 1,Comments 2,"
            "Return Address,Return Name,Return Street 1,Return Street 2,Return City,"
            "Return State,Return ZIP,Return Attention\r\n"
            "\"André Schön, Jr.\",\"12 \"\"Old\"\" Mill Rd; Unit 4\",PO Box 9,Albany,NY,"
            "12207-1234,Accounts\\Payable,5185550123,first line,\"second, line\",XX,"
            "Torb Office,1 Main St,,Troy,ny,12180,Desk │ 2\r\n");
}

// The samples in the shapes of the programs' exports: how many contacts
// each stores and skips, and what the report says of them.
TEST_F(ImportExportTest, SamplesOfEachProgramGoThroughTheRulesOfATypedAddress) {
  // Summary and lines are looked for as parts of the report, so a case may give only the piece
  // that matters: "1 stored" leaves the skipped count open, and a line without its file and line
  // number leaves the position open. Both cut streets quoted below are exactly 31 characters long.
  struct Case {
    const char* file;
    const char* summary;
    std::vector<const char*> lines;
  } cases[] = {
      {"apple.vcf",
       "1 stored, 2 skipped",
       {"Zofia Łucja Nowak: stored (Name: Ł as L; Street (1) cut to 31 characters: "
        "\"1600 Pennsylvania Avenue NW, Su\")",
        "Hélène Lefèvre: skipped - the address is in France, outside the US checks",
        "Johnny Appleseed: skipped - it has no postal address"}},
      {"google.vcf",
       "1 stored, 0 skipped",
       {"Robert \"Bob\" Smith: stored (Street (1) cut to 31 characters: "
        "\"742 Evergreen Terrace, Building\"; the home address is taken: the address is in "
        "Germany"}},
      {"nextcloud.vcf", "1 stored", {"Ana Müller-Łęcka: stored (Name: Ł as L; Name: ę as e)"}},
      {"thunderbird.vcf",
       "1 stored, 1 skipped",
       {"thunderbird.vcf:1: Chris Taylor: skipped - it has no postal address",
        "thunderbird.vcf:8: Dana Lee: stored"}},
      {"outlook21.vcf", "1 stored", {"Tomáš Dvořák: stored (Name: š as s; Name: ř as r)"}},
      {"google.csv",
       "2 stored, 1 skipped",
       {"google.csv:2: Maria García: stored", "Jan Kowalski: skipped - the address is in Poland",
        "google.csv:5: Lee Chen: stored"}},
      {"outlook.csv",
       "1 stored, 1 skipped",
       {"Dr. Emily O'Brien: stored", "Søren Kierkegaard: skipped - the address is in Denmark"}},
      {"thunderbird.csv",
       "1 stored, 1 skipped",
       {"Paweł Wiśniewski: stored (Name: ł as l; Name: ś as s)",
        "Grace Hopper: skipped - it has no postal address"}},
      {"thunderbird.ldif",
       "2 stored, 1 skipped",
       {"thunderbird.ldif:1: Emma Schröder: stored\n",
        "thunderbird.ldif:21: Northwind Office: stored\n",
        "thunderbird.ldif:46: Sam Park: skipped - it has no postal address\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CliRig one;
    // The sample keeps its own name in the fake file system, because the report puts that name
    // before each contact.
    one.fs.WriteWhole(c.file, Sample(c.file));
    // A skipped contact is no failure: the exit status is still success when a sample has contacts
    // that cannot be stored.
    ASSERT_EQ(one.Run({"import", c.file}), kExitOk) << one.err.str();
    const std::string report = one.err.str();
    EXPECT_NE(report.find(c.summary), std::string::npos) << report;
    // Each line is searched for from the start of the report, so the order of the contacts is not
    // checked here.
    for (const char* line : c.lines) {
      EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
  }
}

TEST_F(ImportExportTest, StoredRecordsHoldTheFieldsAsTheFormWouldTakeThem) {
  rig.fs.WriteWhole("google.csv", Sample("google.csv"));
  rig.fs.WriteWhole("apple.vcf", Sample("apple.vcf"));
  // Both files go into one run and are stored in the order given, with the numbers running on from
  // one to the next. The skipped contact between Maria García and Lee Chen uses up no number: they
  // get 1 and 2, and the first one stored from apple.vcf gets 3.
  ASSERT_EQ(rig.Run({"import", "google.csv", "apple.vcf"}), kExitOk) << rig.err.str();
  // Phone numbers and ZIP codes are kept as bare digits. The literal for the first name is split
  // after \xA1 because a hex escape takes in all hex digits that follow, and the next letter, a,
  // is one.
  EXPECT_EQ(rig.Book(), Record({.name = "Maria Garc\xA1"
                                        "a",
                                .street1 = "1 Ferry Building",
                                .city = "San Francisco",
                                .state = "CA",
                                .zip = "94111",
                                .number = "1",
                                .phone = "14155550101",
                                .comments1 = "Likes \"quotes\", and commas"}) +
                            Record({.name = "Lee Chen",
                                    .street1 = "350 Fifth Avenue",
                                    .street2 = "Floor 34",
                                    .city = "New York",
                                    .state = "NY",
                                    .zip = "101180110",
                                    .number = "2",
                                    .phone = "6465550134"}) +
                            Record({.name = "Zofia Lucja Nowak",
                                    .street1 = "1600 Pennsylvania Avenue NW, Su",
                                    .city = "Washington",
                                    .state = "DC",
                                    .zip = "205000003",
                                    .number = "3",
                                    .phone = "12025550143",
                                    .comments1 = "Met at the conference",
                                    .comments2 = "Sends cards every year"}));
  // Again: every one is on file by name and city now.
  ASSERT_EQ(rig.Run({"import", "--dry-run", "apple.vcf"}), kExitOk);
  // The card says Łucja and the book holds Lucja, so the match has to be made on the spelling that
  // would be stored. A comparison of the card's own text would miss it and store the contact a
  // second time.
  EXPECT_NE(rig.err.str().find("Zofia Łucja Nowak: skipped - its name and city are in the book"),
            std::string::npos)
      << rig.err.str();
}

// Names as people's programs write them in other scripts: Nextcloud's
// decomposed é and è (the code page has both), Greek and Cyrillic in
// Latin letters, and Chinese, which no rule writes in the book's letters:
// stored as "???", two different names in one city were duplicates.
TEST_F(ImportExportTest, NamesInOtherScriptsAreComposedTransliteratedOrSkipped) {
  rig.fs.WriteWhole("nextcloud_nfd.vcf", Sample("nextcloud_nfd.vcf"));
  rig.fs.WriteWhole("google_scripts.csv", Sample("google_scripts.csv"));
  ASSERT_EQ(rig.Run({"import", "nextcloud_nfd.vcf", "google_scripts.csv"}), kExitOk)
      << rig.err.str();
  // The four records come from both files: the first two from nextcloud_nfd.vcf, the others from
  // google_scripts.csv. Only the comment of Lin Chen may lose its Chinese part and still be
  // stored; a name or a street in those letters causes the whole contact to be skipped. The split
  // literals keep the letters e and b out of the hex escapes before them.
  EXPECT_EQ(rig.Book(), Record({.name = "Ren\x82"
                                        "e Lef\x8A"
                                        "bvre",
                                .street1 = "45 Bayou Rd",
                                .city = "New Orleans",
                                .state = "LA",
                                .zip = "70119",
                                .number = "1",
                                .phone = "15045550142"}) +
                            Record({.name = "El\x82ni Papadopo\xA3lou",
                                    .street1 = "31-10 Ditmars Blvd",
                                    .city = "Astoria",
                                    .state = "NY",
                                    .zip = "11105",
                                    .number = "2"}) +
                            Record({.name = "Dmitriy Ivanov",
                                    .street1 = "3100 Ocean Pkwy",
                                    .city = "Brooklyn",
                                    .state = "NY",
                                    .zip = "11235",
                                    .number = "3",
                                    .phone = "7185550163"}) +
                            Record({.name = "Lin Chen",
                                    .street1 = "1 Grant Ave",
                                    .city = "San Francisco",
                                    .state = "CA",
                                    .zip = "94108",
                                    .number = "4",
                                    .comments1 = "- birthday in May"}))
      << rig.err.str();
  const std::string report = rig.err.str();
  // The first line has no note in brackets: joining a letter and its accent into one code page
  // letter changes nothing the user would see. The report still shows the name as the file spells
  // it, with separate accents. Letters that were replaced or left out are named.
  for (const char* line : {
           "nextcloud_nfd.vcf:1: Rene\u0301e Lefe\u0300bvre: stored\n",
           ": stored (Name: \u0395\u03BB\u03AD\u03BD\u03B7 as El\u00E9ni; "
           "Name: \u03A0\u03B1\u03C0\u03B1\u03B4\u03BF\u03C0\u03BF\u03CD\u03BB\u03BF\u03C5 as "
           "Papadopo\u00FAlou)\n",
           "google_scripts.csv:2: 伟 王: skipped - the name cannot be written in the book's "
           "character set\n",
           "google_scripts.csv:3: 芳 王: skipped - the name cannot be written in the book's "
           "character set\n",
           "google_scripts.csv:4: Дмитрий Иванов: stored (Name: Дмитрий as Dmitriy; "
           "Name: Иванов as Ivanov)\n",
           "google_scripts.csv:5: Lin Chen: stored (Comments 1: 生日快乐 left out)\n",
           "google_scripts.csv:6: Li Wei: skipped - the street cannot be written in the book's "
           "character set\n",
           "torb import: 4 stored, 3 skipped; the book holds 4 addresses\n",
       }) {
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  }
  // A question mark would be the trace of a letter replaced because the character set lacks it.
  // None of the expected lines holds one, so the whole report can be searched.
  EXPECT_EQ(report.find('?'), std::string::npos) << report;
}

// Thunderbird's LDIF export was refused as a CSV file whose header names no
// column set. It is read by its content (dn: first), whatever its name,
// and a file named .ldif in any case is read as LDIF, so that a damaged
// one is told what it lacks.
TEST_F(ImportExportTest, LdifIsReadByItsContentOrItsName) {
  // The name ends in .txt, so only the content can lead the import to LDIF.
  rig.fs.WriteWhole("contacts.txt", Sample("thunderbird.ldif"));
  ASSERT_EQ(rig.Run({"import", "contacts.txt"}), kExitOk) << rig.err.str();
  // Two of the three entries are stored; the third has no postal address and takes no number. The
  // literal is split after \x94 because the d that follows would count as a hex digit.
  EXPECT_EQ(rig.Book(), Record({.name = "Emma Schr\x94"
                                        "der",
                                .street1 = "1420 Larimer St",
                                .street2 = "Apt 5",
                                .city = "Denver",
                                .state = "CO",
                                .zip = "80202",
                                .number = "1",
                                .phone = "7205550188",
                                .comments1 = "Met at the",
                                .comments2 = "conference"}) +
                            // Its o is the company of a work address: the Attention line.
                            Record({.name = "Northwind Office",
                                    .street1 = "500 Pine Street, Suite 1200",
                                    .city = "Seattle",
                                    .state = "WA",
                                    .zip = "98101",
                                    .attention = "Northwind Traders",
                                    .number = "2",
                                    .phone = "2065550100"}))
      << rig.err.str();
  // The content is a valid CSV file with columns the import knows, so reading by content alone
  // would succeed and store Ann. The name must win, in small and capital letters alike, and the
  // error must speak of LDIF.
  for (const char* name : {"broken.ldif", "BOOK.LDIF"}) {
    SCOPED_TRACE(name);
    rig.fs.WriteWhole(name, "Display Name,Home City\r\nAnn,Reno\r\n");
    EXPECT_EQ(rig.Run({"import", name}), kExitFailed);
    EXPECT_EQ(rig.err.str(), "torb import: " + std::string(name) +
                                 " cannot be imported: as an LDIF file: it holds no LDIF entry "
                                 "(a dn: line); nothing imported\n");
  }
}

TEST_F(ImportExportTest, BadInputIsReportedAndTheBookIsUntouched) {
  const std::string book = ThreeRecordBook();
  struct Case {
    const char* name;
    // A std::string, not a C string, because the binary case holds a zero byte. Its length is
    // given as 18, 13 bytes for the first line and 5 after it; without the length the text would
    // end at the zero.
    std::string bytes;
    const char* message;
  } cases[] = {
      {"binary.vcf", std::string("BEGIN:VCARD\r\n\x00\x01\x02\xFF\xFE", 18), "binary data"},
      {"missing_column.csv", Sample("missing_column.csv"),
       "line 3 has 6 fields where the header has 8"},
      {"open.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Half\r\n", "line 1 has no END:VCARD"},
      {"unknown.csv", "Who,Where\r\nA,B\r\n", "names none of the column sets"},
      {"quote.csv", "Display Name,Home City\r\n\"Ann,Denver\r\n", "never closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CliRig one;
    one.fs.WriteWhole("ENV.DAT", book);
    // A good file comes first on the command line and holds one contact that could be stored. The
    // damaged file after it must stop the whole run, so nothing from the good one may be in the
    // book yet when the damage is found.
    one.fs.WriteWhole("good.vcf", Sample("thunderbird.vcf"));
    one.fs.WriteWhole(c.name, c.bytes);
    EXPECT_EQ(one.Run({"import", "good.vcf", c.name}), kExitFailed);
    EXPECT_NE(one.err.str().find(c.message), std::string::npos) << one.err.str();
    EXPECT_NE(one.err.str().find("nothing imported"), std::string::npos);
    EXPECT_EQ(one.Book(), book);
    // ENV.NEW is the temporary file that becomes the book; a refused import must not leave one
    // behind.
    EXPECT_FALSE(one.fs.Exists("ENV.NEW"));
  }
}

TEST_F(ImportExportTest, AFailedWriteLeavesTheBookAsItWasAndTheModeIsKept) {
  const std::string book = ThreeRecordBook();
  rig.fs.WriteWhole("ENV.DAT", book);
  rig.fs.WriteWhole("in.vcf", Sample("thunderbird.vcf"));
  namespace stdfs = std::filesystem;
  // Mode 0640, set before the first run. The import replaces the book by renaming a new file over
  // it, so the old mode lasts only if it is carried over to that file.
  stdfs::permissions(rig.fs.Path("ENV.DAT"), stdfs::perms::owner_read | stdfs::perms::owner_write |
                                                 stdfs::perms::group_read);
  // These are the steps of replacing the book, in order: create the new file, write it, force it
  // to disk, rename it. Up to the rename the old book is still in place, so a failure at any of
  // them can leave it whole.
  for (testing::FsOp op : {testing::FsOp::kCreate, testing::FsOp::kWrite, testing::FsOp::kSync,
                           testing::FsOp::kRename}) {
    // A failure set here is used up by the run that meets it. The import after the loop succeeds
    // although nothing clears the last one.
    rig.fs.Fail(op, platform::DosError::kDiskFull);
    EXPECT_EQ(rig.Run({"import", "in.vcf"}), kExitFailed);
    EXPECT_NE(rig.err.str().find("the book was not changed - disk full"), std::string::npos)
        << rig.err.str();
    EXPECT_EQ(rig.Book(), book);
    EXPECT_FALSE(rig.fs.Exists("ENV.NEW"));
  }
  ASSERT_EQ(rig.Run({"import", "in.vcf"}), kExitOk);
  // Three records were there and the sample adds one, since its other contact has no address: 4
  // times 450 is 1800 bytes.
  EXPECT_EQ(rig.Book().size(), 4u * 450);
  EXPECT_EQ(stdfs::status(rig.fs.Path("ENV.DAT")).permissions(),
            stdfs::perms::owner_read | stdfs::perms::owner_write | stdfs::perms::group_read);
}

// Until the book is written nothing is stored: a failed final write must
// not have reported each contact "stored" before saying so.
TEST_F(ImportExportTest, AFailedWriteReportsNoContactStored) {
  const std::string book = ThreeRecordBook();
  rig.fs.WriteWhole("ENV.DAT", book);
  rig.fs.WriteWhole("in.vcf", Sample("thunderbird.vcf"));
  // Writing fails early and renaming fails last, when the new file is already complete. Even then
  // the contact may not be called stored.
  for (testing::FsOp op : {testing::FsOp::kWrite, testing::FsOp::kRename}) {
    rig.fs.Fail(op, platform::DosError::kDiskFull);
    EXPECT_EQ(rig.Run({"import", "in.vcf"}), kExitFailed);
    // The report is compared whole, so an extra "stored" line or a total would fail the test. The
    // skipped contact reads the same in both outcomes, because the failed write does not change
    // why it was skipped.
    EXPECT_EQ(rig.err.str(),
              "in.vcf:1: Chris Taylor: skipped - it has no postal address\n"
              "in.vcf:8: Dana Lee: would be stored\n"
              "torb import: the book was not changed - disk full\n");
    EXPECT_EQ(rig.Book(), book);
  }
  ASSERT_EQ(rig.Run({"import", "in.vcf"}), kExitOk);
  EXPECT_EQ(rig.err.str(),
            "in.vcf:1: Chris Taylor: skipped - it has no postal address\n"
            "in.vcf:8: Dana Lee: stored\n"
            "torb import: 1 stored, 1 skipped; the book holds 4 addresses\n");
}

// The two empty parts before the street are the post office box and the extended address; the
// empty one at the end is the country, and a card without one is accepted. There is no phone
// number or note, so the expected records need only name, address and number.
const char* const kDanaCard =
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Dana Lee\r\n"
    "ADR:;;9 Pine St;Boulder;CO;80302;\r\nEND:VCARD\r\n";

// ENV.DAT a link to a device (a node of the test's own with the null
// device's numbers): the import would put a plain file in the node's
// place. Nothing is changed and the user is told why. A link to a plain
// file stays a link, and the file it names takes the import.
TEST_F(ImportExportTest, ABookThatIsNoPlainFileIsNotReplacedAndALinkStaysALink) {
  rig.fs.MakeDirectory("dev");
  // Making a device node needs rights an ordinary user lacks; without them the whole test is
  // skipped, the part on the plain file included.
  if (!rig.fs.MakeDevice("dev/null", testing::FakeFileSystem::Device::kNull)) {
    GTEST_SKIP() << "making a device node needs root";
  }
  rig.fs.WriteWhole("in.vcf", kDanaCard);
  rig.fs.MakeLink("ENV.DAT", "dev/null");
  EXPECT_EQ(rig.Run({"import", "in.vcf"}), kExitFailed);
  EXPECT_NE(
      rig.err.str().find("torb import: the book was not changed - ENV.DAT is not a plain file\n"),
      std::string::npos)
      << rig.err.str();
  EXPECT_TRUE(rig.fs.IsCharacterDevice("dev/null"));
  // A replacement is made beside the file the link names, not beside the link, so a leftover would
  // be in dev.
  EXPECT_FALSE(rig.fs.Exists("dev/ENV.NEW"));

  // This removes the link and not the device it points to, which frees the name ENV.DAT for the
  // second link.
  std::filesystem::remove(rig.fs.Path("ENV.DAT"));
  rig.fs.MakeDirectory("books");
  // A file of no bytes is a valid book without records, so the contact becomes record 1.
  rig.fs.WriteWhole("books/mine.dat", "");
  rig.fs.MakeLink("ENV.DAT", "books/mine.dat");
  ASSERT_EQ(rig.Run({"import", "in.vcf"}), kExitOk) << rig.err.str();
  EXPECT_EQ(std::filesystem::read_symlink(rig.fs.Path("ENV.DAT")), "books/mine.dat");
  EXPECT_EQ(rig.fs.ReadWhole("books/mine.dat"), Record({.name = "Dana Lee",
                                                        .street1 = "9 Pine St",
                                                        .city = "Boulder",
                                                        .state = "CO",
                                                        .zip = "80302",
                                                        .number = "1"}));
  EXPECT_FALSE(rig.fs.Exists("books/ENV.NEW"));
}

// The last 34 bytes of a record (416 to 449), where a sync keeps the
// record's link to its card: an import keeps them in every record it
// copies, active or deleted, byte for byte; a record it adds has blanks
// there, also where it takes the place of a deleted one.
TEST_F(ImportExportTest, TheTailsOfTheRecordsOnFileAreKeptAndANewOneIsBlank) {
  // Both tails are 34 bytes, given as a length because they hold zero bytes. They also hold 0xFF
  // and blanks at the ends, so a copy that stops at a zero, trims blanks or converts characters
  // would change them.
  const std::string tail_a(" link 7f3a9c2e-41d0-4b8e-9a6f\xFF\x00\x01z ", 34);
  const std::string tail_b("\x00\x00urn:uuid:0b5c9d8e-3f21-4a7c-b6d\xFF", 34);
  // The tail is as long as the part it replaces, 416 plus 34 being 450, so the record keeps its
  // size and the next one starts where it should.
  auto tailed = [](std::string record, const std::string& tail) {
    record.replace(416, tail.size(), tail);
    return record;
  };
  const std::string dana = Record({.name = "Dana Lee",
                                   .street1 = "9 Pine St",
                                   .city = "Boulder",
                                   .state = "CO",
                                   .zip = "80302",
                                   .number = "3"});
  // The deleted record stands last, after an active one. It is kept and its place is not used
  // again, so the new contact is appended as number 3.
  const std::string book = tailed(BookRecord("Ann", "Rome", 1), tail_a) +
                           tailed(BookRecord("Old", "Gone", 2, true), tail_b);
  rig.fs.WriteWhole("ENV.DAT", book);
  rig.fs.WriteWhole("in.vcf", kDanaCard);
  ASSERT_EQ(rig.Run({"import", "in.vcf"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.Book(), book + dana);

  // Now the book holds nothing but a deleted record, so the import starts over at record 1. The
  // old tail must go with the old record, or the new contact would carry another card's link.
  rig.fs.WriteWhole("ENV.DAT", tailed(BookRecord("Old", "Gone", 1, true), tail_a));
  ASSERT_EQ(rig.Run({"import", "in.vcf"}), kExitOk) << rig.err.str();
  std::string dana_first = dana;
  // The number takes three places at offset 336, so the 1 is followed by two blanks.
  dana_first.replace(336, 3, "1  ");
  EXPECT_EQ(rig.Book(), dana_first);
}

// The rules of the book: an empty one of deleted records starts at record 1,
// a name and city on file is skipped, the 200th record is the last.
TEST_F(ImportExportTest, DuplicatesAndTheLimitOfTwoHundred) {
  std::string book = Record({.name = "\xFFOld", .city = "Gone", .number = "1"});
  rig.fs.WriteWhole("ENV.DAT", book);
  rig.fs.WriteWhole("in.vcf", Sample("thunderbird.vcf") + Sample("thunderbird.vcf"));
  ASSERT_EQ(rig.Run({"import", "in.vcf"}), kExitOk);
  EXPECT_NE(rig.err.str().find("in.vcf:22: Dana Lee: skipped - its name and city are in the book"),
            std::string::npos)
      << rig.err.str();
  EXPECT_EQ(rig.Book(), Record({.name = "Dana Lee",
                                .street1 = "9 Pine St",
                                .city = "Boulder",
                                .state = "CO",
                                .zip = "80302",
                                .number = "1",
                                .comments1 = "Neighbor"}));

  book.clear();
  // With 199 active records there is room for exactly one more. The names all differ, so none of
  // them is a duplicate.
  for (int n = 1; n <= 199; ++n) {
    book += Record({.name = "N" + std::to_string(n), .city = "C", .number = std::to_string(n)});
  }
  rig.fs.WriteWhole("ENV.DAT", book);
  rig.fs.WriteWhole("two.csv",
                    "Display Name,Home Address,Home City,Home State,Home ZipCode\r\n"
                    "First,1 A St,Reno,NV,89501\r\nSecond,2 B St,Reno,NV,89501\r\n");
  // A full book is a reason to skip a contact, not a failure: the first contact is stored as
  // number 200 and the run still succeeds.
  ASSERT_EQ(rig.Run({"import", "two.csv"}), kExitOk);
  EXPECT_NE(rig.err.str().find("Second: skipped - the book is full (200 addresses"),
            std::string::npos)
      << rig.err.str();
  EXPECT_EQ(rig.Book(), book + Record({.name = "First",
                                       .street1 = "1 A St",
                                       .city = "Reno",
                                       .state = "NV",
                                       .zip = "89501",
                                       .number = "200"}));
}

// The cases share one rig, and none of them may create ENV.DAT. The last export therefore runs
// without a book and still succeeds. A command line that cannot be understood gives the usage
// status; a file that cannot be read or written gives the failed one.
TEST_F(ImportExportTest, ExitStatuses) {
  rig.fs.WriteWhole("in.vcf", Sample("thunderbird.vcf"));
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"import"}, kExitUsage},
      {{"import", "--frob", "in.vcf"}, kExitUsage},
      {{"import", "missing.vcf"}, kExitFailed},
      {{"import", "--dry-run", "in.vcf"}, kExitOk},
      {{"export", "--format"}, kExitUsage},
      {{"export", "--format", "xml"}, kExitUsage},
      {{"export", "extra"}, kExitUsage},
      {{"export", "-o", "nodir/out.vcf"}, kExitFailed},
      {{"export", "-o", "out.csv"}, kExitOk},
  };
  for (const Case& c : cases) {
    // The last argument names the case in a failure message, so each case needs at least one
    // argument.
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(rig.Run(c.args), c.status) << rig.err.str();
    EXPECT_FALSE(rig.fs.Exists("ENV.DAT"));  // neither --dry-run nor a failure made a book
  }
  // No --format was given, so the .csv ending chose the format: the file begins with the first
  // column name, where a vCard would begin with BEGIN.
  EXPECT_EQ(rig.fs.ReadWhole("out.csv").value_or("").substr(0, 5), "Name,");
}

}  // namespace
}  // namespace torb::cli
