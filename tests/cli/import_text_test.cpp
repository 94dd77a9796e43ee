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

}  // namespace
}  // namespace torb::cli
