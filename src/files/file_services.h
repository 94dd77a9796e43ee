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

inline constexpr int kFindNotFound = 256 + platform::DosNumber(platform::DosError::kFileNotFound);  // 258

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

// Every function here that returns an int returns 0 when it succeeded and
// otherwise the DOS error number of the failure.

// Whether a file (not a directory) of that name exists.
[[nodiscard]] bool FileExists(FileSystem& fs, std::string_view name);

// Whether the two names stand for one file: when both exist, the same
// file, also through links or under a second name (the same device and
// inode); when neither does yet, the same name in one directory that
// exists.
[[nodiscard]] bool SameFile(FileSystem& fs, std::string_view a, std::string_view b);

// Deletes the file. An empty name or no such file is error 2, a read-only
// file or a directory 5.
[[nodiscard]] int DosDelete(FileSystem& fs, std::string_view name);

// Renames the file; an empty name is error 2. An existing file of the new
// name is replaced in one step, so a reader sees either the old file or
// the new one, never neither.
[[nodiscard]] int DosRename(FileSystem& fs, std::string_view old_name, std::string_view new_name);

// Creates the file empty (or truncates an existing one) and closes it at
// once. An empty name is error 3.
[[nodiscard]] int FileCreate(FileSystem& fs, std::string_view name);

// An opened file: its handle, or handle 0 and the DOS error number.
struct OpenedFile {
  FileHandle handle = 0;
  int error = 0;
};

// Opens an existing file for reading and writing (or only reading). An
// empty name is error 2.
[[nodiscard]] OpenedFile FileOpen(FileSystem& fs, std::string_view name,
                                  platform::OpenMode mode = platform::OpenMode::kReadWrite);

[[nodiscard]] int FileClose(FileSystem& fs, FileHandle handle);

// What FileRead read. After a failed read `error` is the DOS error number
// and `bytes` is empty.
struct FileReadResult {
  int error = 0;      // 0, or the DOS error number
  std::string bytes;  // the bytes read: fewer than asked for near the end of the file, none at it
};

// Reads up to `max_bytes` bytes from the current position.
[[nodiscard]] FileReadResult FileRead(FileSystem& fs, FileHandle handle, size_t max_bytes);

// Writes every byte of the text. An empty text is error 87, a short write
// (a full disk) error 39. After a short write the file may hold part of
// the text: the caller puts it right.
[[nodiscard]] int FileWrite(FileSystem& fs, FileHandle handle, std::string_view text);

// Forces the file's written data to the disk: 0 or the DOS error number.
[[nodiscard]] int FileCommit(FileSystem& fs, FileHandle handle);

// Where a seek left the file: error 0 and the new position, or the DOS
// error number and, for FileSeek, the requested offset (0 for FileSize).
struct FilePosition {
  int error = 0;
  uint32_t position = 0;
};

// Moves the position by `offset` from the start, the current position or
// the end.
[[nodiscard]] FilePosition FileSeek(FileSystem& fs, FileHandle handle, int64_t offset,
                                    platform::SeekFrom from);

// Moves the position to the end and gives it: the file size.
[[nodiscard]] FilePosition FileSize(FileSystem& fs, FileHandle handle);

// Every character of `text` equal to from[0] becomes to[0], in place;
// nothing happens when any of the three is empty.
void ReplaceChar(std::string& text, std::string_view from, std::string_view to);

}  // namespace torb::files
