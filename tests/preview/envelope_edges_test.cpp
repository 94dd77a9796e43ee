// Every printer type on every envelope size, drawn as the drawing ports
// draw it, with the longest address the screens take, a return address
// and a ZIP+4: each word of both addresses comes out whole, no ink lies
// within 1/16 inch of the envelope's edges, and the PCL printers' bar code
// is whole and on the envelope too. The words are read back from the drawn
// PDF by pdftotext (poppler-utils), with the boxes it gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>

#include "fake_console.h"
#include "fake_printer_ports.h"
#include "models/envelope_sizes.h"
#include "models/printer_models.h"
#include "preview/drawing.h"
#include "preview/interpreter.h"
#include "preview_rig.h"
#include "printing/envelope.h"
#include "screen/keys.h"
#include "screen/window_store.h"
#include "temp_dir.h"

namespace torb::preview::test {
namespace {

constexpr double kMargin = 1.0 / 16;  // inches
constexpr double kPoints = 72;        // to the inch

// Every field at its full 31 characters, in words.
const std::vector<std::string> kAddress = {
    "Margaret Anne Huntington-Smythe",
    "1234 Lake Shore Drive Apt 5607B",
    "Building C, Lakeview Tower East",
    "Springfield Heights Township NW",
    "IL",
    "627041234",
    "Attn Accounts Payable Dept 4400",
};
const std::vector<std::string> kReturn = {
    "Bartholomew J. Fitzgerald-Quinn",
    "9876 Mountain View Boulevard 12",
    "Suite 4100, Riverside Commons W",
    "Colorado Springs Westside North",
    "CO",
    "809101234",
    "Attn Shipping And Receiving Dpt",
};

// The words printed: the return address's ZIP as stored, the addressee's
// with its hyphen.
std::vector<std::string> ExpectedWords() {
  const std::string text = kReturn[0] + " " + kReturn[1] + " " + kReturn[2] + " " + kReturn[3] +
                           ", CO  809101234 " + kReturn[6] + " " + kAddress[0] + " " + kAddress[1] +
                           " " + kAddress[2] + " " + kAddress[3] + ", IL  62704-1234 " +
                           kAddress[6];
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) {
    words.push_back(w);
  }
  std::sort(words.begin(), words.end());
  return words;
}

// Frame, 6 2 7 0 4 1 2 3 4, check digit 1 (the sum is 29), frame.
constexpr std::string_view kBars =
    "1"
    "01100"
    "00101"
    "10001"
    "11000"
    "01001"
    "00011"
    "00101"
    "00110"
    "01001"
    "00011"
    "1";

struct Desk {
  Desk() {
    screen::ResetWindows(screen);
    screen::OpenWindow(screen, {6, 16, 23, 62});
  }

  std::string Envelope(int type, int size) {
    for (size_t i = 0; i < kAddress.size(); ++i) {
      draft.address[entry::kName + static_cast<int>(i)] = kAddress[i];
      draft.return_address[entry::kName + static_cast<int>(i)] = kReturn[i];
    }
    draft.address[entry::kReturnFlag] = "XX";
    draft.address[entry::kPhone] = "3125551212";
    draft.address[entry::kComments1] = "Met at the 1990 spring fair too";
    console.Key(screen::KeyEnter);
    models::Printer printer = models::PrinterOf(type, 1);
    printing::EnvelopeJob job{draft, printer, size, entry::kAddressFieldCount, {}};
    printing::PrintEnvelope(channel, job);
    return ports.lpt(1).bytes;
  }

  testing::FakeConsole console;
  screen::Screen screen{console};
  testing::FakePrinterPorts ports;
  testing::FakeClock clock;
  printing::OutputChannel channel{screen, ports, clock, {}};
  entry::AddressDraft draft;
};

struct Word {
  std::string text;
  double x_min, y_min, x_max, y_max;  // points from the top-left corner
};

// The words of each page of `pdf`, as pdftotext -bbox finds them.
std::vector<std::vector<Word>> PdfWords(const std::string& pdf) {
  TempDir dir;
  const std::string in = dir / "envelopes.pdf";
  const std::string out = dir / "words.html";
  {
    std::ofstream file(in, std::ios::binary);
    file << pdf;
  }
  const std::string command = "pdftotext -bbox '" + in + "' '" + out + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << "pdftotext (poppler-utils) is needed";
  const std::string html = FileBytes(out);
  // Each page, then its words: <word xMin="..." yMin="..." xMax="..."
  // yMax="...">text</word>.
  auto number = [&](size_t from, const std::string& name) {
    const size_t at = html.find(name + "=\"", from);
    return at == std::string::npos ? -1.0 : std::stod(html.substr(at + name.size() + 2));
  };
  std::vector<std::vector<Word>> pages;
  for (size_t at = 0; (at = html.find('<', at)) != std::string::npos; ++at) {
    if (html.compare(at, 6, "<page ") == 0) {
      pages.emplace_back();
    } else if (html.compare(at, 6, "<word ") == 0 && !pages.empty()) {
      const size_t text = html.find('>', at) + 1;
      const size_t end = html.find("</word>", text);
      pages.back().push_back({html.substr(text, end - text), number(at, "xMin"), number(at, "yMin"),
                              number(at, "xMax"), number(at, "yMax")});
    }
  }
  return pages;
}

struct SizeCase {
  int size;
  std::string paper;
  double width, height;                // inches
  double width_points, height_points;  // of the PDF's page
};
const SizeCase kSizes[] = {
    {1, "#6 envelope", 6.5, 3.625, 468, 261},
    {2, "#9 envelope", 8.875, 3.875, 639, 279},
    {3, "#10 envelope", 9.5, 4.125, 684, 297},
    {4, "#14 envelope", 11.5, 5, 828, 360},
};
constexpr int kCard = 70001;  // the first code of the command line's sizes
const SizeCase kCardSizes[] = {
    {kCard, "A2 envelope", 5.75, 4.375, 414, 315},
    {kCard + 1, "A6 envelope", 6.5, 4.75, 468, 342},
    {kCard + 2, "A7 envelope", 7.25, 5.25, 522, 378},
    {kCard + 3, "A9 envelope", 8.75, 5.75, 630, 414},
    {kCard + 4, "6x9 envelope", 9, 6, 648, 432},
    {kCard + 5, "Monarch envelope", 7.5, 3.875, 540, 279},
    {kCard + 6, "DL envelope", 220 / 25.4, 110 / 25.4, 623.6, 311.8},
    {kCard + 7, "C6 envelope", 162 / 25.4, 114 / 25.4, 459.2, 323.1},
    {kCard + 8, "C5 envelope", 229 / 25.4, 162 / 25.4, 649.1, 459.2},
};
// Sizes measured on the command line: the smallest and largest taken, and
// some between, on the Com-10 page and the Executive one.
const SizeCase kMeasuredSizes[] = {
    {models::CustomSizeCode(5, 3.5), "envelope", 5, 3.5, 360, 252},
    {models::CustomSizeCode(10.5, 7.25), "envelope", 10.5, 7.25, 756, 522},
    {models::CustomSizeCode(7, 5), "envelope", 7, 5, 504, 360},
    {models::CustomSizeCode(9.5, 4.125), "envelope", 9.5, 4.125, 684, 297},
    {models::CustomSizeCode(9.6, 3.6), "envelope", 9.6, 3.6, 691.2, 259.2},
    {models::CustomSizeCode(5.1, 7.2), "envelope", 7.2, 5.1, 518.4, 367.2},
};

// The size of each page of `pdf` in points, as pdfinfo gives it.
std::vector<std::pair<double, double>> PdfPageSizes(const std::string& pdf) {
  TempDir dir;
  const std::string in = dir / "envelopes.pdf";
  const std::string out = dir / "info.txt";
  {
    std::ofstream file(in, std::ios::binary);
    file << pdf;
  }
  const std::string command = "pdfinfo -f 1 -l 9999 '" + in + "' > '" + out + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << "pdfinfo (poppler-utils) is needed";
  std::istringstream lines(FileBytes(out));
  std::vector<std::pair<double, double>> sizes;
  // "Page    1 size: 414 x 315 pts"
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(" size: ");
    if (line.starts_with("Page ") && at != std::string::npos) {
      std::istringstream words(line.substr(at + 7));
      double width = 0;
      double height = 0;
      std::string x;
      words >> width >> x >> height;
      sizes.emplace_back(width, height);
    }
  }
  return sizes;
}

// The bar code: all 52 bars, 15 dots apart, inside the margins.
void ExpectWholeBarCodeInside(const Page& page, const SizeCase& s) {
  ASSERT_EQ(page.rects.size(), kBars.size());
  ExpectBars(page.rects, kBars, Dots(page.rects[0].x),
             Dots(page.rects[0].y + page.rects[0].height));
  for (const FilledRect& r : page.rects) {
    EXPECT_GE(r.x, kMargin);
    EXPECT_GE(r.y, kMargin);
    EXPECT_LE(r.x + r.width, s.width - kMargin);
    EXPECT_LE(r.y + r.height, s.height - kMargin);
  }
}

std::string Pair(int type, int size) {
  return "type " + std::to_string(type) + " size " + std::to_string(size);
}

// Every printer type on each of `sizes`: the page is the envelope, every
// word comes out whole and inside the margins, the bar code too; the PDF's
// pages are the envelopes' sizes in points.
void ExpectEveryTypeWholeAndInside(std::span<const SizeCase> sizes) {
  std::vector<Page> drawn;
  std::vector<std::pair<int, const SizeCase*>> pairs;
  for (const SizeCase& s : sizes) {
    for (int type = 1; type <= models::kPrinterTypeCount; ++type) {
      SCOPED_TRACE(Pair(type, s.size));
      Desk desk;
      const std::vector<Page> pages =
          Interpret(desk.Envelope(type, s.size), models::PrinterType{type}, s.size);
      EXPECT_EQ(pages.size(), 1u);
      const Page& page = pages.at(0);
      EXPECT_EQ(page.paper, s.paper);
      EXPECT_NEAR(page.width, s.width, kNear);
      EXPECT_NEAR(page.height, s.height, kNear);

      if (models::PrinterModelOf(models::PrinterType{type}).pcl()) {
        ExpectWholeBarCodeInside(page, s);
      } else {
        EXPECT_TRUE(page.rects.empty());
      }
      drawn.push_back(page);
      pairs.emplace_back(type, &s);
    }
  }

  const std::optional<std::string> pdf = DrawPdf(drawn);
  ASSERT_TRUE(pdf);
  const std::vector<std::pair<double, double>> points = PdfPageSizes(*pdf);
  ASSERT_EQ(points.size(), drawn.size());
  const std::vector<std::vector<Word>> words = PdfWords(*pdf);
  ASSERT_EQ(words.size(), drawn.size());
  const std::vector<std::string> expected = ExpectedWords();
  for (size_t i = 0; i < words.size(); ++i) {
    const auto& [type, s] = pairs[i];
    SCOPED_TRACE(Pair(type, s->size));
    EXPECT_NEAR(points[i].first, s->width_points, 0.5);
    EXPECT_NEAR(points[i].second, s->height_points, 0.5);
    std::vector<std::string> found;
    for (const Word& w : words[i]) {
      SCOPED_TRACE(w.text);
      found.push_back(w.text);
      EXPECT_GE(w.x_min, kMargin * kPoints);
      EXPECT_GE(w.y_min, kMargin * kPoints);
      EXPECT_LE(w.x_max, (s->width - kMargin) * kPoints);
      EXPECT_LE(w.y_max, (s->height - kMargin) * kPoints);
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
  }
}

TEST(EnvelopeEdges, EveryTypeAndSizeKeepsEveryWordWholeAndInside) {
  ExpectEveryTypeWholeAndInside(kSizes);
}

// The card and international sizes the command line chooses.
TEST(EnvelopeEdges, EveryTypeOnTheCommandLineSizesKeepsEveryWordWholeAndInside) {
  ExpectEveryTypeWholeAndInside(kCardSizes);
}

TEST(EnvelopeEdges, EveryTypeOnMeasuredSizesKeepsEveryWordWholeAndInside) {
  ExpectEveryTypeWholeAndInside(kMeasuredSizes);
}

}  // namespace
}  // namespace torb::preview::test
