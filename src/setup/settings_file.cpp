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
  // A read-only settings file is refused as before, not replaced.
  if (const platform::Result<platform::FileInfo> info = fs.Stat(full);
      info.ok() && info->exists && info->read_only) {
    return platform::Fail(platform::DosError::kAccessDenied);
  }
  return files::ReplaceWholeFile(fs, full, ReplacementName(name), contents);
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
