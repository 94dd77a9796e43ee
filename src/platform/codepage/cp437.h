// Code page 437 and Unicode. The program keeps every text as CP437 bytes;
// texts written in the source as UTF-8 pass through Cp437() once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torb::platform {

// The Unicode code point shown for a CP437 byte, control-code glyphs
// included (0x10 is ►, 0x18 is ↑, 0x00 is a blank).
char32_t Cp437ToUnicode(uint8_t byte);

// The CP437 byte for a code point, or -1 when code page 437 has none.
int UnicodeToCp437(char32_t code_point);

// A UTF-8 text as CP437 bytes; characters without a CP437 byte become '?'.
std::string Cp437(std::string_view utf8);

// A UTF-8 text from outside the program (another program's contacts) as
// CP437 for storing; every such text is turned into record bytes here and
// nowhere else. The text is first composed (an e and a combining acute
// accent are é). A character code page 437 has stays; one it lacks becomes
// a close one where a dependable rule gives one: a row of our own (ł as l,
// “ as ", – as -, œ as oe), else the letter without its accents or its
// compatibility form (ǹ as n, ﬁ as fi), else ICU's Latin-ASCII (ʻ as ').
// A word of Greek or Cyrillic letters that code page 437 does not hold
// whole is written in Latin letters by ICU's transforms ("Горбачёв as
// Gorbachëv"; πσ stays). A combining accent left over is left out. A
// letter no rule writes (Chinese, Arabic, ...) is left out, each run of
// them told as one ("王小明 left out"), and sets `unwritable` (when given),
// so that the caller can refuse the text rather than store it cut; never
// is a '?' stored for a letter. Anything else becomes '?' (a symbol such
// as ☃, a byte that is no UTF-8). The result never holds a control byte
// (0-31, 127), which a printer would take as a command: a control
// character (C0, DEL, C1) becomes a blank, and a glyph whose byte is a
// control code (← is ESC, ♀ a form feed) becomes a printable look-alike
// (← as <-) or is left out. Each replacement adds an entry to `changes`
// (when given): "ł as l", "♀ left out", "control character U+001B as a
// blank".
std::string Cp437Closest(std::string_view utf8, std::vector<std::string>* changes = nullptr,
                         bool* unwritable = nullptr);

// Appends the UTF-8 bytes of a code point.
void AppendUtf8(std::string& out, char32_t code_point);

// CP437 bytes as UTF-8, for tests and messages.
std::string Utf8(std::string_view cp437);

}  // namespace torb::platform
