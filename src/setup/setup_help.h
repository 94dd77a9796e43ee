// The help box of the setup lists (F1 in the printer type list, the port
// list and the envelope size list).
#pragma once

#include "screen/screen.h"

namespace torb::setup {

// Shows the 12 help lines in bright white on blue over rows top+4..top+15
// from column left+5 (the window covers rows top+4..top+16 and columns
// left+5..left+47), waits for Esc and puts the screen back.
void ShowSetupHelp(screen::Screen& screen, int top, int left);

}  // namespace torb::setup
