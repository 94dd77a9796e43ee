// A sheet of labels: its paper, the size and corners of each label, and
// where the labels stand on the sheet. Every length is in points (1/72 in),
// measured from the sheet's top left corner.
#pragma once

#include <string>
#include <vector>

namespace torb::labels {

// One grid of labels on the sheet: nx across, ny down, the first label's
// top left corner at (x0, y0), each next one dx to the right or dy lower.
struct LabelLayout {
  int nx = 0;
  int ny = 0;
  double x0 = 0;
  double y0 = 0;
  double dx = 0;
  double dy = 0;
};

struct LabelTemplate {
  std::string brand;        // "Avery"
  std::string part;         // "5160"
  std::string description;  // "Address Labels"
  std::string paper_name;   // as the database names it: "US-Letter", "A4"
  std::string pwg_media;    // "na_letter_8.5x11in", "iso_a4_210x297mm"
  double paper_width = 0;
  double paper_height = 0;
  double label_width = 0;
  double label_height = 0;
  double corner_radius = 0;  // 0 for square corners
  double markup_margin = 0;  // the margin inside a label that text keeps
  std::vector<LabelLayout> layouts;
  std::vector<std::string> equivalents;  // other parts of the same sheet: "5260", ...

  // The labels of one sheet, layout after layout.
  int LabelCount() const {
    int count = 0;
    for (const LabelLayout& layout : layouts) {
      count += layout.nx * layout.ny;
    }
    return count;
  }
};

}  // namespace torb::labels
