// The envelope size setup screen: a list of the four sizes; the choice is
// kept in the size and written to TORB.CFG.
#pragma once

#include <string_view>

#include "platform/file_system.h"
#include "screen/screen.h"

namespace torb::setup {

// Runs the screen with its window's top-left corner at (top, left) (the
// main screen passes 5 and 10). A size outside 1..4 is shown as #10. Enter
// sets `size` and writes TORB.CFG; Esc leaves both as they were (a size
// outside 1..4 then stays as it was too).
void SETUPENV(screen::Screen& screen, platform::FileSystem& fs, int& size, int top, int left,
              std::string_view home_path);

}  // namespace torb::setup
