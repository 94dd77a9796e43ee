#include "cli/match_text.h"

#include <cstdint>

#include "platform/codepage/cp437.h"

namespace torb::cli {
namespace {

// The lower case of the letters whose case pairs have a letter in code
// page 437: the Latin-1 capitals, Ÿ, Ƒ and the Greek capitals (with the
// final sigma as σ). Any other character is its own.
char32_t Lower(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
      (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)) {
    return c + 0x20;
  }
  switch (c) {
    case 0x178:  // Ÿ
      return 0xFF;
    case 0x191:  // Ƒ
      return 0x192;
    case 0x3C2:  // ς
      return 0x3C3;
    default:
      return c;
  }
}

// The code points of a UTF-8 text; a byte that begins no well-formed
// character stands for itself.
std::u32string CodePoints(std::string_view utf8) {
  std::u32string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    const size_t length = b < 0xC2 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF5 ? 4 : 1;
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    bool formed = b < 0x80 || length > 1;
    for (size_t k = 1; formed && k < length; ++k) {
      const auto next = i + k < utf8.size() ? static_cast<uint8_t>(utf8[i + k]) : 0;
      formed = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (!formed) {
      out += b;
      ++i;
      continue;
    }
    out += c;
    i += length;
  }
  return out;
}

// Whether a character of code page 437 has `lower` as its lower case.
bool HeldByCodePage(char32_t lower) {
  for (int b = 0; b < 256; ++b) {
    if (Lower(platform::Cp437ToUnicode(static_cast<uint8_t>(b))) == lower) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::u32string MatchFolded(std::string_view cp437) {
  std::u32string out;
  for (char c : cp437) {
    out += Lower(platform::Cp437ToUnicode(static_cast<uint8_t>(c)));
  }
  return out;
}

std::u32string MatchFoldedText(std::string_view utf8) {
  std::u32string out;
  for (char32_t c : CodePoints(utf8)) {
    if (HeldByCodePage(Lower(c))) {
      out += Lower(c);  // ω finds Ω, Ó finds ó
    } else {
      std::string one;
      platform::AppendUtf8(one, c);
      out += MatchFolded(platform::Cp437Closest(one));
    }
  }
  return out;
}

}  // namespace torb::cli
