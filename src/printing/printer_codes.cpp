/*
 * Turns a column or a millimetre offset into what a printer needs, choosing the form by the family
 * of its model. A calibration yields either one registration string or whole column and line
 * steps, and stays empty when the offset is zero. Both the moves and the number formatting take
 * non-finite input as zero, and no state is kept between calls.
 */
#include "printing/printer_codes.h"

#include <cmath>
#include <cstdio>

#include "models/printer_models.h"
#include "setup/settings_number.h"

namespace torb::printing {
namespace {

constexpr char kEsc = 27;

using models::Family;

// Appends value by value so that a 0 stays in the sequence as a real byte; building from a C
// string would stop there.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) {
    s.push_back(static_cast<char>(v));
  }
  return s;
}

// A column in a one-byte position: rounded, kept within a byte.
char ColumnByte(float column) {
  int c = RoundToInt(column);
  if (c < 0) {
    c = 0;
  }
  if (c > 255) {
    c = 255;
  }
  return static_cast<char>(c);
}

}  // namespace

// NaN and infinities give 0, and the rest is held to the signed 16-bit range before the cast, so
// 2.5 gives 2, 3.5 gives 4 and 40000 gives 32767.
int RoundToInt(float value) {
  if (!std::isfinite(value)) {
    return 0;
  }
  double r = setup::RoundHalfEven(static_cast<double>(value));
  if (r > 32767) {
    return 32767;
  }
  if (r < -32768) {
    return -32768;
  }
  return static_cast<int>(r);
}

std::string PclNumber(float value) {
  if (!std::isfinite(value)) {
    return "0";
  }
  char buffer[32];
  // Seven significant digits: what a single-precision value holds.
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  std::string s = buffer;
  // A value below one is written without its leading zero.
  if (s.rfind("0.", 0) == 0) {
    // Drops only the zero before the point: 0.5 becomes ".5", while a plain "0" has no point and
    // stays.
    s.erase(0, 1);
  } else if (s.rfind("-0.", 0) == 0) {
    s.erase(1, 1);
  }
  return s;
}

CalibrationSteps CalibrationFor(models::PrinterType type, const platform::PrintOffset& offset) {
  constexpr double kMmPerInch = 25.4;
  CalibrationSteps steps;
  if (offset.IsZero()) {
    return steps;
  }
  const models::PrinterModel& model = models::PrinterModelOf(type);
  if (model.pcl()) {
    const long left = static_cast<long>(setup::RoundHalfAway(offset.right_mm / kMmPerInch * 720));
    const long top = static_cast<long>(setup::RoundHalfAway(offset.down_mm / kMmPerInch * 720));
    if (left != 0 || top != 0) {
      // Both commands go out when either is non-zero: 1 mm right and 0 down gives 1 / 25.4 * 720 =
      // 28.35, so 28 for U and 0 for Z.
      steps.registration = std::string{kEsc} + "&l" + std::to_string(left) + "U" + kEsc + "&l" +
                           std::to_string(top) + "Z";
    }
    return steps;
  }
  const bool plain = model.family == Family::kPlain;
  const double column_inch = plain ? 0.1 : 1.0 / 12;
  const double line_inch = plain ? 1.0 / 6 : 1.0 / 12;
  // For 5 mm right, the plain family gets 1.97, so 2 columns; for 5 mm down it gets 1.18, so 1
  // line, where the others get 2.36, so 2.
  steps.columns =
      static_cast<int>(setup::RoundHalfAway(offset.right_mm / kMmPerInch / column_inch));
  steps.lines = static_cast<int>(setup::RoundHalfAway(offset.down_mm / kMmPerInch / line_inch));
  return steps;
}

std::string HorizontalMove(models::PrinterType type, float column) {
  switch (models::PrinterModelOf(type).family) {
    case Family::kDiablo:
      return Bytes({kEsc, 31, 11, kEsc, 9}) + ColumnByte(column);
    case Family::kNec: {
      // Two bytes: the group of 32 columns, then the column within it.
      const int c = RoundToInt(column);
      // Plain division would round towards zero; the floor keeps the last byte within 64..95.
      // Column 40 gives h = 1 and bytes 81, 71; column 0 gives h = -1 and bytes 79, 95.
      const int h = (c - 1) >= 0 ? (c - 1) / 32 : -((32 - c) / 32);  // floor
      return Bytes({kEsc, 93, 74, kEsc, 80 + h, 64 + (c - 1) - 32 * h});
    }
    case Family::kTabStop:
      return Bytes({kEsc, '+', 13, kEsc, 93, 74, kEsc, 'D'}) + ColumnByte(column) + Bytes({0, 9});
    case Family::kEpson:
      return Bytes({kEsc, 'D'}) + ColumnByte(column) + Bytes({0, 9});
    case Family::kPcl:
      return std::string{kEsc} + "&a" + PclNumber(column) + "C";
    case Family::kPlain: {
      const int c = RoundToInt(column);
      // Blanks move relative to where the head already is, and a column of zero or less adds none.
      return std::string(c > 0 ? c : 0, ' ');
    }
  }
  return {};
}

}  // namespace torb::printing
