#include "letters/letter_file.h"

#include <algorithm>
#include <span>

namespace torb::letters {
namespace {

using platform::FileSystem;
using platform::OpenMode;
using platform::SeekFrom;

constexpr int64_t kSize = kLetterRecordSize;

int64_t Offset(int n) { return static_cast<int64_t>(n - 1) * kSize; }

// Reads exactly `count` bytes at `offset` (fewer only at the end of the file).
int ReadAt(FileSystem& fs, platform::FileHandle h, int64_t offset, std::string& bytes,
           size_t count) {
  int64_t at = 0;
  if (int e = fs.Seek(h, offset, SeekFrom::kStart, at); e != 0) {
    return e;
  }
  bytes.assign(count, '\0');
  size_t got = 0;
  while (got < count) {
    size_t n = 0;
    int e = fs.Read(h, std::span<char>(bytes.data() + got, count - got), n);
    if (e != 0) {
      return e;
    }
    if (n == 0) {
      break;
    }
    got += n;
  }
  bytes.resize(got);
  return 0;
}

int WriteAt(FileSystem& fs, platform::FileHandle h, int64_t offset, std::string_view bytes) {
  int64_t at = 0;
  if (int e = fs.Seek(h, offset, SeekFrom::kStart, at); e != 0) {
    return e;
  }
  size_t written = 0;
  return fs.Write(h, bytes, written);
}

}  // namespace

int ListedRecordCount(int64_t length) {
  if (length <= 0) {
    return 0;
  }
  int64_t whole = length / kSize;
  int64_t part = length % kSize;
  // The record size is odd, so a remainder is never exactly a half.
  return static_cast<int>(2 * part > kSize ? whole + 1 : whole);
}

int StoredRecordCount(int64_t length) {
  if (length <= 0) {
    return 0;
  }
  return static_cast<int>((length + kSize - 1) / kSize);
}

LetterFile::~LetterFile() { Close(); }

int LetterFile::Open(FileSystem& fs, const std::string& path) {
  Close();
  platform::FileHandle h = 0;
  bool read_only = false;
  int e = fs.Open(path, OpenMode::kReadWrite, h);
  if (e == platform::kDosFileNotFound) {
    e = fs.Create(path, h);
  } else if (e == platform::kDosAccessDenied || e == platform::kDosWriteProtected) {
    e = fs.Open(path, OpenMode::kRead, h);
    read_only = true;
  }
  if (e != 0 || h == 0) {
    return e != 0 ? e : platform::kDosGeneralFailure;
  }
  fs_ = &fs;
  handle_ = h;
  read_only_ = read_only;
  path_ = path;
  return 0;
}

int LetterFile::Close() {
  if (handle_ == 0) {
    return 0;
  }
  int e = read_only_ ? 0 : fs_->Sync(handle_);
  int c = fs_->Close(handle_);
  handle_ = 0;
  read_only_ = false;
  return e != 0 ? e : c;
}

int LetterFile::Length(int64_t& bytes) {
  bytes = 0;
  if (handle_ == 0) {
    return platform::kDosInvalidHandle;
  }
  return fs_->Size(handle_, bytes);
}

int LetterFile::Identity(platform::FileInfo& info) {
  info = platform::FileInfo{};
  if (handle_ == 0) {
    return platform::kDosInvalidHandle;
  }
  return fs_->StatOpen(handle_, info);
}

int LetterFile::Read(int n, LetterRecord& record) {
  record = BlankLetterRecord();
  int64_t length = 0;
  if (int e = Length(length); e != 0) {
    return e;
  }
  if (n < 1 || Offset(n) >= length) {
    return platform::kDosInvalidData;
  }
  std::string bytes;
  if (int e = ReadAt(*fs_, handle_, Offset(n), bytes, kLetterRecordSize); e != 0) {
    return e;
  }
  record.replace(0, bytes.size(), bytes);
  return 0;
}

int LetterFile::Write(int n, const LetterRecord& record) {
  if (handle_ == 0) {
    return platform::kDosInvalidHandle;
  }
  if (read_only_) {
    return platform::kDosAccessDenied;
  }
  if (n < 1 || record.size() != kLetterRecordSize) {
    return platform::kDosInvalidParameter;
  }
  int64_t length = 0;
  if (int e = fs_->Size(handle_, length); e != 0) {
    return e;
  }
  std::string old;
  if (Offset(n) < length) {
    if (int e = ReadAt(*fs_, handle_, Offset(n), old, kLetterRecordSize); e != 0) {
      return e;
    }
  }
  // A record written past the end first fills a cut-off last record up
  // with blanks, as its missing bytes read: a gap would leave NUL bytes in
  // its text.
  const int64_t from = std::min(Offset(n), std::max<int64_t>(length, 0));
  int e = WriteAt(*fs_, handle_, from,
                  std::string(static_cast<size_t>(Offset(n) - from), ' ') + record);
  if (e == 0) {
    e = fs_->Sync(handle_);
  }
  if (e != 0) {
    // Put the file back: the record's old bytes, then the old length.
    if (!old.empty()) {
      (void)WriteAt(*fs_, handle_, Offset(n), old);
    }
    (void)fs_->Truncate(handle_, length);
    (void)fs_->Sync(handle_);
  }
  return e;
}

}  // namespace torb::letters
