#include "setup/envelope_size.h"

#include <vector>

#include "setup/settings_file.h"
#include "setup/settings_number.h"

namespace torb::setup {

void LoadEnvelopeSize(screen::Screen& screen, platform::FileSystem& fs, std::string_view home_path,
                      int& size) {
  size = kDefaultEnvelopeSize;
  const std::string full = FindSettingsFile(fs, home_path, kEnvelopeSettingsFile);
  if (full.empty()) {
    return;
  }
  const std::optional<std::vector<std::string>> items = ReadSettingsFile(screen, fs, full);
  if (!items) {
    return;
  }
  size = SettingsItem(*items, 1);
}

std::string EnvelopeSizeFileText(int size) { return SettingsLine(size); }

int SaveEnvelopeSize(screen::Screen& screen, platform::FileSystem& fs, std::string_view home_path,
                     int size) {
  return SaveSettingsFile(screen, fs, home_path, kEnvelopeSettingsFile, EnvelopeSizeFileText(size),
                          "SavCFG");
}

}  // namespace torb::setup
