#include "files/file_copy.h"

#include <array>
#include <span>
#include <string>

#include "files/file_services.h"

namespace torb::files {
namespace {

using platform::FileHandle;
using platform::FileInfo;
using platform::FileSystem;

using platform::DosError;
using platform::Fail;
using Copied = platform::Result<void, CopyError>;

// The copy error for each DOS critical-error code 0..12; the DOS error
// numbers 19..31 are those codes plus 19.
constexpr std::array<CopyError, 13> kDeviceErrors = {
    CopyError::kWriteProtected,   CopyError::kDeviceUnavailable, CopyError::kDriveNotReady,
    CopyError::kOtherDeviceError, CopyError::kOtherDeviceError,  CopyError::kOtherDeviceError,
    CopyError::kOtherDeviceError, CopyError::kDiskMedia,         CopyError::kOtherDeviceError,
    CopyError::kOutOfPaper,       CopyError::kDeviceFault,       CopyError::kOtherDeviceError,
    CopyError::kOtherDeviceError,
};
constexpr int kFirstDeviceDosError = platform::DosNumber(DosError::kWriteProtected);
constexpr int kMinimumBuffer = 65;

// The directory part of a name: "" for a bare name.
std::string_view DirectoryOf(std::string_view name) {
  size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) {
    return {};
  }
  return slash == 0 ? name.substr(0, 1) : name.substr(0, slash);
}

// Whether the directory part of `name` exists (or there is none); else the
// DOS error: kPathNotFound for a missing path, a device error as it came.
platform::Result<void> CheckPath(FileSystem& fs, std::string_view name) {
  std::string_view dir = DirectoryOf(name);
  if (dir.empty()) {
    return {};
  }
  const platform::Result<FileInfo> info = fs.Stat(dir);
  if (!info.ok()) {
    return Fail(info.error());
  }
  if (!info->exists || !info->directory) {
    return Fail(DosError::kPathNotFound);
  }
  return {};
}

// The copy error of a failed call when it is a device error.
template <typename T>
std::optional<CopyError> DeviceErrorOf(const platform::Result<T>& result) {
  return result.ok() ? std::nullopt : DeviceError(result.error());
}

// One copy in progress: the two files it holds open, closed in any case.
class Copy {
 public:
  Copy(FileSystem& fs, std::string_view source, std::string_view destination, size_t chunk_bytes)
      : fs_(fs), source_(source), destination_(destination), buffer_(chunk_bytes, '\0') {}

  Copied Run() {
    Copied copied = OpenSource();
    if (copied.ok()) {
      copied = CreateDestination();
    }
    if (copied.ok()) {
      copied = Transfer();
    }
    Finish(copied);
    return copied;
  }

 private:
  Copied OpenSource() {
    if (source_.size() > static_cast<size_t>(kCopyMaxName)) {
      return Fail(CopyError::kSourcePath);
    }
    const platform::Result<void> path = CheckPath(fs_, source_);
    if (auto device = DeviceErrorOf(path)) {
      return Fail(*device);
    }
    if (!path.ok()) {
      return Fail(CopyError::kSourcePath);
    }
    // A directory opens for reading on this system, so look before opening.
    const platform::Result<FileInfo> source_info = fs_.Stat(source_);
    if (auto device = DeviceErrorOf(source_info)) {
      return Fail(*device);
    }
    if (!source_info.ok()) {
      return Fail(source_info.error() == DosError::kPathNotFound
                      ? CopyError::kSourcePath
                      : CopyError::kSourceDirectory);  // its attributes cannot be read
    }
    source_info_ = *source_info;
    if (!source_info_.exists) {
      return Fail(CopyError::kSourceNotFound);
    }
    if (source_info_.directory) {
      return Fail(CopyError::kSourceDirectory);
    }
    const platform::Result<FileHandle> opened = fs_.Open(source_, platform::OpenMode::kRead);
    if (auto device = DeviceErrorOf(opened)) {
      return Fail(*device);
    }
    if (!opened.ok()) {
      switch (opened.error()) {
        case DosError::kPathNotFound:
          return Fail(CopyError::kSourcePath);
        case DosError::kFileNotFound:
          return Fail(CopyError::kSourceNotFound);
        default:
          return Fail(CopyError::kSourceDenied);
      }
    }
    source_handle_ = *opened;
    return {};
  }

  // What refuses the destination as it stands: a directory, a read-only
  // file, or the source itself. Looked at before creating, because creating
  // would empty the file.
  Copied RefusedDestination(const FileInfo& info) const {
    if (!info.exists) {
      return {};
    }
    if (info.directory) {
      return Fail(CopyError::kDestDirectory);
    }
    if (info.device == source_info_.device && info.inode == source_info_.inode) {
      return Fail(CopyError::kDestOther);  // copying a file onto itself would empty it
    }
    if (info.read_only) {
      return Fail(CopyError::kDestReadOnly);
    }
    return {};
  }

  Copied CreateDestination() {
    if (destination_.size() > static_cast<size_t>(kCopyMaxName)) {
      return Fail(CopyError::kDestPath);
    }
    const platform::Result<void> path = CheckPath(fs_, destination_);
    if (auto device = DeviceErrorOf(path)) {
      return Fail(*device);
    }
    if (!path.ok()) {
      return Fail(CopyError::kDestPath);
    }
    platform::Result<FileInfo> info = fs_.Stat(destination_);
    if (auto device = DeviceErrorOf(info)) {
      return Fail(*device);
    }
    if (info.ok()) {
      if (Copied refused = RefusedDestination(*info); !refused.ok()) {
        return refused;
      }
    }
    const platform::Result<FileHandle> created = fs_.Create(destination_);
    if (created.ok()) {
      destination_handle_ = *created;
      return {};
    }
    if (auto device = DeviceError(created.error())) {
      return Fail(*device);
    }
    if (created.error() == DosError::kPathNotFound) {
      return Fail(CopyError::kDestPath);
    }
    if (created.error() == DosError::kFileNotFound) {
      return Fail(CopyError::kDestNotFound);
    }
    info = fs_.Stat(destination_);
    if (!info.ok() || !info->exists) {
      return Fail(CopyError::kDestUnreadable);
    }
    if (info->directory) {
      return Fail(CopyError::kDestDirectory);
    }
    return Fail(info->read_only ? CopyError::kDestReadOnly : CopyError::kDestOther);
  }

  Copied Transfer() {
    std::span<char> chunk(buffer_.data(), buffer_.size());
    for (;;) {
      const platform::Result<size_t> read = fs_.Read(source_handle_, chunk);
      if (!read.ok()) {
        return Fail(DeviceError(read.error()).value_or(CopyError::kOtherDeviceError));
      }
      const size_t got = *read;
      if (got > 0) {
        const platform::Result<void> wrote =
            fs_.Write(destination_handle_, std::string_view(buffer_.data(), got));
        if (!wrote.ok()) {
          // Any other failed write came up short.
          return Fail(DeviceError(wrote.error()).value_or(CopyError::kDiskFull));
        }
      }
      if (got < chunk.size()) {
        return {};  // the last, shorter (or empty) read
      }
    }
  }

  void Finish(const Copied& copied) {
    if (destination_handle_ != 0) {
      (void)fs_.Close(destination_handle_);
      if (copied.ok()) {
        (void)fs_.SetModifiedTime(destination_, source_info_.mtime_seconds);
      } else if (copied.error() == CopyError::kDiskFull) {
        (void)fs_.Remove(destination_);
      }
    }
    if (source_handle_ != 0) {
      (void)fs_.Close(source_handle_);
    }
  }

  FileSystem& fs_;
  std::string_view source_;
  std::string_view destination_;
  std::string buffer_;  // one chunk
  FileInfo source_info_;
  FileHandle source_handle_ = 0;
  FileHandle destination_handle_ = 0;
};

}  // namespace

std::optional<CopyError> DeviceError(DosError dos_error) {
  const int critical = platform::DosNumber(dos_error) - kFirstDeviceDosError;
  if (critical < 0 || critical >= static_cast<int>(kDeviceErrors.size())) {
    return std::nullopt;
  }
  return kDeviceErrors[static_cast<size_t>(critical)];
}

platform::Result<void, CopyError> CopyFile(FileSystem& fs, std::string_view source,
                                           std::string_view destination, size_t chunk_bytes) {
  if (chunk_bytes < static_cast<size_t>(kMinimumBuffer)) {
    return Fail(CopyError::kBufferTooSmall);
  }
  return Copy(fs, source, destination, chunk_bytes).Run();
}

}  // namespace torb::files
