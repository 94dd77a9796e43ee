// Where the program's data files live: the current directory when the file
// is there, else the first PATH directory that holds it, else the start-up
// directory (where a missing file is then created). With a data directory
// set (TORB_DATA_DIR, which --data-dir sets for the run), that one
// directory holds them all and nothing else is searched; the program then
// passes it as the start-up directory, so new files are made there too.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "files/file_services.h"
#include "platform/files/file_system.h"

namespace torb::files {

inline constexpr const char* kDataDirVariable = "TORB_DATA_DIR";

// The data directory of TORB_DATA_DIR, or "" when it is unset or empty.
std::string DataDirectory(platform::FileSystem& fs);

// FindOnPath (file_services.h) for a data file: with a data directory set,
// that directory when the file is there, else kFileNotFound.
[[nodiscard]] platform::Result<std::string> FindDataFile(platform::FileSystem& fs,
                                                         std::string_view name);

// The full name under which the data file `name` ("ENV.DAT", "PRNT.SET",
// ...) is opened: the PATH directory D (as written in PATH) joined with the
// name when it is found only there, otherwise `home_path` (the absolute
// start-up directory) joined with the name.
std::string LocateDataFile(platform::FileSystem& fs, std::string_view home_path,
                           std::string_view name);

// How long a change waits while another program holds a data file's lock.
// Locks are held only while a change is written, so a longer wait means
// the other program is stuck or cleaning up a big file on a slow disk.
inline constexpr int kLockWaitMs = 5000;

// What the user is told about a failed change of data file `file_name`
// with DOS error `dos_error`: "another torb is changing ENV.DAT, try again"
// when its lock could not be had, "ENV.DAT is not a plain file" when it
// stands for a device or the like (which is never replaced), else the
// error's plain text.
std::string ChangeErrorText(std::string_view file_name, platform::DosError dos_error);

// What the user is told when the address or letter `name` that a list
// showed is no longer on file as it was shown when it is picked:
// "ANN ADAMS was changed or deleted by another torb".
std::string ChangedElsewhereText(std::string_view name);

// Where a data file is replaced in one rename: the file that `path` stands
// for once links are followed (so a link stays a link), and the temporary
// file `temp_name` ("ENV.NEW") beside it.
struct Replacement {
  std::string target;
  std::string temp;
};
Replacement ReplacementFor(platform::FileSystem& fs, std::string_view path,
                           std::string_view temp_name);

// Writes `contents` as the whole of the file at `path` (links followed):
// into the file `temp_name` beside it ("PRNT.NEW" for "PRNT.SET"), forced
// to the disk and renamed over it, so that a failure at any step leaves
// the old file whole instead of an empty or half-written one. The new file
// gets the old one's mode. The caller holds whatever lock guards the file.
// The error is that of the failed step (creating, writing, closing,
// renaming); a close that fails is told as kAccessDenied.
platform::Result<void> ReplaceWholeFile(platform::FileSystem& fs, std::string_view path,
                                        std::string_view temp_name, std::string_view contents);

// ReplaceWholeFile for a file whose lock the caller keeps in `lock` over
// several changes. A lock goes with the file, and the rename puts another
// file at the name: so the new file is locked before it is renamed over
// the old one, and `lock` is then the new file's lock. Whoever asks for
// the file's lock is refused all along. On a failure `lock` is kept.
platform::Result<void> ReplaceLockedFile(platform::FileSystem& fs, std::string_view path,
                                         std::string_view temp_name, std::string_view contents,
                                         std::unique_ptr<platform::FileLock>& lock);

}  // namespace torb::files
