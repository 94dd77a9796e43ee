// What a printer would put on paper for a byte stream: sheets with runs of
// monospaced text and filled rectangles, every position in inches from the
// sheet's top-left corner as it is drawn (an envelope long side across).
// The interpreter builds it from printer bytes; the drawer paints it.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace torb::preview {

// PCL dots: 300 to the inch.
inline constexpr double kDotsPerInch = 300.0;

// Characters printed side by side on one baseline at one pitch.
struct TextRun {
  double x = 0;             // left edge of the first character cell
  double y = 0;             // baseline
  double pitch = 0.1;       // inches from one character to the next
  double line_spacing = 0;  // the line spacing in effect when it was printed
  std::string text;         // CP437 bytes, no leading or trailing blanks
};

enum class Fill {
  kBlack,   // solid black
  kShaded,  // grey: `shade` percent of black
  kWhite,   // erases what is under it
};

// A rectangle the printer filled: top-left corner, width and height.
struct FilledRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  Fill fill = Fill::kBlack;
  double shade = 100;  // percent of black, for kShaded
};

// One sheet of paper.
struct Page {
  double width = 8.5;  // as drawn
  double height = 11;
  std::string paper;  // "#10 envelope", "Letter", ...
  std::string media;  // the paper's PWG media name: "na_number-10_4.125x9.5in"
  std::vector<TextRun> texts;
  std::vector<FilledRect> rects;
};

// The drawing's font: a monospaced face whose advance is 0.6 of its size,
// sized so that a character fills its cell, within sane limits (inches).
inline constexpr double kFontAdvance = 0.6;
inline double FontSize(double pitch) {
  return std::clamp((pitch > 0 ? pitch : 0.1) / kFontAdvance, 0.03, 0.5);
}
// How far its glyphs can reach, in sizes of the font: above the baseline,
// below it, and across from a character's left edge (its advance, 0.602,
// with a little to spare).
inline constexpr double kFontAscent = 0.93;
inline constexpr double kFontDescent = 0.24;
inline constexpr double kGlyphWidth = 0.61;

// A rectangle by its edges, in inches.
struct Box {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// Where a run's characters can put ink.
inline Box InkBox(const TextRun& run) {
  const double size = FontSize(run.pitch);
  const double last = static_cast<double>(run.text.empty() ? 0 : run.text.size() - 1);
  return {run.x, run.y - kFontAscent * size, run.x + last * run.pitch + kGlyphWidth * size,
          run.y + kFontDescent * size};
}
inline Box InkBox(const FilledRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

// Moves everything on the page by (right, down) inches; the paper stays.
inline void MovePrint(Page& page, double right, double down) {
  for (TextRun& t : page.texts) {
    t.x += right;
    t.y += down;
  }
  for (FilledRect& r : page.rects) {
    r.x += right;
    r.y += down;
  }
}

}  // namespace torb::preview
