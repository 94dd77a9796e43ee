// The values that the screens of the program share for the whole run: the
// address being typed or chosen, its return address, the key that ended the
// last form or list, what the address list is opened for, the frame style
// of the list windows and the start-up directory. The shell owns one
// Session and hands it by reference to the parts that read or change it.
#pragma once

#include <array>
#include <string>

#include "screen/keys.h"
#include "screen/window_store.h"

namespace torb::entry {

// Indexes into Session::address (1-based; element 0 is unused).
enum AddressField {
  kName = 1,
  kStreet1 = 2,
  kStreet2 = 3,
  kCity = 4,
  kState = 5,
  kZip = 6,
  kAttention = 7,
  kReturnFlag = 8,  // "XX" for yes, empty for no
  kPhone = 9,
  kComments1 = 10,
  kComments2 = 11,
};

// The main window, rows 6 to 23, columns 16 to 62; most windows are placed
// relative to it.
inline constexpr screen::Rect kMainWindow{6, 16, 23, 62};

inline constexpr int kAddressFieldCount = 11;
inline constexpr int kReturnFieldCount = 7;
inline constexpr const char* kYesMark = "XX";

// What the address list is opened for (Session::list_mode).
enum class ListMode { kChoose, kModify, kDelete };

struct Session {
  std::array<std::string, kAddressFieldCount + 1> address;        // 1..11
  std::array<std::string, kReturnFieldCount + 1> return_address;  // 1..7, as kName..kAttention
  screen::Key last_key;  // the key that ended the last screen or list
  ListMode list_mode = ListMode::kChoose;
  int list_frame_style = 1;  // frame style of the address list's box
  std::string home_path;     // absolute start-up directory, no trailing '/'

  void ClearAddress() {
    address.fill({});
    return_address.fill({});
  }
};

}  // namespace torb::entry
