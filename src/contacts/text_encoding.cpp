/*
 * Brings text of uncertain encoding to UTF-8 and holds the small text helpers the contact readers
 * share. CharacterLength is the base of it: IsUtf8, MixedTextToUtf8 and VisibleText step through a
 * text by its result and treat 0 as one stray byte or as failure. FileTextToUtf8 looks for a byte
 * order mark and passes other text to MixedTextToUtf8, which falls back to Windows-1252 byte by
 * byte. Case changes and trimming touch ASCII characters only, so they can be used on UTF-8 text.
 */
#include "contacts/text_encoding.h"

#include <cstdint>

#include "platform/codepage/cp437.h"

namespace torb::cli {
namespace {

using platform::AppendUtf8;

// Windows-1252 0x80..0x9F; 0 where the code page has no character.
constexpr char16_t k1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::string Utf16ToUtf8(std::string_view bytes, bool little_endian) {
  std::string out;
  auto unit = [&](size_t i) -> char32_t {
    auto a = static_cast<uint8_t>(bytes[i]);
    auto b = static_cast<uint8_t>(bytes[i + 1]);
    return little_endian ? (b << 8 | a) : (a << 8 | b);
  };
  // Stops before an odd last byte, which is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t cp = unit(i);
    if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size()) {
      char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(out, cp);
  }
  return out;
}

// The length of the well-formed UTF-8 character at the start of `s` (not
// empty), 0 when there is none.
size_t CharacterLength(std::string_view s) {
  const auto b = static_cast<uint8_t>(s[0]);
  size_t length = 1;
  // The first byte alone sets the length. 0x80 to 0xC1 and 0xF5 to 0xFF begin no character and
  // give 0; below 0x80 the length stays 1.
  if (b >= 0xC2 && b < 0xE0) {
    length = 2;
  } else if (b >= 0xE0 && b < 0xF0) {
    length = 3;
  } else if (b >= 0xF0 && b < 0xF5) {
    length = 4;
  } else if (b >= 0x80) {
    return 0;
  }
  // A character cut off by the end of the text counts as none.
  if (length > s.size()) {
    return 0;
  }
  for (size_t k = 1; k < length; ++k) {
    if ((static_cast<uint8_t>(s[k]) & 0xC0) != 0x80) {
      return 0;
    }
  }
  return length;
}

}  // namespace

// An empty text is UTF-8, and so is plain ASCII.
bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const size_t length = CharacterLength(s.substr(i));
    if (length == 0) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    auto b = static_cast<uint8_t>(c);
    if (b >= 0x80 && b < 0xA0) {
      // 0x80 becomes U+20AC. A byte without a character, such as 0x81, keeps its own number,
      // U+0081. From 0xA0 on the code page and Unicode agree, so the other branch needs no table.
      AppendUtf8(out, k1252High[b - 0x80] != 0 ? k1252High[b - 0x80] : b);
    } else {
      AppendUtf8(out, b);
    }
  }
  return out;
}

// UTF-16 is recognised by its byte order mark alone; without one the bytes are read as mixed text.
std::string FileTextToUtf8(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
  } else if (bytes.starts_with("\xFF\xFE")) {
    return Utf16ToUtf8(bytes.substr(2), true);
  } else if (bytes.starts_with("\xFE\xFF")) {
    return Utf16ToUtf8(bytes.substr(2), false);
  }
  return MixedTextToUtf8(bytes);
}

std::string MixedTextToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t length = CharacterLength(bytes.substr(i));
    // Only one byte is given up, so a good character right after it is still found. In E9 20 C3 A9
    // the E9 lacks its following bytes and is read as Windows-1252, U+00E9; the blank and C3 A9
    // are then copied as they stand.
    if (length == 0) {
      out += Windows1252ToUtf8(bytes.substr(i, 1));
      ++i;
    } else {
      out += bytes.substr(i, length);
      i += length;
    }
  }
  return out;
}

std::string CharsetToUtf8(std::string_view bytes, std::string_view charset) {
  const std::string set = AsciiLower(charset);
  if (set == "utf-8" || set == "utf8") {
    // Mixed even when UTF-8 is declared, so that single wrong bytes are still read; an unknown
    // charset is treated the same way.
    return MixedTextToUtf8(bytes);
  }
  if (set == "iso-8859-1" || set == "iso-8859-15" || set == "windows-1252" || set == "cp1252" ||
      set == "us-ascii" || set == "latin1") {
    // Here the declared name is followed without a test for UTF-8: C3 A9 under "latin1" gives two
    // characters.
    return Windows1252ToUtf8(bytes);
  }
  return MixedTextToUtf8(bytes);
}

bool LooksBinary(std::string_view bytes) {
  size_t controls = 0;
  for (char c : bytes) {
    auto b = static_cast<uint8_t>(c);
    // 0x1A is let through as the end-of-file mark of DOS texts. NUL counts, so UTF-16 in Latin
    // letters looks binary here and has to be decoded first.
    controls +=
        b < 0x20 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r' && b != 0x1A;
  }
  // More than one control in 16 bytes: of 160 bytes, 10 still pass for text and 11 do not. An
  // empty text is not binary.
  return controls * 16 > bytes.size();
}

namespace {

void AppendEscape(std::string& out, unsigned value) {
  out += "\\x";
  AppendHexByte(out, static_cast<unsigned char>(value), HexCase::kLower);
}

}  // namespace

// Makes a text fit to show on one line: tabs and line breaks are escaped as well, "\n" as "\x0a".
std::string VisibleText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t length = CharacterLength(utf8.substr(i));
    const auto b = static_cast<uint8_t>(utf8[i]);
    if (length == 0 || b < 0x20 || b == 0x7F) {
      AppendEscape(out, b);  // a C0 control, DEL, or a byte that is no UTF-8
      ++i;
    } else if (b == 0xC2 && static_cast<uint8_t>(utf8[i + 1]) < 0xA0) {
      AppendEscape(out, static_cast<uint8_t>(utf8[i + 1]));  // C1: U+0080 to U+009F
      i += 2;
    } else {
      out += utf8.substr(i, length);
      i += length;
    }
  }
  return out;
}

namespace {

// The text with the ASCII letters from `first` to `first` + 25 moved by
// `shift`.
std::string ShiftLetters(std::string_view text, char first, int shift) {
  std::string out(text);
  for (char& c : out) {
    // Bytes from 0x80 on never fall in the range, whether char is signed or not, so UTF-8
    // characters stay whole.
    if (c >= first && c <= first + 25) {
      c = static_cast<char>(c + shift);
    }
  }
  return out;
}

}  // namespace

std::string AsciiLower(std::string_view text) { return ShiftLetters(text, 'A', 'a' - 'A'); }

std::string AsciiUpper(std::string_view text) { return ShiftLetters(text, 'a', 'A' - 'a'); }

std::string Trim(std::string_view text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) {
    return {};
  }
  size_t last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

// Gives at least one line: "" gives one empty line, and "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string> ValueLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    // When `nl` is npos the count is still larger than what is left, and substr stops at the end.
    std::string line = text.substr(start, nl - start);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
    if (nl == std::string::npos) {
      return lines;
    }
    start = nl + 1;
  }
}

std::string Squeeze(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : Trim(text)) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) {
      // A run of blanks is written as one space only when a character follows: "a \t\n b" gives "a
      // b".
      out += ' ';
    }
    blank = false;
    out += c;
  }
  return out;
}

void AppendHexByte(std::string& out, unsigned char byte, HexCase letters) {
  const char* digits = letters == HexCase::kUpper ? "0123456789ABCDEF" : "0123456789abcdef";
  out += digits[byte >> 4];
  out += digits[byte & 0xF];
}

// Returns -1 for a character that is no hex digit; DecodeQuotedPrintable relies on that to tell an
// escape from a plain "=".
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// "=C3=A9" gives the two bytes C3 A9, still in the character set the text was written in.
std::string DecodeQuotedPrintable(std::string_view s) {
  std::string out;
  const auto hex = HexDigitValue;
  for (size_t i = 0; i < s.size(); ++i) {
    // An "=" without two hex digits after it, one at the end of a line included, is copied as it
    // stands.
    if (s[i] == '=' && i + 2 < s.size() + 0 && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace torb::cli
