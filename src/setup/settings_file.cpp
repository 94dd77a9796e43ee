#include "setup/settings_file.h"

#include <memory>
#include <optional>
#include <utility>

#include "dialogs/error_screen.h"
#include "files/data_file.h"
#include "files/file_services.h"
#include "setup/item_file.h"
#include "setup/settings_number.h"

namespace torb::setup {

std::string FindSettingsFile(platform::FileSystem& fs, std::string_view home_path,
                             std::string_view name) {
  const platform::Result<std::string> found = files::FindDataFile(fs, name);
  if (!found.ok()) {
    return {};
  }
  std::string full = files::JoinPath(found->empty() ? home_path : *found, name);
  return files::FileExists(fs, full) ? full : std::string();
}

std::optional<std::vector<std::string>> ReadSettingsFile(screen::Screen& screen,
                                                         platform::FileSystem& fs,
                                                         std::string_view full_name) {
  dialogs::ItemFile file = dialogs::ReadItemFile(screen, fs, full_name);
  if (file.status != dialogs::ItemFileStatus::kRead) {
    return std::nullopt;
  }
  return std::move(file.items);
}

int SettingsItem(const std::vector<std::string>& items, int number) {
  if (number < 1 || number > static_cast<int>(items.size())) {
    return 0;
  }
  return ConvertSettingsNumber(items[static_cast<size_t>(number - 1)]);
}

std::string ReplacementName(std::string_view name) {
  return std::string(name.substr(0, name.find('.'))) + ".NEW";
}

platform::Result<void> WriteSettingsFile(platform::FileSystem& fs, std::string_view home_path,
                                         const SettingsFile& settings, std::string_view contents) {
  const std::string_view name = settings.name;
  // Where an existing file was found, or the start-up directory. The found
  // directory is used as it is: names on this system keep their case and
  // may hold blanks.
  platform::Result<std::string> found = files::FindDataFile(fs, name);
  const std::string directory =
      !found.ok() || found->empty() ? std::string(home_path) : std::move(found).value();
  const std::string full = files::JoinPath(directory, name);
  // Another torb may save the same file: one save at a time.
  const auto lock = fs.LockFile(full, platform::LockMissing::kLockDirectory, files::kLockWaitMs);
  if (!lock.ok()) {
    return platform::Fail(lock.error());
  }
  // The new contents go into a file beside it ("PRNT.NEW" for "PRNT.SET"),
  // which then replaces the old file in one rename: a failure at any step
  // leaves the old settings whole instead of an empty or half-written file.
  // Beside the file a link names, so that the link stays a link; with the
  // old file's mode. A read-only settings file is refused as before, not
  // replaced.
  if (const platform::Result<platform::FileInfo> info = fs.Stat(full);
      info.ok() && info->exists && info->read_only) {
    return platform::Fail(platform::DosError::kAccessDenied);
  }
  const files::Replacement file = files::ReplacementFor(fs, full, ReplacementName(name));
  const platform::Result<platform::FileHandle> created =
      fs.CreateReplacement(file.temp, file.target);
  if (!created.ok()) {
    (void)files::DeleteFile(fs, file.temp);
    return platform::Fail(created.error());
  }
  const platform::FileHandle handle = *created;
  // A failed write is reported too: the file would no longer hold the
  // setting the user just chose.
  // Empty contents leave the new file empty (CALIB.CFG with no port).
  platform::Result<void> done;
  if (!contents.empty()) {
    done = files::FileWrite(fs, handle, contents);
  }
  if (done.ok()) {
    done = files::FileCommit(fs, handle);
  }
  // A close that fails is told as a refused file, whatever the system said.
  if (!files::FileClose(fs, handle).ok() && done.ok()) {
    done = platform::Fail(platform::DosError::kAccessDenied);
  }
  if (done.ok()) {
    done = fs.Rename(file.temp, file.target);
  }
  if (!done.ok()) {
    (void)files::DeleteFile(fs, file.temp);
  }
  return done;
}

platform::Result<void> SaveSettingsFile(screen::Screen& screen, platform::FileSystem& fs,
                                        std::string_view home_path, const SettingsFile& file,
                                        std::string_view contents) {
  platform::Result<void> written = WriteSettingsFile(fs, home_path, file, contents);
  if (!written.ok()) {
    const platform::DosError dos_error = written.error();
    std::string message = "Error #" + std::to_string(platform::DosNumber(dos_error)) +
                          " Creating /" + std::string(file.name);
    if (dos_error == platform::DosError::kNotPlainFile || dos_error == platform::DosError::kBusy) {
      // Numbers of our own, which no table of DOS errors explains.
      message += " - " + platform::DosErrorText(dos_error);
    }
    dialogs::ShowErrorScreen(screen, file.error_location, message);
  }
  return written;
}

}  // namespace torb::setup
