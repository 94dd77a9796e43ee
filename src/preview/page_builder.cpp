/*
 * Gathers characters and rectangles on the current page, page_, and on Eject fits them to a paper
 * and moves the page to pages_, which Finish hands over. While run_open_ is set, the last entry of
 * page_.texts is still growing, so CloseRun comes before a page is ejected. The measuring methods
 * read the page not yet ejected, so that a caller can choose its paper from them first.
 */
#include "preview/page_builder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "preview/page_fit.h"

namespace torb::preview {
namespace {

// Repeated sums of a pitch such as 0.1 are not exact in binary, so positions are compared within
// this tolerance.
constexpr double kSame = 1e-9;
// Positions beyond this are nowhere on any paper: nothing is kept there.
constexpr double kFarAway = 1000;

bool Usable(double v) { return std::isfinite(v) && std::fabs(v) < kFarAway; }

void SetPaper(Page& page, const Paper& paper) {
  page.width = paper.width;
  page.height = paper.height;
  page.paper = std::string(paper.name);
  page.media = std::string(paper.media);
}

}  // namespace

void PageBuilder::Char(uint8_t ch, double x, double y, double pitch, double line_spacing) {
  if (!Usable(x) || !Usable(y) || !Usable(pitch) || !Usable(line_spacing)) {
    return;
  }
  // A character joins the open run only where that run ends: three characters from x 1 at pitch
  // 0.1 end at 1.3, so one at 1.3 joins and one at 1.5 starts a new run. Blanks join too, but
  // never start a run.
  if (run_open_) {
    TextRun& run = page_.texts.back();
    const double end = run.x + static_cast<double>(run.text.size()) * run.pitch;
    if (std::fabs(run.y - y) < kSame && std::fabs(run.pitch - pitch) < kSame &&
        std::fabs(end - x) < kSame) {
      run.text.push_back(static_cast<char>(ch));
      return;
    }
    CloseRun();
  }
  if (ch == ' ') {
    return;
  }
  page_.texts.push_back({x, y, pitch, line_spacing, std::string(1, static_cast<char>(ch))});
  run_open_ = true;
}

void PageBuilder::Rect(const FilledRect& rect) {
  if (!Usable(rect.x) || !Usable(rect.y) || !Usable(rect.width) || !Usable(rect.height) ||
      rect.width <= 0 || rect.height <= 0) {
    return;
  }
  page_.rects.push_back(rect);
}

void PageBuilder::CloseRun() {
  if (!run_open_) {
    return;
  }
  run_open_ = false;
  std::string& text = page_.texts.back().text;
  const size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  if (text.empty()) {
    page_.texts.pop_back();
  }
}

double PageBuilder::Bottom() const {
  double bottom = 0;
  for (const TextRun& t : page_.texts) {
    bottom = std::max(bottom, t.y);
  }
  for (const FilledRect& r : page_.rects) {
    bottom = std::max(bottom, r.y + r.height);
  }
  return bottom;
}

double PageBuilder::Widest() const {
  double widest = 0;
  for (const TextRun& t : page_.texts) {
    // The run still open may end in blanks.
    const size_t last = t.text.find_last_not_of(' ');
    const size_t length = last == std::string::npos ? 0 : last + 1;
    widest = std::max(widest, static_cast<double>(length) * t.pitch);
  }
  return widest;
}

int PageBuilder::Lines() const {
  std::vector<double> baselines;
  for (const TextRun& t : page_.texts) {
    baselines.push_back(t.y);
  }
  // Sorting brings equal baselines together, so several runs on one line count once.
  std::sort(baselines.begin(), baselines.end());
  int lines = 0;
  for (size_t i = 0; i < baselines.size(); ++i) {
    if (i == 0 || baselines[i] - baselines[i - 1] > kSame) {
      ++lines;
    }
  }
  return lines;
}

size_t PageBuilder::LongestRun() const {
  size_t longest = 0;
  for (const TextRun& t : page_.texts) {
    const size_t last = t.text.find_last_not_of(' ');
    longest = std::max(longest, last == std::string::npos ? 0 : last + 1);
  }
  return longest;
}

// The order matters: marks are kept on an envelope before the shift, so that the shift is not
// undone, and the cut comes last. A page without marks adds no sheet, and one left with none after
// the cut is dropped.
void PageBuilder::Eject(const Paper& paper, Shift shift) {
  CloseRun();
  if (!marked()) {
    return;
  }
  SetPaper(page_, paper);
  MovePrint(page_, paper.page_x, paper.page_y);
  if (paper.envelope) {
    KeepOnPaper(page_, kEnvelopeMargin);
  }
  // The printer's registration moves its page exactly, whatever is cut.
  const bool shifted = shift.right != 0 || shift.down != 0;
  MovePrint(page_, shift.right, shift.down);
  if (paper.envelope || shifted) {
    CutToPaper(page_);
  }
  if (marked()) {
    pages_.push_back(std::move(page_));
  }
  page_ = Page{};
}

std::vector<Page> PageBuilder::Finish(const Paper& blank) {
  CloseRun();
  if (marked()) {
    Eject(blank);
  }
  if (pages_.empty()) {
    Page page;
    SetPaper(page, blank);
    pages_.push_back(std::move(page));
  }
  // pages_ is a member, so it would be copied without the move; the builder is spent afterwards.
  return std::move(pages_);
}

}  // namespace torb::preview
