// The envelope size setup screen: a list of the four sizes; the choice is
// kept in the size and written to TORB.CFG.
#pragma once

#include <string_view>

#include "platform/file_system.h"
#include "screen/screen.h"

namespace torb::setup {

// Runs the screen for the current `size`, with its window's top-left
// corner at (top, left) (the main screen passes 5 and 10), and returns the
// size from then on. A size outside 1..4 becomes 3 (#10) on entry. Enter
// writes the chosen size to TORB.CFG and returns it (also when writing
// failed: the error screen said so); Esc leaves the file alone and returns
// the size it came with (3 for one outside 1..4).
[[nodiscard]] int RunEnvelopeSetup(screen::Screen& screen, platform::FileSystem& fs, int size,
                                   int top, int left, std::string_view home_path);

}  // namespace torb::setup
