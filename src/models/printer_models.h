// What each printer type the program drives is: its names, the family of
// control sequences it speaks, what is sent around every text, how it
// handles paper and how its serial line is set. One row per type, in
// PRNT.SET's numbering; every part of the program asks this table.
//
// Adding a printer type: append its row to kPrinterModels (its number is
// the next one, the table's size goes up by one), then add a test of the
// bytes an envelope prints on it, written out by hand, to
// tests/printing/envelope_test.cpp. A new family of control sequences also
// needs its moves in printing/printer_codes.cpp and a reader in preview/.
#pragma once

#include <array>
#include <string_view>

#include "models/printer_type.h"

namespace torb::models {

// Three empty strings, for rows that send nothing ahead of an envelope. The size has to equal that
// of PrinterModel's envelope_start, because std::array types of different sizes don't convert, so
// a fourth command would mean changing the field, this array and kLaserJetStart together. Speaking
// PCL doesn't imply having start commands: the DeskJet row, number 16, uses this one too.
inline constexpr std::array<std::string_view, 3> kNoStart{};
// In PCL these select the Roman-8 symbol set, landscape orientation and manual feed, in that
// order. Landscape fits envelopes that are fed long side across. Rows 10, 15 and 18 share the
// array, so an edit here changes the envelopes of all three.
inline constexpr std::array<std::string_view, 3> kLaserJetStart{"\x1b(8U", "\x1b&l1O", "\x1b&l2H"};
// ESC RS sets the line step to one less than the byte after it, in 48ths of an inch: 5 gives 4/48,
// or 1/12 inch. The Epson rows reach the same step in their own units, 18/216 and 15/180. A
// string_view made from a literal ends at its first zero byte, so a set-up string that needed one
// would have to be given its length.
inline constexpr std::string_view kDiabloSetup = "\x1b\x1e\x05";
// Row 5 doesn't use this constant: it spells out the same three bytes after an ESC O of its own. A
// change here therefore has to be repeated in that row if it is to reach every printer of the kNec
// family.
inline constexpr std::string_view kNecSetup = "\x1b]S";
// The literal is in pieces because a \x escape takes in every hex digit that follows it. Written
// unbroken, "\x1bA" would be read as the single value 0x1BA and "\x1b2" as 0x1B2, neither of which
// fits a char. Joined after the escapes are read, the pieces give five bytes: 1B 41 04 1B 32. The
// Epson rows break their strings before a digit for the same reason.
inline constexpr std::string_view kTabStopSetup =
    "\x1b"
    "A\x04\x1b"
    "2";
// The first command sets the character step to 10/120 inch, which is 12 characters to the inch,
// and the second sets 6 lines to the inch. At 6 lines a row step is 1/6 inch, twice the 1/12 inch
// set for the Diablo and Epson printers, which fits the halves_rows flag on the rows that use this
// string. Row 15 is PCL as well but has an empty set-up.
inline constexpr std::string_view kPclSetup = "\x1b&k10H\x1b&l6D";

using enum Family;
using enum EnvelopeLayout;
using enum LetterPaper;

// clang-format off
inline constexpr std::array kPrinterModels{
    PrinterModel{.number = 1, .status_name = "NEC 3510/3520/7710/7720",
                 .setup_name = "NEC 3510/3520/7710/7720", .family = kNec,
                 .setup = kNecSetup, .after_text = "",
                 .halves_rows = false, .letter_paper = kSheetFed, .envelope_layout = kLinePrinter,
                 .envelope_start = kNoStart, .raised_bar_code = false, .envelope_eject = "\r",
                 .serial_baud = 1200, .fine_feed_per_inch = 0},
    PrinterModel{.number = 2, .status_name = "NEC 3515/3525/7725",
                 .setup_name = "NEC 3515/3525/7725", .family = kDiablo,
                 .setup = kDiabloSetup, .after_text = "",
                 .halves_rows = false, .letter_paper = kSheetFed, .envelope_layout = kLinePrinter,
                 .envelope_start = kNoStart, .raised_bar_code = false, .envelope_eject = "\r",
                 .serial_baud = 1200, .fine_feed_per_inch = 0},
    PrinterModel{.number = 3, .status_name = "NEC 7715",
                 .setup_name = "NEC 7715", .family = kDiablo,
                 .setup = kDiabloSetup, .after_text = "",
                 .halves_rows = false, .letter_paper = kSheetFed, .envelope_layout = kLinePrinter,
                 .envelope_start = kNoStart, .raised_bar_code = false, .envelope_eject = "\r",
                 .serial_baud = 1200, .fine_feed_per_inch = 0},
    PrinterModel{.number = 4, .status_name = "NEC 3530",
                 .setup_name = "NEC 3530", .family = kNec,
                 .setup = kNecSetup, .after_text = "",
                 .halves_rows = false, .letter_paper = kSheetFed, .envelope_layout = kLinePrinter,
                 .envelope_start = kNoStart, .raised_bar_code = false, .envelope_eject = "\r",
                 .serial_baud = 1200, .fine_feed_per_inch = 0},
    PrinterModel{.number = 5, .status_name = "NEC 7730",
                 .setup_name = "NEC 7730", .family = kNec,
                 .setup = "\x1bO\x1b]S", .after_text = "\r",
                 .halves_rows = false, .letter_paper = kSheetFed, .envelope_layout = kLinePrinter,
                 .envelope_start = kNoStart, .raised_bar_code = false, .envelope_eject = "\r",
                 .serial_baud = 1200, .fine_feed_per_inch = 0},
    PrinterModel{.number = 6, .status_name = "NEC 3550",
                 .setup_name = "NEC 3550", .family = kTabStop,
                 .setup = kTabStopSetup, .after_text = "",
                 .halves_rows = false, .letter_paper = kSheetFed, .envelope_layout = kLinePrinter,
                 .envelope_start = kNoStart, .raised_bar_code = false, .envelope_eject = "\r",
                 .serial_baud = 1200, .fine_feed_per_inch = 0},
    PrinterModel{.number = 7, .status_name = "Diablo 630 (S)",
                 .setup_name = "Diablo 630 (S)", .family = kDiablo,
                 .setup = kDiabloSetup, .after_text = "",
                 .halves_rows = false, .letter_paper = kSheetFed, .envelope_layout = kLinePrinter,
                 .envelope_start = kNoStart, .raised_bar_code = false, .envelope_eject = "\r",
                 .serial_baud = 1200, .fine_feed_per_inch = 0},
    PrinterModel{.number = 8, .status_name = "Diablo 630 (P)",
                 .setup_name = "Diablo 630 (P)", .family = kDiablo,
                 .setup = kDiabloSetup, .after_text = "",
                 .halves_rows = false, .letter_paper = kSheetFed, .envelope_layout = kLinePrinter,
                 .envelope_start = kNoStart, .raised_bar_code = false, .envelope_eject = "\r",
                 .serial_baud = 1200, .fine_feed_per_inch = 0},
    PrinterModel{.number = 9, .status_name = "NEC 8800/8850",
                 .setup_name = "NEC 8800/8850", .family = kTabStop,
                 .setup = kTabStopSetup, .after_text = "\n",
                 .halves_rows = false, .letter_paper = kSheetFed, .envelope_layout = kLinePrinter,
                 .envelope_start = kNoStart, .raised_bar_code = false, .envelope_eject = "\n",
                 .serial_baud = 1200, .fine_feed_per_inch = 0},
    PrinterModel{.number = 10, .status_name = "HP LaserJet II/III",
                 .setup_name = "HP LaserJet II/III/IIID", .family = kPcl,
                 .setup = kPclSetup, .after_text = "",
                 .halves_rows = true, .letter_paper = kPageFed, .envelope_layout = kHp,
                 .envelope_start = kLaserJetStart, .raised_bar_code = false, .envelope_eject = "\r",
                 .serial_baud = 9600, .fine_feed_per_inch = 0},
    PrinterModel{.number = 11, .status_name = "Epson FX 1050",
                 .setup_name = "Epson FX 1050", .family = kEpson,
                 .setup = "\x1bx\x01\x1bM\x1b" "2\x1b" "3\x12", .after_text = "\r",
                 .halves_rows = false, .letter_paper = kSheetFed, .envelope_layout = kLinePrinter,
                 .envelope_start = kNoStart, .raised_bar_code = false, .envelope_eject = "\r",
                 .serial_baud = 1200, .fine_feed_per_inch = 216},
    PrinterModel{.number = 12, .status_name = "Epson LQ-1050",
                 .setup_name = "Epson LQ 1050", .family = kEpson,
                 .setup = "\x1bx\x01\x1bM\x1b" "2\x1b" "3\x0f", .after_text = "\r",
                 .halves_rows = false, .letter_paper = kSheetFed, .envelope_layout = kLinePrinter,
                 .envelope_start = kNoStart, .raised_bar_code = false, .envelope_eject = "\r",
                 .serial_baud = 1200, .fine_feed_per_inch = 180},
    PrinterModel{.number = 13, .status_name = "Panasonic KX-P1624",
                 .setup_name = "Panasonic KX-P1624 (LQ)", .family = kEpson,
                 .setup = "\x1bx\x01\x1bM\x1b" "2\x1b+\x1e", .after_text = "\r",
                 .halves_rows = false, .letter_paper = kSheetFed, .envelope_layout = kLinePrinter,
                 .envelope_start = kNoStart, .raised_bar_code = false, .envelope_eject = "\r",
                 .serial_baud = 1200, .fine_feed_per_inch = 180},
    PrinterModel{.number = 14, .status_name = "Toshiba P-321",
                 .setup_name = "Toshiba P-321", .family = kDiablo,
                 .setup = kDiabloSetup, .after_text = "",
                 .halves_rows = false, .letter_paper = kSheetFed, .envelope_layout = kLinePrinter,
                 .envelope_start = kNoStart, .raised_bar_code = false, .envelope_eject = "\r",
                 .serial_baud = 1200, .fine_feed_per_inch = 0},
    PrinterModel{.number = 15, .status_name = "LaserPro Silver Express",
                 .setup_name = "LaserPro Silver Express", .family = kPcl,
                 .setup = "", .after_text = "",
                 .halves_rows = true, .letter_paper = kPageFed, .envelope_layout = kLaserPro,
                 .envelope_start = kLaserJetStart, .raised_bar_code = false, .envelope_eject = "\r",
                 .serial_baud = 9600, .fine_feed_per_inch = 0},
    PrinterModel{.number = 16, .status_name = "HP Deskjet/Deskjet+",
                 .setup_name = "HP-DeskJet/DeskJet+", .family = kPcl,
                 .setup = kPclSetup, .after_text = "",
                 .halves_rows = true, .letter_paper = kPageFed, .envelope_layout = kHp,
                 .envelope_start = kNoStart, .raised_bar_code = false, .envelope_eject = "\r",
                 .serial_baud = 9600, .fine_feed_per_inch = 0},
    PrinterModel{.number = 17, .status_name = "Standard Printer",
                 .setup_name = "Standard Printer", .family = kPlain,
                 .setup = "", .after_text = "\r",
                 .halves_rows = true, .letter_paper = kSheetFed, .envelope_layout = kLinePrinter,
                 .envelope_start = kNoStart, .raised_bar_code = false, .envelope_eject = "\f",
                 .serial_baud = 1200, .fine_feed_per_inch = 0},
    PrinterModel{.number = 18, .status_name = "HP LaserJet IIIP",
                 .setup_name = "HP-LaserJet IIIP", .family = kPcl,
                 .setup = kPclSetup, .after_text = "",
                 .halves_rows = true, .letter_paper = kSheetFed, .envelope_layout = kHp,
                 .envelope_start = kLaserJetStart, .raised_bar_code = true, .envelope_eject = "\r",
                 .serial_baud = 1200, .fine_feed_per_inch = 0},
};
// clang-format on

inline constexpr int kPrinterTypeCount = static_cast<int>(kPrinterModels.size());
// The first type of `family` in the table; kNoPrinterType when it has none.
constexpr PrinterType FirstTypeOf(Family family) {
  // The search runs in table order, so position decides between several rows of one family. For
  // kDiablo it passes row 1, which is kNec, and stops at row 2, although rows 3, 7, 8 and 14 match
  // too.
  for (const PrinterModel& model : kPrinterModels) {
    if (model.family == family) {
      return PrinterType{model.number};
    }
  }
  // Since 0 is no row's number, a family that lost its last row would make the assertions below
  // fail instead of matching by chance.
  return kNoPrinterType;
}

// printer_type.h names the default and fall-back types without the table,
// so that what holds a printer need not include it; they must be the
// table's first plain printer and its first Diablo daisy wheel.
static_assert(kDefaultPrinterType == FirstTypeOf(Family::kPlain),
              "the default type is the table's plain printer");
// This also proves that the fallback is a real row, which PrinterModelOf depends on when it puts
// this type in place of an unknown one.
static_assert(kFallbackPrinterType == FirstTypeOf(Family::kDiablo),
              "the fall-back type is the table's first Diablo printer");

// PrinterModelOf finds a row by position alone, so the row at index 9 has to be number 10. A row
// inserted in the middle stops the build here. Renumbering the rows after it would satisfy the
// check but give the numbers already stored in PRNT.SET a different printer, which is why new rows
// go at the end.
static_assert(NumberedFromOne(kPrinterModels, &PrinterModel::number),
              "a printer type's row is its number's place in the table");

// A PrinterType can hold any int, and PrinterOf converts the stored number without checking it, so
// a value has to pass this test before it can serve as a row number.
constexpr bool IsPrinterType(PrinterType type) {
  // The upper bound follows the table's size, so an appended row is accepted with no edit here.
  // With 18 rows, 1 and 18 pass, while 0 (kNoPrinterType), negative numbers and 19 don't.
  return Number(type) >= 1 && Number(type) <= kPrinterTypeCount;
}

// The model of a type; a type outside the table is printed as the fallback type.
constexpr const PrinterModel& PrinterModelOf(PrinterType type) {
  // The replacement comes before the indexing, so 0 and 19 both become 2, while 10 stays 10. No
  // type chosen thus gives the fallback's row, not that of the default type 17. The returned
  // model's number can differ from the type passed in, so a caller that must tell the cases apart
  // has to ask IsPrinterType.
  const int number = Number(IsPrinterType(type) ? type : kFallbackPrinterType);
  // The number is at least 1 by now, so the subtraction can't go negative and wrap around in the
  // cast to size_t: type 10 reads index 9. The reference is into the constant table, so it stays
  // valid for the whole run and the caller has nothing to free.
  return kPrinterModels[static_cast<size_t>(number - 1)];
}

}  // namespace torb::models
