// The console of the tests: its cells, a scripted key queue, the tones
// asked for. Running out of keys in WaitKey throws OutOfKeys, which fails
// the test at once instead of hanging.
//
// Two queues: the script (Type, Press, Key) holds keys the user presses
// while the program waits, one per WaitKey; the typed-ahead queue (TypeAhead,
// PressAhead) holds keys already waiting in the keyboard buffer, which
// PollKey returns and FlushKeys drops. WaitKey takes typed-ahead keys first.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard/key.h"
#include "platform/system/clock.h"
#include "platform/terminal/console.h"

namespace torb::testing {

struct OutOfKeys : std::runtime_error {
  OutOfKeys() : std::runtime_error("the test ran out of scripted keys") {}
};

class FakeConsole final : public platform::Console {
 public:
  platform::CellGrid& Cells() override { return cells; }
  void SetCursor(int row, int column) override {
    cursor_row = row;
    cursor_column = column;
  }
  int CursorRow() const override { return cursor_row; }
  int CursorColumn() const override { return cursor_column; }
  void SetCursorShape(bool block) override { cursor_block = block; }
  void SetCursorVisible(bool visible) override { cursor_visible = visible; }
  bool HasColors() const override { return colors; }
  std::optional<platform::Key> PollKey() override;
  platform::Key WaitKey() override;
  void ShowProgress() override {
    ++progress_shows;
    if (on_progress) {
      on_progress();
    }
  }
  void Tone(int ticks, int divisor) override { tones.emplace_back(ticks, divisor); }

  // Queues typed text (UTF-8, one key per character, as CP437).
  void Type(std::string_view utf8);
  // Queues extended keys by scan code.
  void Press(std::initializer_list<int> scan_codes);
  // Queues one ASCII key by code (Enter 13, Esc 27, ...).
  void Key(int ascii);
  // Queues keys that are already waiting (typed ahead).
  void TypeAhead(std::string_view utf8);
  void PressAhead(std::initializer_list<int> scan_codes);
  size_t KeysLeft() const { return keys.size(); }

  platform::CellGrid cells;
  std::deque<platform::Key> keys;
  std::deque<platform::Key> ahead;
  std::vector<std::pair<int, int>> tones;
  int cursor_row = 1;
  int cursor_column = 1;
  bool cursor_block = false;
  bool cursor_visible = true;
  bool colors = true;
  int polls = 0;  // PollKey calls, for tests of polling loops
  // Called at every PollKey before a typed-ahead key is looked for, so that
  // a test can type while the program works (a printer that takes nothing
  // keeps it polling for an Esc).
  std::function<void()> on_poll;
  // Called at every WaitKey before a key is taken, so that a test can look
  // at what the screen showed while the program waited.
  std::function<void()> on_wait;
  // ShowProgress calls, and a hook called at each, so that a test can see
  // what long work asked to be shown while it went on.
  int progress_shows = 0;
  std::function<void()> on_progress;
};

class FakeClock final : public platform::Clock {
 public:
  uint32_t Ticks() override { return ticks; }
  void SleepTicks(int t) override {
    if (t > 0) {
      ticks += static_cast<uint32_t>(t);
    }
    slept += t;
  }
  platform::Date Today() override { return today; }

  uint32_t ticks = 1000;
  int slept = 0;
  platform::Date today{2026, 12, 20, 0};
};

// Keys for the tests' tables of keys: a character key by its code ('S',
// KeyEnter) and an extended key by its scan code.
inline platform::Key Ch(int code) { return platform::Key::Char(code); }
inline platform::Key Ext(int scan_code) { return platform::Key::Extended(scan_code); }

// The screen as the user sees it, for assertions.
// Row text as UTF-8, columns from `from` for `count` cells (all 80 by default).
std::string RowText(const platform::Console& console, int row, int from = 1, int count = 80);
uint8_t CharAt(const platform::Console& console, int row, int column);
uint8_t AttrAt(const platform::Console& console, int row, int column);
// Fills the screen with a pattern of characters and attributes, so that a test
// can see exactly which cells a window changed and restored.
void FillPattern(platform::Console& console);

}  // namespace torb::testing

namespace torb::platform {

// The tests write attributes as the bytes they are (kText is 15).
constexpr bool operator==(Attr attr, int byte) { return attr.value == byte; }
inline void PrintTo(const Attr& attr, std::ostream* os) {
  *os << "Attr(" << int{attr.value} << ")";
}
inline void PrintTo(const Cell& cell, std::ostream* os) {
  *os << "Cell(" << int{cell.glyph} << ", " << int{cell.attr.value} << ")";
}
// How a failed expectation shows the screen: each row's glyphs, then its
// attributes in hex.
void PrintTo(const CellGrid& grid, std::ostream* os);

}  // namespace torb::platform

namespace torb::platform::keys {

// How a failed expectation shows a key: "Char(27)", "Extended(59)".
inline void PrintTo(const Key& key, std::ostream* os) {
  *os << (key.extended ? "Extended(" : "Char(") << static_cast<int>(key.code) << ")";
}

}  // namespace torb::platform::keys
