/*
 * Turns addresses into printed label sheets. PlaceOf gives an address its rectangle, FitBlock
 * picks one font size for the lines from BlockLines and sets their baselines in that rectangle,
 * and PclSheet writes the fitted blocks of one sheet as a PCL page. Positions stay in points from
 * the sheet's top left corner until PclSheet converts them to decipoints. Nothing is kept between
 * calls, so the caller gathers the blocks that share a LabelPlace::sheet.
 */
#include "labels/label_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "address/checks.h"
#include "models/pcl_page_sizes.h"

namespace torb::labels {
namespace {

std::string Trimmed(std::string text) {
  const size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// Points as PCL decipoints, to a tenth ("1234.5").
std::string Decipoints(double points) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", points * 10);
  return text;
}

}  // namespace

LabelPlace PlaceOf(const LabelTemplate& sheet, int start, int index) {
  // With a single 3 by 10 layout, start 29 and index 3 give n = 31: sheet 1, within = 1, hence
  // column 1 of row 0.
  const int per_sheet = sheet.LabelCount();
  const int n = start - 1 + index;
  LabelPlace place;
  place.sheet = n / per_sheet;
  int within = n % per_sheet;
  for (size_t i = 0; i < sheet.layouts.size(); ++i) {
    const LabelLayout& layout = sheet.layouts[i];
    const int count = layout.nx * layout.ny;
    // A layout without labels has count 0 and is passed over, so the divisions by nx below never
    // meet a zero.
    if (within < count) {
      place.layout = static_cast<int>(i);
      place.column = within % layout.nx;
      place.row = within / layout.nx;
      place.x = layout.x0 + place.column * layout.dx;
      place.y = layout.y0 + place.row * layout.dy;
      break;
    }
    within -= count;
  }
  place.width = sheet.label_width;
  place.height = sheet.label_height;
  return place;
}

std::vector<std::string> BlockLines(const entry::ReturnFields& fields, bool format_zip) {
  std::vector<std::string> lines;
  const auto add = [&lines](std::string text) {
    text = Trimmed(std::move(text));
    if (!text.empty()) {
      lines.push_back(std::move(text));
    }
  };
  add(fields[entry::kName]);
  add(fields[entry::kStreet1]);
  add(fields[entry::kStreet2]);
  const std::string city = Trimmed(fields[entry::kCity]);
  const std::string state = Trimmed(fields[entry::kState]);
  const std::string zip =
      format_zip ? entry::FormatZip(fields[entry::kZip]) : Trimmed(fields[entry::kZip]);
  // The separators are added only when one of the three has text; otherwise a lone comma would
  // survive as a line.
  if (!city.empty() || !state.empty() || !zip.empty()) {
    add(city + ", " + state + "  " + zip);
  }
  add(fields[entry::kAttention]);
  return lines;
}

FittedBlock FitBlock(const LabelTemplate& sheet, const LabelPlace& place,
                     const std::vector<std::string>& lines) {
  const double margin = sheet.markup_margin;
  const double across = std::max(0.0, place.width - 2 * margin);
  const double down = std::max(0.0, place.height - 2 * margin);
  size_t longest = 0;
  for (const std::string& line : lines) {
    longest = std::max(longest, line.size());
  }
  double size = kLargestFont;
  if (!lines.empty()) {
    size = std::min(size, down / (kLineHeight * static_cast<double>(lines.size())));
  }
  if (longest > 0) {
    // For 180 points across and 40 characters this is 180 / (0.6 * 39 + 0.61) = 7.496, floored
    // below to 7.49.
    size = std::min(size, across / (kAdvance * static_cast<double>(longest - 1) + kGlyphWidth));
  }
  // Rounding down keeps the longest line inside the margin. The smallest size holds even where the
  // text does not fit at it; the cut and the break below deal with that.
  size = std::max(kSmallestFont, std::floor(size * 100) / 100);
  // The characters a line keeps at this size.
  const double room = (across - kGlyphWidth * size) / (kAdvance * size) + 1;
  const size_t fits = room < 1 ? 0 : static_cast<size_t>(room + 1e-9);

  FittedBlock block;
  block.font_size = size;
  const double height = kLineHeight * size * static_cast<double>(lines.size());
  // A block taller than the space starts at the top margin, not above it.
  const double top = place.y + margin + std::max(0.0, (down - height) / 2);
  for (size_t i = 0; i < lines.size(); ++i) {
    const double y = top + kAscent * size + kLineHeight * size * static_cast<double>(i);
    if (y + (kLineHeight - kAscent) * size > place.y + place.height - margin + 1e-9) {
      break;  // no room for another line even at the smallest size
    }
    FittedLine line{place.x + margin, y, lines[i], lines[i].size() > fits};
    if (line.cut) {
      line.text.resize(fits);
    }
    block.lines.push_back(std::move(line));
  }
  return block;
}

std::optional<int> PclPaperCode(const LabelTemplate& sheet) {
  for (const models::PclPageSize& size : models::kPclPageSizes) {
    if (!size.envelope && std::abs(size.width * 72 - sheet.paper_width) < 1 &&
        std::abs(size.height * 72 - sheet.paper_height) < 1) {
      return size.code;
    }
  }
  return std::nullopt;
}

std::string PclSheet(int paper_code, const std::vector<FittedBlock>& blocks) {
  // The cursor's across position counts from the logical page's left
  // edge, a quarter inch in: a line left of it is placed from there back.
  constexpr double kPageLeft = 18;
  // No reset: it would undo the offset registration of the port's
  // calibration, sent before the job's first text.
  std::string pcl = "\x1b&l" + std::to_string(paper_code) + "A\x1b&l0O\x1b&l0E";
  for (const FittedBlock& block : blocks) {
    char pitch[32];
    // An advance of 0.6 * size points is 0.6 * size / 72 = size / 120 inch, so the size itself is
    // the pitch value.
    std::snprintf(pitch, sizeof pitch, "%.2f", block.font_size);  // 1/120 inch = the size
    pcl += "\x1b&k" + std::string(pitch) + "H";
    for (const FittedLine& line : block.lines) {
      const double x = line.x - kPageLeft;
      // A signed value moves relative to the cursor, hence the step to 0 first: a line at 10
      // points gives x = -8, sent as -80.0.
      pcl += x >= 0 ? "\x1b&a" + Decipoints(x) + "H" : "\x1b&a0H\x1b&a-" + Decipoints(-x) + "H";
      pcl += "\x1b&a" + Decipoints(line.y) + "V" + line.text;
    }
  }
  pcl += "\f";
  return pcl;
}

}  // namespace torb::labels
