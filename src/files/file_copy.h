// Copying a file: FCopy copies one file to another in large chunks and
// keeps the source's date and time (the dialog that asks for the names is
// dialogs/copy_dialog.h).
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/file_system.h"

namespace torb::files {

// FCopy's error codes.
inline constexpr int kCopyOk = 0;
inline constexpr int kCopySourcePath = 1;  // source name too long, or its path is missing
inline constexpr int kCopySourceNotFound = 2;
inline constexpr int kCopySourceDirectory = 4;  // a directory, or its attributes are unreadable
inline constexpr int kCopySourceDenied = 5;     // cannot be opened for another reason
inline constexpr int kCopyDestPath = 6;         // destination name too long, or its path is missing
inline constexpr int kCopyDestNotFound = 7;
inline constexpr int kCopyDestUnreadable = 8;  // cannot be created and does not exist
inline constexpr int kCopyDestDirectory = 9;
inline constexpr int kCopyDestReadOnly = 10;
inline constexpr int kCopyDestOther = 11;  // also: the destination is the source itself
inline constexpr int kCopyDiskFull = 12;   // the incomplete destination is deleted
inline constexpr int kCopyBufferTooSmall = 13;
// Device errors.
inline constexpr int kCopyWriteProtected = 70;
inline constexpr int kCopyDeviceUnavailable = 68;
inline constexpr int kCopyDriveNotReady = 71;
inline constexpr int kCopyDiskMedia = 72;
inline constexpr int kCopyOutOfPaper = 27;
inline constexpr int kCopyDeviceFault = 25;
inline constexpr int kCopyOtherDeviceError = 57;

// Names longer than this are refused (codes 1 and 6).
inline constexpr int kCopyMaxName = 64;
// The chunk of each read and write in the dialog's copy.
inline constexpr int kCopyBufferBytes = 32256;

// The copy code of a device error reported as a DOS error number (19
// write-protected to 31 general failure); 0 when it is not a device error.
int DeviceErrorCode(int dos_error);

// Copies `source` to `destination`, `chunk_bytes` bytes at a time (more
// than 64, else nothing is copied and the code is 13). An existing
// destination is replaced and gets the source's date and time. A
// destination that is read-only, a directory, or the source itself (by any
// spelling of its name) is refused and left as it is. After a failed write
// the destination holds what was written, except after a full disk (code
// 12), which deletes it. Returns the code: kCopyOk, one of the error codes
// above, or for a device error its device code (it never stops the
// program).
[[nodiscard]] int FCopy(platform::FileSystem& fs, std::string_view source,
                        std::string_view destination, size_t chunk_bytes);

}  // namespace torb::files
