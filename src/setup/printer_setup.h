// Which printer the program drives and on which port: the pair kept in the
// file PRNT.SET between runs, and the name the main screen shows for it.
//
// PRNT.SET holds exactly two lines, each ended by CR LF: the printer type
// and the port code, in decimal without sign or blanks ("10\r\n1\r\n").
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "models/printer.h"
#include "platform/file_system.h"
#include "screen/screen.h"
#include "setup/printer_types.h"

namespace torb::setup {

inline constexpr std::string_view kPrinterSetupFile = "PRNT.SET";
inline constexpr std::string_view kPrinterNotSetup = "Printer NOT Setup";

// Port codes: 1..4 are LPT1..LPT4, 257..260 (256 + n) are COM1..COM4.
inline constexpr int kSerialPortBase = 256;
inline constexpr int kDefaultPortCode = models::kDefaultPortCode;

// A printer port: its kind and its number. PRNT.SET and the print
// variables hold the port code; this is the one place that reads and makes
// it. A code above 256 is a serial port, any other a parallel one (0 and
// 256 stand for LPT1 and COM1 only once Canonical has been applied).
struct PrinterPort {
  enum class Kind { kParallel, kSerial };
  Kind kind = Kind::kParallel;
  int number = 1;

  static constexpr PrinterPort OfCode(int code) {
    return code > kSerialPortBase ? PrinterPort{Kind::kSerial, code - kSerialPortBase}
                                  : PrinterPort{Kind::kParallel, code};
  }
  static constexpr PrinterPort Parallel(int n) { return {Kind::kParallel, n}; }
  static constexpr PrinterPort Serial(int n) { return {Kind::kSerial, n}; }
  // 0 stands for LPT1 and 256 for COM1; every other code for itself.
  static constexpr int Canonical(int code) {
    return code == 0 ? 1 : code == kSerialPortBase ? kSerialPortBase + 1 : code;
  }

  constexpr bool serial() const { return kind == Kind::kSerial; }
  constexpr int Code() const { return serial() ? kSerialPortBase + number : number; }
  // "LPT1".."LPT4", "COM1".."COM4"; empty for a number outside 1..4.
  std::string Name() const {
    if (number < 1 || number > 4) {
      return {};
    }
    return (serial() ? "COM" : "LPT") + std::to_string(number);
  }
  friend constexpr bool operator==(PrinterPort, PrinterPort) = default;
};

// The printer setup of the run. The shell owns one and hands it by
// reference to the setup screen and to everything that prints.
// The printer (type and port code) and its name.
struct PrinterSetup : models::Printer {
  // The printer's name as shown after "│Printer Setup=" on the main screen.
  std::string name_text = std::string(kPrinterNotSetup);
};

// The main-screen names of the printer types, index 1..18 (0 is empty).
std::array<std::string, kPrinterTypeCount + 1> LoadPrinterNames();

// Sets name_text to the main-screen name of the type, or to "Printer NOT
// Setup" when the type is none of 1..18. Callers of RunPrinterSetup call it after.
void RefreshPrinterName(PrinterSetup& setup);

// Reads PRNT.SET (current directory, then PATH) at start-up. With no file,
// or one that cannot be read, the defaults apply: type 17, port 1, "Printer
// NOT Setup". A type outside 1..18 becomes 0 and a port code that is no
// port becomes 0, so that no one indexes past the tables with them.
[[nodiscard]] PrinterSetup LoadPrinterSetup(screen::Screen& screen, platform::FileSystem& fs,
                                            std::string_view home_path);

// The bytes of PRNT.SET for the pair.
std::string PrinterSetupFileText(int type, int port);

// Writes PRNT.SET: into the PATH directory where it was found, otherwise
// into home_path. A failure is shown on the error screen ("Error #e
// Creating /PRNT.SET", at "SavPrntr"); returns its DOS error number or 0.
int SavePrinterSetup(screen::Screen& screen, platform::FileSystem& fs, std::string_view home_path,
                     int type, int port);

}  // namespace torb::setup
