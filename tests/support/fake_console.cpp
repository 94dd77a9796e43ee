/*
 * Plays keyboard and screen from memory. Typed text becomes CP437 character keys and scan codes
 * become extended keys, queued at the back and taken from the front, so they arrive in scripted
 * order. The free functions read cells back as text, fill them with a pattern and dump a grid.
 */
#include "fake_console.h"

#include "platform/codepage/cp437.h"

namespace torb::testing {

// Scripted keys are left alone here, so a polling loop cannot eat a key meant for a later WaitKey.
std::optional<platform::Key> FakeConsole::PollKey() {
  ++polls;
  if (on_poll) {
    on_poll();
  }
  if (ahead.empty()) {
    return std::nullopt;
  }
  const platform::Key k = ahead.front();
  ahead.pop_front();
  return k;
}

platform::Key FakeConsole::WaitKey() {
  if (on_wait) {
    on_wait();
  }
  if (!ahead.empty()) {
    const platform::Key k = ahead.front();
    ahead.pop_front();
    return k;
  }
  if (keys.empty()) {
    throw OutOfKeys();
  }
  const platform::Key k = keys.front();
  keys.pop_front();
  return k;
}

void FakeConsole::Type(std::string_view utf8) {
  for (char c : platform::Cp437(utf8)) {
    // Where char is signed, é (CP437 0x82) would reach Char as -126 instead of 130 without the
    // cast.
    keys.push_back(platform::Key::Char(static_cast<uint8_t>(c)));
  }
}

void FakeConsole::Press(std::initializer_list<int> scan_codes) {
  for (int code : scan_codes) {
    keys.push_back(platform::Key::Extended(code));
  }
}

void FakeConsole::TypeAhead(std::string_view utf8) {
  for (char c : platform::Cp437(utf8)) {
    ahead.push_back(platform::Key::Char(static_cast<uint8_t>(c)));
  }
}

void FakeConsole::PressAhead(std::initializer_list<int> scan_codes) {
  for (int code : scan_codes) {
    ahead.push_back(platform::Key::Extended(code));
  }
}

void FakeConsole::Key(int ascii) { keys.push_back(platform::Key::Char(ascii)); }

namespace {
// Cells() is not const, so reading through a const console needs the cast; CellOf only copies a
// cell out.
platform::Console& Mutable(const platform::Console& c) { return const_cast<platform::Console&>(c); }
// The cell, or a NUL in attribute 0 off the screen.
platform::Cell CellOf(const platform::Console& console, int row, int column) {
  if (!platform::CellGrid::Inside(row, column)) {
    return {};
  }
  return Mutable(console).Cells().At(row, column);
}
}  // namespace

std::string RowText(const platform::Console& console, int row, int from, int count) {
  std::string cells;
  // Columns past the right edge are cut off, so the text can be shorter than `count`.
  for (int c = from; c < from + count && c <= platform::kColumns; ++c) {
    cells += static_cast<char>(CellOf(console, row, c).glyph);
  }
  return platform::Utf8(cells);
}

uint8_t CharAt(const platform::Console& console, int row, int column) {
  return CellOf(console, row, column).glyph;
}

uint8_t AttrAt(const platform::Console& console, int row, int column) {
  return CellOf(console, row, column).attr.value;
}

void FillPattern(platform::Console& console) {
  platform::CellGrid& grid = console.Cells();
  for (int r = 1; r <= platform::kRows; ++r) {
    for (int c = 1; c <= platform::kColumns; ++c) {
      // Row 5, column 16 gets 'A' + 51 % 26 = 'Z' in attribute 113; the next column gets 'A' in
      // 116.
      grid.At(r, c) = {static_cast<uint8_t>('A' + (r * 7 + c) % 26),
                       platform::Attr::Of((r * 13 + c * 3) % 256)};
    }
  }
}

}  // namespace torb::testing

namespace torb::platform {

void PrintTo(const CellGrid& grid, std::ostream* os) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int r = 1; r <= kRows; ++r) {
    std::string glyphs;
    std::string attrs;
    for (int c = 1; c <= kColumns; ++c) {
      glyphs += static_cast<char>(grid.At(r, c).glyph);
      // Two hex digits per cell, high half first: attribute 48 shows as 30, and the line is twice
      // as wide as the glyphs.
      attrs += kHex[grid.At(r, c).attr.value >> 4];
      attrs += kHex[grid.At(r, c).attr.value & 0x0F];
    }
    *os << "\n" << Utf8(glyphs) << "\n" << attrs;
  }
}

}  // namespace torb::platform
