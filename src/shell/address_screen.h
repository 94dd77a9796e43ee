// The address entry screen inside the main window, the F1 help box and the
// RETURN ADDRESS window. The values live in the address draft: the address
// screen edits draft.address[1..11], the RETURN ADDRESS window
// draft.return_address[1..7]; both return how their form ended.
#pragma once

#include "entry/address_draft.h"
#include "entry/form_entry.h"
#include "screen/screen.h"

namespace torb::shell {

// Draws the eleven labels, runs the form over the address fields and stores
// the trimmed values back. Draws on what is there: the caller has drawn the
// main window. Used by the main loop and by the modify function.
[[nodiscard]] entry::FormResult EditAddressScreen(screen::Screen& screen,
                                                  entry::AddressDraft& draft);

// Shows the help box over rows 4-23, columns 10-64 until Esc and puts the
// screen under it back.
void ShowHelpBox(screen::Screen& screen);

// Opens the RETURN ADDRESS window (rows 11-21, columns 17-64, frame style
// `frame_style`), runs the form over the return-address fields, stores the
// values back and closes the window, restoring the screen.
[[nodiscard]] entry::FormResult EditReturnAddress(screen::Screen& screen, int frame_style,
                                                  entry::AddressDraft& draft);

}  // namespace torb::shell
