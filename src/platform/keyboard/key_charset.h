// The character set typed keys arrive in, and turning their bytes into
// characters. The terminal reads keys byte by byte and decodes them here, so
// that a byte that starts no character is dropped on its own and the key
// after it is read at once.
#pragma once

#include <string>
#include <string_view>

namespace torb::platform {

// The character set of the keys for the user's locale: `locale_name` is the
// first of LC_ALL, LC_CTYPE and LANG that is set ("de_DE.ISO-8859-1"),
// `codeset` what the system reported for it once loaded (empty when it could
// not be loaded). C and POSIX, an unset locale and UTF-8 itself give
// "UTF-8"; any other codeset is given as it is named.
std::string KeyCharsetName(std::string_view locale_name, std::string_view codeset);

class KeyCharset {
 public:
  // Decodes in the named character set; in UTF-8 when the system has no
  // converter for it.
  explicit KeyCharset(const std::string& name);
  ~KeyCharset();
  KeyCharset(const KeyCharset&) = delete;
  KeyCharset& operator=(const KeyCharset&) = delete;

  enum class Result { kChar, kMore, kInvalid };
  struct Step {
    Result result;
    char32_t ch = 0;  // the character, for kChar
  };
  // What the bytes held so far are: a whole character (every byte used), the
  // start of one (kMore: the next byte decides), or no character (kInvalid:
  // the first byte starts none and is to be dropped; the bytes after it may
  // start a character of their own).
  Step Decode(std::string_view bytes) const;

  // The set in use ("UTF-8" after a fallback).
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  void* converter_ = nullptr;  // the iconv descriptor
};

}  // namespace torb::platform
