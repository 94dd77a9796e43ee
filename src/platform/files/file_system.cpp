#include "platform/files/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>
#include <thread>

namespace torb::platform {

DosError DosErrorFromErrno(int e) {
  switch (e) {
    case 0:
      return DosError{};  // no error: the number 0
    case ENOENT:
      return DosError::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DosError::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosError::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
      return DosError::kAccessDenied;
    case EBADF:
      return DosError::kInvalidHandle;
    case ENOMEM:
      return DosError::kInsufficientMemory;
    case EXDEV:
      return DosError::kNotSameDevice;
    case EROFS:
      return DosError::kWriteProtected;
    case ENXIO:
    case ENODEV:
      return DosError::kUnknownUnit;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
      return DosError::kDriveNotReady;
#endif
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE:
      return DosError::kUnknownMedia;
#endif
    case ESPIPE:
      return DosError::kSeekError;
    case EBUSY:
    case ETXTBSY:
      return DosError::kBusy;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DosError::kDiskFull;
    case EEXIST:
      return DosError::kFileExists;
    case EINVAL:
      return DosError::kInvalidParameter;
    default:
      return DosError::kGeneralFailure;
  }
}

std::string DosErrorText(DosError error) {
  switch (error) {
    case DosError::kFileNotFound:
      return "file not found";
    case DosError::kPathNotFound:
      return "path not found";
    case DosError::kTooManyOpenFiles:
      return "too many open files";
    case DosError::kAccessDenied:
      return "access denied";
    case DosError::kInvalidHandle:
      return "file not open";
    case DosError::kInsufficientMemory:
      return "out of memory";
    case DosError::kInvalidData:
      return "invalid data";
    case DosError::kNotSameDevice:
      return "not the same disk";
    case DosError::kWriteProtected:
      return "disk write-protected";
    case DosError::kSeekError:
      return "seek error";
    case DosError::kSharingViolation:
      return "file in use";
    case DosError::kDiskFull:
      return "disk full";
    case DosError::kFileExists:
      return "file exists";
    case DosError::kInvalidParameter:
      return "invalid parameter";
    case DosError::kNotPlainFile:
      return "not a plain file";
    case DosError::kBusy:
      return "in use by the system";
    default:
      return "disk error " + std::to_string(DosNumber(error));
  }
}

std::ostream& operator<<(std::ostream& out, DosError error) {
  return out << DosNumber(error) << " (" << DosErrorText(error) << ")";
}

namespace {

// The errno of the last failed call as a DOS error.
Failure<DosError> LastError() { return Fail(DosErrorFromErrno(errno)); }

// The error of a name operation that failed: DOS tells a missing directory
// (3) from a missing file (2), POSIX says ENOENT for both.
Failure<DosError> NameError(const std::string& name) {
  int e = errno;
  if (e == ENOENT) {
    size_t slash = name.rfind('/');
    if (slash != std::string::npos && slash > 0) {
      std::string parent = name.substr(0, slash);
      struct stat st {};
      if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return Fail(DosError::kPathNotFound);
      }
    }
  }
  return Fail(DosErrorFromErrno(e));
}

// The directory part of a name, "." for a bare name.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return path.substr(0, slash == 0 ? 1 : slash);
}

// A NUL-terminated copy of a name; an embedded NUL ends it, as in DOS.
std::string CName(std::string_view path) {
  std::string name(path);
  if (auto nul = name.find('\0'); nul != std::string::npos) {
    name.resize(nul);
  }
  return name;
}

// The read-only attribute is the owner's write permission. It is checked
// here, as DOS checks its attribute, because POSIX lets the super-user write
// and the directory's owner delete such a file anyway.
bool IsReadOnly(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace

PosixFileSystem::~PosixFileSystem() {
  for (auto& [handle, fd] : open_) {
    ::close(fd);
  }
}

int PosixFileSystem::Descriptor(FileHandle handle) const {
  auto it = open_.find(handle);
  return it == open_.end() ? -1 : it->second;
}

FileHandle PosixFileSystem::Adopt(int fd) {
  while (next_ <= 0 || open_.count(next_) != 0) {
    next_ = next_ <= 0 ? 5 : next_ + 1;
  }
  FileHandle handle = next_++;
  open_[handle] = fd;
  return handle;
}

Result<FileHandle> PosixFileSystem::Open(std::string_view path, OpenMode mode) {
  std::string name = CName(path);
  if (name.empty()) {
    return Fail(DosError::kFileNotFound);
  }
  if (mode != OpenMode::kRead && IsReadOnly(name)) {
    return Fail(DosError::kAccessDenied);
  }
  int access = O_RDWR;
  if (mode == OpenMode::kRead) {
    access = O_RDONLY;
  } else if (mode == OpenMode::kWrite) {
    access = O_WRONLY;
  }
  int flags = access | O_CLOEXEC;
  int fd = ::open(name.c_str(), flags);
  if (fd < 0) {
    return NameError(name);
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Fail(DosError::kAccessDenied);
  }
  return Adopt(fd);
}

Result<FileHandle> PosixFileSystem::OpenStandardInput() {
  // A descriptor of its own, so that Close leaves descriptor 0 open.
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) {
    return LastError();  // EBADF, kInvalidHandle: there is none
  }
  return Adopt(fd);
}

namespace {

// The name of a file about to be created (or emptied), or the DOS error
// that refuses it: no name, or a read-only file of that name.
Result<std::string> CreatableName(std::string_view path) {
  std::string name = CName(path);
  if (name.empty()) {
    return Fail(DosError::kPathNotFound);
  }
  if (IsReadOnly(name)) {
    return Fail(DosError::kAccessDenied);
  }
  return name;
}

}  // namespace

Result<FileHandle> PosixFileSystem::Create(std::string_view path) {
  Result<std::string> name = CreatableName(path);
  if (!name.ok()) {
    return Fail(name.error());
  }
  int fd = ::open(name->c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return NameError(*name);
  }
  return Adopt(fd);
}

Result<void> PosixFileSystem::Close(FileHandle handle) {
  int fd = Descriptor(handle);
  if (fd < 0) {
    return Fail(DosError::kInvalidHandle);
  }
  open_.erase(handle);
  if (::close(fd) != 0) {
    return LastError();
  }
  return {};
}

Result<size_t> PosixFileSystem::Read(FileHandle handle, std::span<char> buffer) {
  size_t count = 0;
  int fd = Descriptor(handle);
  if (fd < 0) {
    return Fail(DosError::kInvalidHandle);
  }
  while (count < buffer.size()) {
    ssize_t n = ::read(fd, buffer.data() + count, buffer.size() - count);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return LastError();
    }
    if (n == 0) {
      break;
    }
    count += static_cast<size_t>(n);
  }
  return count;
}

Result<void> PosixFileSystem::Write(FileHandle handle, std::string_view bytes) {
  size_t written = 0;
  int fd = Descriptor(handle);
  if (fd < 0) {
    return Fail(DosError::kInvalidHandle);
  }
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return LastError();
    }
    if (n == 0) {
      return Fail(DosError::kDiskFull);
    }
    written += static_cast<size_t>(n);
  }
  return {};
}

Result<int64_t> PosixFileSystem::Seek(FileHandle handle, int64_t offset, SeekFrom from) {
  int fd = Descriptor(handle);
  if (fd < 0) {
    return Fail(DosError::kInvalidHandle);
  }
  int whence = from == SeekFrom::kStart     ? SEEK_SET
               : from == SeekFrom::kCurrent ? SEEK_CUR
                                            : SEEK_END;
  off_t at = ::lseek(fd, static_cast<off_t>(offset), whence);
  if (at < 0) {
    return LastError();
  }
  return static_cast<int64_t>(at);
}

Result<int64_t> PosixFileSystem::Size(FileHandle handle) {
  Result<FileInfo> info = StatOpen(handle);
  if (!info.ok()) {
    return Fail(info.error());
  }
  return info->size;
}

Result<void> PosixFileSystem::Truncate(FileHandle handle, int64_t size) {
  int fd = Descriptor(handle);
  if (fd < 0) {
    return Fail(DosError::kInvalidHandle);
  }
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    return LastError();
  }
  return {};
}

Result<void> PosixFileSystem::Sync(FileHandle handle) {
  int fd = Descriptor(handle);
  if (fd < 0) {
    return Fail(DosError::kInvalidHandle);
  }
  if (::fsync(fd) != 0) {
    return LastError();
  }
  return {};
}

Result<void> PosixFileSystem::Remove(std::string_view path) {
  std::string name = CName(path);
  if (name.empty()) {
    return Fail(DosError::kFileNotFound);
  }
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return Fail(DosError::kAccessDenied);  // directories are not files to delete
  }
  if (IsReadOnly(name)) {
    return Fail(DosError::kAccessDenied);
  }
  if (::unlink(name.c_str()) != 0) {
    return NameError(name);
  }
  return {};
}

namespace {

// Forces the directory entry of a renamed file to the disk, so that a
// replacement made by rename survives a crash. The rename itself has
// happened either way; a directory that cannot be synced changes nothing.
void SyncDirectoryOf(const std::string& path) {
  int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

Result<void> PosixFileSystem::Rename(std::string_view from, std::string_view to) {
  std::string a = CName(from);
  std::string b = CName(to);
  if (a.empty() || b.empty()) {
    return Fail(DosError::kFileNotFound);
  }
  if (IsReadOnly(b)) {
    return Fail(DosError::kAccessDenied);  // a read-only file is not replaced
  }
  // Renamed over, a device node would become a plain file: the same for a
  // node the program was led to by a link.
  if (struct stat st{};
      ::lstat(b.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    return Fail(DosError::kNotPlainFile);
  }
  if (::rename(a.c_str(), b.c_str()) != 0) {
    return NameError(a);
  }
  SyncDirectoryOf(b);
  return {};
}

namespace {

FileInfo InfoOf(const struct stat& st) {
  FileInfo info;
  info.exists = true;
  info.directory = S_ISDIR(st.st_mode);
  info.plain = S_ISREG(st.st_mode);
  info.read_only = (st.st_mode & S_IWUSR) == 0;
  info.mode = static_cast<uint32_t>(st.st_mode & 07777);
  info.size = static_cast<int64_t>(st.st_size);
  info.mtime_seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  info.mtime_nanos = static_cast<int64_t>(st.st_mtim.tv_nsec);
  info.device = static_cast<uint64_t>(st.st_dev);
  info.inode = static_cast<uint64_t>(st.st_ino);
  return info;
}

// The lock of a data file: a descriptor of the file (or of its directory)
// with flock's exclusive lock on it, which goes with the descriptor.
class PosixFileLock final : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd) {}
  PosixFileLock(const PosixFileLock&) = delete;
  PosixFileLock& operator=(const PosixFileLock&) = delete;
  ~PosixFileLock() override { ::close(fd_); }

 private:
  int fd_;
};

// Waits for flock's exclusive lock on `fd` until `deadline`; the DOS error
// is kSharingViolation when the time ran out.
Result<void> WaitForLock(int fd, std::chrono::steady_clock::time_point deadline) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) {
      continue;
    }
    if (errno != EWOULDBLOCK) {
      return LastError();
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return Fail(DosError::kSharingViolation);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

}  // namespace

Result<FileInfo> PosixFileSystem::Stat(std::string_view path) {
  std::string name = CName(path);
  if (name.empty()) {
    return FileInfo{};
  }
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      return FileInfo{};
    }
    return LastError();
  }
  return InfoOf(st);
}

Result<FileInfo> PosixFileSystem::StatOpen(FileHandle handle) {
  int fd = Descriptor(handle);
  if (fd < 0) {
    return Fail(DosError::kInvalidHandle);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    return LastError();
  }
  return InfoOf(st);
}

std::string PosixFileSystem::ResolveLinks(std::string_view path) {
  std::string name = CName(path);
  // As many links as the system itself follows; a loop ends there.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      return name;
    }
    std::string target(PATH_MAX, '\0');
    ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
    if (n <= 0) {
      return name;
    }
    target.resize(static_cast<size_t>(n));
    if (target.front() == '/') {
      name = target;
    } else {
      name = DirectoryOf(name);
      name += '/';
      name += target;
    }
  }
  return name;
}

namespace {

// What a file that replaces `like` is made as: the mode, owner and group
// of the file `like` names, or a new file's mode when there is none.
// Refused (kNotPlainFile) when `like` is no plain file.
struct ReplacedFile {
  bool exists = false;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

Result<ReplacedFile> Replaced(std::string_view like) {
  ReplacedFile file;
  struct stat old {};
  file.exists = ::stat(CName(like).c_str(), &old) == 0;
  if (file.exists && !S_ISREG(old.st_mode)) {
    return Fail(DosError::kNotPlainFile);  // refused before anything is made beside it
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  file.mode = file.exists ? (old.st_mode & 07777) : (0666 & ~mask);
  file.owner = old.st_uid;
  file.group = old.st_gid;
  return file;
}

// Gives the new file the replaced one's mode, and its owner and group
// where the process may set them (the owner only the super-user may): a
// file another user's export or book replaces stays theirs.
void TakeOver(int fd, const ReplacedFile& file) {
  if (file.exists && ::fchown(fd, file.owner, file.group) != 0) {
    (void)::fchown(fd, static_cast<uid_t>(-1), file.group);
  }
  (void)::fchmod(fd, file.mode);
}

// Clears the way for a new file of the temporary name `name`: a leftover
// link there is removed (opening it would empty the file it names), a
// leftover that is no plain file is refused.
Result<void> ClearLeftover(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) {
    return {};
  }
  if (S_ISLNK(st.st_mode)) {
    if (::unlink(name.c_str()) != 0) {
      return NameError(name);
    }
    return {};
  }
  if (!S_ISREG(st.st_mode)) {
    return Fail(DosError::kNotPlainFile);
  }
  return {};
}

}  // namespace

Result<FileHandle> PosixFileSystem::CreateReplacement(std::string_view path,
                                                      std::string_view like) {
  if (CName(path).empty()) {
    return Fail(DosError::kPathNotFound);
  }
  Result<ReplacedFile> old = Replaced(like);
  if (!old.ok()) {
    return Fail(old.error());
  }
  if (Result<void> cleared = ClearLeftover(CName(path)); !cleared.ok()) {
    return Fail(cleared.error());
  }
  Result<std::string> name = CreatableName(path);
  if (!name.ok()) {
    return Fail(name.error());
  }
  // Made private first, so that no other user can open it before it has
  // the old file's mode.
  int fd = ::open(name->c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    return NameError(*name);
  }
  TakeOver(fd, *old);
  return Adopt(fd);
}

Result<TemporaryFile> PosixFileSystem::CreateTemporary(std::string_view like) {
  const std::string name = CName(like);
  if (name.empty()) {
    return Fail(DosError::kPathNotFound);
  }
  Result<ReplacedFile> old = Replaced(name);
  if (!old.ok()) {
    return Fail(old.error());
  }
  // mkostemp makes the name afresh, private, and never opens one that is
  // there already.
  std::string made = name + ".XXXXXX";
  int fd = ::mkostemp(made.data(), O_CLOEXEC);
  if (fd < 0) {
    return NameError(made);
  }
  TakeOver(fd, *old);
  return TemporaryFile{.path = std::move(made), .handle = Adopt(fd)};
}

Result<std::unique_ptr<FileLock>> PosixFileSystem::LockFile(std::string_view path,
                                                            LockMissing missing, int wait_ms) {
  const std::string name = CName(path);
  if (name.empty()) {
    return Fail(DosError::kFileNotFound);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    const int create = missing == LockMissing::kCreateEmpty ? O_CREAT : 0;
    int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | create, 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
      fd = ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);  // a read-only file
    }
    bool on_directory = false;
    if (fd < 0 && errno == ENOENT && missing == LockMissing::kLockDirectory) {
      fd = ::open(DirectoryOf(ResolveLinks(name)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      on_directory = true;
    }
    if (fd < 0) {
      return NameError(name);
    }
    if (Result<void> waited = WaitForLock(fd, deadline); !waited.ok()) {
      ::close(fd);
      return Fail(waited.error());
    }
    // Still the file at the path (or, for a directory lock, still no file
    // there)? Otherwise another program replaced it while we waited.
    struct stat now {};
    struct stat held {};
    const bool at_path = ::stat(name.c_str(), &now) == 0;
    const bool same = on_directory ? !at_path && errno == ENOENT
                                   : at_path && ::fstat(fd, &held) == 0 &&
                                         now.st_dev == held.st_dev && now.st_ino == held.st_ino;
    if (same) {
      return std::unique_ptr<FileLock>(std::make_unique<PosixFileLock>(fd));
    }
    ::close(fd);
  }
}

Result<void> PosixFileSystem::SetModifiedTime(std::string_view path, int64_t mtime_seconds) {
  std::string name = CName(path);
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(mtime_seconds);
  times[0].tv_nsec = 0;
  times[1] = times[0];
  if (::utimensat(AT_FDCWD, name.c_str(), times, 0) != 0) {
    return LastError();
  }
  return {};
}

Result<void> PosixFileSystem::SetReadOnly(std::string_view path, bool read_only) {
  std::string name = CName(path);
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    return LastError();
  }
  mode_t mode = st.st_mode & 07777;
  mode = read_only ? (mode & ~mode_t{S_IWUSR | S_IWGRP | S_IWOTH}) : (mode | S_IWUSR);
  if (::chmod(name.c_str(), mode) != 0) {
    return LastError();
  }
  return {};
}

Result<std::string> PosixFileSystem::CurrentDirectory() {
  std::string buffer(PATH_MAX, '\0');
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    return LastError();
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

std::optional<std::string> PosixFileSystem::GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

Result<std::vector<std::string>> PosixFileSystem::ListDirectory(std::string_view path) {
  DIR* dir = ::opendir(std::string(path).c_str());
  if (dir == nullptr) {
    return LastError();
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") {
      names.push_back(std::move(name));
    }
  }
  const int read_error = errno;
  ::closedir(dir);
  if (read_error != 0) {
    return Fail(DosErrorFromErrno(read_error));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace torb::platform
