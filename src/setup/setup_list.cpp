#include "setup/setup_list.h"

#include "screen/keys.h"
#include "screen/pickbox.h"
#include "setup/setup_help.h"

namespace torb::setup {

bool RunSetupList(screen::Screen& screen, const screen::Rect& area, int box_style,
                  const std::vector<std::string>& items, int initial, int& chosen, int help_top,
                  int help_left) {
  const auto& colors = screen.colors();
  std::vector<int> hot(items.size(), 0);
  hot[0] = static_cast<int>(items.size()) - 1;
  for (;;) {
    std::string hot_keys =
        screen::Key::Char(screen::KeyEsc).Text() + screen::ExtendedKey(screen::KeyF1);
    int selection = initial;
    int ext_key = 0;
    int ascii_key = 0;
    screen::PICKBOX(screen, 0, area.top, area.left, area.bottom, area.right, selection, colors.text,
                    box_style, colors.frame, colors.bright, colors.bar, ext_key, ascii_key,
                    hot_keys, hot, items, screen::PickOptions{0, 0, 1});
    if (ascii_key == screen::KeyEsc) {
      return false;
    }
    if (ascii_key == screen::KeyEnter || ascii_key == screen::KeyPlus) {
      chosen = selection;
      return true;
    }
    if (ext_key == screen::KeyF1) {
      ShowSetupHelp(screen, help_top, help_left);
    }
    // F1, or the ';' that is part of F1's key text: the list starts again
    // on the current setting.
  }
}

}  // namespace torb::setup
