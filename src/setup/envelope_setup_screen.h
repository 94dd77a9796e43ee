// The envelope size setup screen: a list of the four sizes; the choice is
// kept in the size and written to TORB.CFG.
#pragma once

#include <string_view>

#include "platform/file_system.h"
#include "screen/screen.h"

namespace torb::setup {

// Runs the screen with its window's top-left corner at (top, left) (the
// main screen passes 5 and 10). A size outside 1..4 becomes 3 (#10) on
// entry. Enter sets `size` and writes TORB.CFG; Esc leaves the file and
// the size as they were (apart from that change to 3).
void RunEnvelopeSetup(screen::Screen& screen, platform::FileSystem& fs, int& size, int top, int left,
              std::string_view home_path);

}  // namespace torb::setup
