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

// The copy code for each DOS critical-error code 0..12; the DOS error
// numbers 19..31 are those codes plus 19.
constexpr std::array<int, 13> kDeviceCodes = {70, 68, 71, 57, 57, 57, 57, 72, 57, 27, 25, 57, 57};
constexpr int kFirstDeviceDosError = platform::kDosWriteProtected;  // 19
constexpr int kMinimumBuffer = 65;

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
  FileInfo info;
  int e = fs.Stat(dir, info);
  if (e != 0) {
    return e;
  }
  return info.exists && info.directory ? 0 : platform::kDosPathNotFound;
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
    e = fs_.Stat(source_, source_info_);
    if (int device = DeviceErrorCode(e); device != 0) {
      return device;
    }
    if (e == platform::kDosPathNotFound) {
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
    e = fs_.Open(source_, platform::OpenMode::kRead, source_handle_);
    if (int device = DeviceErrorCode(e); device != 0) {
      return device;
    }
    switch (e) {
      case 0:
        return kCopyOk;
      case platform::kDosPathNotFound:
        return kCopySourcePath;
      case platform::kDosFileNotFound:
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
    FileInfo info;
    e = fs_.Stat(destination_, info);
    if (int device = DeviceErrorCode(e); device != 0) {
      return device;
    }
    if (e == 0) {
      if (int refused = RefusedDestination(info); refused != kCopyOk) {
        return refused;
      }
    }
    e = fs_.Create(destination_, destination_handle_);
    if (e == 0) {
      return kCopyOk;
    }
    if (int device = DeviceErrorCode(e); device != 0) {
      return device;
    }
    if (e == platform::kDosPathNotFound) {
      return kCopyDestPath;
    }
    if (e == platform::kDosFileNotFound) {
      return kCopyDestNotFound;
    }
    if (fs_.Stat(destination_, info) != 0 || !info.exists) {
      return kCopyDestUnreadable;
    }
    if (info.directory) {
      return kCopyDestDirectory;
    }
    return info.read_only ? kCopyDestReadOnly : kCopyDestOther;
  }

  int Transfer() {
    std::span<char> chunk(buffer_.data(), buffer_.size());
    for (;;) {
      size_t got = 0;
      int e = fs_.Read(source_handle_, chunk, got);
      if (e != 0) {
        int device = DeviceErrorCode(e);
        return device != 0 ? device : kCopyOtherDeviceError;
      }
      if (got > 0) {
        size_t written = 0;
        e = fs_.Write(destination_handle_, std::string_view(buffer_.data(), got), written);
        if (int device = DeviceErrorCode(e); device != 0) {
          return device;
        }
        if (written < got) {
          return kCopyDiskFull;
        }
        if (e != 0) {
          return kCopyOtherDeviceError;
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
