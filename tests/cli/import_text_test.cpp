// The text of imported contacts: what other programs' characters become in
// a record (never a printer's control byte, never the deleted mark), how
// the report shows them, and what torb's CSV does with cells a spreadsheet
// would run as formulas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_rig.h"
#include "contacts/text_encoding.h"
#include "record_fields.h"

namespace torb::cli {
namespace {

// A vCard 3.0 card with the property lines given and a Denver address.
std::string Card(const std::string& lines) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "\r\nADR:;;1 Main St;Denver;CO;80202;\r\n" +
         "END:VCARD\r\n";
}

Fields Denver(const std::string& name) {
  Fields f;
  f.name = name;
  f.street1 = "1 Main St";
  f.city = "Denver";
  f.state = "CO";
  f.zip = "80202";
  f.number = "1";
  return f;
}

class ImportTextTest : public ::testing::Test {
 protected:
  // Imports `bytes` as in.vcf into an empty book; the report.
  std::string Import(const std::string& bytes) {
    rig.fs.WriteWhole("in.vcf", bytes);
    EXPECT_EQ(rig.Run({"import", "in.vcf"}), kExitOk) << rig.err.str();
    return rig.err.str();
  }

  CliRig rig;
};

// ← is byte 27 (ESC) of code page 437, ♀ byte 12 (form feed), ◙ 10 and ♪
// 13: stored as they are, a name would send printer commands.
TEST_F(ImportTextTest, ImportedCharactersNeverBecomePrinterControlCodes) {
  struct Case {
    std::string fn;
    std::string name;  // the Name field as stored
    std::string report;
  } cases[] = {
      {"FN:←E←(s3B X", "<-E<-(s3B X", "←E←(s3B X: stored (Name: ← as <-; Name: ← as <-)"},
      {"FN:FORM♀FEED", "FORMFEED", "FORM♀FEED: stored (Name: ♀ left out)"},
      {"FN:Ann◙Lee♪", "AnnLee", "Ann◙Lee♪: stored (Name: ◙ left out; Name: ♪ left out)"},
      {"FN;ENCODING=QUOTED-PRINTABLE:Bo=1BE=0Cb", "Bo E b",
       "stored (Name: control character U+001B as a blank; "
       "Name: control character U+000C as a blank)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fn);
    rig.fs.WriteWhole("ENV.DAT", "");
    const std::string report = Import(Card(c.fn));
    EXPECT_EQ(rig.Book(), Record(Denver(c.name)));
    EXPECT_NE(report.find(c.report), std::string::npos) << report;
  }
}

// Every field of torb's own vCard goes through the same mapping.
TEST_F(ImportTextTest, EveryFieldOfTorbsOwnFilesIsMappedTheSameWay) {
  Import(
      "BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:-//torb//torb//EN\r\nFN:N←\r\n"
      "ADR;TYPE=home:;;S♀\\nT◙;C♪;C♪;Z♪;\r\nTEL;VALUE=text;TYPE=voice:5►\r\n"
      "NOTE:one•\\ntwo→\r\nX-TORB-ATTENTION:A▲\r\n"
      "X-TORB-RETURN:XX;R←;R1◙;R2♪;RC♀;R♀;1☺;RA↓\r\nEND:VCARD\r\n");
  EXPECT_EQ(rig.Book(), Record({.name = "N<-",
                                .street1 = "S",
                                .street2 = "T",
                                .city = "C",
                                .state = "C",
                                .zip = "Z",
                                .attention = "A^",
                                .flag = "XX",
                                .rname = "R<-",
                                .rstreet1 = "R1",
                                .rstreet2 = "R2",
                                .rcity = "RC",
                                .rstate = "R",
                                .rzip = "1",
                                .rattention = "RAv",
                                .number = "1",
                                .phone = "5>",
                                .comments1 = "one*",
                                .comments2 = "two->"}));
}

// Byte 255, a no-break space in code page 437, in a record's first byte
// marks it deleted: a name that began with one was "stored", then never
// exported and stored again by the next import.
TEST_F(ImportTextTest, ALeadingNoBreakSpaceIsTrimmedAsABlankWouldBe) {
  const std::string report = Import(Card("FN:\u00A0Jane Doe\u00A0"));
  EXPECT_NE(report.find("1 stored, 0 skipped"), std::string::npos) << report;
  EXPECT_EQ(rig.Book(), Record(Denver("Jane Doe")));
  ASSERT_EQ(rig.Run({"export"}), kExitOk);
  EXPECT_NE(rig.err.str().find("1 address written"), std::string::npos) << rig.err.str();
  EXPECT_NE(rig.out.str().find("FN:Jane Doe\r\n"), std::string::npos) << rig.out.str();
  Import(Card("FN:\u00A0Jane Doe"));
  EXPECT_NE(rig.err.str().find("skipped - its name and city are in the book already"),
            std::string::npos)
      << rig.err.str();
  EXPECT_EQ(rig.Book(), Record(Denver("Jane Doe")));
}

TEST_F(ImportTextTest, NoNameStoredMayBeginWithTheDeletedMark) {
  struct Case {
    const char* what;
    std::string file;
    std::string book;    // "" when nothing is stored
    const char* report;  // the line's end
  } cases[] = {
      {"CSV",
       "Display Name,Home Address,Home City,Home State,Home ZipCode\r\n"
       "\u00A0 \u00A0Ann,1 Main St,Denver,CO,80202\r\n",
       Record(Denver("Ann")), "Ann: stored"},
      {"only no-break spaces", Card("FN:\u00A0\u00A0"), "", "skipped - it has no name"},
      {"only a control character", Card("FN;ENCODING=QUOTED-PRINTABLE:=1B"), "",
       "skipped - it has no name"},
      // torb's own file keeps a name's blanks as they stand; the mark
      // becomes one of them.
      {"torb's vCard",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:-//torb//torb//EN\r\nFN:\u00A0Jane\r\n"
       "END:VCARD\r\n",
       Record({.name = " Jane", .number = "1"}), "Jane: stored"},
      {"torb's CSV",
       "Name,Street 1,Street 2,City,State,ZIP,Attention,Phone,Comments 1,Comments 2,"
       "Return Address,Return Name,Return Street 1,Return Street 2,Return City,"
       "Return State,Return ZIP,Return Attention\r\n"
       "\u00A0\u00A0Jo,,,Troy,,,,,,,,,,,,,,\r\n",
       Record({.name = " \xFFJo", .city = "Troy", .number = "1"}), "Jo: stored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.fs.WriteWhole("ENV.DAT", "");
    const std::string report = Import(c.file);
    EXPECT_EQ(rig.Book(), c.book);
    EXPECT_NE(report.find(c.report), std::string::npos) << report;
  }
}

TEST(VisibleTextTest, ControlCharactersAreShownAsEscapes) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain Łódź ░", "plain Łódź ░"},
      {"\x1b]0;T\x07", "\\x1b]0;T\\x07"},
      {"tab\tcr\rdel\x7f", "tab\\x09cr\\x0ddel\\x7f"},
      {"\xC2\x9B"
       "2J \xC2\x80\xC2\x9F\xC2\xA0",
       "\\x9b2J \\x80\\x9f\xC2\xA0"},  // C1; no-break space stays
      {std::string("nul\0", 4), "nul\\x00"},
      {"\xFF\xC3", "\\xff\\xc3"},  // bytes that are no UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(VisibleText(c.text), c.shown);
  }
}

// Names and reasons in the report come from the file: a terminal must not
// take their control characters as commands (a window title, the
// clipboard, a cleared screen).
TEST_F(ImportTextTest, TheReportShowsControlCharactersOfContactsVisibly) {
  struct Case {
    std::string card;
    const char* line;
  } cases[] = {
      {Card("FN;ENCODING=QUOTED-PRINTABLE:=1B]0;PWNED=07X"),
       "in.vcf:1: \\x1b]0;PWNED\\x07X: stored (Name: control character U+001B as a blank; "
       "Name: control character U+0007 as a blank)\n"},
      {Card("FN;ENCODING=QUOTED-PRINTABLE:=1B]52;c;cm0gLXJm=07Al"),
       "in.vcf:1: \\x1b]52;c;cm0gLXJm\\x07Al: stored ("},
      {Card("FN;ENCODING=QUOTED-PRINTABLE:=1B[2J=1B[31mBo"),
       "in.vcf:1: \\x1b[2J\\x1b[31mBo: stored ("},
      {Card("FN;ENCODING=QUOTED-PRINTABLE:=1BP1$qm=1B\\\\Cy"),
       "in.vcf:1: \\x1bP1$qm\\x1b\\Cy: stored ("},
      {Card("FN:\xC2\x9B"
            "31mRed"),
       "in.vcf:1: \\x9b31mRed: stored (Name: control character U+009B as a blank)\n"},
      {Card("FN:Del\x7F"
            "ete"),
       "in.vcf:1: Del\\x7fete: stored (Name: control character U+007F"},
      {"BEGIN:VCARD\r\nVERSION:3.0\r\nFN;ENCODING=QUOTED-PRINTABLE:=1B[8mHidden\r\nEND:VCARD\r\n",
       "in.vcf:1: \\x1b[8mHidden: skipped - it has no postal address\n"},
      {"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n"
       "ADR;ENCODING=QUOTED-PRINTABLE:;;1 Rue;Paris;;75001;=1B[1mFrance\r\nEND:VCARD\r\n",
       "in.vcf:1: Ann: skipped - the address is in \\x1b[1mFrance, outside the US checks"},
      {"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n"
       "ADR:;;1 Main St;Denver;\xC2\x9B"
       "1m;80202;\r\nEND:VCARD\r\n",
       "in.vcf:1: Ann: skipped - the state \"\\x9b1m\" is not a US state code\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    rig.fs.WriteWhole("ENV.DAT", "");
    const std::string report = Import(c.card);
    EXPECT_NE(report.find(c.line), std::string::npos) << report;
    for (size_t i = 0; i < report.size(); ++i) {
      const auto b = static_cast<uint8_t>(report[i]);
      EXPECT_TRUE((b >= 0x20 && b != 0x7F) || b == '\n') << "byte " << i << " of\n" << report;
      if (b == 0xC2 && i + 1 < report.size()) {
        EXPECT_GE(static_cast<uint8_t>(report[i + 1]), 0xA0) << "a C1 control at " << i;
      }
    }
  }
}

// A CSV cell that begins with =, +, - or @ is run as a formula when a
// spreadsheet opens the file (=HYPERLINK(...) and worse). torb's CSV
// writes such a cell with a ' in front, as a spreadsheet's own text mark,
// and its import takes the mark off: the records come back byte for byte.
TEST_F(ImportTextTest, CsvCellsThatLookLikeFormulasAreMarkedAndComeBack) {
  const char* values[] = {"=HYPERLINK(\"http://x.test\")",
                          "+1 555 0100",
                          "-5",
                          "@SUM(A1)",
                          "'=x",
                          "''+x",
                          "O'Brien",
                          "'plain",
                          "'",
                          "=",
                          "'@",
                          "a=b",
                          "x-",
                          ""};
  std::string book;
  int n = 0;
  for (const char* v : values) {
    const std::string number = std::to_string(++n);
    book += Record({.name = v + std::string(" ") + number,
                    .street1 = v,
                    .city = v,
                    .attention = v,
                    .rname = v,
                    .number = number,
                    .phone = v,
                    .comments1 = v});
  }
  book += Record({.name = "=1+2",
                  .street1 = "+1 Main",
                  .city = "-Reno",
                  .rattention = "O'Brien",
                  .number = "15",
                  .phone = "@5",
                  .comments1 = "'=x"});
  CliRig source;
  source.fs.WriteWhole("ENV.DAT", book);
  ASSERT_EQ(source.Run({"export", "--format", "csv"}), kExitOk) << source.err.str();
  const std::string csv = source.out.str();
  EXPECT_NE(csv.find("\r\n'=1+2,'+1 Main,,'-Reno,,,,'@5,''=x,,,,,,,,,O'Brien\r\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\r\n\"'=HYPERLINK(\"\"http://x.test\"\") 1\",\"'=HYPERLINK("),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\r\nO'Brien 7,O'Brien,,O'Brien,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\n'plain 8,'plain,,'plain,"), std::string::npos) << csv;

  rig.fs.WriteWhole("in.csv", csv);
  ASSERT_EQ(rig.Run({"import", "in.csv"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.Book(), book) << rig.err.str();
}

// Other programs' files are read with the same rule.
TEST_F(ImportTextTest, TheFormulaMarkComesOffInOtherProgramsCsvToo) {
  rig.fs.WriteWhole("in.csv",
                    "Display Name,Home Address,Home City,Home State,Home ZipCode\r\n"
                    "'=Ann,'+1 Main St,Denver,CO,80202\r\n"
                    "'Bo,'1 Main St,Denver,CO,80202\r\n");
  ASSERT_EQ(rig.Run({"import", "in.csv"}), kExitOk) << rig.err.str();
  Fields ann = Denver("=Ann");
  ann.street1 = "+1 Main St";
  Fields bo = Denver("'Bo");
  bo.street1 = "'1 Main St";
  bo.number = "2";
  EXPECT_EQ(rig.Book(), Record(ann) + Record(bo));
}

}  // namespace
}  // namespace torb::cli
