// The missing-file dialog: tells the user which file is missing and where
// it was looked for, and lets them ignore it, quit, or copy it from
// somewhere else.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "screen/screen.h"

namespace torb::dialogs {

// Shows the dialog in a box over rows top..top+17 and columns left..left+37
// and sets the three flags (1 yes, 0 no): "1.  Ignore, if possible" sets
// `ignore`, "2.  Quit" sets `quit`, "3.  Copy missing file" runs the copy
// dialog with `name` as the proposed destination and then sets `retry`
// whatever the copy did. Esc leaves all three 0. The screen is as it was
// when it returns.
void MissingFileDialog(screen::Screen& screen, platform::FileSystem& fs, int top, int left,
             std::string_view name, int& ignore, int& retry, int& quit);

// The missing name split for the dialog: the file name after the last '/'
// and the directory before it ("" when the name has none).
struct SplitName {
  std::string file;
  std::string directory;
};
SplitName SplitMissingName(std::string_view name);

}  // namespace torb::dialogs
