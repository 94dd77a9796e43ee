// The pick list: items laid out in as many columns as fit inside a box, a
// bar on the marked item, cursor keys to move it, and keys that end the list.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "screen/screen.h"

namespace torb::screen {

// PickOptions flags (non-zero for on).
struct PickOptions {
  int display_only = 0;     // draw the list and return without reading keys
  int unmark_on_exit = 0;   // take the bar off the marked item at the end
  int hot_key_selects = 0;  // a key from hot_keys selects the item at its position
};

// Runs the list. `items` and `hot` are 1-based: hot[0] is the item count N,
// hot[i] the position of item i's hot letter (0 none, negative: Up and Down
// step over the item), items[i] its text (items[0] is unused). `selection`
// comes in as the item to mark first and goes out as the item marked at the
// end. The ending key goes to `ext_key` (scan code) or `ascii_key` (upper-
// cased character code). Enter and + accept; a key of `hot_keys` (upper-cased
// in place) ends the list at once. The screen's pick_first is the first item
// shown, kept from one list to the next.
void PICKBOX(Screen& screen, int page, int top, int left, int bottom, int right, int& selection,
             int normal_attr, int box_style, int frame_attr, int hot_attr, int bar_attr,
             int& ext_key, int& ascii_key, std::string& hot_keys, const std::vector<int>& hot,
             const std::vector<std::string>& items, const PickOptions& options);

}  // namespace torb::screen
