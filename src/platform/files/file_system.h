// The operating system's file system, as the rest of the program sees it:
// files by handle, names, attributes and times, the current directory and
// the environment. Two implementations: the real one over POSIX
// (PosixFileSystem below) and the fake of the tests
// (tests/support/fake_file_system.h), which works inside a fresh temporary
// directory and can be told to fail.
//
// Every operation returns a Result: its value, or the DosError of the
// failure (platform/errors/result.h); errno values are turned into DOS errors in
// one place.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors/result.h"

namespace torb::platform {

// The DOS error for an errno value (ENOENT 2, ENOTDIR 3, EACCES 5,
// EROFS 19, ENOSPC 39, EBUSY 41, ...); anything without a closer match is
// 31.
DosError DosErrorFromErrno(int errno_value);

enum class OpenMode {
  kRead,       // the file must exist; reads only
  kReadWrite,  // the file must exist; reads and writes
  kWrite,      // the file must exist; writes only (a pipe waits for its reader)
};

enum class SeekFrom { kStart = 0, kCurrent = 1, kEnd = 2 };

struct FileInfo {
  bool exists = false;
  bool directory = false;
  bool plain = false;      // a plain file: no directory, device, pipe or socket
  bool read_only = false;  // the owner may not write it
  // The permission bits (07777 of the mode: owner, group and others; set-id
  // and sticky), to see whether a private file is kept private.
  uint32_t mode = 0;
  int64_t size = 0;
  int64_t mtime_seconds = 0;  // last change, seconds since 1970 (UTC)
  int64_t mtime_nanos = 0;    // and the nanoseconds within that second
  // Which file it is: two names with the same device and inode are one file.
  uint64_t device = 0;
  uint64_t inode = 0;
};

// An open file's number; 0 is never a valid handle.
using FileHandle = int;

// An exclusive advisory lock on a data file, held until the object goes.
// Locks only keep out other programs that take the same lock; reads and
// writes of the file are not blocked by it.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// What LockFile does with a name that does not exist yet.
enum class LockMissing {
  kCreateEmpty,    // create the file empty and lock it (record files, which
                   // are made empty when missing anyway)
  kLockDirectory,  // lock its directory: the file appears later in one
                   // rename (settings files)
};

// A new file that CreateTemporary made: its name and its open handle.
struct TemporaryFile {
  std::string path;
  FileHandle handle = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file.
  virtual Result<FileHandle> Open(std::string_view path, OpenMode mode) = 0;
  // The process's standard input, for reading; closing the handle leaves
  // the standard input itself open.
  virtual Result<FileHandle> OpenStandardInput() = 0;
  // Creates the file empty for reading and writing, or truncates an existing
  // one. On failure an existing file is unchanged.
  virtual Result<FileHandle> Create(std::string_view path) = 0;
  virtual Result<void> Close(FileHandle handle) = 0;

  // Reads up to buffer.size() bytes at the current position: how many came
  // (0 at the end of the file).
  virtual Result<size_t> Read(FileHandle handle, std::span<char> buffer) = 0;
  // Writes every byte at the current position. A short write (disk full) is
  // a failure (kDiskFull); the file may then hold part of the bytes.
  virtual Result<void> Write(FileHandle handle, std::string_view bytes) = 0;
  // Moves the position: the new one.
  virtual Result<int64_t> Seek(FileHandle handle, int64_t offset, SeekFrom from) = 0;
  // The file's length in bytes; the position is not moved.
  virtual Result<int64_t> Size(FileHandle handle) = 0;
  // Cuts (or zero-extends) the file to `size` bytes.
  virtual Result<void> Truncate(FileHandle handle, int64_t size) = 0;
  // Forces the file's data to the disk.
  virtual Result<void> Sync(FileHandle handle) = 0;

  // Names. Rename replaces an existing file of the new name in one step;
  // only a plain file (or a link, which is itself replaced) is replaced:
  // a device, pipe, socket or directory of the new name is refused with
  // kNotPlainFile and stays as it is.
  virtual Result<void> Remove(std::string_view path) = 0;
  virtual Result<void> Rename(std::string_view from, std::string_view to) = 0;
  // What is known about a name. A name that does not exist, or whose
  // directory does not, is not a failure: the info has exists false. A
  // name under a plain file (3) or an unreadable directory (5) is.
  virtual Result<FileInfo> Stat(std::string_view path) = 0;
  // Sets the last-change time (and the last-access time with it).
  virtual Result<void> SetModifiedTime(std::string_view path, int64_t mtime_seconds) = 0;
  // Sets or clears the read-only attribute (the owner's write permission).
  virtual Result<void> SetReadOnly(std::string_view path, bool read_only) = 0;

  // Creates `path` empty for reading and writing (truncating a leftover)
  // as the file that is about to replace `like`: it gets the permission
  // bits of `like`, and its owner and group where the process may set
  // them, so that a private file stays private. Without a `like` file it gets the mode a
  // new file gets. Only a plain file is replaced: when `like` (through
  // links) is a device, pipe, socket or directory, nothing is made and the
  // error is kNotPlainFile. A leftover link of the name `path` is
  // removed, never followed; a leftover that is no plain file is refused
  // the same way.
  virtual Result<FileHandle> CreateReplacement(std::string_view path, std::string_view like) = 0;
  // Creates a new file beside `like`, under a name no file has yet (`like`
  // and "." and six letters or digits), for a whole new version of `like`
  // that is renamed over it once complete: it gets the mode, owner and
  // group of `like` as CreateReplacement gives them, and is refused the same way
  // when `like` is no plain file.
  virtual Result<TemporaryFile> CreateTemporary(std::string_view like) = 0;
  // What is known about an open file (as Stat gives it for a name).
  virtual Result<FileInfo> StatOpen(FileHandle handle) = 0;
  // The name of the file that `path` stands for once symbolic links are
  // followed, also when the last link points at a file that does not exist
  // yet; `path` itself when it is no link. A file is replaced there, so
  // that a link stays a link.
  virtual std::string ResolveLinks(std::string_view path) = 0;
  // Takes the exclusive lock of the file at `path` (through links, the file
  // they name), waiting at most `wait_ms` while another program holds it.
  // The lock is on the file that is at the path now: a file that was
  // replaced while we waited is locked afresh. The error is
  // kSharingViolation when the wait ran out.
  virtual Result<std::unique_ptr<FileLock>> LockFile(std::string_view path, LockMissing missing,
                                                     int wait_ms) = 0;

  // The absolute current directory, without a trailing '/' (except "/").
  virtual Result<std::string> CurrentDirectory() = 0;
  // An environment variable; nullopt when it is not set.
  virtual std::optional<std::string> GetEnv(std::string_view name) = 0;
  // The names in a directory, sorted, without "." and "..".
  virtual Result<std::vector<std::string>> ListDirectory(std::string_view path) = 0;
};

// The real file system of the process. The program makes one for the whole
// run; it closes every file still open when it is destroyed. Handles are its
// own small numbers (from 5 up), never the descriptors themselves.
class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem() = default;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;
  ~PosixFileSystem() override;

  Result<FileHandle> Open(std::string_view path, OpenMode mode) override;
  Result<FileHandle> OpenStandardInput() override;
  Result<FileHandle> Create(std::string_view path) override;
  Result<void> Close(FileHandle handle) override;
  Result<size_t> Read(FileHandle handle, std::span<char> buffer) override;
  Result<void> Write(FileHandle handle, std::string_view bytes) override;
  Result<int64_t> Seek(FileHandle handle, int64_t offset, SeekFrom from) override;
  Result<int64_t> Size(FileHandle handle) override;
  Result<void> Truncate(FileHandle handle, int64_t size) override;
  Result<void> Sync(FileHandle handle) override;
  Result<void> Remove(std::string_view path) override;
  Result<void> Rename(std::string_view from, std::string_view to) override;
  Result<FileInfo> Stat(std::string_view path) override;
  Result<void> SetModifiedTime(std::string_view path, int64_t mtime_seconds) override;
  Result<void> SetReadOnly(std::string_view path, bool read_only) override;
  Result<FileHandle> CreateReplacement(std::string_view path, std::string_view like) override;
  Result<TemporaryFile> CreateTemporary(std::string_view like) override;
  Result<FileInfo> StatOpen(FileHandle handle) override;
  std::string ResolveLinks(std::string_view path) override;
  Result<std::unique_ptr<FileLock>> LockFile(std::string_view path, LockMissing missing,
                                             int wait_ms) override;
  Result<std::string> CurrentDirectory() override;
  std::optional<std::string> GetEnv(std::string_view name) override;
  Result<std::vector<std::string>> ListDirectory(std::string_view path) override;

 private:
  int Descriptor(FileHandle handle) const;  // -1 for an unknown handle
  FileHandle Adopt(int fd);

  std::map<FileHandle, int> open_;  // handle -> descriptor
  FileHandle next_ = 5;             // 0 to 4 belong to the standard devices in DOS
};

}  // namespace torb::platform
