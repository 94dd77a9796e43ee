/*
 * Shows a missing file's name and directory in a box and turns the user's pick into a
 * MissingFileChoice. The name is split at its last slash, and each half is cut to the room beside
 * its label. Ignore, Quit and Esc only return a value; the copy choice first runs the copy dialog
 * on top of this box. Looking for the file again is left to the caller.
 */
#include "dialogs/missing_file.h"

#include <array>
#include <vector>

#include "dialogs/copy_dialog.h"
#include "files/file_copy.h"
#include "screen/box.h"
#include "screen/keys.h"
#include "screen/pickbox.h"
#include "screen/window_store.h"

namespace torb::dialogs {
namespace {

// These are the 1-based positions of the entries in the pick list below, so the two must keep the
// same order.
constexpr int kChoiceIgnore = 1;
constexpr int kChoiceQuit = 2;
constexpr int kChoiceCopy = 3;
// The digits choose the options 1 to 3; Esc ends the list.
constexpr std::array kChoiceKeys{screen::Key::Char('1'), screen::Key::Char('2'),
                                 screen::Key::Char('3'), screen::Key::Char(screen::KeyEsc)};

// A text cut to the room left inside the box; a long name keeps its end,
// which says most, behind "..".
std::string FitTail(std::string_view text, size_t room) {
  if (text.size() <= room) {
    return std::string(text);
  }
  // With room 18, a 30-character name becomes ".." and its last 16 characters. The room must be at
  // least 2, or the unsigned subtraction wraps.
  return ".." + std::string(text.substr(text.size() - (room - 2)));
}

}  // namespace

SplitName SplitMissingName(std::string_view name) {
  size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) {
    return {std::string(name), {}};
  }
  std::string directory(name.substr(0, slash));
  // A file directly under the root, such as "/a.txt", leaves nothing before the slash; "/" keeps
  // it distinct from a name without a directory.
  if (directory.empty()) {
    directory = "/";
  }
  return {std::string(name.substr(slash + 1)), directory};
}

MissingFileChoice MissingFileDialog(screen::Screen& screen, platform::FileSystem& fs, int top,
                                    int left, std::string_view name) {
  const auto& colors = screen.colors();
  const screen::Rect area{top, left, top + 17, left + 37};
  screen::ScopedWindow window(screen, area);
  screen::DrawBox(screen, area,
                  {.style = screen::BoxSingle, .frame = colors.frame, .fill = colors.fill});

  SplitName split = SplitMissingName(name);
  screen::DrawBox(screen, {top + 1, left + 2, top + 3, left + 33},
                  {.style = screen::BoxDouble, .frame = colors.frame, .fill = colors.fill});
  screen.PutText("ERROR HANDLER: MISSING FILE", top + 2, left + 5, colors.bright);
  screen.PutText("(SELECT NUMBER)", top + 16, left + 11, colors.text.Blinking());
  // Texts end before the right frame line at left + 37.
  constexpr size_t room = 36 - 5 + 1;  // columns left + 5 .. left + 36
  const std::string file_label = "Missing File: ";
  const std::string path_label = "In Path: ";
  // The label uses up part of the 32 columns: 14 here, leaving 18 for the file name, and 9 on the
  // next line, leaving 23 for the directory.
  screen.PutText(file_label + FitTail(split.file, room - file_label.size()), top + 11, left + 5,
                 colors.text);
  screen.PutText(path_label + FitTail(split.directory, room - path_label.size()), top + 12,
                 left + 5, colors.text);

  const std::vector<screen::PickItem> items = {
      {"1.  Ignore, if possible", 1}, {"2.  Quit", 1}, {"3.  Copy missing file", 1}};
  const screen::PickResult result =
      screen::PickBox(screen, {top + 5, left + 5, top + 9, left + 30}, kChoiceQuit,
                      {colors.text, screen::BoxDouble, colors.frame, colors.bright, colors.bar},
                      items, kChoiceKeys, {.hot_key_selects = true});
  // Tested before the selection, so that Esc never acts on whichever option the list reports.
  if (result.key == screen::Key::Char(screen::KeyEsc)) {
    return MissingFileChoice::kNothing;
  }
  switch (result.selection) {
    case kChoiceIgnore:
      return MissingFileChoice::kIgnore;
    case kChoiceQuit:
      return MissingFileChoice::kQuit;
    case kChoiceCopy:
      (void)CopyFileDialog(screen, fs, top + 12, left + 1, name);
      return MissingFileChoice::kRetry;  // look again whatever the copy did
    default:
      return MissingFileChoice::kNothing;
  }
}

}  // namespace torb::dialogs
