// The envelope sizes: what the size list shows, the paper each one is, and
// where the envelope layout puts the return address, the addressee block
// and the bar code on it for each layout of printer (printer_models.h).
// Rows, columns and places are in the units the layout sends: columns of
// the printer's pitch, rows of 1/12 inch (halved on the printers that
// halve rows), bar code places in PCL columns and absolute rows.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "models/printer_type.h"

namespace torb::models {

// Where the layout puts the blocks on one size for one layout of printer.
struct BlockPlaces {
  int return_column;   // the return address's column
  int return_row;      // the rows down to the return address
  int rows;            // the rows from there down to the addressee's name
  int address_centre;  // the column the addressee block is centred on
};

struct EnvelopeSize {
  int code;                      // as stored in TORB.CFG; from kCommandLineSizeCodes for the others
  std::string_view list_text;    // in the size list
  std::string_view insert_text;  // in the window asking for the envelope
  double width;                  // inches, long side across
  double height;                 // inches
  std::string_view paper_name;   // the preview's name for the paper
  std::string_view pwg_media;    // the print system's name for it (IPP media)
  int pcl_page_code;             // the PCL page size sent for it (ESC &l#A)
  std::array<BlockPlaces, kEnvelopeLayoutCount> places;  // by EnvelopeLayout
  float bar_column;
  float bar_row;
  float raised_bar_row;    // on the printers with raised_bar_code
  std::string_view names;  // what `torb envelopes --size` takes for it, blank between

  constexpr const BlockPlaces& PlacesFor(EnvelopeLayout layout) const {
    return places[static_cast<size_t>(layout)];
  }
};

// The codes of the sizes that TORB.CFG cannot name: above every number it
// can hold (a 16-bit one), so that a file's number keeps its meaning.
inline constexpr int kCommandLineSizeCodes = 70001;

// The PCL pages the sizes without their own PCL envelope code are laid out
// on: the Com-10 envelope (the #10's) for those up to 4.5 inches high, the
// Executive sheet, as for the #14, for the higher ones.
inline constexpr int kCom10 = 81;
inline constexpr int kExecutive = 1;

// The length and width of the page of a PCL page code used for an
// envelope (kCom10, kExecutive, 80 Monarch, 90 DL, 91 C5), for CardPlaces;
// pcl_page_sizes.h holds them.
constexpr double PclEnvelopeLength(int pcl_code, double width) {
  switch (pcl_code) {
    case kCom10:
      return 9.5;
    case kExecutive:
      return 10.5;
    case 80:
      return 7.5;
    case 90:
      return 220 / 25.4;
    case 91:
      return 229 / 25.4;
    default:
      return width;
  }
}
constexpr double PclEnvelopeWidth(int pcl_code, double height) {
  return pcl_code == kCom10 ? 4.125 : pcl_code == kExecutive ? 7.25 : height;
}

constexpr int Round(double x) { return static_cast<int>(x < 0 ? x - 0.5 : x + 0.5); }

// The places of an envelope of `width` x `height` inches on every layout,
// for the sizes the four's own places were not made for. The line
// printers' head starts a quarter inch in, at 10 characters an inch, the
// first baseline 5/8 inch down. The addressee block is centred 55/100 of
// the way across, but never so far right that its widest line passes 1/8
// inch from the right edge: the block is centred on its widest field (31
// characters), and its city line, with State and ZIP+4, is 47 characters
// from the same left edge. Its first line is a fifth of an inch below the
// middle; the return
// address is at the head's first column and line, as on the four. The
// PCL places are the same, counted from the page the envelope lies on:
// for kHp the envelope lies against the page's right end, so its columns
// move right by the page's extra length; kLaserPro's return address is at
// column 15, as on the four.
constexpr std::array<BlockPlaces, kEnvelopeLayoutCount> CardPlaces(double width, double height,
                                                                   int pcl_code) {
  const double centre_x = std::min(0.55 * width, width - 0.125 - (47 - 15.5) / 10);
  const int centre = Round((centre_x - 0.25) * 10);
  const int rows = Round((height / 2 + 0.2 - 0.625) * 12);
  const int hp_shift = Round((PclEnvelopeLength(pcl_code, width) - width) * 10);
  return {
      {{1, 0, rows, centre}, {1 + hp_shift, 0, rows, centre + hp_shift}, {15, 0, rows, centre}}};
}

// A size of the command line's, its n-th (or, for n = 0, one measured in
// its code): placed by CardPlaces, its bar code (PCL columns and rows of
// 1/6 inch counted from the page's top, the envelope centred on the page
// across) centred under the addressee block, its bottom a quarter inch
// under the baseline of the block's lowest line (the attention line), or
// 1/5 inch above the envelope's bottom edge when that is higher.
constexpr EnvelopeSize CardSize(int n, std::string_view insert_text, double width, double height,
                                std::string_view paper_name, std::string_view pwg_media,
                                int pcl_code, std::string_view names) {
  const std::array<BlockPlaces, kEnvelopeLayoutCount> places = CardPlaces(width, height, pcl_code);
  const double page_height = PclEnvelopeWidth(pcl_code, height);
  const double page_top = (height - page_height) / 2;  // on the envelope
  const double lowest_line = 0.625 + (places[0].rows + 6) / 12.0;
  const double bar_bottom = std::min(lowest_line + 0.25, height - 0.2);
  const auto bar_row = static_cast<float>((bar_bottom - page_top) * 6);
  const auto bar_column = static_cast<float>(places[1].address_centre - 13);
  return {kCommandLineSizeCodes + n - 1,
          "",
          insert_text,
          width,
          height,
          paper_name,
          pwg_media,
          pcl_code,
          places,
          bar_column,
          bar_row,
          bar_row,
          names};
}

// clang-format off
inline constexpr std::array kEnvelopeSizes{
    //          code  list text              insert text            width  height  paper name
    //          print-system media, PCL page code
    //          places: line printer, HP, LaserPro (return column, return row, rows, centre)
    //          bar code: column, row, raised row; command-line names
    EnvelopeSize{1, " #6 (3-5/8 X 6-1/2)", "Insert #6 Envelope", 6.5, 3.625, "#6 envelope",
                 "na_personal_3.625x6.5in", 81,
                 {{{1, 0, 20, 40}, {35, 0, 20, 75}, {15, 0, 20, 40}}}, 75, 17, 16.75f, "6 #6"},
    EnvelopeSize{2, " #9 (3-7/8 X 8-7/8)", "Insert #9 Envelope", 8.875, 3.875, "#9 envelope",
                 "na_number-9_3.875x8.875in", 81,
                 {{{1, 0, 20, 50}, {10, 0, 20, 70}, {15, 0, 20, 50}}}, 67, 18, 17.75f, "9 #9"},
    EnvelopeSize{3, "#10 (4-1/8 X 9-1/2)", "Insert #10 Envelope", 9.5, 4.125, "#10 envelope",
                 "na_number-10_4.125x9.5in", 81,
                 {{{1, 0, 20, 60}, {1, 0, 20, 60}, {15, 0, 20, 60}}}, 67, 18, 18, "10 #10"},
    EnvelopeSize{4, "#14 (5 X 11-1/2)", "Insert #14 Envelope", 11.5, 5, "#14 envelope",
                 "na_number-14_5x11.5in", 1,
                 {{{1, 4, 28, 80}, {0, 12, 24, 60}, {15, 4, 28, 80}}}, 70, 29, 29, "14 #14"},
    // The sizes only the command line chooses (TORB.CFG and the size
    // setup keep the four above): placed by CardPlaces.
    CardSize(1, "Insert A2 Envelope", 5.75, 4.375, "A2 envelope", "na_a2_4.375x5.75in", kCom10, "A2"),
    CardSize(2, "Insert A6 Envelope", 6.5, 4.75, "A6 envelope", "na_a6_4.75x6.5in", kExecutive, "A6"),
    CardSize(3, "Insert A7 Envelope", 7.25, 5.25, "A7 envelope", "na_a7_5.25x7.25in", kExecutive, "A7"),
    CardSize(4, "Insert A9 Envelope", 8.75, 5.75, "A9 envelope", "na_a9_5.75x8.75in", kExecutive, "A9"),
    CardSize(5, "Insert 6x9 Envelope", 9, 6, "6x9 envelope", "na_6x9_6x9in", kExecutive, "6x9"),
    CardSize(6, "Insert Monarch Envelope", 7.5, 3.875, "Monarch envelope", "na_monarch_3.875x7.5in", 80,
             "Monarch"),
    CardSize(7, "Insert DL Envelope", 220 / 25.4, 110 / 25.4, "DL envelope", "iso_dl_110x220mm", 90, "DL"),
    CardSize(8, "Insert C6 Envelope", 162 / 25.4, 114 / 25.4, "C6 envelope", "iso_c6_114x162mm", kCom10, "C6"),
    CardSize(9, "Insert C5 Envelope", 229 / 25.4, 162 / 25.4, "C5 envelope", "iso_c5_162x229mm", 91, "C5"),
};
// clang-format on

// Where an envelope lies on the page a PCL printer lays out for it (the
// page of its pcl_page_code, long side across, pcl_page_sizes.h: Com-10
// for #6, #9 and #10, Executive for #14): against one end of
// the page's length, and centred across it, where the paper guides of
// these printers hold it.
//   kHp: against the right end, the end the printer takes in first (it is
//     fed stamp end first). Only there do the HP places fit the smaller
//     envelopes: the #6's return address at column 35 comes 1/6 inch in
//     from its left edge, the #9's at column 10 a little under half an
//     inch in. The #14, an inch longer than Executive paper, reaches an
//     inch past the page's left end. Centred across is what keeps the
//     #14's bar code (row 29) and its return address (row 12) on the
//     5-inch envelope, and the #6's bar code (row 17) off its bottom edge.
//   kLaserPro: against the left end: its places are the line printers',
//     made for an envelope whose left edge is where the page begins.
// The line printers lay out no page: the envelope is their form, fed so
// that the print head starts a quarter inch in from its left edge and the
// first line's baseline is 5/8 inch below its top edge.
enum class PageEnd { kLeft, kRight };

constexpr PageEnd EnvelopeEndOf(EnvelopeLayout layout) {
  return layout == EnvelopeLayout::kLaserPro ? PageEnd::kLeft : PageEnd::kRight;
}

// The sizes TORB.CFG and the size setup know: the table's first rows,
// codes 1 to 4.
inline constexpr int kEnvelopeSizeCount = 4;
inline constexpr int kEnvelope10 = 3;
inline constexpr int kDefaultEnvelopeSize = kEnvelope10;

static_assert(
    [] {
      for (size_t i = 0; i < kEnvelopeSizes.size(); ++i) {
        const int first = i < kEnvelopeSizeCount ? 1 : kCommandLineSizeCodes - kEnvelopeSizeCount;
        if (kEnvelopeSizes[i].code != first + static_cast<int>(i)) {
          return false;
        }
      }
      return true;
    }(),
    "an envelope size's row is its code's place in the table");

constexpr bool IsEnvelopeSize(int code) { return code >= 1 && code <= kEnvelopeSizeCount; }

// A code outside the table (TORB.CFG keeps whatever number it holds) is
// laid out and drawn as the #10, and the window asks for "Envelope".
inline constexpr EnvelopeSize kOtherEnvelopeSize = [] {
  EnvelopeSize size = kEnvelopeSizes[kEnvelope10 - 1];
  size.code = 0;
  size.list_text = "";
  size.insert_text = "Insert Envelope";
  return size;
}();

// The sizes measured on the command line (torb envelopes --size 5x7in)
// have a code of their own: kCustomSizeCodes, plus the width in
// thousandths of an inch times kCustomSizeStep, plus the height in
// thousandths. Their width is 5 to 10.5 inches, their height 3.5 to 7.25:
// from the smallest envelope the post takes to the Executive page the PCL
// printers lay the larger ones out on.
inline constexpr int kCustomSizeCodes = 1 << 28;
inline constexpr int kCustomSizeStep = 1 << 14;
inline constexpr int kSmallestWidth = 5000;  // thousandths of an inch
inline constexpr int kLargestWidth = 10500;
inline constexpr int kSmallestHeight = 3500;
inline constexpr int kLargestHeight = 7250;

constexpr bool IsCustomSize(int code) {
  if (code < kCustomSizeCodes) {
    return false;
  }
  const int width = (code - kCustomSizeCodes) / kCustomSizeStep;
  const int height = (code - kCustomSizeCodes) % kCustomSizeStep;
  return width >= kSmallestWidth && width <= kLargestWidth && height >= kSmallestHeight &&
         height <= kLargestHeight;
}

// The code of the size `width` x `height` inches, long side across
// whichever is given first, to the thousandth; 0 when it is outside the
// sizes measured sizes may be.
constexpr int CustomSizeCode(double width, double height) {
  const int a = Round(width * 1000);
  const int b = Round(height * 1000);
  const int across = std::max(a, b);
  const int down = std::min(a, b);
  if (width > 100 || height > 100 || across < kSmallestWidth || across > kLargestWidth ||
      down < kSmallestHeight || down > kLargestHeight) {
    return 0;
  }
  return kCustomSizeCodes + across * kCustomSizeStep + down;
}

// The size of a measured size's code: on the Com-10 page up to its size,
// else on the Executive page; PWG's custom media names are made by the
// preview from its width and height (its pwg_media is empty).
constexpr EnvelopeSize CustomSize(int code) {
  const double width = (code - kCustomSizeCodes) / kCustomSizeStep / 1000.0;
  const double height = (code - kCustomSizeCodes) % kCustomSizeStep / 1000.0;
  const int pcl_code = width <= 9.5 && height <= 4.125 ? kCom10 : kExecutive;
  EnvelopeSize size = CardSize(0, "Insert Envelope", width, height, "envelope", "", pcl_code, "");
  size.code = code;
  return size;
}

// True for the codes of the sizes only the command line chooses.
constexpr bool IsCommandLineSize(int code) {
  return code >= kCommandLineSizeCodes && code < kCommandLineSizeCodes +
                                                     static_cast<int>(kEnvelopeSizes.size()) -
                                                     kEnvelopeSizeCount;
}

constexpr EnvelopeSize EnvelopeSizeOf(int code) {
  if (IsCustomSize(code)) {
    return CustomSize(code);
  }
  if (IsEnvelopeSize(code)) {
    return kEnvelopeSizes[static_cast<size_t>(code) - 1];
  }
  if (IsCommandLineSize(code)) {
    return kEnvelopeSizes[static_cast<size_t>(code - kCommandLineSizeCodes + kEnvelopeSizeCount)];
  }
  return kOtherEnvelopeSize;
}

// The words of a size's names, one at a time: the first is the name a
// chosen size is kept under.
constexpr std::string_view FirstName(const EnvelopeSize& size) {
  return size.names.substr(0, size.names.find(' '));
}

constexpr bool SameName(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

// The size one of whose names is `name`, in any case ("a7", "#10",
// "monarch"); nullptr for none.
constexpr const EnvelopeSize* FindEnvelopeSize(std::string_view name) {
  for (const EnvelopeSize& size : kEnvelopeSizes) {
    std::string_view rest = size.names;
    while (!rest.empty()) {
      const size_t blank = rest.find(' ');
      if (SameName(rest.substr(0, blank), name)) {
        return &size;
      }
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    }
  }
  return nullptr;
}

// A number as a size is measured: digits, with a point and digits after
// it or not; nullopt for anything else.
constexpr std::optional<double> SizeNumber(std::string_view text) {
  double value = 0;
  double scale = 0;  // 0 before the point
  int digits = 0;
  for (const char c : text) {
    if (c == '.' && scale == 0) {
      scale = 1;
    } else if (c >= '0' && c <= '9' && digits < 9) {
      ++digits;
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        scale /= 10;
        value += (c - '0') * scale;
      }
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || text.back() == '.') {
    return std::nullopt;
  }
  return value;
}

// The code of the size `name` gives: one of the table's names, in any
// case, or WIDTHxHEIGHT followed by "in" or "mm" ("5x7in", "162x114MM",
// "5.75x4.375in"). nullopt when it is neither; the code 0 for a measured
// size outside the sizes measured sizes may be (CustomSizeCode).
constexpr std::optional<int> EnvelopeSizeCode(std::string_view name) {
  if (const EnvelopeSize* size = FindEnvelopeSize(name)) {
    return size->code;
  }
  if (name.size() < 3) {
    return std::nullopt;
  }
  const std::string_view unit = name.substr(name.size() - 2);
  const bool inches = SameName(unit, "in");
  if (!inches && !SameName(unit, "mm")) {
    return std::nullopt;
  }
  const std::string_view numbers = name.substr(0, name.size() - 2);
  const size_t x = numbers.find_first_of("xX");
  if (x == std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<double> width = SizeNumber(numbers.substr(0, x));
  const std::optional<double> height = SizeNumber(numbers.substr(x + 1));
  if (!width || !height) {
    return std::nullopt;
  }
  const double per_inch = inches ? 1 : 25.4;
  return CustomSizeCode(*width / per_inch, *height / per_inch);
}

}  // namespace torb::models
