// The envelope sizes: what the size list shows, the paper each one is, and
// where the envelope layout puts the return address, the addressee block
// and the bar code on it for each layout of printer (printer_models.h).
// Rows, columns and places are in the units the layout sends: columns of
// the printer's pitch, rows of 1/12 inch (halved on the printers that
// halve rows), bar code places in PCL columns and absolute rows.
#pragma once

#include <array>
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
  int code;                      // as stored in TORB.CFG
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
  float raised_bar_row;  // on the printers with raised_bar_code

  constexpr const BlockPlaces& PlacesFor(EnvelopeLayout layout) const {
    return places[static_cast<size_t>(layout)];
  }
};

// clang-format off
inline constexpr std::array kEnvelopeSizes{
    //          code  list text              insert text            width  height  paper name
    //          print-system media, PCL page code
    //          places: line printer, HP, LaserPro (return column, return row, rows, centre)
    //          bar code: column, row, raised row
    EnvelopeSize{1, " #6 (3-5/8 X 6-1/2)", "Insert #6 Envelope", 6.5, 3.625, "#6 envelope",
                 "na_personal_3.625x6.5in", 81,
                 {{{1, 0, 20, 40}, {35, 0, 20, 75}, {15, 0, 20, 40}}}, 75, 17, 16.75f},
    EnvelopeSize{2, " #9 (3-7/8 X 8-7/8)", "Insert #9 Envelope", 8.875, 3.875, "#9 envelope",
                 "na_number-9_3.875x8.875in", 81,
                 {{{1, 0, 20, 50}, {10, 0, 20, 70}, {15, 0, 20, 50}}}, 67, 18, 17.75f},
    EnvelopeSize{3, "#10 (4-1/8 X 9-1/2)", "Insert #10 Envelope", 9.5, 4.125, "#10 envelope",
                 "na_number-10_4.125x9.5in", 81,
                 {{{1, 0, 20, 60}, {1, 0, 20, 60}, {15, 0, 20, 60}}}, 67, 18, 18},
    EnvelopeSize{4, "#14 (5 X 11-1/2)", "Insert #14 Envelope", 11.5, 5, "#14 envelope",
                 "na_number-14_5x11.5in", 1,
                 {{{1, 4, 28, 80}, {0, 12, 24, 60}, {15, 4, 28, 80}}}, 70, 29, 29},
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

inline constexpr int kEnvelopeSizeCount = static_cast<int>(kEnvelopeSizes.size());
inline constexpr int kEnvelope10 = 3;
inline constexpr int kDefaultEnvelopeSize = kEnvelope10;

static_assert(NumberedFromOne(kEnvelopeSizes, &EnvelopeSize::code),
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

constexpr const EnvelopeSize& EnvelopeSizeOf(int code) {
  return IsEnvelopeSize(code) ? kEnvelopeSizes[static_cast<size_t>(code) - 1] : kOtherEnvelopeSize;
}

}  // namespace torb::models
