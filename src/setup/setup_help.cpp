/*
 * Draws a ready-framed help text over the current screen, waits for Esc and leaves it to the
 * ScopedWindow to put back what was beneath.
 */
#include "setup/setup_help.h"

#include <array>
#include <string>

#include "platform/codepage/cp437.h"
#include "screen/window_store.h"

namespace torb::setup {
namespace {

constexpr std::array<const char*, 12> kHelpLines = {
    "┌─────────────────────────────────────────┐", "│         [F1] Help key pressed           │",
    "├─────────────────────────────────────────┤", "│ [F1]    = Display this screen.          │",
    "│ [↑][↓]  = Change selected item.         │", "│ [Pg Up] = Scroll up one page.           │",
    "│ [Pg Dn] = Scroll down one page.         │", "│ [◄─┘]   = Choose selected item.         │",
    "│ [ESC]   = Exit                          │", "├─────────────────────────────────────────┤",
    "│           PRESS [ESC] TO EXIT           │", "└─────────────────────────────────────────┘",
};

}  // namespace

void ShowSetupHelp(screen::Screen& screen, int top, int left) {
  // For top 5 and left 10 the text fills rows 9 to 20, and the area goes one row further, to 21.
  const screen::Rect area{top + 4, left + 5, top + 16, left + 47};
  // Must exist before the first PutText, or the help text would be part of what is put back.
  screen::ScopedWindow window(screen, area);
  for (size_t i = 0; i < kHelpLines.size(); ++i) {
    screen.PutText(platform::Cp437(kHelpLines[i]), area.top + static_cast<int>(i), area.left,
                   screen::AttrHelp);
  }
  screen.WaitForEsc();
}

}  // namespace torb::setup
