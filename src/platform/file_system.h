// The operating system's file system, as the rest of the program sees it:
// files by handle, names, attributes and times, the current directory and
// the environment. Two implementations: the real one over POSIX
// (PosixFileSystem below) and the fake of the tests
// (tests/support/fake_file_system.h), which works inside a fresh temporary
// directory and can be told to fail.
//
// Every operation returns 0 on success or a DOS error number (the kDos
// values below); errno values are turned into DOS numbers in one place.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace torb::platform {

// DOS error numbers, as the file services report them.
inline constexpr int kDosInvalidFunction = 1;
inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosTooManyOpenFiles = 4;
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosInvalidHandle = 6;
inline constexpr int kDosInsufficientMemory = 8;
inline constexpr int kDosInvalidData = 13;
inline constexpr int kDosNotSameDevice = 17;
inline constexpr int kDosWriteProtected = 19;
inline constexpr int kDosUnknownUnit = 20;    // no such device
inline constexpr int kDosDriveNotReady = 21;  // no medium in the drive
inline constexpr int kDosSeekError = 25;
inline constexpr int kDosUnknownMedia = 26;  // a medium of the wrong type
inline constexpr int kDosGeneralFailure = 31;
inline constexpr int kDosSharingViolation = 32;
inline constexpr int kDosDiskFull = 39;
inline constexpr int kDosFileExists = 80;
inline constexpr int kDosInvalidParameter = 87;
// Numbers of our own, for what DOS never had to tell apart (it leaves 40
// to 49 unused):
// - a name that is a device, a pipe, a socket or a directory where a plain
//   file is to be replaced;
inline constexpr int kDosNotPlainFile = 40;
// - a name the system keeps busy (EBUSY, ETXTBSY: a file mounted over
//   another, a program running from it), which is not another program's
//   lock (kDosSharingViolation, as LockFile reports it).
inline constexpr int kDosBusy = 41;

// The DOS error number for an errno value (ENOENT 2, ENOTDIR 3, EACCES 5,
// EROFS 19, ENOSPC 39, EBUSY 41, ...); anything without a closer match is
// 31.
int DosErrorFromErrno(int errno_value);

// A short plain sentence for a DOS error number, for messages to the user
// ("file not found", "disk full", "access denied", ...).
std::string DosErrorText(int dos_error);

enum class OpenMode {
  kRead,       // the file must exist; reads only
  kReadWrite,  // the file must exist; reads and writes
  kWrite,      // the file must exist; writes only (a pipe waits for its reader)
};

enum class SeekFrom { kStart = 0, kCurrent = 1, kEnd = 2 };

struct FileInfo {
  bool exists = false;
  bool directory = false;
  bool plain = false;  // a plain file: no directory, device, pipe or socket
  bool read_only = false;  // the owner may not write it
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

// The current directory as FileSystem::CurrentDirectory tells it. When it
// cannot be read, `error` is the DOS error number and `path` is empty.
struct CurrentDir {
  int error = 0;     // 0, or the DOS error number
  std::string path;  // absolute, without a trailing '/' (except "/")
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file. On failure `handle` is 0.
  [[nodiscard]] virtual int Open(std::string_view path, OpenMode mode, FileHandle& handle) = 0;
  // The process's standard input, for reading; closing the handle leaves
  // the standard input itself open. On failure `handle` is 0.
  [[nodiscard]] virtual int OpenStandardInput(FileHandle& handle) = 0;
  // Creates the file empty for reading and writing, or truncates an existing
  // one. On failure `handle` is 0 and an existing file is unchanged.
  [[nodiscard]] virtual int Create(std::string_view path, FileHandle& handle) = 0;
  [[nodiscard]] virtual int Close(FileHandle handle) = 0;

  // Reads up to buffer.size() bytes at the current position; `count` is how
  // many came (0 at the end of the file, and on failure).
  [[nodiscard]] virtual int Read(FileHandle handle, std::span<char> buffer, size_t& count) = 0;
  // Writes the bytes at the current position; `written` is how many reached
  // the file. A short write (disk full) is a failure (kDosDiskFull) with
  // `written` telling how far it got.
  [[nodiscard]] virtual int Write(FileHandle handle, std::string_view bytes, size_t& written) = 0;
  // Moves the position; `position` is the new one (unchanged on failure).
  [[nodiscard]] virtual int Seek(FileHandle handle, int64_t offset, SeekFrom from,
                                 int64_t& position) = 0;
  // The file's length in bytes; the position is not moved.
  [[nodiscard]] virtual int Size(FileHandle handle, int64_t& size) = 0;
  // Cuts (or zero-extends) the file to `size` bytes.
  [[nodiscard]] virtual int Truncate(FileHandle handle, int64_t size) = 0;
  // Forces the file's data to the disk.
  [[nodiscard]] virtual int Sync(FileHandle handle) = 0;

  // Names. Rename replaces an existing file of the new name in one step;
  // only a plain file (or a link, which is itself replaced) is replaced:
  // a device, pipe, socket or directory of the new name is refused with
  // kDosNotPlainFile and stays as it is.
  [[nodiscard]] virtual int Remove(std::string_view path) = 0;
  [[nodiscard]] virtual int Rename(std::string_view from, std::string_view to) = 0;
  // What is known about a name. A name that does not exist, or whose
  // directory does not, is not a failure: the result is 0 and info.exists
  // false. A name under a plain file (3) or an unreadable directory (5) is.
  [[nodiscard]] virtual int Stat(std::string_view path, FileInfo& info) = 0;
  // Sets the last-change time (and the last-access time with it).
  [[nodiscard]] virtual int SetModifiedTime(std::string_view path, int64_t mtime_seconds) = 0;
  // Sets or clears the read-only attribute (the owner's write permission).
  [[nodiscard]] virtual int SetReadOnly(std::string_view path, bool read_only) = 0;

  // Creates `path` empty for reading and writing (truncating a leftover)
  // as the file that is about to replace `like`: it gets the permission
  // bits of `like`, and its owner and group where the process may set
  // them, so that a private file stays private. Without a `like` file it gets the mode a
  // new file gets. Only a plain file is replaced: when `like` (through
  // links) is a device, pipe, socket or directory, nothing is made and the
  // result is kDosNotPlainFile. A leftover link of the name `path` is
  // removed, never followed; a leftover that is no plain file is refused
  // the same way. On failure `handle` is 0.
  [[nodiscard]] virtual int CreateReplacement(std::string_view path, std::string_view like,
                                              FileHandle& handle) = 0;
  // Creates a new file beside `like`, under a name no file has yet (`like`
  // and "." and six letters or digits), for a whole new version of `like`
  // that is renamed over it once complete: it gets the mode, owner and
  // group of `like` as CreateReplacement gives them, and is refused the same way
  // when `like` is no plain file. On success `path` is its name; on failure
  // `handle` is 0 and `path` empty.
  [[nodiscard]] virtual int CreateTemporary(std::string_view like, std::string& path,
                                            FileHandle& handle) = 0;
  // What is known about an open file (as Stat gives it for a name).
  [[nodiscard]] virtual int StatOpen(FileHandle handle, FileInfo& info) = 0;
  // The name of the file that `path` stands for once symbolic links are
  // followed, also when the last link points at a file that does not exist
  // yet; `path` itself when it is no link. A file is replaced there, so
  // that a link stays a link.
  virtual std::string ResolveLinks(std::string_view path) = 0;
  // Takes the exclusive lock of the file at `path` (through links, the file
  // they name), waiting at most `wait_ms` while another program holds it.
  // When it returns 0 the lock is on the file that is at the path now: a
  // file that was replaced while we waited is locked afresh. On failure
  // `lock` is empty and the result is the DOS error, kDosSharingViolation
  // when the wait ran out.
  [[nodiscard]] virtual int LockFile(std::string_view path, LockMissing missing, int wait_ms,
                                     std::unique_ptr<FileLock>& lock) = 0;

  // The absolute current directory.
  [[nodiscard]] virtual CurrentDir CurrentDirectory() = 0;
  // An environment variable; nullopt when it is not set.
  virtual std::optional<std::string> GetEnv(std::string_view name) = 0;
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

  int Open(std::string_view path, OpenMode mode, FileHandle& handle) override;
  int OpenStandardInput(FileHandle& handle) override;
  int Create(std::string_view path, FileHandle& handle) override;
  int Close(FileHandle handle) override;
  int Read(FileHandle handle, std::span<char> buffer, size_t& count) override;
  int Write(FileHandle handle, std::string_view bytes, size_t& written) override;
  int Seek(FileHandle handle, int64_t offset, SeekFrom from, int64_t& position) override;
  int Size(FileHandle handle, int64_t& size) override;
  int Truncate(FileHandle handle, int64_t size) override;
  int Sync(FileHandle handle) override;
  int Remove(std::string_view path) override;
  int Rename(std::string_view from, std::string_view to) override;
  int Stat(std::string_view path, FileInfo& info) override;
  int SetModifiedTime(std::string_view path, int64_t mtime_seconds) override;
  int SetReadOnly(std::string_view path, bool read_only) override;
  int CreateReplacement(std::string_view path, std::string_view like,
                        FileHandle& handle) override;
  int CreateTemporary(std::string_view like, std::string& path, FileHandle& handle) override;
  int StatOpen(FileHandle handle, FileInfo& info) override;
  std::string ResolveLinks(std::string_view path) override;
  int LockFile(std::string_view path, LockMissing missing, int wait_ms,
               std::unique_ptr<FileLock>& lock) override;
  CurrentDir CurrentDirectory() override;
  std::optional<std::string> GetEnv(std::string_view name) override;

 private:
  int Descriptor(FileHandle handle) const;  // -1 for an unknown handle
  FileHandle Adopt(int fd);

  std::map<FileHandle, int> open_;  // handle -> descriptor
  FileHandle next_ = 5;             // 0 to 4 belong to the standard devices in DOS
};

}  // namespace torb::platform
