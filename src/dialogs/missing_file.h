// The missing-file dialog: tells the user which file is missing and where
// it was looked for, and lets them ignore it, quit, or copy it from
// somewhere else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"
#include "screen/screen.h"

namespace torb::dialogs {

// What the user chose in the missing-file dialog.
enum class MissingFileChoice : uint8_t {
  kNothing,  // Esc
  kIgnore,   // "1.  Ignore, if possible"
  kQuit,     // "2.  Quit"
  kRetry,    // "3.  Copy missing file": look again, whatever the copy did
};

// Shows the dialog in a box over rows top..top+17 and columns left..left+37;
// the copy it may run proposes `name` as the destination. The screen is as
// it was when it returns.
[[nodiscard]] MissingFileChoice MissingFileDialog(screen::Screen& screen, platform::FileSystem& fs,
                                                  int top, int left, std::string_view name);

// The missing name split for the dialog: the file name after the last '/'
// and the directory before it ("" when the name has none).
struct SplitName {
  std::string file;
  std::string directory;
};
SplitName SplitMissingName(std::string_view name);

}  // namespace torb::dialogs
