/*
 * Centres five lines of text, sizes a red box to the widest of them, and holds it over a saved
 * part of the screen until Esc.
 */
#include "dialogs/error_screen.h"

#include <algorithm>
#include <array>
#include <string>

#include "screen/box.h"
#include "screen/window_store.h"

namespace torb::dialogs {

namespace {

constexpr int kTop = 7;
constexpr int kBottom = 17;

}  // namespace

void ShowErrorScreen(screen::Screen& screen, std::string_view location, std::string_view message) {
  if (location.empty() && message.empty()) {
    return;
  }
  std::array<std::string, 5> lines = {
      "ERROR HANDLER",
      std::string(message),
      "OCCURED AT " + std::string(location),
      "Report Problem to Author",
      "Note the message above",
  };
  std::array<int, 5> columns{};
  int left = platform::kColumns;
  int right = 1;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() > kErrorLineWidth) {
      lines[i].resize(kErrorLineWidth);
    }
    int length = static_cast<int>(lines[i].size());
    // Lines are centred around column 41. One cut to 74 characters starts at column 4, so the
    // frame runs from column 2 to 80.
    columns[i] = 41 - length / 2;
    left = std::min(left, columns[i] - 2);
    right = std::max(right, columns[i] + length + 2);
  }
  right = std::min(right, platform::kColumns);

  const screen::Rect box{kTop, left, kBottom, right};
  // Must come before the drawing: it keeps the cells under the box and puts them back when it goes
  // out of scope after Esc.
  screen::ScopedWindow window(screen, box);
  screen::DrawBox(
      screen, {kTop, left, kBottom, right},
      {.style = screen::BoxSingle, .frame = screen::AttrError, .fill = screen::AttrError});
  for (size_t i = 0; i < lines.size(); ++i) {
    screen.PutText(lines[i], 6 + 2 * static_cast<int>(i + 1), columns[i], screen::AttrError);
  }
  screen.WaitForEsc();
}

}  // namespace torb::dialogs
