// Where the command line writes its text: a C stream (stdout, stderr) or,
// for the tests, a string. Not an iostream: the interactive program would
// carry the iostream and locale machinery, some hundreds of kilobytes, for
// these few lines of text.
#pragma once

#include <concepts>
#include <cstdio>
#include <string>
#include <string_view>

namespace torb::cli {

class Output {
 public:
  // Collects what is written (str()).
  Output() = default;
  // Writes to `file`.
  explicit Output(std::FILE* file) : file_(file) {}

  Output& operator<<(std::string_view text) {
    if (file_ != nullptr) {
      failed_ = std::fwrite(text.data(), 1, text.size(), file_) != text.size() || failed_;
    } else {
      text_ += text;
    }
    return *this;
  }
  Output& operator<<(const char* text) { return *this << std::string_view(text); }
  Output& operator<<(const std::string& text) { return *this << std::string_view(text); }
  Output& operator<<(char c) { return *this << std::string_view(&c, 1); }
  template <std::integral N>
  requires(!std::same_as<N, char> && !std::same_as<N, bool>) Output& operator<<(N n) {
    return *this << std::to_string(n);
  }

  void flush() {
    if (file_ != nullptr) {
      failed_ = std::fflush(file_) != 0 || failed_;
    }
  }
  // False once a write or a flush failed (a closed pipe, a full disk).
  explicit operator bool() const { return !failed_; }
  // What was written, when collecting.
  const std::string& str() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::FILE* file_ = nullptr;
  std::string text_;
  bool failed_ = false;
};

}  // namespace torb::cli
