// The letter file "ENVLTR.DAT" by record number: record n is the 5451 bytes
// from (n - 1) * 5451 (letter_record.h). One LetterFile is open at a time,
// from the load of the letter list to the end of the function that loaded it.
#pragma once

#include <cstdint>
#include <string>

#include "letters/letter_record.h"
#include "platform/files/file_system.h"

namespace torb::letters {

inline constexpr const char* kLetterFileName = "ENVLTR.DAT";
inline constexpr const char* kLetterCleanFileName = "ENVLTR.NEW";
inline constexpr int kMaxLetterRecords = 200;  // records ever written to the file

// Records the list counts in a file of `length` bytes: the nearest whole
// number (a cut-off last record counts when more than half of it is there).
int ListedRecordCount(int64_t length);
// Records that hold any byte of a file of `length` bytes (a cut-off last
// record counts): where a new record is appended and what the clean-up
// copies, so that no record the list shows is ever overwritten or dropped.
int StoredRecordCount(int64_t length);

class LetterFile {
 public:
  LetterFile() = default;
  LetterFile(const LetterFile&) = delete;
  LetterFile& operator=(const LetterFile&) = delete;
  ~LetterFile();

  // Opens `path` for reading and writing; a missing file is created empty,
  // and a file that may not be written is opened for reading only. Closes a
  // file still open first. After a failure nothing is open.
  platform::Result<void> Open(platform::FileSystem& fs, const std::string& path);
  // Forces the written data to the disk, then closes; the error is that of
  // the flush or the close. Nothing to do when no file is open.
  platform::Result<void> Close();

  bool is_open() const { return handle_ != 0; }
  bool read_only() const { return read_only_; }
  const std::string& path() const { return path_; }

  // The file's length in bytes.
  platform::Result<int64_t> Length();
  // Which file is open (device and inode).
  platform::Result<platform::FileInfo> Identity();

  // Reads record n (1-based) into `record`, which always comes back with
  // kLetterRecordSize bytes: bytes missing at the end of the file read as
  // blanks. A record wholly past the end is kInvalidData.
  platform::Result<void> Read(int n, LetterRecord& record);

  // Writes `record` (kLetterRecordSize bytes) as record n and forces it to
  // the disk. On failure puts the file back as it was (the old bytes of the
  // record, the old length).
  platform::Result<void> Write(int n, const LetterRecord& record);

 private:
  platform::FileSystem* fs_ = nullptr;
  platform::FileHandle handle_ = 0;
  bool read_only_ = false;
  std::string path_;
};

}  // namespace torb::letters
