#include "files/file_services.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace torb::files {

using platform::FileInfo;

namespace {

// What DOS find-first would report for the name under the mask.
bool Matches(FileSystem& fs, const std::string& name, int attribute_mask) {
  FileInfo info;
  if (fs.Stat(name, info) != 0 || !info.exists) {
    return false;  // an unreadable directory on the way counts as not found
  }
  return !info.directory || (attribute_mask & kAttrDirectory) != 0;
}

}  // namespace

std::string JoinPath(std::string_view directory, std::string_view name) {
  if (directory.empty()) {
    return std::string(name);
  }
  std::string full(directory);
  if (full.back() != '/') {
    full += '/';
  }
  full += name;
  return full;
}

FoundFile FindOnPath(FileSystem& fs, std::string_view name, int attribute_mask) {
  // A FoundFile as it starts is "not found".
  if (name.empty()) {
    return {};
  }
  std::string bare(name);
  if (Matches(fs, bare, attribute_mask)) {
    return {.error = 0, .directory = ""};
  }
  std::optional<std::string> path = fs.GetEnv("PATH");
  if (!path) {
    return {};
  }
  std::string_view rest = *path;
  while (true) {
    size_t colon = rest.find(':');
    std::string_view entry = rest.substr(0, colon);
    if (entry.empty()) {
      return {};  // an empty entry ends the search
    }
    if (Matches(fs, JoinPath(entry, bare), attribute_mask)) {
      return {.error = 0, .directory = std::string(entry)};
    }
    if (colon == std::string_view::npos) {
      return {};
    }
    rest.remove_prefix(colon + 1);
  }
}

bool FileExists(FileSystem& fs, std::string_view name) {
  FileInfo info;
  return !name.empty() && fs.Stat(name, info) == 0 && info.exists && !info.directory;
}

namespace {

bool SameIdentity(const FileInfo& x, const FileInfo& y) {
  return x.exists && y.exists && x.device == y.device && x.inode == y.inode;
}

// The directory part of a name ("." for a bare one) and the name in it.
std::pair<std::string, std::string> SplitName(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return {".", path};
  }
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

}  // namespace

bool SameFile(FileSystem& fs, std::string_view a, std::string_view b) {
  FileInfo x;
  FileInfo y;
  if (fs.Stat(a, x) != 0 || fs.Stat(b, y) != 0) {
    return false;
  }
  if (x.exists || y.exists) {
    return SameIdentity(x, y);
  }
  // Neither is there yet: the names their links end at, in one directory.
  const auto [dir_a, name_a] = SplitName(fs.ResolveLinks(a));
  const auto [dir_b, name_b] = SplitName(fs.ResolveLinks(b));
  FileInfo in_a;
  FileInfo in_b;
  return name_a == name_b && fs.Stat(dir_a, in_a) == 0 && fs.Stat(dir_b, in_b) == 0 &&
         SameIdentity(in_a, in_b);
}

int DosDelete(FileSystem& fs, std::string_view name) {
  return name.empty() ? platform::kDosFileNotFound : fs.Remove(name);
}

int DosRename(FileSystem& fs, std::string_view old_name, std::string_view new_name) {
  if (old_name.empty() || new_name.empty()) {
    return platform::kDosFileNotFound;
  }
  return fs.Rename(old_name, new_name);
}

int FileCreate(FileSystem& fs, std::string_view name) {
  FileHandle handle = 0;
  int error = name.empty() ? platform::kDosPathNotFound : fs.Create(name, handle);
  if (error == 0) {
    error = fs.Close(handle);
  }
  return error;
}

OpenedFile FileOpen(FileSystem& fs, std::string_view name, platform::OpenMode mode) {
  OpenedFile file;
  file.error = name.empty() ? platform::kDosFileNotFound : fs.Open(name, mode, file.handle);
  if (file.error != 0) {
    file.handle = 0;
  }
  return file;
}

int FileClose(FileSystem& fs, FileHandle handle) { return fs.Close(handle); }

FileReadResult FileRead(FileSystem& fs, FileHandle handle, size_t max_bytes) {
  FileReadResult read;
  read.bytes.resize(max_bytes);
  size_t got = 0;
  read.error = fs.Read(handle, std::span<char>(read.bytes.data(), read.bytes.size()), got);
  read.bytes.resize(read.error == 0 ? std::min(got, max_bytes) : 0);
  return read;
}

int FileWrite(FileSystem& fs, FileHandle handle, std::string_view text) {
  if (text.empty()) {
    return platform::kDosInvalidParameter;
  }
  size_t written = 0;
  int error = fs.Write(handle, text, written);
  if (error == 0 && written < text.size()) {
    error = platform::kDosDiskFull;
  }
  return error;
}

int FileCommit(FileSystem& fs, FileHandle handle) { return fs.Sync(handle); }

FilePosition FileSeek(FileSystem& fs, FileHandle handle, int64_t offset, platform::SeekFrom from) {
  int64_t at = 0;
  const int error = fs.Seek(handle, offset, from, at);
  return {error, static_cast<uint32_t>(error == 0 ? at : offset)};
}

FilePosition FileSize(FileSystem& fs, FileHandle handle) {
  int64_t at = 0;
  const int error = fs.Seek(handle, 0, platform::SeekFrom::kEnd, at);
  return {error, error == 0 ? static_cast<uint32_t>(at) : 0};
}

}  // namespace torb::files
