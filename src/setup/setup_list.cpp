/*
 * Runs a pick list until the user chooses or leaves. Each turn of the loop gives PickBox the same
 * items and hot keys and acts on the key that ended it: Esc, Enter and + return to the caller, F1
 * shows the help box and goes round again.
 */
#include "setup/setup_list.h"

#include <array>

#include "screen/keys.h"
#include "screen/pickbox.h"
#include "setup/setup_help.h"

namespace torb::setup {

std::optional<int> RunSetupList(screen::Screen& screen, const screen::Rect& area, int box_style,
                                const std::vector<std::string>& items, int initial, int help_top,
                                int help_left) {
  const auto& colors = screen.colors();
  const std::vector<screen::PickItem> list = screen::PickItemsOf(items);
  const std::array hot_keys{screen::Key::Char(screen::KeyEsc),
                            screen::Key::Extended(screen::KeyF1)};
  const screen::PickStyle style{colors.text, box_style, colors.frame, colors.bright, colors.bar};
  for (;;) {
    const screen::PickResult result =
        screen::PickBox(screen, area, initial, style, list, hot_keys, {.hot_key_selects = true});
    if (result.key == screen::Key::Char(screen::KeyEsc)) {
      return std::nullopt;
    }
    if (result.key == screen::Key::Char(screen::KeyEnter) ||
        result.key == screen::Key::Char(screen::KeyPlus)) {
      return result.selection;
    }
    // `initial` never changes here, so a bar moved from item 2 to item 5 before F1 is back on 2
    // afterwards.
    if (result.key == screen::Key::Extended(screen::KeyF1)) {
      ShowSetupHelp(screen, help_top, help_left);
    }
    // After F1's help the list starts again on the current setting.
  }
}

}  // namespace torb::setup
