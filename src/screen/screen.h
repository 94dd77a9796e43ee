// The text screen toolkit: characters and attributes written into the
// console's cells, the colour scheme, the cursor, key input and the error
// tone.
// Rows and columns count from 1. Boxes and saved windows: window_store.h,
// box.h; the pick list: pickbox.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard/key.h"
#include "platform/terminal/console.h"

namespace torb::screen {

// A rectangle of cells, its corners inclusive, rows and columns from 1.
struct Rect {
  int top, left, bottom, right;
};

using platform::Attr;

inline constexpr Attr AttrError = Attr::Of(79);  // bright white on red
inline constexpr Attr AttrHelp = Attr::Of(31);   // bright white on blue

// The attributes every screen takes its colours from; set once at start-up.
struct ColorScheme {
  Attr fill = Attr::Of(0);
  Attr frame = Attr::Of(11);
  Attr text = Attr::Of(15);
  Attr bright = Attr::Of(14);
  Attr bar = Attr::Of(48);
};

// What the terminal shows: colours, or none (no colours on the terminal, or
// the user asked for none). The numbers are the adapter types the program
// has always reported.
enum class Adapter : uint8_t { kMonochrome = 6, kColor = 7 };

// The saved windows (window_store.h): a numbered slot for each window open,
// the count of open windows, and the budget of bytes all of them may take,
// counted as two bytes a cell with a table of slots in front.
inline constexpr int kWindowBufferBytes = 16384;
inline constexpr int kWindowSlots = 10;
struct SavedWindow {
  bool placed = false;  // has a place in the budget: slot 1, or the slot before it was saved
  int bytes = 0;        // what the slot counts: the most it has held
  Rect rect{};          // the rectangle saved last
  // The cells saved, row by row: those of `rect` first, then what is left
  // of larger saves before it.
  std::vector<platform::Cell> cells;
};
struct WindowStack {
  int budget = 0;  // 0 until the store is set up
  std::vector<SavedWindow> slots;
  int depth = 0;
};

class Screen {
 public:
  explicit Screen(platform::Console& console) : console_(console) {}

  platform::Console& console() { return console_; }

  // Writes the text into consecutive cells from (row, column); a text that
  // runs past column 80 goes on at column 1 of the next row, and stops at
  // the end of the screen.
  void PutText(std::string_view text, int row, int column, Attr attr);
  // `count` consecutive cells from (row, column), on into the next row as
  // PutText's texts go.
  struct CellRun {
    int row, column, count;
  };
  // Sets the attribute of the cells, keeping the characters.
  void PaintAttr(CellRun cells, Attr attr);
  // Blanks the rectangle in the attribute.
  void ClearWindow(const Rect& rect, Attr attr);

  // The cursor; row 0 and column 0 together leave it where it is.
  void SetCursorPos(int row, int column);
  struct CursorPos {
    int row, column;
  };
  CursorPos GetCursorPos() const;
  void SetCursorShape(bool block);
  void ShowCursor(bool on);

  // Colour or monochrome, from the terminal.
  Adapter DetectAdapter();
  // Detects the adapter, sets the colour scheme for it and returns it.
  Adapter InitColors();
  const ColorScheme& colors() const { return colors_; }

  // Key input: the next waiting key, if any; a wait for one key; a wait
  // until Esc, which drops every other key; dropping every key typed ahead.
  std::optional<platform::Key> PollKey();
  platform::Key WaitKey();
  void WaitForEsc();
  void FlushKeys();
  // During long work that reads no keys: shows what changed on the screen.
  void ShowProgress();
  // A tone of 1193180 / divisor Hz for `ticks`; nothing when either is below 1.
  void SoundTone(int ticks, int divisor);

  // The saved windows and the pick lists' shared first visible item.
  WindowStack windows;
  int pick_first = 0;

 private:
  platform::Console& console_;
  ColorScheme colors_;
};

}  // namespace torb::screen
