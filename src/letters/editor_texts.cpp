/*
 * Holds the fixed texts of the letter editor and builds its ruler. The texts are converted to code
 * page 437, one byte for each character, so that a string's length is its width on the screen.
 * RulerText builds one long ruler with the margin marks, and RulerShown cuts from it the piece
 * that stands above the visible columns.
 */
#include "letters/editor_texts.h"

#include <array>
#include <string_view>

#include "platform/codepage/cp437.h"

namespace torb::letters {

namespace {

// The farthest start in RulerShown is index 99, and 179 characters leave 80 from there, enough for
// the full width of an 80-column screen.
constexpr int kRulerLength = 179;

constexpr std::array<std::string_view, 14> kKeyHelp = {
    "╔══════════════════════╡ Help ╞════════════════════════╗",
    "║                                                      ║",
    "║ Home/End       - Move cursor to start/end of line    ║",
    "║ Ctrl-Home/End  - Move cursor to top/bottom of screen ║",
    "║ PgUp/PgDn      - Display previous/next page          ║",
    "║ Ctrl-PgUp/PgDn - Display first/last page             ║",
    "║ Ctrl-Left/Right- Move cursor by whole words          ║",
    "║ Ctrl-Y         - Deletes a line                      ║",
    "║ Ctrl-N         - Inserts a line                      ║",
    "║ Del            - Deletes character at cursor position║",
    "║ Ins            - Toggles Insert ON/OFF               ║",
    "║ ^              - Placed at start and end of variables║",
    "║                                                      ║",
    "╚════════════╡ Press Escape to exit help ╞═════════════╝",
};

// The size is given by hand and must grow with a new row; a number too large would add empty lines
// at the end.
constexpr std::array<std::string_view, 24> kVariableHelp = {
    "┌───────────────────────────────────────────┐",
    "│ VARIABLE      │ DESCRIPTION               │",
    "├───────────────┬───────────────────────────┤",
    "│^DATE^         │System Date                │",
    "│^MY_NAME^      │Your Name (Return Address) │",
    "│^MY_STREET1^   │Your Street Line 1         │",
    "│^MY_STREET2^   │Your Street Line 2         │",
    "│^MY_CITY^      │Your City                  │",
    "│^MY_STATE^     │Your State                 │",
    "│^MY_ZIP^       │Your Zip                   │",
    "│^MY_ATTN^      │Attention (Return Address) │",
    "│^TO_NAME^      │Name of Addressee          │",
    "│^TO_STREET1^   │Street 1 of Addressee      │",
    "│^TO_STREET2^   │Street 2 of Addressee      │",
    "│^TO_CITY^      │City of Addressee          │",
    "│^TO_STATE^     │State of Addressee         │",
    "│^TO_ZIP^       │Zip Code of Addressee      │",
    "│^TO_ATTN^      │Attention Addressee        │",
    "│^TO_PHONE^     │Phone # of Addressee       │",
    "│^COMMENTS1^    │Comments line 1            │",
    "│^COMMENTS2^    │Comments line 2            │",
    "├───────────────┴───────────────────────────┤",
    "│          PRESS [ESC] TO EXIT              │",
    "└───────────────────────────────────────────┘",
};

template <size_t N>
std::vector<std::string> ToCp437(const std::array<std::string_view, N>& lines) {
  std::vector<std::string> out;
  out.reserve(N);
  for (std::string_view line : lines) {
    out.push_back(platform::Cp437(line));
  }
  return out;
}

}  // namespace

std::string RulerText(int wrap_column) {
  const std::string tick = platform::Cp437("┬");
  const std::string cross = platform::Cp437("┼");
  std::string ruler;
  for (int p = 1; p <= kRulerLength; ++p) {
    // The character at index k stands above text column k, as RulerShown starts at index 1 for
    // column 1. Index 20 gets '2', index 25 a cross and index 100 a '0' again.
    if ((p - 1) % 10 == 0) {
      ruler += static_cast<char>('0' + ((p - 1) / 10) % 10);
    } else if ((p - 1) % 10 == 5) {
      ruler += cross;
    } else {
      ruler += tick;
    }
  }
  if (wrap_column > 0) {
    ruler[1] = '\x10';  // ► the left margin
    // A wrap column of 70 replaces the digit 7 at index 70; one of 179 or more lies beyond the
    // ruler and gets no mark.
    if (wrap_column < kRulerLength) {
      ruler[static_cast<size_t>(wrap_column)] = '\x11';  // ◄ the wrap margin
    }
  }
  return ruler;
}

std::string RulerShown(const std::string& ruler, int left_column, int width) {
  // The ruler repeats every hundred columns, so it scrolls with the text.
  const size_t from = static_cast<size_t>(left_column % 100);
  // A start beyond the end would make substr throw, so a ruler that short gives blanks. Column 121
  // starts at index 21, just as column 21 does.
  std::string shown = from < ruler.size() ? ruler.substr(from, static_cast<size_t>(width)) : "";
  shown.resize(static_cast<size_t>(width), ' ');
  return shown;
}

std::string StatusText() {
  return platform::Cp437("│[F1]=Help│[F2]=Definitions│[F10]=Exit&Save│[ESC]=Exit│");
}

std::string ModeText(bool insert_mode) {
  // Both texts are 17 characters long, so each covers the other completely when the mode changes.
  return platform::Cp437(insert_mode ? "│Mode=Insert    │" : "│Mode=OverStrike│");
}

const std::vector<std::string>& KeyHelpLines() {
  // Converted on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const std::vector<std::string> lines = ToCp437(kKeyHelp);
  return lines;
}

const std::vector<std::string>& VariableHelpLines() {
  static const std::vector<std::string> lines = ToCp437(kVariableHelp);
  return lines;
}

}  // namespace torb::letters
