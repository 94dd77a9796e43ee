/*
 * Maps record numbers to byte ranges of one open file and reads and writes whole records there.
 * Open sets the handle, the read-only flag and the path that the other methods rely on; a handle
 * of 0 means closed, and they then fail with kInvalidHandle, except Close, which does nothing.
 * Read pads a short last record, while Write forces its data to the disk and tries to undo itself
 * on failure. The two record counts round differently, one for listing and one for appending and
 * copying.
 */
#include "letters/letter_file.h"

#include <algorithm>
#include <span>

namespace torb::letters {
namespace {

using platform::DosError;
using platform::Fail;
using platform::FileSystem;
using platform::OpenMode;
using platform::SeekFrom;

constexpr int64_t kSize = kLetterRecordSize;

// Record 1 starts at 0 and record 3 at 10902. The cast comes before the multiplication, so the
// product is computed in 64 bits.
int64_t Offset(int n) { return static_cast<int64_t>(n - 1) * kSize; }

// Reads exactly `count` bytes at `offset` (fewer only at the end of the file).
platform::Result<std::string> ReadAt(FileSystem& fs, platform::FileHandle h, int64_t offset,
                                     size_t count) {
  if (auto at = fs.Seek(h, offset, SeekFrom::kStart); !at.ok()) {
    return Fail(at.error());
  }
  std::string bytes(count, '\0');
  size_t got = 0;
  // A read may deliver fewer bytes than asked for, so it is repeated until `count` is reached or 0
  // bytes signal the end of the file.
  while (got < count) {
    const platform::Result<size_t> n = fs.Read(h, std::span<char>(bytes.data() + got, count - got));
    if (!n.ok()) {
      return Fail(n.error());
    }
    if (*n == 0) {
      break;
    }
    got += *n;
  }
  // The shortened size tells the caller how much was really there.
  bytes.resize(got);
  return bytes;
}

platform::Result<void> WriteAt(FileSystem& fs, platform::FileHandle h, int64_t offset,
                               std::string_view bytes) {
  if (auto at = fs.Seek(h, offset, SeekFrom::kStart); !at.ok()) {
    return Fail(at.error());
  }
  return fs.Write(h, bytes);
}

}  // namespace

int ListedRecordCount(int64_t length) {
  if (length <= 0) {
    return 0;
  }
  int64_t whole = length / kSize;
  // At 8176 bytes the remainder is 2725, and 5450 is not above 5451, so one record counts; at 8177
  // it is 2726, and 5452 gives two.
  int64_t part = length % kSize;
  // The record size is odd, so a remainder is never exactly a half.
  return static_cast<int>(2 * part > kSize ? whole + 1 : whole);
}

int StoredRecordCount(int64_t length) {
  if (length <= 0) {
    return 0;
  }
  // Rounds up: 5451 bytes give 1 record, 5452 give 2.
  return static_cast<int>((length + kSize - 1) / kSize);
}

// An error of the flush or the close is lost here; a caller that wants it must call Close itself.
LetterFile::~LetterFile() { (void)Close(); }

platform::Result<void> LetterFile::Open(FileSystem& fs, const std::string& path) {
  (void)Close();
  bool read_only = false;
  platform::Result<platform::FileHandle> h = fs.Open(path, OpenMode::kReadWrite);
  // Only a missing file is created. A refused write falls back to reading, and any other error is
  // returned as it is.
  if (!h.ok() && h.error() == DosError::kFileNotFound) {
    h = fs.Create(path);
  } else if (!h.ok() &&
             (h.error() == DosError::kAccessDenied || h.error() == DosError::kWriteProtected)) {
    h = fs.Open(path, OpenMode::kRead);
    read_only = true;
  }
  if (!h.ok()) {
    return Fail(h.error());
  }
  // 0 marks a closed file in this class, so it cannot be accepted as a handle.
  if (*h == 0) {
    return Fail(DosError::kGeneralFailure);
  }
  // The members change only after success, so a failed open leaves the handle at the 0 that Close
  // set.
  fs_ = &fs;
  handle_ = *h;
  read_only_ = read_only;
  path_ = path;
  return {};
}

platform::Result<void> LetterFile::Close() {
  if (handle_ == 0) {
    return {};
  }
  const platform::Result<void> synced = read_only_ ? platform::Result<void>() : fs_->Sync(handle_);
  const platform::Result<void> closed = fs_->Close(handle_);
  // The handle is cleared even when the flush or the close failed, so a second Close does nothing.
  // path_ keeps its value, so path() alone does not show that a file is open.
  handle_ = 0;
  read_only_ = false;
  return synced.ok() ? closed : synced;
}

platform::Result<int64_t> LetterFile::Length() {
  if (handle_ == 0) {
    return Fail(DosError::kInvalidHandle);
  }
  return fs_->Size(handle_);
}

platform::Result<platform::FileInfo> LetterFile::Identity() {
  if (handle_ == 0) {
    return Fail(DosError::kInvalidHandle);
  }
  return fs_->StatOpen(handle_);
}

platform::Result<void> LetterFile::Read(int n, LetterRecord& record) {
  // Blanking first gives the caller a full-size record even when the read fails.
  record = BlankLetterRecord();
  const platform::Result<int64_t> length = Length();
  if (!length.ok()) {
    return Fail(length.error());
  }
  if (n < 1 || Offset(n) >= *length) {
    return Fail(DosError::kInvalidData);
  }
  const platform::Result<std::string> bytes = ReadAt(*fs_, handle_, Offset(n), kLetterRecordSize);
  if (!bytes.ok()) {
    return Fail(bytes.error());
  }
  // Replaces as many bytes as were read, so the length stays the same and blanks remain after a
  // cut-off record.
  record.replace(0, bytes->size(), *bytes);
  return {};
}

platform::Result<void> LetterFile::Write(int n, const LetterRecord& record) {
  if (handle_ == 0) {
    return Fail(DosError::kInvalidHandle);
  }
  if (read_only_) {
    return Fail(DosError::kAccessDenied);
  }
  if (n < 1 || record.size() != kLetterRecordSize) {
    return Fail(DosError::kInvalidParameter);
  }
  const platform::Result<int64_t> size = fs_->Size(handle_);
  if (!size.ok()) {
    return Fail(size.error());
  }
  const int64_t length = *size;
  std::string old;
  // The old bytes are kept for the undo below; for a cut-off last record they are fewer than a
  // full record.
  if (Offset(n) < length) {
    platform::Result<std::string> bytes = ReadAt(*fs_, handle_, Offset(n), kLetterRecordSize);
    if (!bytes.ok()) {
      return Fail(bytes.error());
    }
    old = std::move(bytes).value();
  }
  // A record written past the end first fills a cut-off last record up
  // with blanks, as its missing bytes read: a gap would leave NUL bytes in
  // its text.
  const int64_t from = std::min(Offset(n), std::max<int64_t>(length, 0));
  platform::Result<void> written = WriteAt(
      *fs_, handle_, from, std::string(static_cast<size_t>(Offset(n) - from), ' ') + record);
  if (written.ok()) {
    written = fs_->Sync(handle_);
  }
  // Truncating to the old length also removes blanks and record bytes added past the end. Errors
  // of the undo are ignored, and the caller gets the one that caused it.
  if (!written.ok()) {
    // Put the file back: the record's old bytes, then the old length.
    if (!old.empty()) {
      (void)WriteAt(*fs_, handle_, Offset(n), old);
    }
    (void)fs_->Truncate(handle_, length);
    (void)fs_->Sync(handle_);
  }
  return written;
}

}  // namespace torb::letters
