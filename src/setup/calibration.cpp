/*
 * Turns the lines of the calibration file into a port and an offset, and back into text.
 * CalibrationIn and WithCalibration work on text alone, splitting it with Lines and judging each
 * line with ReadLine; LoadCalibration and SaveCalibration put the finding, reading and writing of
 * the file around them. Saving starts from the whole present text, so the lines of other ports and
 * those ReadLine rejects are carried over.
 */
#include "setup/calibration.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "files/data_file.h"
#include "setup/printer_setup.h"
#include "setup/settings_file.h"
#include "setup/settings_number.h"

namespace torb::setup {
namespace {

constexpr int kMostDigits = 9;  // before and after the point together

// The views point into `text`, which must outlive them. An end of line at the very end adds no
// empty line, but a blank line in between gives an empty view.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    // Without the npos case, end + 1 would wrap to 0 and the last line would be read for ever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) {
      break;
    }
    size_t end = line.find_first_of(" \t", at);
    // For the last word `end` may be npos; the length is then more than is left, substr stops at
    // the end of the line, and `at` = npos ends the loop.
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// The port and the offset of a line; nullopt for a line that is none.
std::optional<std::pair<PrinterPort, platform::PrintOffset>> ReadLine(std::string_view line) {
  const std::vector<std::string_view> w = Words(line);
  if (w.size() != 3) {
    return std::nullopt;
  }
  const auto port = PortOfName(w[0]);
  const auto right = ParseMillimetres(w[1]);
  const auto down = ParseMillimetres(w[2]);
  if (!port || !right || !down || !WithinOffsetLimit(*right) || !WithinOffsetLimit(*down)) {
    return std::nullopt;
  }
  return std::make_pair(*port, platform::PrintOffset{*right, *down});
}

// Appends to `text` in blocks until a read gives 0 bytes. After a failed read `text` may hold part
// of the file, so callers use it only on true; the handle is closed either way.
bool ReadWhole(platform::FileSystem& fs, const std::string& path, std::string& text) {
  const platform::Result<platform::FileHandle> opened = fs.Open(path, platform::OpenMode::kRead);
  if (!opened.ok()) {
    return false;
  }
  const platform::FileHandle handle = *opened;
  char buffer[4096];
  bool ok = true;
  for (;;) {
    const platform::Result<size_t> count = fs.Read(handle, buffer);
    if (!count.ok()) {
      ok = false;
      break;
    }
    if (*count == 0) {
      break;
    }
    text.append(buffer, *count);
  }
  (void)fs.Close(handle);
  return ok;
}

}  // namespace

std::string PortName(PrinterPort port) { return port.Canonical().Name(); }

std::optional<PrinterPort> PortOfName(std::string_view name) {
  // The length is tested first so that name[3] exists. "LPT0" and "LPT10" are both refused.
  if (name.size() != 4 || name[3] < '1' || name[3] > '4') {
    return std::nullopt;
  }
  std::string kind;
  for (char c : name.substr(0, 3)) {
    // The cast matters: toupper is undefined for a negative char, which a byte above 127 can be.
    kind.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  const int n = name[3] - '0';
  if (kind == "LPT") {
    return PrinterPort::Parallel(n);
  }
  if (kind == "COM") {
    return PrinterPort::Serial(n);
  }
  return std::nullopt;
}

// Reads sign, digits, point and digits in one pass, then accepts only if that used up the whole
// text. "12." gives 12 and ".5" gives 0.5, while "." has no digit and "1.5mm" has text left over,
// so both give nullopt.
std::optional<double> ParseMillimetres(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  double value = 0;
  int digits = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
    value = value * 10 + (text[i] - '0');
  }
  if (i < text.size() && text[i] == '.') {
    // The weight of the next decimal: "1.25" becomes 1 + 2 * 0.1 + 5 * 0.01. `digits` counts on
    // from the whole part.
    double scale = 0.1;
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
      value += (text[i] - '0') * scale;
      scale /= 10;
    }
  }
  if (digits == 0 || digits > kMostDigits || i != text.size()) {
    return std::nullopt;
  }
  // Kept to the hundredth the file writes.
  value = RoundHalfAway(value * 100) / 100;
  return negative ? -value : value;
}

// The limit itself is allowed. ReadLine tests the value already rounded, so "25.004" reads as 25
// and passes.
bool WithinOffsetLimit(double mm) { return std::fabs(mm) <= kLargestOffsetMm; }

std::string MillimetreText(double mm) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", RoundHalfAway(mm * 100) / 100);
  std::string s = buffer;
  // The point stops this loop, so "10.00" becomes "10." and then "10", never "1". The string
  // always has a point, so it cannot run empty.
  while (s.back() == '0') {
    s.pop_back();
  }
  if (s.back() == '.') {
    s.pop_back();
  }
  // A negative zero prints as "-0.00" and would be left as "-0".
  return s == "-0" ? "0" : s;
}

platform::PrintOffset CalibrationIn(std::string_view text, PrinterPort port) {
  port = port.Canonical();
  platform::PrintOffset offset;
  for (std::string_view line : Lines(text)) {
    if (auto entry = ReadLine(line); entry && entry->first == port) {
      offset = entry->second;  // the last line of a port counts
    }
  }
  return offset;
}

// Drops every line of the port, duplicates too, and puts the new one at the end, so a port's line
// can change its place in the file.
std::string WithCalibration(std::string_view text, PrinterPort port, platform::PrintOffset offset) {
  port = port.Canonical();
  std::string out;
  for (std::string_view line : Lines(text)) {
    if (auto entry = ReadLine(line); entry && entry->first == port) {
      continue;
    }
    out.append(line);
    // Lines took the ends off, so each kept line gets CR LF again, also one that had only LF or no
    // end.
    out.append("\r\n");
  }
  if (!offset.IsZero()) {
    out += PortName(port) + " " + MillimetreText(offset.right_mm) + " " +
           MillimetreText(offset.down_mm) + "\r\n";
  }
  return out;
}

platform::PrintOffset LoadCalibration(platform::FileSystem& fs, std::string_view home_path,
                                      PrinterPort port) {
  const std::string full = FindSettingsFile(fs, home_path, kCalibrationFile);
  std::string text;
  if (full.empty() || !ReadWhole(fs, full, text)) {
    return {};
  }
  return CalibrationIn(text, port);
}

platform::Result<void> SaveCalibration(platform::FileSystem& fs, std::string_view home_path,
                                       PrinterPort port, platform::PrintOffset offset) {
  std::string text;
  if (const std::string full = FindSettingsFile(fs, home_path, kCalibrationFile); !full.empty()) {
    // An existing file that cannot be read stops the save: going on with empty text would lose the
    // other ports' lines. With no file at all, empty text is the right start.
    if (!ReadWhole(fs, full, text)) {
      return platform::Fail(platform::DosError::kAccessDenied);
    }
  }
  return WriteSettingsFile(fs, home_path, {.name = kCalibrationFile, .error_location = {}},
                           WithCalibration(text, port, offset));
}

}  // namespace torb::setup
