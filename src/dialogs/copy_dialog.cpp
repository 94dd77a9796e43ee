// The copy dialog and the disk-error box (declared in file_copy.h).
#include "dialogs/copy_dialog.h"

#include <array>
#include <string>

#include "dialogs/error_screen.h"
#include "entry/field_editor.h"
#include "entry/text.h"
#include "files/file_copy.h"
#include "platform/codepage/cp437.h"
#include "screen/box.h"
#include "screen/window_store.h"

namespace torb::dialogs {

using files::CopyError;
using files::kCopyBufferBytes;

namespace {

constexpr int kFieldWidth = 57;
constexpr int kFieldPaint = 59;

constexpr screen::Rect kWholeScreen{1, 1, 25, 80};
constexpr screen::Rect kDiskBoxArea{14, 26, 23, 58};

constexpr std::array<const char*, 8> kDiskBoxLines = {
    "┌────────────────────────────┐", "│ DISK DRIVE ERROR DETECTED. │",
    "│ PLEASE SEE THAT THE DISK   │", "│ DRIVE SPECIFIED EXISTS AND │",
    "│ IS READY.                  │", "├────────────────────────────┤",
    "│  PRESS [ESC] TO CONTINUE   │", "└────────────────────────────┘",
};

bool ShowsDiskBox(CopyError error) {
  return error == CopyError::kDeviceUnavailable || error == CopyError::kDriveNotReady ||
         error == CopyError::kOtherDeviceError || error == CopyError::kDiskMedia;
}

// The name proposed in the TO field. A name too long for the field would be
// cut to another file's name, so it is offered relative to the current
// directory when it lies there, and not offered at all otherwise.
std::string ProposedDestination(platform::FileSystem& fs, std::string_view name) {
  if (name.size() <= static_cast<size_t>(kFieldWidth)) {
    return std::string(name);
  }
  size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) {
    return {};
  }
  const platform::Result<std::string> cwd = fs.CurrentDirectory();
  if (cwd.ok() && name.substr(0, slash) == *cwd &&
      name.size() - slash - 1 <= static_cast<size_t>(kFieldWidth)) {
    return std::string(name.substr(slash + 1));
  }
  return {};
}

// Edits one of the two name fields; false when the user left the dialog
// (Up, PgUp or F9, or an empty name).
bool EditName(screen::Screen& screen, int row, int column, std::string_view initial,
              std::string& name) {
  const screen::Attr bar = screen.colors().bar;
  const entry::FieldResult edited = entry::EditField(
      screen, entry::PadRight(initial, kFieldWidth),
      entry::FieldOptions{.row = row, .column = column, .normal_attr = bar, .edit_attr = bar});
  if (edited.end == entry::FieldEnd::kUp || edited.end == entry::FieldEnd::kPgUp ||
      edited.end == entry::FieldEnd::kF9) {
    return false;
  }
  name = entry::TrimBoth(edited.text.substr(0, static_cast<size_t>(edited.content_length)));
  return !name.empty();
}

bool NameExists(platform::FileSystem& fs, std::string_view name) {
  const platform::Result<platform::FileInfo> info = fs.Stat(name);
  return info.ok() && info->exists;
}

}  // namespace

void DiskErrorBox(screen::Screen& screen) {
  screen::ScopedWindow window(screen, kDiskBoxArea);
  for (size_t i = 0; i < kDiskBoxLines.size(); ++i) {
    screen.PutText(platform::Cp437(kDiskBoxLines[i]), kDiskBoxArea.top + static_cast<int>(i),
                   kDiskBoxArea.left, screen::AttrError);
  }
  screen.WaitForEsc();
}

bool CopyFileDialog(screen::Screen& screen, platform::FileSystem& fs, int top, int left,
                    std::string_view default_destination) {
  const auto& colors = screen.colors();
  screen::ScopedWindow window(screen, kWholeScreen);
  screen::DrawBox(screen, {top, left, top + 4, left + 67},
                  {.style = screen::BoxSingle, .frame = colors.frame, .fill = colors.fill});
  const std::string blank_field(kFieldPaint, ' ');
  screen.PutText("FROM:", top + 1, left + 1, colors.text);
  screen.PutText("TO:", top + 3, left + 3, colors.text);
  screen.PutText(blank_field, top + 1, left + 7, colors.bar);
  screen.PutText(blank_field, top + 3, left + 7, colors.bar);
  const std::string proposed = ProposedDestination(fs, default_destination);

  for (;;) {
    std::string from;
    if (!EditName(screen, top + 1, left + 7, "", from)) {
      return false;
    }
    screen.PutText("TO:", top + 3, left + 3, colors.text);
    screen.PutText(blank_field, top + 3, left + 7, colors.bar);
    std::string to;
    if (!EditName(screen, top + 3, left + 7, proposed, to)) {
      return false;
    }
    // A directory counts as found here, so that CopyFile reports it as such.
    if (!NameExists(fs, from)) {
      ShowErrorScreen(screen, "FromFile", "Can't find FROM: file - Try Again.");
      continue;
    }
    const platform::Result<void, CopyError> copied =
        files::CopyFile(fs, from, to, kCopyBufferBytes);
    if (copied.ok()) {
      return true;
    }
    if (ShowsDiskBox(copied.error())) {
      DiskErrorBox(screen);
    } else {
      ShowErrorScreen(
          screen, "CopyFile-FCopy",
          "Copy Unsuccessful-Error Code = " + std::to_string(files::CopyErrorCode(copied.error())));
    }
  }
}

}  // namespace torb::dialogs
