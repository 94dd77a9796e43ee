// Copying a file: CopyFile copies one file to another in large chunks and
// keeps the source's date and time (the dialog that asks for the names is
// dialogs/copy_dialog.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/files/file_system.h"

namespace torb::files {

// Why a copy failed. Its number is the code the copy dialog shows.
enum class CopyError : int {
  kSourcePath = 1,  // source name too long, or its path is missing
  kSourceNotFound = 2,
  kSourceDirectory = 4,  // a directory, or its attributes are unreadable
  kSourceDenied = 5,     // cannot be opened for another reason
  kDestPath = 6,         // destination name too long, or its path is missing
  kDestNotFound = 7,
  kDestUnreadable = 8,  // cannot be created and does not exist
  kDestDirectory = 9,
  kDestReadOnly = 10,
  kDestOther = 11,  // also: the destination is the source itself
  kDiskFull = 12,   // the incomplete destination is deleted
  kBufferTooSmall = 13,
  // Device errors.
  kWriteProtected = 70,
  kDeviceUnavailable = 68,
  kDriveNotReady = 71,
  kDiskMedia = 72,
  kOutOfPaper = 27,
  kDeviceFault = 25,
  kOtherDeviceError = 57,
};

// The code the copy dialog shows for the error.
constexpr int CopyErrorCode(CopyError error) { return static_cast<int>(error); }

// Names longer than this are refused (kSourcePath and kDestPath).
inline constexpr int kCopyMaxName = 64;
// The chunk of each read and write in the dialog's copy.
inline constexpr int kCopyBufferBytes = 32256;

// The copy error of a device error (19 write-protected to 31 general
// failure); nullopt when it is not a device error.
std::optional<CopyError> DeviceError(platform::DosError dos_error);

// Copies `source` to `destination`, `chunk_bytes` bytes at a time (more
// than 64, else nothing is copied: kBufferTooSmall). An existing
// destination is replaced and gets the source's date and time. A
// destination that is read-only, a directory, or the source itself (by any
// spelling of its name) is refused and left as it is. After a failed write
// the destination holds what was written, except after a full disk
// (kDiskFull), which deletes it. A device error is one of the device
// codes (it never stops the program).
platform::Result<void, CopyError> CopyFile(platform::FileSystem& fs, std::string_view source,
                                           std::string_view destination, size_t chunk_bytes);

}  // namespace torb::files
