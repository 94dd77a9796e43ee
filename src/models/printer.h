// The printer the program prints on: its type and its port. The printer-
// error dialog's "1.  Change Setup" may change it in the middle of a job,
// so a job works on the program's own Printer, by reference, and every
// step looks the type up afresh.
#pragma once

#include <string>

#include "models/printer_type.h"

namespace torb::models {

// A printer port: its kind and its number, LPT1..LPT4 or COM1..COM4.
//
// PRNT.SET keeps a port as a code: 1..4 for LPT1..LPT4 and 256 + n for
// COMn; a code of 256 and up is a serial port. OfCode and Code convert at
// the file's edge and nowhere else. Port number 0 (codes 0 and 256) is what
// a damaged PRNT.SET can give; it prints on port 1 (Canonical()).
struct PrinterPort {
  static constexpr int kSerialCodeBase = 256;

  enum class Kind { kParallel, kSerial };
  Kind kind = Kind::kParallel;
  int number = 1;

  static constexpr PrinterPort Parallel(int n) { return {Kind::kParallel, n}; }
  static constexpr PrinterPort Serial(int n) { return {Kind::kSerial, n}; }
  static constexpr PrinterPort OfCode(int code) {
    return code >= kSerialCodeBase ? Serial(code - kSerialCodeBase) : Parallel(code);
  }

  constexpr bool serial() const { return kind == Kind::kSerial; }
  constexpr int Code() const { return serial() ? kSerialCodeBase + number : number; }
  // The port with number 0 as port 1 of its kind; any other as it is.
  constexpr PrinterPort Canonical() const { return number == 0 ? PrinterPort{kind, 1} : *this; }
  // "LPT1".."LPT4", "COM1".."COM4"; empty for a number outside 1..4.
  std::string Name() const {
    if (number < 1 || number > 4) {
      return {};
    }
    return (serial() ? "COM" : "LPT") + std::to_string(number);
  }
  friend constexpr bool operator==(PrinterPort, PrinterPort) = default;
};

inline constexpr PrinterPort kDefaultPort = PrinterPort::Parallel(1);

struct Printer {
  // kNoPrinterType when none is chosen, which is also what a PRNT.SET with
  // a damaged or unknown type gives.
  PrinterType type = kDefaultPrinterType;
  // A damaged port code in PRNT.SET is read as LPT0, which prints on LPT1.
  PrinterPort port = kDefaultPort;
};

// The printer that PRNT.SET's two numbers stand for: a type number and a
// port code.
constexpr Printer PrinterOf(int type_number, int port_code) {
  return {PrinterType{type_number}, PrinterPort::OfCode(port_code)};
}

}  // namespace torb::models
