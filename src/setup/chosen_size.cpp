#include "setup/chosen_size.h"

#include "setup/settings_file.h"

namespace torb::setup {
namespace {

// Longer than any size's name and its line end.
constexpr size_t kLongestLine = 64;

}  // namespace

std::optional<std::string> LoadChosenSize(platform::FileSystem& fs, std::string_view home_path) {
  const std::string full = FindSettingsFile(fs, home_path, kChosenSizeFile);
  if (full.empty()) {
    return std::nullopt;
  }
  const platform::Result<platform::FileHandle> opened = fs.Open(full, platform::OpenMode::kRead);
  if (!opened.ok()) {
    return std::nullopt;
  }
  // One read of a little more than a line can be: a longer file is no
  // kept size, however long it is.
  char buffer[kLongestLine + 1];
  const platform::Result<size_t> count = fs.Read(*opened, buffer);
  (void)fs.Close(*opened);
  if (!count.ok() || *count > kLongestLine) {
    return std::nullopt;
  }
  std::string text(buffer, *count);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
  return text;
}

platform::Result<void> SaveChosenSize(platform::FileSystem& fs, std::string_view home_path,
                                      std::string_view name) {
  return WriteSettingsFile(fs, home_path, {.name = kChosenSizeFile, .error_location = {}},
                           std::string(name) + "\r\n");
}

}  // namespace torb::setup
