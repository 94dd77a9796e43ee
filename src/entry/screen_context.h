// What the screens of the program share for the whole run besides the
// address: where its files are looked for first and the frame style the
// list windows are drawn with. The shell owns one ScreenContext and hands
// it to the parts that read or change it.
#pragma once

#include <string>

#include "screen/window_store.h"

namespace torb::entry {

// The main window, rows 6 to 23, columns 16 to 62; most windows are placed
// relative to it.
inline constexpr screen::Rect kMainWindow{6, 16, 23, 62};

struct ScreenContext {
  std::string home_path;  // absolute start-up directory, no trailing '/'
  // Frame style of the list windows and of the boxes drawn after them. The
  // address list and the main screen set it to 1, the correspondence menu
  // to 0 (the windows opened after it draw no frame until it is set again).
  int list_frame_style = 1;
};

}  // namespace torb::entry
