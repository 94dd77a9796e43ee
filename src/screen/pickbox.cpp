/*
 * Lays out a list in columns, moves a bar over it and returns the item and key that ended it. The
 * layout is computed once per call; after that a loop marks the item, waits for a key, and either
 * ends or moves the bar, redrawing only when the new item is off the page. Items count from 1
 * throughout, with slot 0 of the texts left empty and slot 0 of the hot positions holding the
 * count. The first item shown lives in the screen, so scrolling carries over between calls.
 */
#include "screen/pickbox.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "screen/box.h"
#include "screen/keys.h"

namespace torb::screen {
namespace {

constexpr uint8_t kSingleVertical = 0xB3;  // │
constexpr uint8_t kDoubleVertical = 0xBA;  // ║

// The geometry of one call, fixed by the rectangle and the items.
struct Layout {
  int n = 0;      // item count
  int width = 0;  // W: the longest item
  int rows = 0;   // R: rows per column
  int columns = 0;
  int gap = 1;
  int page_size = 0;
  int x1 = 0;  // column of the first list column
};

Layout MakeLayout(int top, int left, int bottom, int right, const std::vector<int>& hot,
                  const std::vector<std::string>& items) {
  Layout l;
  l.n = hot.empty() ? 0 : hot[0];
  // Slot 0 of the items is no item, so the count can be at most the size less one.
  l.n = std::min<int>(l.n, static_cast<int>(items.size()) - 1);
  l.n = std::max(l.n, 0);
  for (int i = 1; i <= l.n; ++i) {
    l.width = std::max<int>(l.width, static_cast<int>(items[i].size()));
  }
  // The inside of the box is right - left - 1 wide; two columns less leaves room for the blank one
  // before the first list column.
  const int usable = right - left - 3;
  l.rows = std::max(bottom - top - 1, 1);
  // The widest gap that keeps (gap + W) * N, as a 16-bit product, below the
  // area; the columns spread over the width.
  l.gap = 1;
  auto product = [&](int gap) {
    return static_cast<int16_t>(static_cast<int16_t>(gap + l.width) * static_cast<int16_t>(l.n));
  };
  // With W = 10, N = 20, 10 rows and 40 usable columns the area is 400. The loop stops at gap 10,
  // where the product reaches 400, and the step back gives 9; 40 / 19 then makes 2 columns and a
  // page of 20. The 0x7FFF limit ends the loop when the product never reaches the area, as with no
  // items.
  while (product(l.gap) < l.rows * usable && l.gap < 0x7FFF) {
    ++l.gap;
  }
  if (l.gap > 1) {
    --l.gap;
  }
  // At least one column remains even when a short list has driven the gap beyond the box width.
  l.columns = std::max(usable / std::max(l.gap + l.width, 1), 1);
  l.page_size = l.columns * l.rows;
  l.x1 = left + 2;
  return l;
}

class PickList {
 public:
  PickList(Screen& screen, int top, const Layout& layout, const PickStyle& style,
           const std::vector<int>& hot, const std::vector<std::string>& items)
      : screen_(screen),
        top_(top),
        l_(layout),
        normal_(style.normal_attr),
        hot_attr_(style.hot_attr),
        bar_(style.bar_attr),
        hot_(hot),
        items_(items),
        row_(l_.n + 1, 0),
        col_(l_.n + 1, 0) {}

  // Draws the page holding the selection, after bringing the selection into range, and records
  // where each item landed. Clearing the rows first is what makes items of the previous page count
  // as not drawn.
  void DrawPage(int& selection) {
    std::fill(row_.begin(), row_.end(), 0);
    selection = std::clamp(selection, 1, std::max(l_.n, 1));
    int& first = screen_.pick_first;
    if (first == 0) {
      first = 1;
    }
    // Scrolls by whole columns of items, so entries keep their rows. With 10 rows, a page of 20
    // and item 25 selected, the first item goes from 1 to 11, which shows 11 to 30.
    while (first - 1 + l_.page_size < selection) {
      first += l_.rows;
    }
    while (selection < first) {
      first -= l_.rows;
    }
    if (first < 1) {
      first = 1;
    }
    std::string last_written;
    int cell = 0;
    for (int k = 0; k < l_.columns; ++k) {
      int x = l_.x1 + k * (l_.width + l_.gap);
      for (int r = top_ + 1; r <= top_ + l_.rows; ++r, ++cell) {
        int item = first + cell;
        if (item <= l_.n) {
          std::string text = items_[item];
          // Padding to the common width clears leftovers of a longer text drawn there before.
          text.resize(l_.width, ' ');
          screen_.PutText(text, r, x, normal_);
          if (hot_[item] > 0) {
            // Hot positions count from 1, so position 1 paints the item's first column.
            screen_.PaintAttr({r, x + hot_[item] - 1, 1}, hot_attr_);
          }
          row_[item] = r;
          col_[item] = x;
          last_written = text;
        } else {
          // Empty cells keep the vertical rules of the items, so columns
          // separated by │ inside the items run on to the bottom.
          std::string blank(l_.width, ' ');
          for (size_t i = 0; i < last_written.size() && i < blank.size(); ++i) {
            auto ch = static_cast<uint8_t>(last_written[i]);
            if (ch == kSingleVertical || ch == kDoubleVertical) {
              blank[i] = last_written[i];
            }
          }
          screen_.PutText(blank, r, x, normal_);
        }
      }
    }
  }

  bool OnPage(int item) const { return item >= 1 && item <= l_.n && row_[item] != 0; }

  void Mark(int item) {
    if (OnPage(item)) {
      screen_.PaintAttr({row_[item], col_[item], l_.width}, bar_);
    }
  }

  void Unmark(int item, bool with_hot_letter) {
    if (!OnPage(item)) {
      return;
    }
    // The bar covered the hot letter as well, so the whole width is reset first and the letter
    // painted again on top.
    screen_.PaintAttr({row_[item], col_[item], l_.width}, normal_);
    if (with_hot_letter && hot_[item] > 0) {
      screen_.PaintAttr({row_[item], col_[item] + hot_[item] - 1, 1}, hot_attr_);
    }
  }

  // Gives the raw target, which may lie outside the list; the caller must clamp it. Page Up from
  // item 5 with a page of 20 gives -15, which ends as item 1. Wrapping happens only from the exact
  // first or last item.
  int Move(int selection, int ext) const {
    const int n = l_.n;
    switch (ext) {
      case KeyHome:
        return 1;
      case KeyEnd:
        return n;
      case KeyPgUp:
        return selection == 1 ? n : selection - l_.page_size;
      case KeyPgDn:
        return selection == n ? 1 : selection + l_.page_size;
      case KeyLeft:
        return selection == 1 ? n : selection - l_.rows;
      case KeyRight:
        return selection == n ? 1 : selection + l_.rows;
      case KeyUp: {
        if (selection == 1) {
          return n;
        }
        int s = selection - 1;
        if (s >= 1 && hot_[s] < 0) {
          --s;
        }
        return s;
      }
      case KeyDown: {
        if (selection == n) {
          return 1;
        }
        int s = selection + 1;
        // The range test comes first, because past the last item there is no hot position to read.
        if (s <= n && hot_[s] < 0) {
          ++s;
        }
        return s;
      }
      default:
        return selection;
    }
  }

 private:
  Screen& screen_;
  int top_;
  Layout l_;
  Attr normal_;
  Attr hot_attr_;
  Attr bar_;
  // Held by reference, so the caller's vectors must outlive the list.
  const std::vector<int>& hot_;
  const std::vector<std::string>& items_;
  std::vector<int> row_;  // where each item of the page was drawn; 0 when not drawn
  std::vector<int> col_;
};

}  // namespace

std::vector<PickItem> PickItemsOf(std::span<const std::string> texts) {
  std::vector<PickItem> items;
  for (const std::string& text : texts) {
    items.push_back({text, 0});
  }
  return items;
}

PickResult PickBox(Screen& screen, const Rect& box, int selection, const PickStyle& style,
                   const std::vector<PickItem>& items, std::span<const platform::Key> hot_keys,
                   const PickOptions& options) {
  // The list works on items from 1, with the count in front of the hot
  // positions.
  std::vector<std::string> texts{std::string()};
  std::vector<int> hot{static_cast<int>(items.size())};
  for (const PickItem& item : items) {
    texts.push_back(item.text);
    hot.push_back(item.hot);
  }
  std::vector<platform::Key> keys(hot_keys.begin(), hot_keys.end());
  // Typed characters are upper-cased the same way below, so the comparison ignores case. Extended
  // codes are left alone, as they are not characters.
  for (platform::Key& key : keys) {
    if (!key.extended) {
      key.code = static_cast<uint8_t>(std::toupper(key.code));
    }
  }
  PickResult result;
  const Layout layout = MakeLayout(box.top, box.left, box.bottom, box.right, hot, texts);
  if (layout.n < 1) {
    result.key = platform::Key::Char(KeyEsc);  // nothing to choose: report a cancel
    return result;
  }
  result.selection = std::max(selection, 1);
  // When everything fits on one page, a scroll position left by an earlier list would hide the
  // first items, so it is reset.
  if (layout.page_size >= layout.n) {
    screen.pick_first = 1;
  }
  if (style.box_style != 0) {
    DrawBox(screen, box,
            {.style = style.box_style, .frame = style.frame_attr, .fill = screen.colors().fill});
  }
  PickList list(screen, box.top, layout, style, hot, texts);
  list.DrawPage(result.selection);
  if (!options.display_only) {
    for (;;) {
      list.Mark(result.selection);
      screen.FlushKeys();
      result.key = screen.WaitKey();
      if (!result.key.extended) {
        result.key.code = static_cast<uint8_t>(std::toupper(result.key.code));
      }
      // Looked up before Enter and the cursor keys, so a cursor key among the hot keys ends the
      // list instead of moving the bar.
      const auto hot = std::find(keys.begin(), keys.end(), result.key);
      if (hot != keys.end()) {
        if (options.hot_key_selects) {
          // The third hot key gives item 3. The result is not checked against the item count, so
          // with this option the keys must match the items in order.
          result.selection = static_cast<int>(hot - keys.begin()) + 1;
        }
        break;
      }
      if (!result.key.extended && (result.key.code == KeyEnter || result.key.code == KeyPlus)) {
        break;
      }
      list.Unmark(result.selection, true);
      // Character keys become 0, so that a letter whose code equals a cursor key's cannot move the
      // bar; the selection then stays and is marked again.
      const int scan = result.key.extended ? result.key.code : 0;
      result.selection = std::clamp(list.Move(result.selection, scan), 1, layout.n);
      // While the target is on the page, only the bar is repainted.
      if (!list.OnPage(result.selection)) {
        list.DrawPage(result.selection);
      }
    }
  }
  if (options.unmark_on_exit) {
    // Here the hot letter is not restored: the whole item ends in the normal attribute.
    list.Unmark(result.selection, false);
  }
  return result;
}

}  // namespace torb::screen
