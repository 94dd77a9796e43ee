/*
 * Reads a source block by block and hands its text out as lines, or as pieces of long ones. Bytes
 * pass from raw_, where they wait until the encoding is decided and their characters are complete,
 * to text_, where pos_ marks what has been handed out. Next and Head both call Fill when text_
 * holds too little; Fill reads, decides the encoding once and decodes. Head leaves pos_ alone, so
 * it can look ahead before the first Next without losing a line.
 */
#include "contacts/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/codepage/cp437.h"

namespace torb::cli {

platform::Result<size_t> TextSource::Read(std::span<char> buffer) {
  const size_t count = std::min({buffer.size(), block_, text_.size()});
  std::copy_n(text_.data(), count, buffer.data());
  text_.remove_prefix(count);
  return count;
}

// A block of 0 is raised to 1, because an empty read would be taken for the end of the source.
// Text already decoded starts out as kAsItIs, so Decide never runs on it.
LineReader::LineReader(ByteSource& source, TextKind kind, size_t block)
    : source_(source),
      block_(std::max<size_t>(block, 1)),
      encoding_(kind == TextKind::kDecoded ? Encoding::kAsItIs : Encoding::kUndecided) {}

bool LineReader::Fill() {
  if (end_) {
    return false;
  }
  const size_t old = raw_.size();
  raw_.resize(old + block_);
  const platform::Result<size_t> read = source_.Read(std::span<char>(raw_.data() + old, block_));
  // Cuts off the room the read did not fill; after a failure raw_ is back at its old length.
  raw_.resize(old + (read.ok() ? std::min(*read, block_) : 0));
  if (!read.ok()) {
    error_ = read.error();
    end_ = true;
    return false;
  }
  const size_t got = *read;
  end_ = got == 0;
  // Deciding waits for kHeadBytes, however small the blocks are, or for the end of a shorter text.
  // Until then nothing reaches text_.
  if (encoding_ == Encoding::kUndecided && (raw_.size() >= kHeadBytes || end_)) {
    Decide();
  }
  if (encoding_ != Encoding::kUndecided) {
    Decode(end_);
  }
  return got > 0;
}

// By the first bytes: a byte order mark, or UTF-16 without one, which
// shows as a NUL in nearly every other byte of a text in Latin letters.
void LineReader::Decide() {
  const std::string_view start = raw_;
  if (start.starts_with("\xEF\xBB\xBF")) {
    raw_.erase(0, 3);
    encoding_ = Encoding::kAsItIs;
  } else if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
    // `start` looks into raw_, so its first byte is read before the erase.
    encoding_ = start[0] == '\xFF' ? Encoding::kUtf16Le : Encoding::kUtf16Be;
    raw_.erase(0, 2);
  } else {
    const size_t pairs = std::min(start.size(), kHeadBytes) / 2;
    size_t nul_first = 0;
    size_t nul_second = 0;
    for (size_t i = 0; i < pairs; ++i) {
      nul_first += start[2 * i] == '\0';
      nul_second += start[2 * i + 1] == '\0';
    }
    // "Mostly" is three quarters or more and "hardly" an eighth or less: of 2048 pairs, at least
    // 1536 and at most 256. "A" in little-endian is 41 00, so NULs in second place mean kUtf16Le.
    // With no pairs both tests hold, hence the minimum of two.
    auto mostly = [pairs](size_t n) { return n * 4 >= pairs * 3; };
    auto hardly = [pairs](size_t n) { return n * 8 <= pairs; };
    if (pairs >= 2 && mostly(nul_second) && hardly(nul_first)) {
      encoding_ = Encoding::kUtf16Le;
    } else if (pairs >= 2 && mostly(nul_first) && hardly(nul_second)) {
      encoding_ = Encoding::kUtf16Be;
    } else {
      encoding_ = Encoding::kAsItIs;
    }
  }
}

// Moves what can be decoded of raw_ onto text_; a character cut by the end
// of a read waits for the next one. A surrogate without its pair, and an
// odd byte at the end, become U+FFFD.
void LineReader::Decode(bool at_end) {
  if (encoding_ == Encoding::kAsItIs) {
    text_ += raw_;
    raw_.clear();
    return;
  }
  const bool little = encoding_ == Encoding::kUtf16Le;
  auto unit = [&](size_t i) -> char32_t {
    const auto a = static_cast<uint8_t>(raw_[i]);
    const auto b = static_cast<uint8_t>(raw_[i + 1]);
    return little ? static_cast<char32_t>(b << 8 | a) : static_cast<char32_t>(a << 8 | b);
  };
  size_t i = 0;
  while (i + 1 < raw_.size()) {
    char32_t cp = unit(i);
    if (cp >= 0xD800 && cp < 0xDC00) {
      if (i + 3 >= raw_.size() && !at_end) {
        break;  // its pair comes with the next read
      }
      const char32_t low = i + 3 < raw_.size() ? unit(i + 2) : 0;
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2 passes
        // over the second half; without a pair, the unit that follows is read on its own.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else {
        cp = 0xFFFD;
      }
    } else if (cp >= 0xDC00 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    platform::AppendUtf8(text_, cp);
    i += 2;
  }
  raw_.erase(0, i);
  if (at_end && !raw_.empty()) {
    platform::AppendUtf8(text_, 0xFFFD);
    raw_.clear();
  }
}

std::string_view LineReader::Head() {
  // One block may not do: 4096 bytes of UTF-16 in Latin letters become about 2048 bytes of text.
  while ((encoding_ == Encoding::kUndecided || text_.size() - pos_ < kHeadBytes) && !end_) {
    (void)Fill();
  }
  return std::string_view(text_).substr(pos_, kHeadBytes);
}

bool LineReader::Next(LinePiece& piece) {
  while (!error_) {
    const size_t available = text_.size() - pos_;
    size_t length = 0;
    bool last = false;
    if (encoding_ != Encoding::kUndecided) {
      const char* start = text_.data() + pos_;
      if (const void* nl = std::memchr(start, '\n', std::min(available, kMaxPiece))) {
        length = static_cast<size_t>(static_cast<const char*>(nl) - start) + 1;
        last = true;
      } else if (available >= kMaxPiece) {
        length = kMaxPiece;
        // Not inside a UTF-8 character: the next piece begins with its
        // first byte.
        while (length + 3 > kMaxPiece &&
               (static_cast<uint8_t>(text_[pos_ + length]) & 0xC0) == 0x80) {
          --length;
        }
      } else if (end_) {
        if (available == 0) {
          return false;
        }
        length = available;
        last = true;
      }
    }
    if (length > 0) {
      // Only the first piece of a line raises the number. An ASCII line of 100000 bytes comes as
      // 65536 bytes with `first` set and 34464 with `last` set, both under one number.
      piece.first = !mid_line_;
      if (piece.first) {
        ++line_;
      }
      piece.line = line_;
      piece.last = last;
      piece.text = std::string_view(text_).substr(pos_, length);
      pos_ += length;
      mid_line_ = !last;
      return true;
    }
    // What was handed out is dropped only now, which keeps the previous piece's text valid until
    // this call and keeps text_ from growing with the file.
    if (pos_ > 0) {
      text_.erase(0, pos_);
      pos_ = 0;
    }
    // A false from Fill does not end the loop by itself: the final read may have decoded text that
    // was still waiting, and the next turn hands it out.
    if (!Fill() && end_ && !error_ && encoding_ == Encoding::kUndecided) {
      return false;
    }
  }
  return false;
}

}  // namespace torb::cli
