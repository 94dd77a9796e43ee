// The copy dialog: the user names a file to copy (FROM) and where to (TO),
// and every failure of the copy is shown.
#pragma once

#include <string_view>

#include "platform/files/file_system.h"
#include "screen/screen.h"

namespace torb::dialogs {

// The copy dialog, a box over rows top..top+4 and columns left..left+67:
// the user types FROM and TO (TO starts with `default_destination`) and the
// file is copied. True once a copy succeeded; false when the user left with
// an empty field, Up, PgUp or F9. Every failure is shown (the disk-error box
// for drive errors, the error screen otherwise) and the user types FROM
// again. The whole screen is as it was when the dialog returns.
[[nodiscard]] bool CopyFileDialog(screen::Screen& screen, platform::FileSystem& fs, int top,
                                  int left, std::string_view default_destination);

// The red box that asks the user to check the drive, until Esc.
void DiskErrorBox(screen::Screen& screen);

}  // namespace torb::dialogs
