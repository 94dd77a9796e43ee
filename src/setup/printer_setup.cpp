#include "setup/printer_setup.h"

#include <vector>

#include "setup/settings_file.h"
#include "setup/settings_number.h"

namespace torb::setup {
namespace {

bool IsPortCode(int port) {
  return (port >= 0 && port <= 4) || (port >= kSerialPortBase && port <= kSerialPortBase + 4);
}

}  // namespace

std::array<std::string, kPrinterTypeCount + 1> LoadPrinterNames() {
  std::array<std::string, kPrinterTypeCount + 1> names;
  for (int type = 1; type <= kPrinterTypeCount; ++type) {
    names[static_cast<size_t>(type)] =
        std::string(models::PrinterModelOf(type).status_name);
  }
  return names;
}

void RefreshPrinterName(PrinterSetup& setup) {
  if (!IsPrinterType(setup.type)) {
    setup.name_text = std::string(kPrinterNotSetup);
    return;
  }
  setup.name_text = LoadPrinterNames()[static_cast<size_t>(setup.type)];
}

PrinterSetup LoadPrinterSetup(screen::Screen& screen, platform::FileSystem& fs,
                              std::string_view home_path) {
  PrinterSetup setup;
  const std::string full = FindSettingsFile(fs, home_path, kPrinterSetupFile);
  if (full.empty()) {
    return setup;
  }
  const std::optional<std::vector<std::string>> items = ReadSettingsFile(screen, fs, full);
  if (!items) {
    return setup;
  }
  setup.type = SettingsItem(*items, 1);
  setup.port = SettingsItem(*items, 2);
  if (!IsPrinterType(setup.type)) {
    setup.type = 0;
  }
  if (!IsPortCode(setup.port)) {
    setup.port = 0;
  }
  RefreshPrinterName(setup);
  return setup;
}

std::string PrinterSetupFileText(int type, int port) {
  return SettingsLine(type) + SettingsLine(port);
}

int SavePrinterSetup(screen::Screen& screen, platform::FileSystem& fs, std::string_view home_path,
                     int type, int port) {
  return SaveSettingsFile(screen, fs, home_path, kPrinterSetupFile,
                          PrinterSetupFileText(type, port), "SavPrntr");
}

}  // namespace torb::setup
