/*
 * Moves the envelope size code between the program and its one-line settings file, leaving the
 * search, the number format and the writing to the shared settings functions.
 */
#include "setup/envelope_size.h"

#include <vector>

#include "setup/settings_file.h"
#include "setup/settings_number.h"

namespace torb::setup {

int LoadEnvelopeSize(screen::Screen& screen, platform::FileSystem& fs, std::string_view home_path) {
  const std::string full = FindSettingsFile(fs, home_path, kEnvelopeSettingsFile);
  if (full.empty()) {
    return kDefaultEnvelopeSize;
  }
  const std::optional<std::vector<std::string>> items = ReadSettingsFile(screen, fs, full);
  if (!items) {
    return kDefaultEnvelopeSize;
  }
  // The code is not checked against the table here; RunEnvelopeSetup does that on entry, so other
  // users must expect codes outside it.
  return SettingsItem(*items, 1);
}

std::string EnvelopeSizeFileText(int size) { return SettingsLine(size); }

platform::Result<void> SaveEnvelopeSize(screen::Screen& screen, platform::FileSystem& fs,
                                        std::string_view home_path, int size) {
  return SaveSettingsFile(screen, fs, home_path,
                          {.name = kEnvelopeSettingsFile, .error_location = "SavCFG"},
                          EnvelopeSizeFileText(size));
}

}  // namespace torb::setup
