// The file services the rest of the program calls: find a data file in the
// current directory or along PATH, test and delete names, and open, read,
// write, position and close files by handle. None of them shows anything;
// each returns a Result (platform/errors/result.h): its value, or the DosError of
// the failure. Names are POSIX paths: '/' separates directories, PATH
// entries are separated by ':'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace torb::files {

using platform::FileHandle;
using platform::FileSystem;

// Attribute masks for FindOnPath, as DOS find-first takes them: normal,
// read-only, hidden, system and archive files are always found; directories
// only when the mask has kAttrDirectory.
inline constexpr int kAttrFiles = 0x27;
inline constexpr int kAttrDirectory = 0x10;

// Looks for `name` (a bare file name) in the current directory, then in
// each PATH entry in order: the directory it was found in, "" for the
// current directory, else the PATH entry exactly as written there. The
// name empty or found nowhere is kFileNotFound. An empty PATH entry ends
// the search. An unreadable or missing PATH directory counts as not found.
[[nodiscard]] platform::Result<std::string> FindOnPath(FileSystem& fs, std::string_view name,
                                                       int attribute_mask);

// The full name of `name` in `directory`: joined with '/' unless the
// directory already ends in one.
std::string JoinPath(std::string_view directory, std::string_view name);

// The directory part of a path: "." for a bare name, "/" for one at the root.
std::string DirectoryOf(std::string_view path);

// Whether a file (not a directory) of that name exists.
[[nodiscard]] bool FileExists(FileSystem& fs, std::string_view name);

// Whether the two names stand for one file: when both exist, the same
// file, also through links or under a second name (the same device and
// inode); when neither does yet, the same name in one directory that
// exists.
[[nodiscard]] bool SameFile(FileSystem& fs, std::string_view a, std::string_view b);

// Deletes the file. An empty name or no such file is kFileNotFound, a
// read-only file or a directory kAccessDenied.
platform::Result<void> DeleteFile(FileSystem& fs, std::string_view name);

// Opens an existing file for reading and writing (or only reading). An
// empty name is kFileNotFound.
[[nodiscard]] platform::Result<FileHandle> FileOpen(
    FileSystem& fs, std::string_view name,
    platform::OpenMode mode = platform::OpenMode::kReadWrite);

platform::Result<void> FileClose(FileSystem& fs, FileHandle handle);

// Reads up to `max_bytes` bytes from the current position: fewer near the
// end of the file, none at it.
[[nodiscard]] platform::Result<std::string> FileRead(FileSystem& fs, FileHandle handle,
                                                     size_t max_bytes);

// Writes every byte of the text. An empty text is kInvalidParameter, a
// short write (a full disk) kDiskFull. After a short write the file may
// hold part of the text: the caller puts it right.
platform::Result<void> FileWrite(FileSystem& fs, FileHandle handle, std::string_view text);

// Forces the file's written data to the disk.
platform::Result<void> FileCommit(FileSystem& fs, FileHandle handle);

// Moves the position by `offset` from the start, the current position or
// the end: the new position.
[[nodiscard]] platform::Result<uint32_t> FileSeek(FileSystem& fs, FileHandle handle, int64_t offset,
                                                  platform::SeekFrom from);

// Moves the position to the end and gives it: the file size.
[[nodiscard]] platform::Result<uint32_t> FileSize(FileSystem& fs, FileHandle handle);

}  // namespace torb::files
