// The two settings files, PRNT.SET and TORB.CFG: where they are found for
// reading and for writing, how their items are read and how their lines are
// written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_system.h"
#include "screen/screen.h"

namespace torb::setup {

// The full name of the settings file `name` to read: found in the current
// directory it is home_path + "/" + name, found in a PATH directory D it is
// D joined with the name. Empty when it is found nowhere or that full name
// is not an existing file.
std::string FindSettingsFile(platform::FileSystem& fs, std::string_view home_path,
                             std::string_view name);

// The items of the file, in file order; none when the file could not be
// read (the user ignored a missing file or quit, or a read failed).
[[nodiscard]] std::optional<std::vector<std::string>> ReadSettingsFile(screen::Screen& screen,
                                                                       platform::FileSystem& fs,
                                                                       std::string_view full_name);

// Item number `number` of the file (the first is 1, as the files' layouts
// count them) as a number; 0 when the file has no such item.
int SettingsItem(const std::vector<std::string>& items, int number);

// A settings file to write: its name ("PRNT.SET"), and the place a failed
// save names on the error screen ("SavPrntr").
struct SettingsFile {
  std::string_view name;
  std::string_view error_location;
};

// The file that takes the place of settings file `name` in one rename, in
// its directory: "PRNT.NEW" for "PRNT.SET".
std::string ReplacementName(std::string_view name);

// Writes `contents` as the settings file: into the PATH directory that
// holds it, otherwise into home_path; empty contents leave it empty.
// The error is that of the failed step (creating, opening, writing or
// closing).
platform::Result<void> WriteSettingsFile(platform::FileSystem& fs, std::string_view home_path,
                                         const SettingsFile& settings, std::string_view contents);

// Writes the settings file and, when that fails with DOS error e, shows
// "Error #e Creating /NAME" on the error screen at the file's error
// location, with the reason after it for the errors DOS has no number of
// its own for: " - not a plain file" when NAME stands for a device or the
// like (which is never replaced), " - in use by the system" when the
// system keeps the name busy. Returns the error shown, if any.
platform::Result<void> SaveSettingsFile(screen::Screen& screen, platform::FileSystem& fs,
                                        std::string_view home_path, const SettingsFile& file,
                                        std::string_view contents);

}  // namespace torb::setup
