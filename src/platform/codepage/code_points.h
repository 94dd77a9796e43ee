// UTF-8 read the way code page 437's functions read it (cp437.cpp,
// cp437_closest.cpp): every byte that starts no character gives
// kNoCodePoint, and a sequence spelt long or cut short is decoded as far
// as it goes, so that an ESC spelt long (C0 9B) is still found an ESC.
#pragma once

#include <cstdint>
#include <string_view>

namespace torb::platform {

inline constexpr char32_t kNoCodePoint = 0xFFFFFFFF;

// Calls `f` with every code point of a UTF-8 text; a byte that starts no
// character gives kNoCodePoint.
template <typename F>
void ForEachCodePoint(std::string_view utf8, F f) {
  size_t i = 0;
  while (i < utf8.size()) {
    auto b = static_cast<uint8_t>(utf8[i]);
    char32_t cp = b;
    int extra = 0;
    if (b >= 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else if (b >= 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if (b >= 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if (b >= 0x80) {
      f(kNoCodePoint);  // a stray continuation byte
      ++i;
      continue;
    }
    ++i;
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) {
      cp = (cp << 6) | (static_cast<uint8_t>(utf8[i]) & 0x3F);
    }
    f(cp);
  }
}

}  // namespace torb::platform
