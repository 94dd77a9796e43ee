/*
 * Turns the printer setup into the two-line settings file and back. Loading finds the file, reads
 * its items, replaces numbers outside the tables by 0 and only then derives the name to show.
 * Saving formats the type and port code and leaves the writing to the shared settings-file code.
 */
#include "setup/printer_setup.h"

#include <vector>

#include "models/printer_models.h"
#include "setup/printer_types.h"
#include "setup/settings_file.h"
#include "setup/settings_number.h"

namespace torb::setup {
namespace {

// Accepts two runs of five codes, 0 to 4 and kSerial to kSerial + 4; a code between or beyond them
// is refused.
bool IsPortCode(int code) {
  constexpr int kSerial = PrinterPort::kSerialCodeBase;
  return (code >= 0 && code <= 4) || (code >= kSerial && code <= kSerial + 4);
}

}  // namespace

void RefreshPrinterName(PrinterSetup& setup) {
  if (!IsPrinterType(setup.type)) {
    setup.name_text = std::string(kPrinterNotSetup);
    return;
  }
  setup.name_text = std::string(models::PrinterModelOf(setup.type).status_name);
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
  // Items count from 1, and a missing one reads as 0, so a file holding just "10" gives type 10
  // with port code 0.
  const int type = SettingsItem(*items, 1);
  const int port_code = SettingsItem(*items, 2);
  const models::Printer printer = models::PrinterOf(IsPrinterType(PrinterType{type}) ? type : 0,
                                                    IsPortCode(port_code) ? port_code : 0);
  setup.type = printer.type;
  setup.port = printer.port;
  RefreshPrinterName(setup);
  return setup;
}

std::string PrinterSetupFileText(const models::Printer& printer) {
  return SettingsLine(models::Number(printer.type)) + SettingsLine(printer.port.Code());
}

platform::Result<void> SavePrinterSetup(screen::Screen& screen, platform::FileSystem& fs,
                                        std::string_view home_path,
                                        const models::Printer& printer) {
  return SaveSettingsFile(screen, fs, home_path,
                          {.name = kPrinterSetupFile, .error_location = "SavPrntr"},
                          PrinterSetupFileText(printer));
}

}  // namespace torb::setup
