// The pick list of the setup screens: Enter (or +) chooses, Esc leaves,
// F1 shows the help box and starts the list again on the current setting.
#pragma once

#include <string>
#include <vector>

#include "screen/screen.h"
#include "screen/window_store.h"

namespace torb::setup {

// Runs the list of `items` in `area` (a frame of `box_style`, 0 for none)
// with item `initial` (from 1) marked. Returns true with `chosen` (from 1)
// set when the user chose an item, false on Esc. The help box is placed for the setup window
// at (help_top, help_left).
bool RunSetupList(screen::Screen& screen, const screen::Rect& area, int box_style,
                  const std::vector<std::string>& items, int initial, int& chosen, int help_top,
                  int help_left);

}  // namespace torb::setup
