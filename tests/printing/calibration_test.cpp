// The calibration of a port as the printer families carry it out: PCL by
// its offset registration, the line printers in their columns and line
// feeds; no offset leaves every byte as it was.
#include <gtest/gtest.h>

#include "print_rig.h"
#include "printing/output_channel.h"
#include "printing/printer_codes.h"

namespace torb::printing::test {
namespace {

// One job: the check, two lines at column 5 one line apart (row 2), a
// form feed, and one more line: the first line of the second sheet.
std::string PrintJob(int type, platform::PrintOffset offset, bool calibrated = true) {
  PrintRig rig;
  if (calibrated) {
    rig.channel.calibration = [offset](PrinterPort port) {
      EXPECT_EQ(port, PrinterPort::Parallel(1));
      return offset;
    };
  }
  PrintState s;
  s.mode = PrintMode::kCheckFirst;
  Printer printer = PrinterOf(type, 1);
  PrintString(rig.channel, printer, s);
  s.mode = PrintMode::kPrint;
  for (const char* text : {"AB", "CD", "\f", "EF"}) {
    const bool ff = text[0] == '\f';
    s.column = ff ? 0 : 5;
    s.row = ff ? 0 : 2;
    s.text = text;
    PrintString(rig.channel, printer, s);
  }
  EXPECT_EQ(s.status, PrintStatus::kPrinted);
  return rig.lpt1();
}

struct FamilyCase {
  const char* family;
  int type;
  std::string plain;       // the job with no offset
  std::string calibrated;  // the job moved 4.3 mm right and 4.3 mm down
  std::string up_left;     // moved 4.3 mm left and 4.3 mm up
};

// 4.3 mm is 2 steps of 1/12 inch (2.12 mm), on type 17 2 columns of 1/10
// inch and 1 line of 1/6 inch, on PCL 122 decipoints (4.3 / 25.4 * 720).
// Rows of 2 are two line feeds, halved to one on types 10 and 17.
std::vector<FamilyCase> Cases() {
  const std::string diablo = B({27, 30, 5});
  auto diablo_at = [](int c) { return B({27, 31, 11, 27, 9, c}); };
  const std::string nec = B({27, 93, 83});
  auto nec_at = [](int c) { return B({27, 93, 74, 27, 80, 64 + c - 1}); };
  const std::string tab = B({27, 'A', 4, 27, '2'});
  auto tab_at = [](int c) { return B({27, '+', 13, 27, 93, 74, 27, 'D', c, 0, 9}); };
  const std::string epson = B({27, 'x', 1, 27, 'M', 27, '2', 27, '3', 18});
  auto epson_at = [](int c) { return B({27, 'D', c, 0, 9}); };
  const std::string pcl = ESC + "&k10H" + ESC + "&l6D";
  const std::string pcl_at = ESC + "&a5C";

  auto lines = [](const std::string& setup, int first_feeds, int feeds, const std::string& at,
                  const std::string& after, int sheet_feeds, const std::string& ff) {
    return setup + LF(first_feeds) + at + "AB" + after + setup + LF(feeds) + at + "CD" + after +
           ff + setup + LF(sheet_feeds) + at + "EF" + after;
  };
  return {
      {"Diablo", 2, lines(diablo, 2, 2, diablo_at(5), "", 2, "\f"),
       lines(diablo, 4, 2, diablo_at(7), "", 4, "\f"),
       lines(diablo, 0, 2, diablo_at(3), "", 0, "\f")},
      {"NEC", 1, lines(nec, 2, 2, nec_at(5), "", 2, "\f"), lines(nec, 4, 2, nec_at(7), "", 4, "\f"),
       lines(nec, 0, 2, nec_at(3), "", 0, "\f")},
      {"tab-stop", 6, lines(tab, 2, 2, tab_at(5), "", 2, "\f"),
       lines(tab, 4, 2, tab_at(7), "", 4, "\f"), lines(tab, 0, 2, tab_at(3), "", 0, "\f")},
      {"Epson", 11, lines(epson, 2, 2, epson_at(5), "\r", 2, "\f\r"),
       lines(epson, 4, 2, epson_at(7), "\r", 4, "\f\r"),
       lines(epson, 0, 2, epson_at(3), "\r", 0, "\f\r")},
      {"plain", 17, lines("", 1, 1, "     ", "\r", 1, "\f\r"),
       lines("", 2, 1, "       ", "\r", 2, "\f\r"), lines("", 0, 1, "   ", "\r", 0, "\f\r")},
      {"PCL", 10, lines(pcl, 1, 1, pcl_at, "", 1, "\f"),
       ESC + "&l122U" + ESC + "&l122Z" + lines(pcl, 1, 1, pcl_at, "", 1, "\f"),
       ESC + "&l-122U" + ESC + "&l-122Z" + lines(pcl, 1, 1, pcl_at, "", 1, "\f")},
  };
}

TEST(CalibrationTest, EachFamilyMovesThePrintInItsOwnSteps) {
  for (const FamilyCase& c : Cases()) {
    SCOPED_TRACE(c.family);
    EXPECT_BYTES(PrintJob(c.type, {}, false), c.plain);
    EXPECT_BYTES(PrintJob(c.type, {}), c.plain);  // a zero offset
    EXPECT_BYTES(PrintJob(c.type, {4.3, 4.3}), c.calibrated);
    EXPECT_BYTES(PrintJob(c.type, {-4.3, -4.3}), c.up_left);
  }
}

TEST(CalibrationTest, OffsetsBelowOneStepChangeNoByte) {
  // 1 mm is less than half a step of every line printer; PCL still gets it.
  EXPECT_BYTES(PrintJob(2, {1, -1}), PrintJob(2, {}, false));
  EXPECT_BYTES(PrintJob(17, {1.2, 2.1}), PrintJob(17, {}, false));
  EXPECT_EQ(CalibrationFor(PrinterType{10}, {1, -1}).registration, ESC + "&l28U" + ESC + "&l-28Z");
}

TEST(CalibrationTest, ColumnsNeverGoLeftOfTheFirst) {
  // 30 mm left is 14 columns: column 5 would be -9.
  EXPECT_BYTES(PrintJob(2, {-30, 0}), B({27, 30, 5}) + LF(2) + B({27, 31, 11, 27, 9, 1}) + "AB" +
                                          B({27, 30, 5}) + LF(2) + B({27, 31, 11, 27, 9, 1}) +
                                          "CD" + "\f" + B({27, 30, 5}) + LF(2) +
                                          B({27, 31, 11, 27, 9, 1}) + "EF");
}

}  // namespace
}  // namespace torb::printing::test
