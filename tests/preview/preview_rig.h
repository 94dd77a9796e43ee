// The preview tests' helpers: printer bytes written out by hand, the
// expected place of every text run, and the bars of a POSTNET code.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "preview/page_model.h"

namespace torb::preview::test {

inline const std::string ESC = "\x1b";

// Bytes by value: B({27, 30, 5}).
inline std::string B(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) {
    s.push_back(static_cast<char>(v));
  }
  return s;
}

inline std::string LF(int n) { return std::string(static_cast<size_t>(n), '\n'); }

// Inches as PCL dots (1/300 inch).
inline double Dots(double inches) { return inches * kDotsPerInch; }

inline constexpr double kNear = 1e-6;

// Where a text run is expected: its text, left edge and baseline.
struct Spot {
  std::string text;
  double x;
  double y;
};

// The page holds exactly these runs, in this order, at these places, all
// at `pitch`.
inline void ExpectRuns(const Page& page, const std::vector<Spot>& expected, double pitch) {
  ASSERT_EQ(page.texts.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i) + " \"" + expected[i].text + "\"");
    EXPECT_EQ(page.texts[i].text, expected[i].text);
    EXPECT_NEAR(page.texts[i].x, expected[i].x, kNear);
    EXPECT_NEAR(page.texts[i].y, expected[i].y, kNear);
    EXPECT_NEAR(page.texts[i].pitch, pitch, kNear);
  }
}

// The POSTNET bars of the PCL printers, as the program sends them: a full
// bar 38 dots high, a half bar 17 dots high hung 21 dots lower, every bar
// 6 dots wide, the pen then 15 dots to the right.
inline std::string FullBar() {
  return ESC + "*c6A" + ESC + "*c38B" + ESC + "*c0P" + ESC + "*p+15X";
}
inline std::string HalfBar() {
  return ESC + "*p+21Y" + ESC + "*c6A" + ESC + "*c17B" + ESC + "*c0P" + ESC + "*p+15X" + ESC +
         "*p-21Y";
}
// "1" full bar, "0" half bar.
inline std::string Bars(std::string_view pattern) {
  std::string out;
  for (char c : pattern) {
    out += c == '1' ? FullBar() : HalfBar();
  }
  return out;
}

// Each bar of `pattern` drawn with its left edge at left_dots + 15 k, its
// bottom at bottom_dots, 6 dots wide, 38 or 17 dots high.
inline void ExpectBars(const std::vector<FilledRect>& rects, std::string_view pattern,
                       double left_dots, double bottom_dots) {
  ASSERT_EQ(rects.size(), pattern.size());
  for (size_t k = 0; k < rects.size(); ++k) {
    SCOPED_TRACE("bar " + std::to_string(k + 1));
    const FilledRect& r = rects[k];
    EXPECT_EQ(r.fill, Fill::kBlack);
    EXPECT_NEAR(Dots(r.x), left_dots + 15.0 * static_cast<double>(k), kNear);
    EXPECT_NEAR(Dots(r.width), 6, kNear);
    EXPECT_NEAR(Dots(r.height), pattern[k] == '1' ? 38 : 17, kNear);
    EXPECT_NEAR(Dots(r.y + r.height), bottom_dots, kNear);
  }
}

}  // namespace torb::preview::test
