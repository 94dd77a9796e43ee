// Which printer the program drives and on which port: the pair kept in the
// file PRNT.SET between runs, and the name the main screen shows for it.
//
// PRNT.SET holds exactly two lines, each ended by CR LF: the printer type
// and the port code, in decimal without sign or blanks ("10\r\n1\r\n").
#pragma once

#include <string>
#include <string_view>

#include "models/printer.h"
#include "platform/files/file_system.h"
#include "screen/screen.h"

namespace torb::setup {

inline constexpr std::string_view kPrinterSetupFile = "PRNT.SET";
inline constexpr std::string_view kPrinterNotSetup = "Printer NOT Setup";

using models::PrinterPort;
using models::PrinterType;

// The printer setup of the run. The shell owns one and hands it by
// reference to the setup screen and to everything that prints.
// The printer (type and port) and its name.
struct PrinterSetup : models::Printer {
  // The printer's name as shown after "│Printer Setup=" on the main screen.
  std::string name_text = std::string(kPrinterNotSetup);
};

// Sets name_text to the main-screen name of the type, or to "Printer NOT
// Setup" when the type is outside the table. Callers of RunPrinterSetup
// call it after.
void RefreshPrinterName(PrinterSetup& setup);

// Reads PRNT.SET (current directory, then PATH) at start-up. With no file,
// or one that cannot be read, the defaults apply: kDefaultPrinterType,
// port 1, "Printer NOT Setup". A type outside the table becomes
// kNoPrinterType and a port code that is no port becomes LPT0 (code 0),
// so that no one indexes past the tables with them.
[[nodiscard]] PrinterSetup LoadPrinterSetup(screen::Screen& screen, platform::FileSystem& fs,
                                            std::string_view home_path);

// The bytes of PRNT.SET for the printer: its type's number and its port's code.
std::string PrinterSetupFileText(const models::Printer& printer);

// Writes PRNT.SET: into the PATH directory where it was found, otherwise
// into home_path. A failure is shown on the error screen ("Error #e
// Creating /PRNT.SET", at "SavPrntr") and returned.
platform::Result<void> SavePrinterSetup(screen::Screen& screen, platform::FileSystem& fs,
                                        std::string_view home_path, const models::Printer& printer);

}  // namespace torb::setup
