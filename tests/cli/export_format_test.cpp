// What the export writes for other programs: the format the output name
// asks for, vCard content lines folded at 75 bytes, ZIP+4 with its dash, a
// second street line alone; and that torb's own import reads each back to
// the same record.
#include <gtest/gtest.h>

#include <string>

#include "cli_rig.h"
#include "record_fields.h"

namespace torb::cli {
namespace {

// `text` `n` times over.
std::string Times(int n, const std::string& text) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    out += text;
  }
  return out;
}

const char* const kCsvHeader =
    "Name,Street 1,Street 2,City,State,ZIP,Attention,Phone,Comments 1,Comments 2,"
    "Return Address,Return Name,Return Street 1,Return Street 2,Return City,"
    "Return State,Return ZIP,Return Attention\r\n";

class ExportFormatTest : public ::testing::Test {
 protected:
  ExportFormatTest() {
    rig.fs.WriteWhole("ENV.DAT", Record({.name = "Ann Lee", .city = "Rome", .number = "1"}));
  }
  CliRig rig;
};

// Without --format the output's extension says it, in any case.
TEST_F(ExportFormatTest, TheExtensionOfTheOutputChoosesTheFormat) {
  struct Case {
    const char* output;
    const char* text;
  } cases[] = {
      {"BOOK.CSV", "csv"}, {"book.csv", "csv"}, {"Book.Csv", "csv"},       {"book.vcf", "vcard"},
      {"BOOK", "vcard"},   {"csv", "vcard"},    {"book.csv.vcf", "vcard"},
  };
  const std::string csv = std::string(kCsvHeader) + "Ann Lee,,,Rome,,,,,,,,,,,,,,\r\n";
  const std::string vcard =
      "BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:-//torb//torb//EN\r\nFN:Ann Lee\r\n"
      "ADR;TYPE=home:;;;Rome;;;\r\nEND:VCARD\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    ASSERT_EQ(rig.Run({"export", "-o", c.output}), kExitOk) << rig.err.str();
    EXPECT_EQ(rig.fs.ReadWhole(c.output).value_or(""), std::string(c.text) == "csv" ? csv : vcard);
  }
}

// A content line is at most 75 bytes without its CR LF; a longer one goes
// on in lines that begin with a blank, which counts, and no UTF-8
// character is cut in two.
TEST_F(ExportFormatTest, VcardLinesAreFoldedAtSeventyFiveBytes) {
  // Name: 20 box lines (3 bytes each in UTF-8), é (2 bytes), 10 letters:
  // "FN:" and the name are 75 bytes exactly.
  const std::string exactly = Times(20, "\xB3") + "\x82" + "abcdefghij";
  // 81 bytes: the 24th box line would be cut at byte 75.
  const std::string over = "a" + Times(24, "\xB3") + "bcdef";
  rig.fs.WriteWhole("ENV.DAT", Record({.name = exactly, .city = "Rome", .number = "1"}) +
                                   Record({.name = over,
                                           .city = "Troy",
                                           .state = "NY",
                                           .zip = "12180",
                                           .flag = "XX",
                                           .rname = "Return Name of Thirty-One Chars",
                                           .rstreet1 = "1 Return Street Thirty-One Ch.",
                                           .rstreet2 = "Building 2 Floor 3 Room 456789",
                                           .rcity = "Return City of Thirty-One Char",
                                           .rstate = "NY",
                                           .rzip = "121801234",
                                           .rattention = "Attention: Thirty-One Character",
                                           .number = "2"}));
  ASSERT_EQ(rig.Run({"export"}), kExitOk) << rig.err.str();
  const std::string text = rig.out.str();
  EXPECT_EQ(text,
            "BEGIN:VCARD\r\n"
            "VERSION:4.0\r\n"
            "PRODID:-//torb//torb//EN\r\n"
            "FN:" +
                Times(20, "│") +
                "éabcdefghij\r\n"
                "ADR;TYPE=home:;;;Rome;;;\r\n"
                "END:VCARD\r\n"
                "BEGIN:VCARD\r\n"
                "VERSION:4.0\r\n"
                "PRODID:-//torb//torb//EN\r\n"
                "FN:a" +
                Times(23, "│") +
                "\r\n"
                " │bcdef\r\n"
                "ADR;TYPE=home:;;;Troy;NY;12180;\r\n"
                "X-TORB-RETURN:XX;Return Name of Thirty-One Chars;1 Return Street Thirty-One\r\n"
                "  Ch.;Building 2 Floor 3 Room 456789;Return City of Thirty-One Char;NY;1218\r\n"
                " 01234;Attention: Thirty-One Character\r\n"
                "END:VCARD\r\n");
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - start, 75u) << text.substr(start, end - start);
    start = end + 2;
  }
}

// Other programs expect ZIP+4 as 02108-1234, and a street as the street
// component's first line. A ZIP field that holds the dash itself (not
// one the form takes) is marked with a ' so that it reads back as it was.
TEST_F(ExportFormatTest, ZipPlusFourWithItsDashAndASecondStreetLineAlone) {
  const std::string book =
      Record({.name = "Ann Lee",
              .street1 = "1 Main St",
              .city = "Boston",
              .state = "MA",
              .zip = "021081234",
              .number = "1"}) +
      Record({.name = "Bo Ray",
              .street2 = "Suite 5",
              .city = "Boston",
              .state = "MA",
              .zip = "02108",
              .number = "2"}) +
      Record({.name = "Cy Odd", .city = "Troy", .zip = "02108-1234", .number = "3"}) +
      Record({.name = "Di Odd", .city = "Troy", .zip = "'02108-123", .number = "4"}) +
      Record({.name = "Ed Odd", .city = "Troy", .zip = "1234-5678", .number = "5"});
  rig.fs.WriteWhole("ENV.DAT", book);
  ASSERT_EQ(rig.Run({"export", "-o", "book.vcf"}), kExitOk) << rig.err.str();
  const std::string head = "BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:-//torb//torb//EN\r\n";
  EXPECT_EQ(rig.fs.ReadWhole("book.vcf").value_or(""),
            head +
                "FN:Ann Lee\r\nADR;TYPE=home:;;1 Main St;Boston;MA;02108-1234;\r\n"
                "END:VCARD\r\n" +
                head +
                "FN:Bo Ray\r\nADR;TYPE=home;X-TORB-STREET=2:;;Suite 5;Boston;MA;02108;\r\n"
                "END:VCARD\r\n" +
                head + "FN:Cy Odd\r\nADR;TYPE=home:;;;Troy;;'02108-1234;\r\nEND:VCARD\r\n" + head +
                "FN:Di Odd\r\nADR;TYPE=home:;;;Troy;;'02108-123;\r\nEND:VCARD\r\n" + head +
                "FN:Ed Odd\r\nADR;TYPE=home:;;;Troy;;1234-5678;\r\nEND:VCARD\r\n");
  ASSERT_EQ(rig.Run({"export", "-o", "book.csv"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.fs.ReadWhole("book.csv").value_or(""),
            std::string(kCsvHeader) +
                "Ann Lee,1 Main St,,Boston,MA,02108-1234,,,,,,,,,,,,\r\n"
                "Bo Ray,,Suite 5,Boston,MA,02108,,,,,,,,,,,,\r\n"
                "Cy Odd,,,Troy,,'02108-1234,,,,,,,,,,,,\r\n"
                "Di Odd,,,Troy,,'02108-123,,,,,,,,,,,,\r\n"
                "Ed Odd,,,Troy,,1234-5678,,,,,,,,,,,,\r\n");
  for (const char* file : {"book.vcf", "book.csv"}) {
    SCOPED_TRACE(file);
    CliRig target;
    target.fs.WriteWhole(file, rig.fs.ReadWhole(file).value_or(""));
    ASSERT_EQ(target.Run({"import", file}), kExitOk) << target.err.str();
    EXPECT_EQ(target.Book(), book) << target.err.str();
  }
}

}  // namespace
}  // namespace torb::cli
