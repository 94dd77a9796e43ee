#include "files/file_services.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace torb::files {

using platform::ErrorNumber;

using platform::FileInfo;

namespace {

// What DOS find-first would report for the name under the mask.
bool Matches(FileSystem& fs, const std::string& name, int attribute_mask) {
  const platform::Result<FileInfo> info = fs.Stat(name);
  if (!info.ok() || !info->exists) {
    return false;  // an unreadable directory on the way counts as not found
  }
  return !info->directory || (attribute_mask & kAttrDirectory) != 0;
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
  if (name.empty()) {
    return false;
  }
  const platform::Result<FileInfo> info = fs.Stat(name);
  return info.ok() && info->exists && !info->directory;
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
  const platform::Result<FileInfo> x = fs.Stat(a);
  const platform::Result<FileInfo> y = fs.Stat(b);
  if (!x.ok() || !y.ok()) {
    return false;
  }
  if (x->exists || y->exists) {
    return SameIdentity(*x, *y);
  }
  // Neither is there yet: the names their links end at, in one directory.
  const auto [dir_a, name_a] = SplitName(fs.ResolveLinks(a));
  const auto [dir_b, name_b] = SplitName(fs.ResolveLinks(b));
  if (name_a != name_b) {
    return false;
  }
  const platform::Result<FileInfo> in_a = fs.Stat(dir_a);
  const platform::Result<FileInfo> in_b = fs.Stat(dir_b);
  return in_a.ok() && in_b.ok() && SameIdentity(*in_a, *in_b);
}

int DosDelete(FileSystem& fs, std::string_view name) {
  return name.empty() ? platform::DosNumber(platform::DosError::kFileNotFound)
                      : ErrorNumber(fs.Remove(name));
}

int DosRename(FileSystem& fs, std::string_view old_name, std::string_view new_name) {
  if (old_name.empty() || new_name.empty()) {
    return platform::DosNumber(platform::DosError::kFileNotFound);
  }
  return ErrorNumber(fs.Rename(old_name, new_name));
}

int FileCreate(FileSystem& fs, std::string_view name) {
  if (name.empty()) {
    return platform::DosNumber(platform::DosError::kPathNotFound);
  }
  const platform::Result<FileHandle> handle = fs.Create(name);
  if (!handle.ok()) {
    return ErrorNumber(handle);
  }
  return ErrorNumber(fs.Close(*handle));
}

OpenedFile FileOpen(FileSystem& fs, std::string_view name, platform::OpenMode mode) {
  if (name.empty()) {
    return {.handle = 0, .error = platform::DosNumber(platform::DosError::kFileNotFound)};
  }
  const platform::Result<FileHandle> handle = fs.Open(name, mode);
  if (!handle.ok()) {
    return {.handle = 0, .error = ErrorNumber(handle)};
  }
  return {.handle = *handle, .error = 0};
}

int FileClose(FileSystem& fs, FileHandle handle) { return ErrorNumber(fs.Close(handle)); }

FileReadResult FileRead(FileSystem& fs, FileHandle handle, size_t max_bytes) {
  FileReadResult read;
  read.bytes.resize(max_bytes);
  const platform::Result<size_t> got =
      fs.Read(handle, std::span<char>(read.bytes.data(), read.bytes.size()));
  read.error = ErrorNumber(got);
  read.bytes.resize(got.ok() ? std::min(*got, max_bytes) : 0);
  return read;
}

int FileWrite(FileSystem& fs, FileHandle handle, std::string_view text) {
  if (text.empty()) {
    return platform::DosNumber(platform::DosError::kInvalidParameter);
  }
  return ErrorNumber(fs.Write(handle, text));
}

int FileCommit(FileSystem& fs, FileHandle handle) { return ErrorNumber(fs.Sync(handle)); }

FilePosition FileSeek(FileSystem& fs, FileHandle handle, int64_t offset, platform::SeekFrom from) {
  const platform::Result<int64_t> at = fs.Seek(handle, offset, from);
  return {ErrorNumber(at), static_cast<uint32_t>(at.ok() ? *at : offset)};
}

FilePosition FileSize(FileSystem& fs, FileHandle handle) {
  const platform::Result<int64_t> at = fs.Seek(handle, 0, platform::SeekFrom::kEnd);
  return {ErrorNumber(at), at.ok() ? static_cast<uint32_t>(*at) : 0};
}

void ReplaceChar(std::string& text, std::string_view from, std::string_view to) {
  if (text.empty() || from.empty() || to.empty()) {
    return;
  }
  for (char& c : text) {
    if (c == from[0]) {
      c = to[0];
    }
  }
}

}  // namespace torb::files
