// The text of imported contacts: what other programs' characters become in
// a record (never a printer's control byte, never the deleted mark), how
// the report shows them, and what torb's CSV does with cells a spreadsheet
// would run as formulas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_rig.h"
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
  EXPECT_EQ(rig.Book(), Record({.name = "N<-", .street1 = "S", .street2 = "T", .city = "C",
                                .state = "C", .zip = "Z", .attention = "A^", .flag = "XX",
                                .rname = "R<-", .rstreet1 = "R1", .rstreet2 = "R2", .rcity = "RC",
                                .rstate = "R", .rzip = "1", .rattention = "RAv", .number = "1",
                                .phone = "5>", .comments1 = "one*", .comments2 = "two->"}));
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
      {"CSV", "Display Name,Home Address,Home City,Home State,Home ZipCode\r\n"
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

}  // namespace
}  // namespace torb::cli
