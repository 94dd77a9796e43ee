// torb labels --template NAME: where each address goes on the sheet, the
// block fitted to a small label, the sheets drawn to a pdf: port as
// pdfinfo and pdftotext read them, the PCL a page printer gets, --start,
// --sender --count, and the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli_rig.h"
#include "labels/label_sheet.h"
#include "preview/preview_ports.h"

namespace torb::cli {
namespace {

std::string Rec(const std::string& name, const std::string& city, int n) {
  std::string r = std::string(450, ' ');
  r.replace(0, name.size(), name);
  r.replace(93, city.size(), city);
  r.replace(336, std::to_string(n).size(), std::to_string(n));
  return r;
}

// A full address: name, street, city, state, ZIP.
std::string FullRec(const std::string& name, int n) {
  std::string r = Rec(name, "Boulder", n);
  const std::string street = std::to_string(n) + " Main Street";
  r.replace(31, street.size(), street);
  r.replace(124, 2, "CO");
  r.replace(126, 5, "80301");
  return r;
}

// "Name007": the n-th name of a book of many, in list order too.
std::string ManyName(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "Name%03d", n);
  return text;
}

class LabelSheetsTest : public ::testing::Test {
 protected:
  LabelSheetsTest() {
    rig.fs.WriteWhole(
        "ENV.DAT", Rec("Smith", "Boston", 1) + Rec("Adams", "Troy", 2) + Rec("Baker", "Rome", 3));
    rig.fs.WriteWhole("PRNT.SET", "15\r\n1\r\n");  // a PCL printer on LPT1
    rig.ports.counts = {2, 0};
  }
  // LPT2 draws into `file`.
  void UsePdf(const std::string& file) {
    rig.fs.WriteWhole("PRNT.SET", "17\r\n2\r\n");  // Standard Printer, LPT2
    platform::PortConfig config;
    config.lpt[2] = "pdf:" + file;
    auto owned = std::make_unique<testing::FakePrinterPorts>();
    owned->counts = {2, 0};
    drawn = std::make_unique<preview::PreviewPorts>(std::move(owned), config, rig.fs.root());
    settings = std::make_unique<preview::ScopedJobSettings>(
        *drawn, [this] { return rig.print_settings.printer_type; },
        [this] { return rig.print_settings.envelope_size; }, preview::PreviewPorts::OffsetGetter{},
        [this] { return rig.print_settings.sheets; });
    rig.ports_in_use = drawn.get();
  }
  void Book(int count) {
    std::string book;
    for (int n = 1; n <= count; ++n) {
      book += FullRec(ManyName(n) + " Person", n);
    }
    rig.fs.WriteWhole("ENV.DAT", book);
  }
  // What a poppler tool prints for the file.
  std::string Tool(const std::string& tool, const std::string& file,
                   const std::string& after = "") {
    const std::string out = file + ".txt";
    const std::string command =
        tool + " '" + rig.fs.Path(file) + "' " + after + " > '" + rig.fs.Path(out) + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << tool << " (poppler-utils) is needed";
    return rig.fs.ReadWhole(out).value_or("");
  }

  CliRig rig;
  std::unique_ptr<preview::PreviewPorts> drawn;
  std::unique_ptr<preview::ScopedJobSettings> settings;
};

// Two sheets as the template database describes them (Avery 5160 and
// L7160, a part of the same sheet as 7160), in points.
labels::LabelTemplate Avery5160() {
  return {"Avery",
          "5160",
          "Address Labels",
          "US-Letter",
          "na_letter_8.5x11in",
          612,
          792,
          189,
          72,
          4.5,
          4.5,
          {{3, 10, 11.25, 36, 200.25, 72}},
          {}};
}
labels::LabelTemplate AveryL7160() {
  return {"Avery",
          "L7160",
          "Mailing labels",
          "A4",
          "iso_a4_210x297mm",
          595.276,
          841.89,
          181.4,
          108.0,
          5,
          5,
          {{3, 7, 21.2, 43.9, 187.2, 108.0}},
          {"7160"}};
}

TEST(LabelPlaceTest, AcrossARowThenDownThenTheNextSheetFromTheStartLabel) {
  const labels::LabelTemplate avery = Avery5160();
  const labels::LabelTemplate a4 = AveryL7160();
  struct Case {
    const labels::LabelTemplate* sheet;
    int start;
    int index;
    labels::LabelPlace place;
  };
  const Case cases[] = {
      {&avery, 1, 0, {0, 0, 0, 0, 11.25, 36, 189, 72}},
      {&avery, 1, 2, {0, 0, 2, 0, 411.75, 36, 189, 72}},
      {&avery, 1, 3, {0, 0, 0, 1, 11.25, 108, 189, 72}},
      {&avery, 1, 29, {0, 0, 2, 9, 411.75, 684, 189, 72}},
      {&avery, 1, 30, {1, 0, 0, 0, 11.25, 36, 189, 72}},
      {&avery, 29, 0, {0, 0, 1, 9, 211.5, 684, 189, 72}},
      {&avery, 29, 2, {1, 0, 0, 0, 11.25, 36, 189, 72}},
      {&a4, 1, 20, {0, 0, 2, 6, 395.6, 691.9, 181.4, 108.0}},
      {&a4, 1, 21, {1, 0, 0, 0, 21.2, 43.9, 181.4, 108.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet->part + " start " + std::to_string(c.start) + " index " +
                 std::to_string(c.index));
    const labels::LabelPlace got = labels::PlaceOf(*c.sheet, c.start, c.index);
    EXPECT_EQ(got.sheet, c.place.sheet);
    EXPECT_EQ(got.column, c.place.column);
    EXPECT_EQ(got.row, c.place.row);
    EXPECT_NEAR(got.x, c.place.x, 1e-9);
    EXPECT_NEAR(got.y, c.place.y, 1e-9);
    EXPECT_NEAR(got.width, c.place.width, 1e-9);
    EXPECT_NEAR(got.height, c.place.height, 1e-9);
  }
}

// Five lines on a label 50 pt high: the font shrinks from 12 pt to what
// fits, and every line's ink stays inside the label's margin; a line too
// long even at 6 pt is cut at the label's width.
TEST(LabelFitTest, ASmallLabelShrinksTheFontAndKeepsEveryLineInside) {
  labels::LabelTemplate small;
  small.label_width = 150;
  small.label_height = 50;
  small.markup_margin = 2;
  small.layouts = {{1, 1, 10, 20, 150, 50}};
  const labels::LabelPlace place = labels::PlaceOf(small, 1, 0);
  const std::vector<std::string> lines = {"Ann Adams", "12 Elm St", "Apt 4",
                                          "Boston, MA  02134-1234", "Attn: Billing"};
  const labels::FittedBlock block = labels::FitBlock(small, place, lines);
  EXPECT_DOUBLE_EQ(block.font_size, 7.66);
  ASSERT_EQ(block.lines.size(), 5u);
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const labels::FittedLine& line = block.lines[i];
    EXPECT_EQ(line.text, lines[i]);
    EXPECT_FALSE(line.cut);
    EXPECT_DOUBLE_EQ(line.x, 12);
    EXPECT_GE(line.y - 0.93 * 7.66, 22 - 1e-9);
    EXPECT_LE(line.y + 0.24 * 7.66, 68 + 1e-9);
    EXPECT_LE(12 + (static_cast<double>(line.text.size()) - 1) * 0.6 * 7.66 + 0.61 * 7.66,
              158 + 1e-9);
  }
  EXPECT_NEAR(block.lines[0].y, 29.1438, 1e-9);  // 22.02 + 0.93 x 7.66
  EXPECT_NEAR(block.lines[4].y, 29.1438 + 4 * 9.192, 1e-9);

  // 56 pt across at 6 pt holds 15 characters.
  small.label_width = 60;
  const labels::FittedBlock cut =
      labels::FitBlock(small, labels::PlaceOf(small, 1, 0), {"Bartholomew Fitzgerald-Smythe"});
  EXPECT_DOUBLE_EQ(cut.font_size, 6);
  ASSERT_EQ(cut.lines.size(), 1u);
  EXPECT_TRUE(cut.lines[0].cut);
  EXPECT_EQ(cut.lines[0].text, "Bartholomew Fit");
}

// A book of 200 on Avery 5160 (30 a letter sheet) and L7160 (21 an A4
// sheet): one page a sheet of the sheet's paper, and every name inside its
// own label, counted across a row, then down.
TEST_F(LabelSheetsTest, TwoHundredAddressesOnSheetsEachNameInsideItsLabel) {
  struct Case {
    const char* name;
    const char* pages;
    const char* size;
    int nx, ny;
    double x0, y0, dx, dy, width, height;
  };
  const Case cases[] = {
      {"5160", "Pages:           7\n", "Page size:       612 x 792 pts (letter)\n", 3, 10, 11.25,
       36, 200.25, 72, 189, 72},
      {"L7160", "Pages:           10\n", "Page size:       595.276 x 841.89 pts (A4)\n", 3, 7, 21.2,
       43.9, 187.2, 108.0, 181.4, 108.0},
  };
  Book(200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string(c.name) + ".pdf";
    UsePdf(file);
    ASSERT_EQ(rig.Run({"labels", "--template", c.name, "--all"}), kExitOk) << rig.err.str();
    settings.reset();
    const std::string info = Tool("pdfinfo", file);
    EXPECT_NE(info.find(c.pages), std::string::npos) << info;
    EXPECT_NE(info.find(c.size), std::string::npos) << info;
    const std::string words = Tool("pdftotext -bbox", file, "-");
    // Each page's words: <page ...> then <word xMin=".." yMin=".." xMax=".." yMax="..">W</word>
    int page = -1;
    int seen = 0;
    std::istringstream in(words);
    for (std::string line; std::getline(in, line);) {
      if (line.find("<page ") != std::string::npos) {
        ++page;
        continue;
      }
      double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
      char word[64] = {};
      if (std::sscanf(line.c_str(),
                      " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%63[^<]", &x_min,
                      &y_min, &x_max, &y_max, word) != 5 ||
          std::string(word).rfind("Name", 0) != 0) {
        continue;
      }
      const int n = std::atoi(word + 4);
      ASSERT_EQ(word, ManyName(n));
      const int i = n - 1;
      const int per_sheet = c.nx * c.ny;
      EXPECT_EQ(page, i / per_sheet) << word;
      const double left = c.x0 + (i % per_sheet % c.nx) * c.dx;
      const double top = c.y0 + (i % per_sheet / c.nx) * c.dy;
      EXPECT_GE(x_min, left) << word;
      EXPECT_LE(x_max, left + c.width) << word;
      EXPECT_GE(y_min, top) << word;
      EXPECT_LE(y_max, top + c.height) << word;
      ++seen;
    }
    EXPECT_EQ(seen, 200);
  }
}

// The PCL of one label: the sheet's paper, portrait, no top margin, the
// pitch of 12 pt, each line placed in decipoints from the logical page (a
// quarter inch in, so the 15.75 pt of the first label is 22.5 decipoints
// back), the block centred down the label; a form feed ends the sheet.
TEST_F(LabelSheetsTest, APclPrinterGetsEveryLinePlacedInDecipointsInOneJob) {
  ASSERT_EQ(rig.Run({"labels", "--template", "5160", "--match", "adams"}), kExitOk)
      << rig.err.str();
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  EXPECT_EQ(rig.ports.jobs[0],
            "\x1b&l2A\x1b&l0O\x1b&l0E\x1b&k12.00H"
            "\x1b&a0H\x1b&a-22.5H\x1b&a687.6VAdams"
            "\x1b&a0H\x1b&a-22.5H\x1b&a831.6VTroy,\f");
  EXPECT_EQ(rig.err.str(), "torb labels: 1 of 1 sheets printed (1 label of Avery 5160)\n");
}

// A calibrated PCL printer gets the offset registration once, before the
// first sheet, which then keeps it: the sheet sends no reset.
TEST_F(LabelSheetsTest, APclPrintersCalibrationComesFirstAndStays) {
  rig.fs.WriteWhole("CALIB.CFG", "LPT1 2.54 -1.27\r\n");
  ASSERT_EQ(rig.Run({"labels", "--template", "5160", "--match", "adams"}), kExitOk)
      << rig.err.str();
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  EXPECT_EQ(rig.ports.jobs[0],
            "\x1b&l72U\x1b&l-36Z"
            "\x1b&l2A\x1b&l0O\x1b&l0E\x1b&k12.00H"
            "\x1b&a0H\x1b&a-22.5H\x1b&a687.6VAdams"
            "\x1b&a0H\x1b&a-22.5H\x1b&a831.6VTroy,\f");
}

// One sheet printed on a PCL printer and drawn by torb-preview from the
// captured bytes has every word where the pdf: port draws it.
TEST_F(LabelSheetsTest, APclSheetPreviewedMatchesTheSameSheetDrawnToPdf) {
  Book(30);
  ASSERT_EQ(rig.Run({"labels", "--template", "5160", "--all"}), kExitOk) << rig.err.str();
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  rig.fs.WriteWhole("sheet.pcl", rig.ports.jobs[0]);
  const std::string preview = std::string(TORB_PREVIEW) + " --type 15 --paper letter '" +
                              rig.fs.Path("sheet.pcl") + "' -o '" + rig.fs.Path("pcl.pdf") +
                              "' > '" + rig.fs.Path("preview.txt") + "'";
  ASSERT_EQ(std::system(preview.c_str()), 0);
  UsePdf("drawn.pdf");
  ASSERT_EQ(rig.Run({"labels", "--template", "5160", "--all"}), kExitOk) << rig.err.str();
  settings.reset();
  // The pages and words with their boxes, without the header's dates.
  const auto words = [this](const std::string& file) {
    std::istringstream in(Tool("pdftotext -bbox", file, "-"));
    std::string kept;
    for (std::string line; std::getline(in, line);) {
      if (line.find("<word ") != std::string::npos || line.find("<page ") != std::string::npos) {
        kept += line + "\n";
      }
    }
    return kept;
  };
  const std::string from_pcl = words("pcl.pdf");
  EXPECT_NE(from_pcl.find(">Name030</word>"), std::string::npos) << from_pcl;
  EXPECT_EQ(from_pcl, words("drawn.pdf"));
}

// On a print queue the sheet's paper is the document's media.
TEST_F(LabelSheetsTest, AQueueGetsTheSheetsPaperAsItsMedia) {
  rig.fs.WriteWhole("PRNT.SET", "17\r\n2\r\n");
  platform::PortConfig config;
  config.lpt[2] = "cups+pdf:office";
  auto owned = std::make_unique<testing::FakePrinterPorts>();
  testing::FakePrinterPorts& queue = *owned;
  queue.counts = {2, 0};
  preview::PreviewPorts ports(std::move(owned), config, rig.fs.root());
  const preview::ScopedJobSettings job(
      ports, [this] { return rig.print_settings.printer_type; },
      [this] { return rig.print_settings.envelope_size; }, preview::PreviewPorts::OffsetGetter{},
      [this] { return rig.print_settings.sheets; });
  rig.ports_in_use = &ports;
  ASSERT_EQ(rig.Run({"labels", "--template", "L7160", "--all"}), kExitOk) << rig.err.str();
  ASSERT_EQ(queue.documents.size(), 1u);
  EXPECT_EQ(queue.documents[0].media, "iso_a4_210x297mm");
  EXPECT_FALSE(queue.documents[0].landscape);
}

TEST_F(LabelSheetsTest, StartBeginsAtThatLabelAndGoesOnToTheNextSheet) {
  ASSERT_EQ(rig.Run({"labels", "--template", "5160", "--all", "--start", "29", "--dry-run"}),
            kExitOk);
  EXPECT_EQ(rig.err.str(),
            "label 1 of 3 (sheet 1, row 10, column 2): Adams\n"
            "label 2 of 3 (sheet 1, row 10, column 3): Baker\n"
            "label 3 of 3 (sheet 2, row 1, column 1): Smith\n"
            "torb labels: 3 labels on 2 sheets of Avery 5160 would be printed (nothing was "
            "printed)\n");
  EXPECT_TRUE(rig.ports.jobs.empty());

  ASSERT_EQ(rig.Run({"labels", "--template", "L7160", "--all", "--start", "21"}), kExitOk)
      << rig.err.str();
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  // Two A4 sheets: the last label of the first, then two on the next.
  const std::string& job = rig.ports.jobs[0];
  EXPECT_EQ(job.find("\x1b&l26A"), 0u);
  EXPECT_EQ(job.find("\x1b&l26A", 1), job.find('\f') + 1);
}

TEST_F(LabelSheetsTest, BadUsageAndUnknownTemplatesExitTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"labels", "--template", "9999", "--all"},
       "torb labels: no label template is named \"9999\" (torb labels --list shows them) (torb "
       "--help tells more)\n"},
      {{"labels", "--template", "5160", "--all", "--start", "31"},
       "torb labels: --start 31 is past the last label of Avery 5160 (30 a sheet) (torb --help "
       "tells more)\n"},
      {{"labels", "--template", "5160", "--all", "--start", "0"},
       "torb labels: --start needs a number from 1, not 0 (torb --help tells more)\n"},
      {{"labels", "--all"}, "torb labels: give --template NAME (torb --help tells more)\n"},
      {{"labels", "--template", "5160"},
       "torb labels: give either --all or --match TEXT (torb --help tells more)\n"},
      {{"labels", "--template", "5160", "--sender", "--count", "10001"},
       "torb labels: --count is at most 10000 (torb --help tells more)\n"},
      {{"labels", "--template", "5160", "--sender", "--count", "99999999999"},
       "torb labels: --count needs a number from 1, not 99999999999 (torb --help tells more)\n"},
      {{"labels", "--template", "5160", "--all", "--count", "3"},
       "torb labels: --count goes with --sender (torb --help tells more)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(rig.Run(c.args), kExitUsage);
    EXPECT_EQ(rig.err.str(), c.message);
  }
  EXPECT_TRUE(rig.ports.jobs.empty());
}

TEST_F(LabelSheetsTest, ALinePrinterIsRefused) {
  rig.fs.WriteWhole("PRNT.SET", "17\r\n1\r\n");  // Standard Printer, LPT1
  EXPECT_EQ(rig.Run({"labels", "--template", "5160", "--all"}), kExitFailed);
  EXPECT_EQ(rig.err.str(), "torb labels: labels need a page printer or a drawn port\n");
  EXPECT_TRUE(rig.ports.jobs.empty());
  EXPECT_EQ(rig.ports.begins, 0);
}

// The sender kept with torb sender: a sheet of it from the start label, or
// as many as --count asks for.
TEST_F(LabelSheetsTest, SenderLabelsFillTheSheetOrTheCountGiven) {
  EXPECT_EQ(rig.Run({"labels", "--template", "5160", "--sender"}), kExitFailed);
  EXPECT_EQ(rig.err.str(),
            "torb labels: --sender needs a sender (torb sender --name ... keeps one)\n");
  ASSERT_EQ(rig.Run({"sender", "--name", "Dan Dole", "--street", "1 Main St", "--city", "Boulder",
                     "--state", "CO", "--zip", "80302"}),
            kExitOk)
      << rig.err.str();
  ASSERT_EQ(rig.Run({"labels", "--template", "5160", "--sender", "--start", "26", "--dry-run"}),
            kExitOk);
  EXPECT_EQ(rig.err.str(),
            "label 1 of 5 (sheet 1, row 9, column 2): Dan Dole\n"
            "label 2 of 5 (sheet 1, row 9, column 3): Dan Dole\n"
            "label 3 of 5 (sheet 1, row 10, column 1): Dan Dole\n"
            "label 4 of 5 (sheet 1, row 10, column 2): Dan Dole\n"
            "label 5 of 5 (sheet 1, row 10, column 3): Dan Dole\n"
            "torb labels: 5 labels on 1 sheet of Avery 5160 would be printed (nothing was "
            "printed)\n");
  ASSERT_EQ(rig.Run({"labels", "--template", "5160", "--sender", "--count", "2"}), kExitOk)
      << rig.err.str();
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  // Three lines at 12 pt on the first two labels, the ZIP as kept.
  EXPECT_EQ(rig.ports.jobs[0],
            "\x1b&l2A\x1b&l0O\x1b&l0E"
            "\x1b&k12.00H"
            "\x1b&a0H\x1b&a-22.5H\x1b&a615.6VDan Dole"
            "\x1b&a0H\x1b&a-22.5H\x1b&a759.6V1 Main St"
            "\x1b&a0H\x1b&a-22.5H\x1b&a903.6VBoulder, CO  80302"
            "\x1b&k12.00H"
            "\x1b&a1980.0H\x1b&a615.6VDan Dole"
            "\x1b&a1980.0H\x1b&a759.6V1 Main St"
            "\x1b&a1980.0H\x1b&a903.6VBoulder, CO  80302\f");
}

// With --match, --sender takes the return address the chosen record holds,
// its ZIP as stored; a record without one is named.
TEST_F(LabelSheetsTest, SenderWithMatchTakesTheChosenRecordsReturnAddress) {
  std::string own = Rec("Carter", "Utica", 4);
  own.replace(167, 2, "XX");
  own.replace(169, 10, "Ann Return");
  own.replace(200, 8, "2 Oak Rd");
  own.replace(262, 4, "Rome");
  own.replace(293, 2, "NY");
  own.replace(295, 5, "13440");
  rig.fs.WriteWhole("ENV.DAT", Rec("Smith", "Boston", 1) + own);
  EXPECT_EQ(rig.Run({"labels", "--template", "5160", "--sender", "--match", "smith"}), kExitFailed);
  EXPECT_EQ(rig.err.str(), "torb labels: Smith holds no return address\n");
  ASSERT_EQ(
      rig.Run({"labels", "--template", "5160", "--sender", "--match", "carter", "--count", "1"}),
      kExitOk)
      << rig.err.str();
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  EXPECT_EQ(rig.ports.jobs[0],
            "\x1b&l2A\x1b&l0O\x1b&l0E"
            "\x1b&k12.00H"
            "\x1b&a0H\x1b&a-22.5H\x1b&a615.6VAnn Return"
            "\x1b&a0H\x1b&a-22.5H\x1b&a759.6V2 Oak Rd"
            "\x1b&a0H\x1b&a-22.5H\x1b&a903.6VRome, NY  13440\f");
}

}  // namespace
}  // namespace torb::cli
