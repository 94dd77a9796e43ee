#include "screen/screen.h"

#include <algorithm>

namespace torb::screen {

void Screen::PutText(std::string_view text, int page, int row, int column, int attr) {
  if (page < 0 || page > 3 || text.empty()) {
    return;
  }
  auto video = console_.Video();
  int offset = platform::CellOffset(row, column, page);
  for (char c : text) {
    if (offset < 0 || offset + 1 >= platform::kVideoBytes) {
      break;  // past the end of video memory
    }
    video[offset] = static_cast<uint8_t>(c);
    video[offset + 1] = static_cast<uint8_t>(attr);
    offset += 2;
  }
}

void Screen::PaintAttr(int page, CellRun cells, int attr) {
  if (page < 0 || page > 3 || cells.count <= 0) {
    return;
  }
  auto video = console_.Video();
  int offset = platform::CellOffset(cells.row, cells.column, page) + 1;
  for (int i = 0; i < cells.count && offset >= 0 && offset < platform::kVideoBytes;
       ++i, offset += 2) {
    video[offset] = static_cast<uint8_t>(attr);
  }
}

void Screen::ClearWindow(const Rect& rect, int attr) {
  const auto [top, left, bottom, right] = rect;
  if (top > bottom || left > right) {
    return;
  }
  auto video = console_.Video();
  for (int r = std::max(top, 1); r <= std::min(bottom, platform::kRows); ++r) {
    for (int c = std::max(left, 1); c <= std::min(right, platform::kColumns); ++c) {
      int offset = platform::CellOffset(r, c);
      video[offset] = ' ';
      video[offset + 1] = static_cast<uint8_t>(attr);
    }
  }
}

void Screen::SetCursorPos(int row, int column) {
  if (row == 0 && column == 0) {
    return;
  }
  console_.SetCursor(row, column);
}

Screen::CursorPos Screen::GetCursorPos() const {
  return {console_.CursorRow() & 0xFF, console_.CursorColumn() & 0xFF};
}

void Screen::SetCursorShape(bool block) { console_.SetCursorShape(block); }

void Screen::ShowCursor(bool on) {
  if (on) {
    console_.SetCursorShape(false);
  }
  console_.SetCursorVisible(on);
}

int Screen::DetectAdapter() { return console_.HasColors() ? 7 : 6; }

int Screen::InitColors() {
  const int adapter = DetectAdapter();
  if (adapter == 3 || adapter == 5 || adapter == 7) {
    colors_ = ColorScheme{0, 11, 15, 14, 48};
  } else {
    colors_ = ColorScheme{0, 7, 7, 15, 112};
  }
  return adapter;
}

std::optional<platform::Key> Screen::PollKey() { return console_.PollKey(); }

platform::Key Screen::WaitKey() { return console_.WaitKey(); }

void Screen::WaitForEsc() {
  while (WaitKey() != platform::Key::Char(platform::keys::KeyEsc)) {
  }
}

void Screen::ShowProgress() { console_.ShowProgress(); }

void Screen::FlushKeys() {
  while (console_.PollKey()) {
  }
}

void Screen::SoundTone(int ticks, int divisor) {
  if (ticks < 1 || divisor < 1) {
    return;
  }
  console_.Tone(ticks, divisor);
}

uint8_t Screen::CharAt(int row, int column) const {
  return const_cast<platform::Console&>(console_).Video()[platform::CellOffset(row, column)];
}

uint8_t Screen::AttrAt(int row, int column) const {
  return const_cast<platform::Console&>(console_).Video()[platform::CellOffset(row, column) + 1];
}

}  // namespace torb::screen
