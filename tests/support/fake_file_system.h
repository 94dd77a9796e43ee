// The file system of the tests: the real POSIX one, inside a fresh
// temporary directory that is removed with the object. Relative names are
// taken inside that directory, which is also the current directory; the
// environment is a map the test fills (PATH is unset until a test sets it).
//
// It can be told to fail: the next write, sync, rename, create, open,
// remove or read (or the n-th one from now) returns a DOS error without touching
// the disk, and a disk budget makes writes beyond it come up short with
// kDiskFull, as on a full disk. `log` records every changing call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_system.h"

namespace torb::testing {

// kClose: a close that fails still lets go of the file (as close(2) does);
// it only reports the error, as a disk does that fails to take the last data.
// kLock: taking a data file's lock (a failure stands for another program
// holding it past the wait). kRead: a read of an open file.
enum class FsOp {
  kWrite,
  kSync,
  kRename,
  kCreate,
  kOpen,
  kRemove,
  kTruncate,
  kClose,
  kLock,
  kRead
};

class FakeFileSystem final : public platform::FileSystem {
 public:
  FakeFileSystem();
  ~FakeFileSystem() override;
  FakeFileSystem(const FakeFileSystem&) = delete;
  FakeFileSystem& operator=(const FakeFileSystem&) = delete;

  // The temporary directory (absolute, no trailing '/').
  const std::string& root() const { return root_; }
  // The absolute name of a name inside the root ("ENV.DAT", "bin/ENV.DAT").
  std::string Path(std::string_view name) const;

  // Makes the (skip + 1)-th call of `op` from now fail with `dos_error`.
  void Fail(FsOp op, platform::DosError dos_error = platform::DosError::kAccessDenied,
            int skip = 0);
  // From now on files may grow by at most `bytes` more bytes in all (writes
  // over bytes already in a file take no space); the write that crosses the
  // budget stores what fits and fails with kDiskFull.
  void SetDiskSpace(int64_t bytes) { disk_space_ = bytes; }
  // Calls of each kind so far.
  int Calls(FsOp op) const;

  // Whole files for tests: missing file reads as nullopt.
  std::optional<std::string> ReadWhole(std::string_view name) const;
  void WriteWhole(std::string_view name, std::string_view bytes) const;
  void MakeDirectory(std::string_view name) const;
  bool Exists(std::string_view name) const;
  // A symbolic link `name` to `target` (taken as the link holds it: a
  // relative target is relative to the link's directory).
  void MakeLink(std::string_view name, std::string_view target) const;
  // Sets the permission bits of `name` (through links), as chmod does.
  void SetMode(std::string_view name, uint32_t mode) const;

  // Character device nodes of the tests' own, made inside the root with the
  // numbers of the system's null device (reads nothing, takes every write)
  // and full device (every write fails as on a full disk), for data files
  // and outputs that are no plain files. A test never points anything at
  // the system's own nodes. False when the process may not make device
  // nodes (it is not root): the test is then skipped.
  enum class Device { kNull, kFull };
  bool MakeDevice(std::string_view name, Device device) const;
  // Whether `name` is, through links, a character device: a node that was
  // replaced by a plain file is not.
  bool IsCharacterDevice(std::string_view name) const;

  std::map<std::string, std::string> env;
  // What OpenStandardInput opens: a name inside the root (a file, or a
  // FIFO the test writes into); "" for a standard input that is closed.
  std::string standard_input;
  // Called before every write, sync, rename, create, open, remove, truncate,
  // close and read, for tests that look at the screen in the middle of the
  // work.
  std::function<void(FsOp)> before;
  std::vector<std::string> log;  // "write ENV.DAT 450", "sync ENV.NEW", "rename ENV.NEW ENV.DAT"
  int locks_held = 0;            // data-file locks not yet let go

  platform::Result<platform::FileHandle> Open(std::string_view path,
                                              platform::OpenMode mode) override;
  platform::Result<platform::FileHandle> OpenStandardInput() override;
  platform::Result<platform::FileHandle> Create(std::string_view path) override;
  platform::Result<void> Close(platform::FileHandle handle) override;
  platform::Result<size_t> Read(platform::FileHandle handle, std::span<char> buffer) override;
  platform::Result<void> Write(platform::FileHandle handle, std::string_view bytes) override;
  platform::Result<int64_t> Seek(platform::FileHandle handle, int64_t offset,
                                 platform::SeekFrom from) override;
  platform::Result<int64_t> Size(platform::FileHandle handle) override;
  platform::Result<void> Truncate(platform::FileHandle handle, int64_t size) override;
  platform::Result<void> Sync(platform::FileHandle handle) override;
  platform::Result<void> Remove(std::string_view path) override;
  platform::Result<void> Rename(std::string_view from, std::string_view to) override;
  platform::Result<platform::FileInfo> Stat(std::string_view path) override;
  platform::Result<void> SetModifiedTime(std::string_view path, int64_t mtime_seconds) override;
  platform::Result<void> SetReadOnly(std::string_view path, bool read_only) override;
  platform::Result<platform::FileHandle> CreateReplacement(std::string_view path,
                                                           std::string_view like) override;
  platform::Result<platform::TemporaryFile> CreateTemporary(std::string_view like) override;
  platform::Result<platform::FileInfo> StatOpen(platform::FileHandle handle) override;
  std::string ResolveLinks(std::string_view path) override;
  platform::Result<std::unique_ptr<platform::FileLock>> LockFile(std::string_view path,
                                                                 platform::LockMissing missing,
                                                                 int wait_ms) override;
  platform::Result<std::string> CurrentDirectory() override;
  std::optional<std::string> GetEnv(std::string_view name) override;
  platform::Result<std::vector<std::string>> ListDirectory(std::string_view path) override;

 private:
  struct Fault {
    FsOp op;
    int skip;
    platform::DosError error;
  };
  // The error of a fault due now for `op`, counting the call.
  std::optional<platform::DosError> Due(FsOp op);
  std::string Resolve(std::string_view path) const;
  std::string Short(std::string_view path) const;  // the name relative to the root

  std::string root_;
  platform::PosixFileSystem real_;
  std::vector<Fault> faults_;
  std::map<FsOp, int> calls_;
  std::map<platform::FileHandle, std::string> names_;  // handle -> short name, for the log
  std::optional<int64_t> disk_space_;
};

}  // namespace torb::testing
