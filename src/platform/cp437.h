// Code page 437 and Unicode. The program keeps every text as CP437 bytes;
// texts written in the source as UTF-8 pass through Cp437() once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torb::platform {

// The Unicode code point shown for a CP437 byte, control-code glyphs
// included (0x10 is ►, 0x18 is ↑, 0x00 is a blank).
char32_t Cp437ToUnicode(uint8_t byte);

// The CP437 byte for a code point, or -1 when code page 437 has none.
int UnicodeToCp437(char32_t code_point);

// A UTF-8 text as CP437 bytes; characters without a CP437 byte become '?'.
std::string Cp437(std::string_view utf8);

// CP437 bytes as UTF-8, for tests and messages.
std::string Utf8(std::string_view cp437);

}  // namespace torb::platform
