#include "letters/letter_file.h"

#include <algorithm>
#include <span>

namespace torb::letters {
namespace {

using platform::FileSystem;
using platform::OpenMode;
using platform::SeekFrom;
using platform::DosError;
using platform::DosNumber;
using platform::ErrorNumber;

constexpr int64_t kSize = kLetterRecordSize;

int64_t Offset(int n) { return static_cast<int64_t>(n - 1) * kSize; }

// Reads exactly `count` bytes at `offset` (fewer only at the end of the file).
int ReadAt(FileSystem& fs, platform::FileHandle h, int64_t offset, std::string& bytes,
           size_t count) {
  if (auto at = fs.Seek(h, offset, SeekFrom::kStart); !at.ok()) {
    return ErrorNumber(at);
  }
  bytes.assign(count, '\0');
  size_t got = 0;
  while (got < count) {
    const platform::Result<size_t> n =
        fs.Read(h, std::span<char>(bytes.data() + got, count - got));
    if (!n.ok()) {
      return ErrorNumber(n);
    }
    if (*n == 0) {
      break;
    }
    got += *n;
  }
  bytes.resize(got);
  return 0;
}

int WriteAt(FileSystem& fs, platform::FileHandle h, int64_t offset, std::string_view bytes) {
  if (auto at = fs.Seek(h, offset, SeekFrom::kStart); !at.ok()) {
    return ErrorNumber(at);
  }
  return ErrorNumber(fs.Write(h, bytes));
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
  bool read_only = false;
  platform::Result<platform::FileHandle> h = fs.Open(path, OpenMode::kReadWrite);
  if (!h.ok() && h.error() == DosError::kFileNotFound) {
    h = fs.Create(path);
  } else if (!h.ok() && (h.error() == DosError::kAccessDenied ||
                         h.error() == DosError::kWriteProtected)) {
    h = fs.Open(path, OpenMode::kRead);
    read_only = true;
  }
  if (!h.ok()) {
    return ErrorNumber(h);
  }
  if (*h == 0) {
    return DosNumber(DosError::kGeneralFailure);
  }
  fs_ = &fs;
  handle_ = *h;
  read_only_ = read_only;
  path_ = path;
  return 0;
}

int LetterFile::Close() {
  if (handle_ == 0) {
    return 0;
  }
  int e = read_only_ ? 0 : ErrorNumber(fs_->Sync(handle_));
  int c = ErrorNumber(fs_->Close(handle_));
  handle_ = 0;
  read_only_ = false;
  return e != 0 ? e : c;
}

int LetterFile::Length(int64_t& bytes) {
  bytes = 0;
  if (handle_ == 0) {
    return DosNumber(DosError::kInvalidHandle);
  }
  const platform::Result<int64_t> size = fs_->Size(handle_);
  bytes = size.value_or(0);
  return ErrorNumber(size);
}

int LetterFile::Identity(platform::FileInfo& info) {
  info = platform::FileInfo{};
  if (handle_ == 0) {
    return DosNumber(DosError::kInvalidHandle);
  }
  const platform::Result<platform::FileInfo> open = fs_->StatOpen(handle_);
  info = open.value_or(platform::FileInfo{});
  return ErrorNumber(open);
}

int LetterFile::Read(int n, LetterRecord& record) {
  record = BlankLetterRecord();
  int64_t length = 0;
  if (int e = Length(length); e != 0) {
    return e;
  }
  if (n < 1 || Offset(n) >= length) {
    return DosNumber(DosError::kInvalidData);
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
    return DosNumber(DosError::kInvalidHandle);
  }
  if (read_only_) {
    return DosNumber(DosError::kAccessDenied);
  }
  if (n < 1 || record.size() != kLetterRecordSize) {
    return DosNumber(DosError::kInvalidParameter);
  }
  const platform::Result<int64_t> size = fs_->Size(handle_);
  if (!size.ok()) {
    return ErrorNumber(size);
  }
  const int64_t length = *size;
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
    e = ErrorNumber(fs_->Sync(handle_));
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
