// The address entry screen inside the main window, the F1 help box and the
// RETURN ADDRESS window. The values live in the session: the address
// screen edits session.address[1..11], the RETURN ADDRESS window
// session.return_address[1..7]; both leave the ending key in
// session.last_key.
#pragma once

#include "entry/session.h"
#include "screen/screen.h"

namespace torb::shell {

// Draws the eleven labels, runs the form over the address fields and stores
// the trimmed values back. Draws on what is there: the caller has drawn the
// main window. Used by the main loop and by the modify function.
void EditAddressScreen(screen::Screen& screen, entry::Session& session);

// Shows the help box over rows 4-23, columns 10-64 until Esc and puts the
// screen under it back. The session is not used.
void ShowHelpBox(screen::Screen& screen, entry::Session& session);

// Opens the RETURN ADDRESS window (rows 11-21, columns 17-64, frame style
// session.list_frame_style), runs the form over the return-address fields,
// stores the values back and closes the window, restoring the screen.
void EditReturnAddress(screen::Screen& screen, entry::Session& session);

}  // namespace torb::shell
