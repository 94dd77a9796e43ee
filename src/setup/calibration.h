// The calibration of each printer port: how far everything printed on it
// is moved, right and down, to meet where that printer really puts the
// print. Kept in CALIB.CFG, a settings file of its own found like the
// other data files:
//
//   one line per calibrated port, ended by CR LF:
//   PORT RIGHT DOWN      e.g. "LPT1 1.5 -2"
//   PORT is LPT1..LPT4 or COM1..COM4; RIGHT and DOWN are millimetres in
//   decimal with a point ("-" moves left or up), at most two decimals,
//   each at most kLargestOffsetMm either way.
//
// A port without a line, or no file at all, has no offset; of two lines
// of a port the last counts. Lines that do not read as above (an offset
// beyond the limit among them) are kept as they are and otherwise ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "models/printer.h"
#include "platform/files/file_system.h"
#include "platform/ports/printer_ports.h"

namespace torb::setup {

using models::PrinterPort;

inline constexpr const char* kCalibrationFile = "CALIB.CFG";
// The largest offset either way: more than any printer is off, and less
// than would move the print off the smallest envelope.
inline constexpr double kLargestOffsetMm = 25;

// "LPT1".."LPT4", "COM1".."COM4" of a port (LPT0 is LPT1, COM0 is COM1);
// empty for any other number.
std::string PortName(PrinterPort port);
// The port of a port name in any case ("lpt2", "COM1"); nullopt for any
// other text.
std::optional<PrinterPort> PortOfName(std::string_view name);

// The offset of `port` in the file contents `text`.
platform::PrintOffset CalibrationIn(std::string_view text, PrinterPort port);
// `text` with the line of `port` replaced by `offset` (or removed for a
// zero offset); the lines of the other ports stay as they are.
std::string WithCalibration(std::string_view text, PrinterPort port, platform::PrintOffset offset);

// The offset of the port as CALIB.CFG holds it; zero without the file.
platform::PrintOffset LoadCalibration(platform::FileSystem& fs, std::string_view home_path,
                                      PrinterPort port);
// Keeps `offset` for the port in CALIB.CFG, written as the settings files
// are (under the file's lock, through a replacement file). The error is
// that of the failed step; on failure the file is as it was.
platform::Result<void> SaveCalibration(platform::FileSystem& fs, std::string_view home_path,
                                       PrinterPort port, platform::PrintOffset offset);

// A millimetre value as the file writes it: "1.5", "-2", "0.25".
std::string MillimetreText(double mm);
// A millimetre value as typed or read: an optional sign, digits, an
// optional point and digits (nine at most), kept to the hundredth;
// nullopt for anything else.
std::optional<double> ParseMillimetres(std::string_view text);
// Whether an offset of `mm` either way is within kLargestOffsetMm.
bool WithinOffsetLimit(double mm);

}  // namespace torb::setup
