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

inline constexpr std::array<std::string_view, 3> kNoStart{};
inline constexpr std::array<std::string_view, 3> kLaserJetStart{"\x1b(8U", "\x1b&l1O", "\x1b&l2H"};
inline constexpr std::string_view kDiabloSetup = "\x1b\x1e\x05";
inline constexpr std::string_view kNecSetup = "\x1b]S";
inline constexpr std::string_view kTabStopSetup = "\x1b" "A\x04\x1b" "2";
inline constexpr std::string_view kPclSetup = "\x1b&k10H\x1b&l6D";

using enum Family;
using enum EnvelopeLayout;
using enum LetterPaper;

// clang-format off
inline constexpr std::array kPrinterModels{
// The columns in the order of PrinterModel's members (models/printer_type.h).
    PrinterModel{ 1, "NEC 3510/3520/7710/7720", "NEC 3510/3520/7710/7720", kNec, kNecSetup, "", false, kSheetFed, kLinePrinter, kNoStart, false, "\r", 1200, 0},
    PrinterModel{ 2, "NEC 3515/3525/7725", "NEC 3515/3525/7725", kDiablo, kDiabloSetup, "", false, kSheetFed, kLinePrinter, kNoStart, false, "\r", 1200, 0},
    PrinterModel{ 3, "NEC 7715", "NEC 7715", kDiablo, kDiabloSetup, "", false, kSheetFed, kLinePrinter, kNoStart, false, "\r", 1200, 0},
    PrinterModel{ 4, "NEC 3530", "NEC 3530", kNec, kNecSetup, "", false, kSheetFed, kLinePrinter, kNoStart, false, "\r", 1200, 0},
    PrinterModel{ 5, "NEC 7730", "NEC 7730", kNec, "\x1bO\x1b]S", "\r", false, kSheetFed, kLinePrinter, kNoStart, false, "\r", 1200, 0},
    PrinterModel{ 6, "NEC 3550", "NEC 3550", kTabStop, kTabStopSetup, "", false, kSheetFed, kLinePrinter, kNoStart, false, "\r", 1200, 0},
    PrinterModel{ 7, "Diablo 630 (S)", "Diablo 630 (S)", kDiablo, kDiabloSetup, "", false, kSheetFed, kLinePrinter, kNoStart, false, "\r", 1200, 0},
    PrinterModel{ 8, "Diablo 630 (P)", "Diablo 630 (P)", kDiablo, kDiabloSetup, "", false, kSheetFed, kLinePrinter, kNoStart, false, "\r", 1200, 0},
    PrinterModel{ 9, "NEC 8800/8850", "NEC 8800/8850", kTabStop, kTabStopSetup, "\n", false, kSheetFed, kLinePrinter, kNoStart, false, "\n", 1200, 0},
    PrinterModel{10, "HP LaserJet II/III", "HP LaserJet II/III/IIID", kPcl, kPclSetup, "", true, kPageFed, kHp, kLaserJetStart, false, "\r", 9600, 0},
    PrinterModel{11, "Epson FX 1050", "Epson FX 1050", kEpson, "\x1bx\x01\x1bM\x1b" "2\x1b" "3\x12", "\r", false, kSheetFed, kLinePrinter, kNoStart, false, "\r", 1200, 216},
    PrinterModel{12, "Epson LQ-1050", "Epson LQ 1050", kEpson, "\x1bx\x01\x1bM\x1b" "2\x1b" "3\x0f", "\r", false, kSheetFed, kLinePrinter, kNoStart, false, "\r", 1200, 180},
    PrinterModel{13, "Panasonic KX-P1624", "Panasonic KX-P1624 (LQ)", kEpson, "\x1bx\x01\x1bM\x1b" "2\x1b+\x1e", "\r", false, kSheetFed, kLinePrinter, kNoStart, false, "\r", 1200, 180},
    PrinterModel{14, "Toshiba P-321", "Toshiba P-321", kDiablo, kDiabloSetup, "", false, kSheetFed, kLinePrinter, kNoStart, false, "\r", 1200, 0},
    PrinterModel{15, "LaserPro Silver Express", "LaserPro Silver Express", kPcl, "", "", true, kPageFed, kLaserPro, kLaserJetStart, false, "\r", 9600, 0},
    PrinterModel{16, "HP Deskjet/Deskjet+", "HP-DeskJet/DeskJet+", kPcl, kPclSetup, "", true, kPageFed, kHp, kNoStart, false, "\r", 9600, 0},
    PrinterModel{17, "Standard Printer", "Standard Printer", kPlain, "", "\r", true, kSheetFed, kLinePrinter, kNoStart, false, "\f", 1200, 0},
    PrinterModel{18, "HP LaserJet IIIP", "HP-LaserJet IIIP", kPcl, kPclSetup, "", true, kSheetFed, kHp, kLaserJetStart, true, "\r", 1200, 0},
};
// clang-format on

inline constexpr int kPrinterTypeCount = static_cast<int>(kPrinterModels.size());
static_assert(NumberedFromOne(kPrinterModels, &PrinterModel::number),
              "a printer type's row is its number's place in the table");

constexpr bool IsPrinterType(PrinterType type) {
  return Number(type) >= 1 && Number(type) <= kPrinterTypeCount;
}

// The model of a type; a type outside the table is printed as the fallback type.
constexpr const PrinterModel& PrinterModelOf(PrinterType type) {
  const int number = Number(IsPrinterType(type) ? type : kFallbackPrinterType);
  return kPrinterModels[static_cast<size_t>(number - 1)];
}

}  // namespace torb::models
