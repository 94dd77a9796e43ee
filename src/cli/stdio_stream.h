// An output stream over a C stream (stdout, stderr). The program includes
// no <iostream>: the standard streams' static set-up, with their locales,
// would cost every start of the full-screen program, which prints nothing.
#pragma once

#include <cstdio>
#include <ostream>
#include <streambuf>

namespace torb::cli {

class StdioStream : public std::ostream {
 public:
  explicit StdioStream(std::FILE* file) : std::ostream(&buffer_), buffer_(file) {}

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(std::FILE* file) : file_(file) {}

   protected:
    int_type overflow(int_type c) override {
      if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
      }
      return std::fputc(traits_type::to_char_type(c), file_) == EOF ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
      return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<size_t>(n), file_));
    }
    int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

   private:
    std::FILE* file_;
  };

  Buffer buffer_;
};

}  // namespace torb::cli
