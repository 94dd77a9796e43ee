// The error screen: a red box with a message and where it happened, shown
// until the user presses Esc. For conditions the user cannot fix on the
// spot (a full address book, a file that cannot be written); the caller
// goes on, or ends the program, afterwards.
#pragma once

#include <cstddef>
#include <string_view>

#include "screen/screen.h"

namespace torb::dialogs {

// The widest line the error screen shows whole; a wider one would put the
// frame off the screen and is cut.
inline constexpr size_t kErrorLineWidth = 74;

// Shows, centred on rows 8 to 16 of a box over rows 7 to 17 in attribute 79:
// "ERROR HANDLER", the message, "OCCURED AT " + location, "Report Problem
// to Author" and a contact line. Waits for Esc (every other key is
// ignored), then puts the screen back. Nothing is shown when both texts are
// empty. Texts are CP437; a line longer than 74 characters is cut so that
// the box stays on the screen.
void ShowErrorScreen(screen::Screen& screen, std::string_view location, std::string_view message);

}  // namespace torb::dialogs
