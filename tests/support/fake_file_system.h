// The file system of the tests: the real POSIX one, inside a fresh
// temporary directory that is removed with the object. Relative names are
// taken inside that directory, which is also the current directory; the
// environment is a map the test fills (PATH is unset until a test sets it).
//
// It can be told to fail: the next write, sync, rename, create, open,
// remove or read (or the n-th one from now) returns a DOS error without touching
// the disk, and a disk budget makes writes beyond it come up short with
// kDosDiskFull, as on a full disk. `log` records every changing call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace torb::testing {

// kClose: a close that fails still lets go of the file (as close(2) does);
// it only reports the error, as a disk does that fails to take the last data.
// kLock: taking a data file's lock (a failure stands for another program
// holding it past the wait). kRead: a read of an open file.
enum class FsOp {
  kWrite, kSync, kRename, kCreate, kOpen, kRemove, kTruncate, kClose, kLock, kRead };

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
  void Fail(FsOp op, int dos_error = platform::kDosAccessDenied, int skip = 0);
  // From now on files may grow by at most `bytes` more bytes in all (writes
  // over bytes already in a file take no space); the write that crosses the
  // budget stores what fits and fails with kDosDiskFull.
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
  int locks_held = 0;             // data-file locks not yet let go

  int Open(std::string_view path, platform::OpenMode mode, platform::FileHandle& handle) override;
  int OpenStandardInput(platform::FileHandle& handle) override;
  int Create(std::string_view path, platform::FileHandle& handle) override;
  int Close(platform::FileHandle handle) override;
  int Read(platform::FileHandle handle, std::span<char> buffer, size_t& count) override;
  int Write(platform::FileHandle handle, std::string_view bytes, size_t& written) override;
  int Seek(platform::FileHandle handle, int64_t offset, platform::SeekFrom from,
           int64_t& position) override;
  int Size(platform::FileHandle handle, int64_t& size) override;
  int Truncate(platform::FileHandle handle, int64_t size) override;
  int Sync(platform::FileHandle handle) override;
  int Remove(std::string_view path) override;
  int Rename(std::string_view from, std::string_view to) override;
  int Stat(std::string_view path, platform::FileInfo& info) override;
  int SetModifiedTime(std::string_view path, int64_t mtime_seconds) override;
  int SetReadOnly(std::string_view path, bool read_only) override;
  int CreateReplacement(std::string_view path, std::string_view like,
                        platform::FileHandle& handle) override;
  int CreateTemporary(std::string_view like, std::string& path,
                      platform::FileHandle& handle) override;
  int StatOpen(platform::FileHandle handle, platform::FileInfo& info) override;
  std::string ResolveLinks(std::string_view path) override;
  int LockFile(std::string_view path, platform::LockMissing missing, int wait_ms,
               std::unique_ptr<platform::FileLock>& lock) override;
  platform::CurrentDir CurrentDirectory() override;
  std::optional<std::string> GetEnv(std::string_view name) override;

 private:
  struct Fault {
    FsOp op;
    int skip;
    int error;
  };
  // The error of a fault due now for `op`, counting the call; 0 for none.
  int Due(FsOp op);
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
