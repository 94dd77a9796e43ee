// Addresses laid out on a sheet of labels: which label the i-th address
// goes on (across a row, then down, sheet after sheet), its block of lines
// fitted to the label inside its margin, and the sheets as PCL pages with
// every line placed in decipoints.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "entry/address_draft.h"
#include "labels/label_template.h"

namespace torb::labels {

// One label of a run: its sheet (0 for the first), layout, column and row
// on it (from 0), and its rectangle on the sheet in points.
struct LabelPlace {
  int sheet = 0;
  int layout = 0;
  int column = 0;
  int row = 0;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// The label of the `index`-th address (from 0) of a run that begins at
// label `start` (from 1) of the first sheet. The template has labels and
// `start` is within LabelCount().
LabelPlace PlaceOf(const LabelTemplate& sheet, int start, int index);

// The font is monospaced, as the drawn ports draw it: a character advances
// 0.6 of the size, the last one inks 0.61, lines are 1.2 sizes apart.
inline constexpr double kLargestFont = 12;  // the envelope's 10 pitch
inline constexpr double kSmallestFont = 6;
inline constexpr double kAdvance = 0.6;
inline constexpr double kGlyphWidth = 0.61;
inline constexpr double kLineHeight = 1.2;
inline constexpr double kAscent = 0.93;

// The block of an address or return address: name, the streets, city,
// state and ZIP (the ZIP formatted as on the envelope, a return ZIP as
// stored), attention; empty lines left out, trailing blanks dropped.
std::vector<std::string> BlockLines(const entry::ReturnFields& fields, bool format_zip);

// A block fitted to a label: the font size and each line's baseline start.
struct FittedLine {
  double x = 0;  // points from the sheet's left edge
  double y = 0;  // the baseline, points from the sheet's top edge
  std::string text;
  bool cut = false;  // too wide even at the smallest size: cut at the label's width
};
struct FittedBlock {
  double font_size = kLargestFont;  // points
  std::vector<FittedLine> lines;
};

// The largest size, to a hundredth of a point, at which every line fits the
// label inside its margin across and down, within kSmallestFont to
// kLargestFont; the block is centred down the label.
FittedBlock FitBlock(const LabelTemplate& sheet, const LabelPlace& place,
                     const std::vector<std::string>& lines);

// The PCL page-size code of the template's paper; nullopt for a paper no
// PCL printer here selects.
std::optional<int> PclPaperCode(const LabelTemplate& sheet);

// The PCL of one sheet: the page size, portrait, no top margin,
// then each line at its place with the pitch of its size, and a form feed.
std::string PclSheet(int paper_code, const std::vector<FittedBlock>& blocks);

}  // namespace torb::labels
