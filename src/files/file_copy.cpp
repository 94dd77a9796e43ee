#include "files/file_copy.h"

#include <array>
#include <span>
#include <string>

#include "files/file_services.h"

namespace torb::files {

using platform::ErrorNumber;
namespace {

using platform::FileHandle;
using platform::FileInfo;
using platform::FileSystem;

// The copy code for each DOS critical-error code 0..12; the DOS error
// numbers 19..31 are those codes plus 19.
constexpr std::array<int, 13> kDeviceCodes = {70, 68, 71, 57, 57, 57, 57, 72, 57, 27, 25, 57, 57};
constexpr int kFirstDeviceDosError = platform::DosNumber(platform::DosError::kWriteProtected);
constexpr int kMinimumBuffer = 65;


constexpr int kPathNotFound = platform::DosNumber(platform::DosError::kPathNotFound);
constexpr int kFileNotFound = platform::DosNumber(platform::DosError::kFileNotFound);

// The directory part of a name: "" for a bare name.
std::string_view DirectoryOf(std::string_view name) {
  size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) {
    return {};
  }
  return slash == 0 ? name.substr(0, 1) : name.substr(0, slash);
}

// 0 when the directory part of `name` exists (or there is none), else the
// DOS error: 3 for a missing path, a device error as it came.
int CheckPath(FileSystem& fs, std::string_view name) {
  std::string_view dir = DirectoryOf(name);
  if (dir.empty()) {
    return 0;
  }
  const platform::Result<FileInfo> info = fs.Stat(dir);
  if (!info.ok()) {
    return ErrorNumber(info);
  }
  return info->exists && info->directory ? 0 : kPathNotFound;
}

// One copy in progress: the two files it holds open, closed in any case.
class Copy {
 public:
  Copy(FileSystem& fs, std::string_view source, std::string_view destination, size_t chunk_bytes)
      : fs_(fs), source_(source), destination_(destination), buffer_(chunk_bytes, '\0') {}

  int Run() {
    int code = OpenSource();
    if (code == kCopyOk) {
      code = CreateDestination();
    }
    if (code == kCopyOk) {
      code = Transfer();
    }
    Finish(code);
    return code;
  }

 private:
  int OpenSource() {
    if (source_.size() > static_cast<size_t>(kCopyMaxName)) {
      return kCopySourcePath;
    }
    int e = CheckPath(fs_, source_);
    if (int device = DeviceErrorCode(e); device != 0) {
      return device;
    }
    if (e != 0) {
      return kCopySourcePath;
    }
    // A directory opens for reading on this system, so look before opening.
    const platform::Result<FileInfo> source_info = fs_.Stat(source_);
    source_info_ = source_info.value_or(FileInfo{});
    e = ErrorNumber(source_info);
    if (int device = DeviceErrorCode(e); device != 0) {
      return device;
    }
    if (e == kPathNotFound) {
      return kCopySourcePath;
    }
    if (e != 0) {
      return kCopySourceDirectory;  // its attributes cannot be read
    }
    if (!source_info_.exists) {
      return kCopySourceNotFound;
    }
    if (source_info_.directory) {
      return kCopySourceDirectory;
    }
    const platform::Result<FileHandle> source_handle = fs_.Open(source_, platform::OpenMode::kRead);
    source_handle_ = source_handle.value_or(0);
    e = ErrorNumber(source_handle);
    if (int device = DeviceErrorCode(e); device != 0) {
      return device;
    }
    switch (e) {
      case 0:
        return kCopyOk;
      case kPathNotFound:
        return kCopySourcePath;
      case kFileNotFound:
        return kCopySourceNotFound;
      default:
        return kCopySourceDenied;
    }
  }

  // What refuses the destination as it stands: a directory, a read-only
  // file, or the source itself. Looked at before creating, because creating
  // would empty the file.
  int RefusedDestination(const FileInfo& info) const {
    if (!info.exists) {
      return kCopyOk;
    }
    if (info.directory) {
      return kCopyDestDirectory;
    }
    if (info.device == source_info_.device && info.inode == source_info_.inode) {
      return kCopyDestOther;  // copying a file onto itself would empty it
    }
    if (info.read_only) {
      return kCopyDestReadOnly;
    }
    return kCopyOk;
  }

  int CreateDestination() {
    if (destination_.size() > static_cast<size_t>(kCopyMaxName)) {
      return kCopyDestPath;
    }
    int e = CheckPath(fs_, destination_);
    if (int device = DeviceErrorCode(e); device != 0) {
      return device;
    }
    if (e != 0) {
      return kCopyDestPath;
    }
    platform::Result<FileInfo> info = fs_.Stat(destination_);
    e = ErrorNumber(info);
    if (int device = DeviceErrorCode(e); device != 0) {
      return device;
    }
    if (e == 0) {
      if (int refused = RefusedDestination(*info); refused != kCopyOk) {
        return refused;
      }
    }
    const platform::Result<FileHandle> destination_handle = fs_.Create(destination_);
    destination_handle_ = destination_handle.value_or(0);
    e = ErrorNumber(destination_handle);
    if (e == 0) {
      return kCopyOk;
    }
    if (int device = DeviceErrorCode(e); device != 0) {
      return device;
    }
    if (e == kPathNotFound) {
      return kCopyDestPath;
    }
    if (e == kFileNotFound) {
      return kCopyDestNotFound;
    }
    info = fs_.Stat(destination_);
    if (!info.ok() || !info->exists) {
      return kCopyDestUnreadable;
    }
    if (info->directory) {
      return kCopyDestDirectory;
    }
    return info->read_only ? kCopyDestReadOnly : kCopyDestOther;
  }

  int Transfer() {
    std::span<char> chunk(buffer_.data(), buffer_.size());
    for (;;) {
      const platform::Result<size_t> read = fs_.Read(source_handle_, chunk);
      if (!read.ok()) {
        int device = DeviceErrorCode(ErrorNumber(read));
        return device != 0 ? device : kCopyOtherDeviceError;
      }
      const size_t got = *read;
      if (got > 0) {
        const platform::Result<void> wrote =
            fs_.Write(destination_handle_, std::string_view(buffer_.data(), got));
        if (int device = DeviceErrorCode(ErrorNumber(wrote)); device != 0) {
          return device;
        }
        if (!wrote.ok()) {
          return kCopyDiskFull;  // the write came up short
        }
      }
      if (got < chunk.size()) {
        return kCopyOk;  // the last, shorter (or empty) read
      }
    }
  }

  void Finish(int code) {
    if (destination_handle_ != 0) {
      (void)fs_.Close(destination_handle_);
      if (code == kCopyOk) {
        (void)fs_.SetModifiedTime(destination_, source_info_.mtime_seconds);
      } else if (code == kCopyDiskFull) {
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

int DeviceErrorCode(int dos_error) {
  int critical = dos_error - kFirstDeviceDosError;
  if (critical < 0 || critical >= static_cast<int>(kDeviceCodes.size())) {
    return 0;
  }
  return kDeviceCodes[critical];
}

int FCopy(FileSystem& fs, std::string_view source, std::string_view destination,
          size_t chunk_bytes) {
  if (chunk_bytes < static_cast<size_t>(kMinimumBuffer)) {
    return kCopyBufferTooSmall;
  }
  return Copy(fs, source, destination, chunk_bytes).Run();
}

}  // namespace torb::files
