// The file services the rest of the program calls: find a data file in the
// current directory or along PATH, test, delete and rename names, and
// create, open, read, write, position and close files by handle. None of
// them shows anything; each reports in its result, in one of three styles:
//   - a flag: 0 success, -1 failure;
//   - a DOS error number: 0 success, else 2 file not found, 3 path not
//     found, 5 access denied, ... (platform/file_system.h);
//   - FindOnPath's: 0 success, 256 + the DOS error number (258 not found).
// Names are POSIX paths: '/' separates directories, PATH entries are
// separated by ':'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace torb::files {

using platform::FileHandle;
using platform::FileSystem;

inline constexpr int kFindNotFound = 256 + platform::kDosFileNotFound;  // 258

// Attribute masks for FindOnPath, as DOS find-first takes them: normal,
// read-only, hidden, system and archive files are always found; directories
// only when the mask has kAttrDirectory.
inline constexpr int kAttrFiles = 0x27;
inline constexpr int kAttrDirectory = 0x10;

// Where FindOnPath found a name. When it was not found, `error` is
// kFindNotFound (258) and `directory` is empty.
struct FoundFile {
  int error = kFindNotFound;  // 0 found, else 256 + the DOS error number
  std::string directory;      // "" for the current directory, else the PATH entry
};

// Looks for `name` (a bare file name) in the current directory, then in
// each PATH entry in order. Found in the current directory: error 0 and
// directory ""; found in a PATH entry: error 0 and that entry exactly as
// written there; the name empty or found nowhere: error 258. An empty PATH
// entry ends the search. An unreadable or missing PATH directory counts as
// not found.
[[nodiscard]] FoundFile FindOnPath(FileSystem& fs, std::string_view name, int attribute_mask);

// The full name of `name` in `directory`: joined with '/' unless the
// directory already ends in one.
std::string JoinPath(std::string_view directory, std::string_view name);

// 0 when a file (not a directory) of that name exists, -1 when not.
[[nodiscard]] int FileExists(FileSystem& fs, std::string_view name);

// 0 deleted; -1 when the name is empty or there is no such file; otherwise
// the DOS error number (5 for a read-only file or directory).
[[nodiscard]] int DosDelete(FileSystem& fs, std::string_view name);

// 0 done, -1 on any failure or an empty name. An existing file of the new
// name is replaced in one step, so a reader sees either the old file or
// the new one, never neither.
[[nodiscard]] int DosRename(FileSystem& fs, std::string_view old_name, std::string_view new_name);

// Creates the file empty (or truncates an existing one) and closes it at
// once; 0 or -1. `dos_error` (when given) gets the DOS error number.
[[nodiscard]] int FileCreate(FileSystem& fs, std::string_view name, int* dos_error = nullptr);

// Opens an existing file for reading and writing (or only reading); the
// handle, or 0 on failure or an empty name. `dos_error` (when given) gets
// the DOS error number of a failure.
[[nodiscard]] FileHandle FileOpen(FileSystem& fs, std::string_view name,
                                  platform::OpenMode mode = platform::OpenMode::kReadWrite,
                                  int* dos_error = nullptr);

// 0 or -1.
[[nodiscard]] int FileClose(FileSystem& fs, FileHandle handle);

// What FileRead read. After a failed read `error` is the DOS error number
// and `bytes` is empty.
struct FileReadResult {
  int error = 0;      // 0, or the DOS error number
  std::string bytes;  // the bytes read: fewer than asked for near the end of the file, none at it
};

// Reads up to `max_bytes` bytes from the current position.
[[nodiscard]] FileReadResult FileRead(FileSystem& fs, FileHandle handle, size_t max_bytes);

// Writes every byte of the text. 0, or -1 when the text is empty or the
// write fails or comes up short (a full disk); `dos_error` (when given) gets
// the DOS error number then. After a short write the file may hold part of
// the text: the caller puts it right.
[[nodiscard]] int FileWrite(FileSystem& fs, FileHandle handle, std::string_view text,
                            int* dos_error = nullptr);

// Forces the file's written data to the disk: 0 or the DOS error number.
[[nodiscard]] int FileCommit(FileSystem& fs, FileHandle handle);

// Moves the position: method 0 from the start, 1 from the current position,
// 2 from the end. Returns 0 and the new position, or the DOS error number
// with `position` repeating the requested offset.
[[nodiscard]] int FileSeek(FileSystem& fs, FileHandle handle, int64_t offset, int method,
                           uint32_t& position);

// Moves the position to the end and gives it (the file size). Returns 0, or
// the DOS error number with size 0.
[[nodiscard]] int FileSize(FileSystem& fs, FileHandle handle, uint32_t& size);

// Every character of `text` equal to from[0] becomes to[0], in place;
// nothing happens when any of the three is empty.
void ReplaceChar(std::string& text, std::string_view from, std::string_view to);

}  // namespace torb::files
