#include "preview/page_fit.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace torb::preview {
namespace {

constexpr double kSame = 1e-9;
// Lines whose left edges are this close (inches) begin at one edge.
constexpr double kSameEdge = 1e-6;
// Rectangles this close together (inches) belong to one mark: a bar code's
// bars are 0.03 inch apart.
constexpr double kNear = 0.1;

Box Union(const Box& a, const Box& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The least move that brings [low, high] within [from, to]; for a span
// wider than that, the least that has it cover [from, to].
double LeastMove(double low, double high, double from, double to) {
  const double up = from - low;   // the move that brings its low end to `from`
  const double down = to - high;  // the move that brings its high end to `to`
  return std::clamp(0.0, std::min(up, down), std::max(up, down));
}

struct Move {
  double right = 0;
  double down = 0;
};

Move MoveInside(const Box& box, const Page& page, double margin) {
  return {LeastMove(box.left, box.right, margin, page.width - margin),
          LeastMove(box.top, box.bottom, margin, page.height - margin)};
}

// Moves each group of `items` that `Together` puts together by the least
// move that keeps the union of their boxes inside; `order` holds the
// items' places sorted so that every group is a stretch of it.
template <typename Item, typename Together>
void FitGroups(std::vector<Item>& items, const std::vector<size_t>& order, const Page& page,
               double margin, Together together) {
  size_t first = 0;
  while (first < order.size()) {
    Box box = InkBox(items[order[first]]);
    size_t end = first + 1;
    for (; end < order.size() && together(box, items[order[end]]); ++end) {
      box = Union(box, InkBox(items[order[end]]));
    }
    const Move move = MoveInside(box, page, margin);
    for (size_t k = first; k < end; ++k) {
      items[order[k]].x += move.right;
      items[order[k]].y += move.down;
    }
    first = end;
  }
}

// The places of `items` from left to right.
template <typename Item>
std::vector<size_t> LeftToRight(const std::vector<Item>& items) {
  std::vector<size_t> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return items[a].x < items[b].x; });
  return order;
}

// A block of lines: the runs that begin at one left edge.
void FitTexts(Page& page, double margin) {
  FitGroups(page.texts, LeftToRight(page.texts), page, margin,
            [](const Box& block, const TextRun& run) { return run.x - block.left < kSameEdge; });
}

// A group of rectangles: each near the group before it, from left to right.
void FitRects(Page& page, double margin) {
  FitGroups(page.rects, LeftToRight(page.rects), page, margin,
            [](const Box& group, const FilledRect& r) {
              return r.x <= group.right + kNear && r.y <= group.bottom + kNear &&
                     r.y + r.height >= group.top - kNear;
            });
}

}  // namespace

void KeepOnPaper(Page& page, double margin) {
  FitTexts(page, margin);
  FitRects(page, margin);
}

void CutToPaper(Page& page) {
  std::vector<TextRun> kept;
  for (TextRun& run : page.texts) {
    if (run.y < -kSame || run.y > page.height + kSame) {
      continue;
    }
    // The characters from the first whose cell starts on the paper to the
    // last whose cell ends on it.
    std::string text;
    double x = 0;
    for (size_t i = 0; i < run.text.size(); ++i) {
      const double left = run.x + static_cast<double>(i) * run.pitch;
      if (left < -kSame || left + run.pitch > page.width + kSame) {
        continue;
      }
      if (text.empty()) {
        x = left;
      }
      text.push_back(run.text[i]);
    }
    const size_t lead = text.find_first_not_of(' ');
    if (lead == std::string::npos) {
      continue;
    }
    run.x = x + static_cast<double>(lead) * run.pitch;
    run.text = text.substr(lead, text.find_last_not_of(' ') + 1 - lead);
    kept.push_back(std::move(run));
  }
  page.texts = std::move(kept);

  std::vector<FilledRect> rects;
  for (FilledRect r : page.rects) {
    const double right = std::min(r.x + r.width, page.width);
    const double bottom = std::min(r.y + r.height, page.height);
    r.x = std::max(r.x, 0.0);
    r.y = std::max(r.y, 0.0);
    r.width = right - r.x;
    r.height = bottom - r.y;
    if (r.width > 0 && r.height > 0) {
      rects.push_back(r);
    }
  }
  page.rects = std::move(rects);
}

}  // namespace torb::preview
