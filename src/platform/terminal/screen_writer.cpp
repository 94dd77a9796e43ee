#include "platform/terminal/screen_writer.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/codepage/cp437.h"
#include "platform/terminal/console.h"

namespace torb::platform {
namespace {

constexpr size_t kRowBytes = size_t{2} * kColumns;
bool IsBlank(const CellLook& look) { return look.glyph == U' '; }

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

bool ScreenWriter::ShowsCleared(const CellLook& look) const {
  // Without colours the screen is cleared to the terminal's own, which is
  // the plain cell; with them it is cleared in white on black, which only
  // a terminal that erases in the current background shows.
  return look == CellLook{} && (depth_ == ColorDepth::kNone || strings_.erase_keeps_background);
}

ScreenWriter::Pen ScreenWriter::PenFor(const CellLook& look) const {
  Pen pen;
  if (depth_ != ColorDepth::kNone) {
    // Both colours always, black and white too: the terminal's own may be
    // anything, black on white in a light-themed one.
    pen.bg = look.bg;
    pen.fg = look.fg;
  }
  pen.bold = look.bold;
  pen.blink = look.blink;
  pen.reverse = look.reverse;
  return pen;
}

namespace {

// Where a trailing select-graphic-rendition sequence ("ESC[1;33m") starts
// in `s`, or npos when `s` does not end with one.
size_t TrailingSgr(std::string_view s) {
  const size_t start = s.rfind("\x1b[");
  if (start == std::string_view::npos || s.size() < start + 3 || s.back() != 'm') {
    return std::string_view::npos;
  }
  const std::string_view params = s.substr(start + 2, s.size() - start - 3);
  return params.find_first_not_of("0123456789;") == std::string_view::npos ? start
                                                                           : std::string_view::npos;
}

// Appends the attribute sequences, with those of the select-graphic-
// rendition form that follow each other merged into one ("ESC[30m"
// "ESC[46m" becomes "ESC[30;46m"), as every terminal that has them reads
// them.
void AppendMerged(std::string& out, const std::vector<std::string>& sequences) {
  std::string params;  // of the SGR sequences not yet written
  int merged = 0;
  std::string single;  // the one sequence, as given, when only one is pending
  auto flush = [&] {
    if (merged == 1) {
      out += single;
    } else if (merged > 1) {
      out += "\x1b[" + params + "m";
    }
    params.clear();
    merged = 0;
  };
  for (const std::string& s : sequences) {
    const size_t at = TrailingSgr(s);
    if (at == std::string::npos) {
      flush();
      out += s;
      continue;
    }
    if (at > 0) {
      flush();
      out += s.substr(0, at);
    }
    std::string own = s.substr(at + 2, s.size() - at - 3);
    params += (merged > 0 ? ";" : "") + (own.empty() ? std::string("0") : own);
    single = s.substr(at);
    ++merged;
  }
  flush();
}

}  // namespace

std::string ScreenWriter::PenChange(const Pen& pen) const {
  if (pen_known_ && pen == pen_) {
    return {};
  }
  std::vector<std::string> sequences;
  // Attributes and the terminal's own colours come back only by all being
  // switched off.
  const bool drop = !pen_known_ || (pen_.bold && !pen.bold) || (pen_.blink && !pen.blink) ||
                    (pen_.reverse && !pen.reverse) || (pen_.fg >= 0 && pen.fg < 0) ||
                    (pen_.bg >= 0 && pen.bg < 0);
  const Pen from = drop ? Pen{} : pen_;
  if (drop) {
    sequences.push_back(strings_.plain);
  }
  if (pen.bold && !from.bold) {
    sequences.push_back(strings_.bold);
  }
  if (pen.blink && !from.blink) {
    sequences.push_back(strings_.blink);
  }
  if (pen.reverse && !from.reverse) {
    sequences.push_back(strings_.reverse);
  }
  if (pen.fg != from.fg && pen.fg >= 0 && strings_.foreground) {
    sequences.push_back(strings_.foreground(pen.fg));
  }
  if (pen.bg != from.bg && pen.bg >= 0 && strings_.background) {
    sequences.push_back(strings_.background(pen.bg));
  }
  std::string out;
  AppendMerged(out, sequences);
  return out;
}

void ScreenWriter::Use(const Pen& pen, std::string& out) {
  out += PenChange(pen);
  pen_ = pen;
  pen_known_ = true;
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
  return pen;  // back to the terminal's own background (no colours): all goes off anyway
}

ScreenWriter::Pen ScreenWriter::WrittenPen(const CellLook& look) const {
  // A written blank keeps its own foreground: a cursor put on it shows
  // that colour, and it is what the cell is. A blank on black has white
  // only for want of another: it takes the pen of the text on black before
  // it, so that the text typed after that text needs no change of pen.
  const Pen pen = PenFor(look);
  const bool on_black = depth_ != ColorDepth::kNone && look == CellLook{};
  if (on_black && pen_known_ && pen_.bg == pen.bg && pen_.fg != pen_.bg && !pen_.reverse &&
      !pen_.blink) {
    return pen_;
  }
  return pen;
}

void ScreenWriter::DrawCells(int row, const RowCells& cells, int first, int last,
                             std::string& out) {
  auto look_at = [&](int c) -> const CellLook& { return cells.looks[static_cast<size_t>(c)]; };
  auto changed = [&](int c) { return cells.changed[static_cast<size_t>(c)]; };
  // Blanks of one background, which erasing draws alike.
  auto same_blank = [&](int c, const CellLook& first) {
    const CellLook& look = look_at(c);
    return IsBlank(look) && !look.reverse && PenFor(look).bg == PenFor(first).bg;
  };
  int c = first;
  while (c <= last) {
    if (!changed(c)) {
      ++c;
      continue;
    }
    const CellLook& look = look_at(c);
    if (IsBlank(look) && !look.reverse) {
      int end = c;  // the changed blanks from c on
      while (end + 1 <= last && changed(end + 1) && same_blank(end + 1, look)) {
        ++end;
      }
      int rest = c;  // how far the row is blanks of this background
      while (rest + 1 < kColumns && same_blank(rest + 1, look)) {
        ++rest;
      }
      const int count = end - c + 1;
      bool more = false;  // something further right on the row to draw
      for (int next = end + 1; next < kColumns && !more; ++next) {
        more = changed(next);
      }
      // Of the blanks only the background shows, so they may be erased in
      // the pen at hand where its background is theirs. Erased cells take
      // the current background where the terminal keeps it, else its own,
      // which only monochrome blanks have; erasing leaves the cursor, which
      // must then move on past them when more follows on the row.
      const Pen blank = BlankPen(look);
      const size_t blank_pen = PenChange(blank).size();
      const bool erasable = strings_.erase_keeps_background || blank.bg < 0;
      const size_t written = PenChange(PenFor(look)).size() + static_cast<size_t>(count);
      enum class Way { kWrite, kClearRow, kErase } way = Way::kWrite;
      size_t best = written;
      if (erasable && rest == kColumns - 1 && !strings_.clear_eol.empty()) {
        way = Way::kClearRow;  // the rest of the row in one go
        best = 0;
      }
      if (way != Way::kClearRow && erasable && strings_.erase_blanks) {
        size_t cost = blank_pen + strings_.erase_blanks(count).size();
        if (more) {
          cost +=
              strings_.forward ? strings_.forward(count).size() : strings_.move(row, end).size();
        }
        if (cost < best) {
          way = Way::kErase;
          best = cost;
        }
      }
      if (way != Way::kWrite) {
        MoveTo(row, c + 1, out);
        Use(blank, out);
        if (way == Way::kClearRow) {
          out += strings_.clear_eol;
          c = kColumns;
        } else {
          out += strings_.erase_blanks(count);
          c = end + 1;
        }
        continue;
      }
    }
    MoveTo(row, c + 1, out);
    Use(WrittenPen(look), out);
    AppendUtf8(out, look.glyph);
    if (++column_ > kColumns) {
      column_ = 0;  // past the last column the cursor's place differs between terminals
      row_ = 0;
    }
    ++c;
  }
}

// Blanks of one background that the terminal can erase: the pen they are
// erased with, or nothing.
std::optional<ScreenWriter::Pen> ScreenWriter::ErasePen(const CellLook& look) const {
  if (!IsBlank(look) || look.reverse || !strings_.erase_blanks) {
    return std::nullopt;
  }
  const Pen pen = BlankPen(look);
  if (!strings_.erase_keeps_background && pen.bg >= 0) {
    return std::nullopt;
  }
  return pen;
}

void ScreenWriter::EraseThenDraw(int row, const RowCells& cells, int first, int last,
                                 const Pen& erase_pen, std::string& out) {
  MoveTo(row, first + 1, out);
  Use(erase_pen, out);
  out += strings_.erase_blanks(last - first + 1);
  for (int c = first; c <= last; ++c) {
    const CellLook& look = cells.looks[static_cast<size_t>(c)];
    if (IsBlank(look)) {
      continue;
    }
    // A short gap of erased blanks since the last character is written
    // over again rather than stepped over, where that is shorter.
    const int gap = c + 1 - column_;
    if (row == row_ && gap > 0 && strings_.forward &&
        static_cast<size_t>(gap) < strings_.forward(gap).size()) {
      for (int i = column_ - 1; i < c; ++i) {
        Use(BlankPen(cells.looks[static_cast<size_t>(i)]), out);
        out += ' ';
        ++column_;
      }
    }
    MoveTo(row, c + 1, out);
    Use(PenFor(look), out);
    AppendUtf8(out, look.glyph);
    if (++column_ > kColumns) {
      column_ = 0;
      row_ = 0;
    }
  }
}

void ScreenWriter::DrawRow(int row, std::span<const uint8_t> now, std::span<const uint8_t> shown,
                           bool whole, std::string& out) {
  RowCells cells;
  cells.looks = RowLooks(now, depth_);
  for (size_t c = 0; c < kColumns; ++c) {
    cells.changed[c] = whole ? !ShowsCleared(cells.looks[c])
                             : now[2 * c] != shown[2 * c] || now[2 * c + 1] != shown[2 * c + 1];
  }
  int c = 0;
  while (c < kColumns) {
    if (!cells.changed[static_cast<size_t>(c)]) {
      ++c;
      continue;
    }
    int last = c;  // the run of changed cells
    while (last + 1 < kColumns && cells.changed[static_cast<size_t>(last) + 1]) {
      ++last;
    }
    // Cell by cell; or, where its blanks are all of one background the
    // terminal erases, the whole run erased first and only its characters
    // written over it: whichever is shorter.
    ScreenWriter by_cell = *this;
    std::string cell_bytes;
    by_cell.DrawCells(row, cells, c, last, cell_bytes);
    std::optional<Pen> erase_pen;
    bool one_background = true;
    for (int i = c; i <= last && one_background; ++i) {
      const CellLook& look = cells.looks[static_cast<size_t>(i)];
      if (!IsBlank(look)) {
        continue;
      }
      const std::optional<Pen> pen = ErasePen(look);
      one_background = pen && (!erase_pen || erase_pen->bg == pen->bg);
      if (one_background && !erase_pen) {
        erase_pen = pen;
      }
    }
    if (one_background && erase_pen) {
      // Erased in the pen of the run's first character where it has the
      // blanks' background: that saves a change of pen after the erase.
      for (int i = c; i <= last; ++i) {
        const CellLook& look = cells.looks[static_cast<size_t>(i)];
        if (!IsBlank(look)) {
          if (PenFor(look).bg == erase_pen->bg && !look.reverse) {
            erase_pen = PenFor(look);
          }
          break;
        }
      }
      ScreenWriter erased = *this;
      std::string erase_bytes;
      erased.EraseThenDraw(row, cells, c, last, *erase_pen, erase_bytes);
      if (erase_bytes.size() < cell_bytes.size()) {
        *this = std::move(erased);
        out += erase_bytes;
        c = last + 1;
        continue;
      }
    }
    *this = std::move(by_cell);
    out += cell_bytes;
    c = last + 1;
  }
}

std::string ScreenWriter::Frame(std::span<const uint8_t> now, std::span<const uint8_t> shown,
                                int cursor_row, int cursor_column) {
  std::string out;
  const bool whole = shown.size() < now.size();
  if (whole) {
    // Cleared in white on black, so that where the terminal erases in that
    // background every blank on black is drawn by the clearing alone.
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
