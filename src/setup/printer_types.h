// The printer types the program can drive, with the two names each one has:
// the short name of the main screen's status line and the name of the setup
// list. Both columns are shown to the user exactly as written here.
#pragma once

#include <array>
#include <string_view>

namespace torb::setup {

inline constexpr int kPrinterTypeCount = 18;
inline constexpr int kDefaultPrinterType = 17;  // "Standard Printer": plain text
inline constexpr int kSetupScreenFallbackType = 10;

struct PrinterTypeNames {
  std::string_view main_screen;
  std::string_view setup;
};

// Index 0 is unused: types count from 1.
inline constexpr std::array<PrinterTypeNames, kPrinterTypeCount + 1> kPrinterTypes = {{
    {"", ""},
    {"NEC 3510/3520/7710/7720", "NEC 3510/3520/7710/7720"},
    {"NEC 3515/3525/7725", "NEC 3515/3525/7725"},
    {"NEC 7715", "NEC 7715"},
    {"NEC 3530", "NEC 3530"},
    {"NEC 7730", "NEC 7730"},
    {"NEC 3550", "NEC 3550"},
    {"Diablo 630 (S)", "Diablo 630 (S)"},
    {"Diablo 630 (P)", "Diablo 630 (P)"},
    {"NEC 8800/8850", "NEC 8800/8850"},
    {"HP LaserJet II/III", "HP LaserJet II/III/IIID"},
    {"Epson FX 1050", "Epson FX 1050"},
    {"Epson LQ-1050", "Epson LQ 1050"},
    {"Panasonic KX-P1624", "Panasonic KX-P1624 (LQ)"},
    {"Toshiba P-321", "Toshiba P-321"},
    {"LaserPro Silver Express", "LaserPro Silver Express"},
    {"HP Deskjet/Deskjet+", "HP-DeskJet/DeskJet+"},
    {"Standard Printer", "Standard Printer"},
    {"HP LaserJet IIIP", "HP-LaserJet IIIP"},
}};

inline constexpr bool IsPrinterType(int type) { return type >= 1 && type <= kPrinterTypeCount; }

}  // namespace torb::setup
