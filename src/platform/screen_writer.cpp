#include "platform/screen_writer.h"

#include <utility>

#include "platform/console.h"
#include "platform/cp437.h"

namespace torb::platform {
namespace {

constexpr size_t kRowBytes = 2 * kColumns;
bool IsBlank(const CellLook& look) { return look.glyph == U' '; }

// Whether the cell shows only the terminal's cleared background.
bool ShowsCleared(const CellLook& look) { return look == CellLook{}; }

}  // namespace

ScreenWriter::ScreenWriter(TerminalStrings strings, ColorDepth depth)
    : strings_(std::move(strings)), depth_(depth) {}

void ScreenWriter::Forget() {
  pen_known_ = false;
  row_ = 0;
  column_ = 0;
}

std::string ScreenWriter::Release() {
  std::string out = pen_known_ && pen_ == Pen{} ? std::string() : strings_.plain;
  Forget();
  return out;
}

ScreenWriter::Pen ScreenWriter::PenFor(const CellLook& look) const {
  Pen pen;
  if (depth_ != ColorDepth::kNone) {
    pen.bg = look.bg == 0 ? -1 : look.bg;
    pen.fg = look.fg == 7 && pen.bg == -1 ? -1 : look.fg;
  }
  pen.bold = look.bold;
  pen.blink = look.blink;
  pen.reverse = look.reverse;
  return pen;
}

void ScreenWriter::Use(const Pen& pen, std::string& out) {
  if (pen_known_ && pen == pen_) {
    return;
  }
  // Attributes and the terminal's own colours come back only by all being
  // switched off.
  const bool drop = !pen_known_ || (pen_.bold && !pen.bold) || (pen_.blink && !pen.blink) ||
                    (pen_.reverse && !pen.reverse) || (pen_.fg >= 0 && pen.fg < 0) ||
                    (pen_.bg >= 0 && pen.bg < 0);
  if (drop) {
    out += strings_.plain;
    pen_ = Pen{};
    pen_known_ = true;
  }
  if (pen.bold && !pen_.bold) {
    out += strings_.bold;
  }
  if (pen.blink && !pen_.blink) {
    out += strings_.blink;
  }
  if (pen.reverse && !pen_.reverse) {
    out += strings_.reverse;
  }
  if (pen.fg != pen_.fg && pen.fg >= 0 && strings_.foreground) {
    out += strings_.foreground(pen.fg);
  }
  if (pen.bg != pen_.bg && pen.bg >= 0 && strings_.background) {
    out += strings_.background(pen.bg);
  }
  pen_ = pen;
}

void ScreenWriter::MoveTo(int row, int column, std::string& out) {
  if (row == row_ && column == column_) {
    return;
  }
  std::string jump = strings_.move(row - 1, column - 1);
  if (row == row_ && column > column_ && column_ > 0 && strings_.forward) {
    std::string step = strings_.forward(column - column_);
    if (!step.empty() && step.size() < jump.size()) {
      jump = std::move(step);
    }
  }
  out += jump;
  row_ = row;
  column_ = column;
}

ScreenWriter::Pen ScreenWriter::BlankPen(const CellLook& look) const {
  const Pen pen = PenFor(look);
  if (!pen_known_ || look.reverse || pen_.reverse) {
    return pen;
  }
  if (pen_.bg == pen.bg) {
    return pen_;  // of a blank only the background shows: nothing to change
  }
  if (pen.bg >= 0) {
    Pen other = pen_;  // only the background changes
    other.bg = pen.bg;
    return other;
  }
  return pen;  // back to the terminal's own background: everything goes off anyway
}

void ScreenWriter::DrawRow(int row, std::span<const uint8_t> now, std::span<const uint8_t> shown,
                           bool whole, std::string& out) {
  const auto looks = RowLooks(now, depth_);
  auto look_at = [&](int c) -> const CellLook& { return looks[static_cast<size_t>(c)]; };
  auto changed = [&](int c) {  // c from 0
    if (whole) {
      return !ShowsCleared(look_at(c));
    }
    return now[2 * c] != shown[2 * c] || now[2 * c + 1] != shown[2 * c + 1];
  };
  // Blanks of one background, which erasing draws alike.
  auto same_blank = [&](int c, const CellLook& first) {
    const CellLook& look = look_at(c);
    return IsBlank(look) && !look.reverse && PenFor(look).bg == PenFor(first).bg;
  };
  int c = 0;
  while (c < kColumns) {
    if (!changed(c)) {
      ++c;
      continue;
    }
    const CellLook& look = look_at(c);
    if (IsBlank(look) && !look.reverse) {
      int end = c;  // the changed blanks from c on
      while (end + 1 < kColumns && changed(end + 1) && same_blank(end + 1, look)) {
        ++end;
      }
      int rest = c;  // how far the row is blanks of this background
      while (rest + 1 < kColumns && same_blank(rest + 1, look)) {
        ++rest;
      }
      // Erased cells take the current background where the terminal keeps
      // it, else its own, which is the plain one.
      const Pen pen = BlankPen(look);
      const bool erasable = strings_.erase_keeps_background || pen.bg < 0;
      const int count = end - c + 1;
      const bool to_row_end = erasable && rest == kColumns - 1 && !strings_.clear_eol.empty();
      // Erasing leaves the cursor where it is: when more follows on the row
      // it must then move on past the blanks, so short stretches are
      // written instead.
      bool more = false;
      for (int next = end + 1; next < kColumns && !more; ++next) {
        more = changed(next);
      }
      bool erase = false;
      if (erasable && strings_.erase_blanks) {
        size_t cost = strings_.erase_blanks(count).size();
        if (more) {
          cost += strings_.forward ? strings_.forward(count).size() : strings_.move(row, end).size();
        }
        erase = cost < static_cast<size_t>(count);
      }
      if (to_row_end || erase) {
        MoveTo(row, c + 1, out);
        Use(pen, out);
        out += to_row_end ? strings_.clear_eol : strings_.erase_blanks(count);
        c = to_row_end ? kColumns : end + 1;
        continue;
      }
    }
    MoveTo(row, c + 1, out);
    // A written blank keeps its own foreground: a cursor put on it shows
    // that colour, and it is what the cell is.
    Use(PenFor(look), out);
    AppendUtf8(out, look.glyph);
    ++column_;
    if (column_ > kColumns) {
      column_ = 0;  // past the last column the cursor's place differs between terminals
      row_ = 0;
    }
    ++c;
  }
}

std::string ScreenWriter::Frame(std::span<const uint8_t> now, std::span<const uint8_t> shown,
                                int cursor_row, int cursor_column) {
  std::string out;
  const bool whole = shown.size() < now.size();
  if (whole) {
    // Cleared in the plain colours, so that every blank on black is drawn
    // by the clearing alone.
    Use(PenFor(CellLook{}), out);
    out += strings_.clear;
    row_ = 1;
    column_ = 1;
  }
  for (int row = 1; row <= kRows; ++row) {
    const size_t at = static_cast<size_t>(row - 1) * kRowBytes;
    DrawRow(row, now.subspan(at, kRowBytes),
            whole ? std::span<const uint8_t>() : shown.subspan(at, kRowBytes), whole, out);
  }
  if (cursor_row > 0) {
    MoveTo(cursor_row, cursor_column, out);
  }
  return out;
}

}  // namespace torb::platform
