// The text of a contact file as it comes, a line at a time, whatever the
// file's size: a file, a pipe or standard input is read a block at a time
// until the end, never by its size, and no more than a block and the first
// kMaxPiece bytes of a line are held at once. A longer line (a photo on one
// line) comes in pieces, which the readers keep or pass over as they go.
//
// The character set of the whole text is decided here, by its first bytes:
// a UTF-8 byte order mark is dropped, UTF-16 (with a byte order mark, or
// without one when every other byte of the text is NUL) becomes UTF-8. Any
// other text is handed on as it stands; its lines are decoded one at a time
// by the readers (text_encoding.h), so that a file that mixes UTF-8 and
// Windows-1252 lines reads as each was meant.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace torb::cli {

// Where the bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to buffer.size() bytes: how many came, 0 at the end.
  virtual platform::Result<size_t> Read(std::span<char> buffer) = 0;
};

// A text in memory, handed out at most `block` bytes a read (the tests and
// fuzz targets read it in small blocks to cross every boundary).
class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string_view text, size_t block = SIZE_MAX)
      : text_(text), block_(block) {}
  platform::Result<size_t> Read(std::span<char> buffer) override;

 private:
  std::string_view text_;
  size_t block_;
};

// An open file, pipe or standard input, closed with the object.
class FileSource final : public ByteSource {
 public:
  FileSource(platform::FileSystem& fs, platform::FileHandle handle) : fs_(fs), handle_(handle) {}
  ~FileSource() override { (void)fs_.Close(handle_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  platform::Result<size_t> Read(std::span<char> buffer) override {
    return fs_.Read(handle_, buffer);
  }

 private:
  platform::FileSystem& fs_;
  platform::FileHandle handle_;
};

// A line, or a piece of a line longer than kMaxPiece bytes.
struct LinePiece {
  std::string_view text;  // with the "\n" that ends the line, when this piece ends it
  int line = 0;           // the number of the line, from 1
  bool first = true;      // the line begins with this piece
  bool last = true;       // the line ends with this piece
};

// What the reader is given.
enum class TextKind {
  kFileBytes,  // a file's bytes: a byte order mark or UTF-16 is decoded
  kDecoded,    // a text already decoded: every byte is handed on as it is
};

class LineReader {
 public:
  // The most of a line handed out at once; a piece never ends inside a
  // UTF-8 character.
  static constexpr size_t kMaxPiece = size_t{64} * 1024;
  // How much of the text Head() shows.
  static constexpr size_t kHeadBytes = 4096;

  explicit LineReader(ByteSource& source, TextKind kind = TextKind::kFileBytes,
                      size_t block = size_t{64} * 1024);

  // The first kHeadBytes of the text (all of it when shorter), decoded, for
  // telling what the file holds; the lines are read from the start all the
  // same.
  std::string_view Head();
  // The next line or piece; false at the end of the text and after a read
  // failed (error()). The piece's text stays valid until the next call.
  bool Next(LinePiece& piece);
  // The DOS error of a read that failed; none while every read went well.
  std::optional<platform::DosError> error() const { return error_; }

 private:
  enum class Encoding { kUndecided, kAsItIs, kUtf16Le, kUtf16Be };

  bool Fill();  // appends what one more read gives; false at the end or on a failure
  void Decide();
  void Decode(bool at_end);

  ByteSource& source_;
  size_t block_;
  Encoding encoding_;
  std::string raw_;   // bytes read and not yet decoded
  std::string text_;  // decoded text; from pos_ on not yet handed out
  size_t pos_ = 0;
  bool end_ = false;  // the source has nothing more
  std::optional<platform::DosError> error_;
  int line_ = 0;           // the number of the line being handed out
  bool mid_line_ = false;  // the last piece did not end its line
};

}  // namespace torb::cli
