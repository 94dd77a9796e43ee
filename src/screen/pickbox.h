// The pick list: items laid out in as many columns as fit inside a box, a
// bar on the marked item, cursor keys to move it, and keys that end the list.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard/key.h"
#include "screen/screen.h"
#include "screen/window_store.h"

namespace torb::screen {

// What the list does besides choosing.
struct PickOptions {
  bool display_only = false;     // draw the list and return without reading keys
  bool unmark_on_exit = false;   // take the bar off the marked item at the end
  bool hot_key_selects = false;  // the n-th of the hot keys selects item n
};

// How the list looks: its box (style 0 draws none) and its attributes.
struct PickStyle {
  Attr normal_attr;
  int box_style = 0;
  Attr frame_attr;
  Attr hot_attr;  // the item's hot letter
  Attr bar_attr;  // the marked item
};

// The hot keys of a list that only Esc ends.
inline constexpr std::array kEscOnly{platform::Key::Char(platform::keys::KeyEsc)};

struct PickItem {
  std::string text;
  // Where the item's hot letter is, from 1; 0 for none; negative: Up and
  // Down step over the item.
  int hot = 0;
};

// Items of these texts, without hot letters.
std::vector<PickItem> PickItemsOf(std::span<const std::string> texts);

struct PickResult {
  int selection = 0;  // the item marked at the end, from 1
  // The key that ended the list (its character upper-cased): Enter, +, a
  // key of the hot keys; Esc when there was nothing to choose. No key after
  // a list that was only drawn.
  platform::Key key;
};

// Runs the list inside `box`: the items laid out in as many columns as fit,
// the bar first on item `selection` (from 1; 0 is the first). Enter and +
// accept; a key of `hot_keys` ends the list at once (whole keys compared, a
// character key upper-cased). The screen's pick_first is the first item
// shown, kept from one list to the next.
PickResult PickBox(Screen& screen, const Rect& box, int selection, const PickStyle& style,
                   const std::vector<PickItem>& items, std::span<const platform::Key> hot_keys,
                   const PickOptions& options = {});

}  // namespace torb::screen
