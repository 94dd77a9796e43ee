// The envelope size setup screen: a list of the sizes of
// models/envelope_sizes.h, one a row; the choice is
// kept in the size and written to TORB.CFG.
#pragma once

#include <string_view>

#include "platform/files/file_system.h"
#include "screen/screen.h"

namespace torb::setup {

// Runs the screen for the current `size`, with its window's top-left
// corner at (top, left) (the main screen passes 5 and 10), and returns the
// size from then on. A size outside the table becomes the default size
// (kDefaultEnvelopeSize) on entry. Enter writes the chosen size to TORB.CFG
// and returns it (also when writing failed: the error screen said so); Esc
// leaves the file alone and returns the size it came with (the default for
// one outside the table).
[[nodiscard]] int RunEnvelopeSetup(screen::Screen& screen, platform::FileSystem& fs, int size,
                                   int top, int left, std::string_view home_path);

}  // namespace torb::setup
