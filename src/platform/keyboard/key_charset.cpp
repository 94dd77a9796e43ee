#include "platform/keyboard/key_charset.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace torb::platform {
namespace {

constexpr const char* kUtf8 = "UTF-8";
// Code points in host order, one at a time.
constexpr const char* kCodePoints =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? "UTF-32LE" : "UTF-32BE";

iconv_t Open(const std::string& name) { return iconv_open(kCodePoints, name.c_str()); }

bool IsUtf8Name(std::string_view name) {
  std::string folded;
  for (char c : name) {
    if (c != '-' && c != '_') {
      folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
  }
  return folded == "UTF8";
}

}  // namespace

std::string KeyCharsetName(std::string_view locale_name, std::string_view codeset) {
  if (codeset.empty()) {
    // Not loaded: the codeset as the name gives it, "ll_CC.codeset@modifier".
    const size_t dot = locale_name.find('.');
    if (dot != std::string_view::npos) {
      codeset = locale_name.substr(dot + 1);
      codeset = codeset.substr(0, codeset.find('@'));
    }
  }
  // The C locale reports ASCII; keys are taken as UTF-8 there, as the
  // terminals send them.
  if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || IsUtf8Name(codeset)) {
    return kUtf8;
  }
  return std::string(codeset);
}

namespace {

// One UTF-8 character, decoded here rather than through iconv: UTF-8 is the
// usual case, and iconv would load a converter module at every start.
KeyCharset::Step DecodeUtf8(std::string_view bytes) {
  using Result = KeyCharset::Result;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) {
    return bytes.size() == 1 ? KeyCharset::Step{Result::kChar, lead}
                             : KeyCharset::Step{Result::kInvalid};
  }
  size_t length = 0;
  char32_t ch = 0;
  unsigned char low = 0x80;   // the range of the second byte, which rules
  unsigned char high = 0xBF;  // out overlong forms and surrogates
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    ch = lead & 0x0F;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    ch = lead & 0x07;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return {Result::kInvalid};
  }
  for (size_t i = 1; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const unsigned char from = i == 1 ? low : 0x80;
    const unsigned char to = i == 1 ? high : 0xBF;
    if (i >= length || byte < from || byte > to) {
      return {Result::kInvalid};
    }
    ch = (ch << 6) | (byte & 0x3F);
  }
  return bytes.size() < length ? KeyCharset::Step{Result::kMore}
                               : KeyCharset::Step{Result::kChar, ch};
}

}  // namespace

KeyCharset::KeyCharset(const std::string& name) : name_(name) {
  if (IsUtf8Name(name_)) {
    name_ = kUtf8;
    return;  // decoded without a converter
  }
  iconv_t cd = Open(name_);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's error value
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    name_ = kUtf8;  // no converter on this system
    return;
  }
  converter_ = cd;
}

KeyCharset::~KeyCharset() {
  if (converter_ != nullptr) {
    iconv_close(static_cast<iconv_t>(converter_));
  }
}

KeyCharset::Step KeyCharset::Decode(std::string_view bytes) const {
  if (bytes.empty()) {
    return {Result::kMore};
  }
  if (name_ == kUtf8) {
    return DecodeUtf8(bytes);
  }
  if (converter_ == nullptr) {
    // No converter at all: ASCII only.
    const auto byte = static_cast<unsigned char>(bytes[0]);
    return byte < 0x80 ? Step{Result::kChar, byte} : Step{Result::kInvalid};
  }
  iconv_t cd = static_cast<iconv_t>(converter_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
  std::string in(bytes);
  char* in_at = in.data();
  size_t in_left = in.size();
  char32_t out[2] = {};
  char* out_at = reinterpret_cast<char*>(out);
  size_t out_left = sizeof(char32_t);  // room for exactly one character
  const size_t done = iconv(cd, &in_at, &in_left, &out_at, &out_left);
  const bool one_char = out_left == 0;
  if (done != static_cast<size_t>(-1) || (one_char && errno == E2BIG)) {
    if (one_char && in_left == 0) {
      return {Result::kChar, out[0]};
    }
    // More bytes than one character, or bytes that gave none (a shift
    // sequence): not a key of its own.
    return {Result::kInvalid};
  }
  if (errno == EINVAL) {
    return {Result::kMore};  // an incomplete character so far
  }
  return {Result::kInvalid};
}

}  // namespace torb::platform
