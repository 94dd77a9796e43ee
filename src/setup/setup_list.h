// The pick list of the setup screens: Enter (or +) chooses, Esc leaves,
// F1 shows the help box and starts the list again on the current setting.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "screen/window_store.h"

namespace torb::setup {

// Runs the list of `items` in `area` (a frame of `box_style`, 0 for none)
// with item `initial` (from 1) marked. Returns the item the user chose
// (from 1), or nullopt when the user left with Esc. The help box is placed
// for the setup window at (help_top, help_left).
[[nodiscard]] std::optional<int> RunSetupList(screen::Screen& screen, const screen::Rect& area,
                                              int box_style, const std::vector<std::string>& items,
                                              int initial, int help_top, int help_left);

}  // namespace torb::setup
