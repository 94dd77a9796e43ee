/*
 * Looks up and compares files by name, and wraps the handle calls of a FileSystem, passing its
 * errors on in the Result. The lookups rest on Stat: Matches decides whether a name counts as
 * found, and FindOnPath applies it first to the bare name, then to the PATH entries joined on by
 * JoinPath. SameFile goes by device and inode, so two spellings of one file compare equal. No
 * state is kept between calls.
 */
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
  const platform::Result<FileInfo> info = fs.Stat(name);
  if (!info.ok() || !info->exists) {
    return false;  // an unreadable directory on the way counts as not found
  }
  // A plain file matches under any mask, a directory only when the mask includes kAttrDirectory.
  return !info->directory || (attribute_mask & kAttrDirectory) != 0;
}

}  // namespace

std::string JoinPath(std::string_view directory, std::string_view name) {
  if (directory.empty()) {
    return std::string(name);
  }
  std::string full(directory);
  // A directory that already ends in a slash gets no second one: "/" and "ENV.DAT" give
  // "/ENV.DAT".
  if (full.back() != '/') {
    full += '/';
  }
  full += name;
  return full;
}

platform::Result<std::string> FindOnPath(FileSystem& fs, std::string_view name,
                                         int attribute_mask) {
  const auto not_found = platform::Fail(platform::DosError::kFileNotFound);
  if (name.empty()) {
    return not_found;
  }
  std::string bare(name);
  if (Matches(fs, bare, attribute_mask)) {
    // An empty string is a success here: the name was found as given, without PATH. LocateDataFile
    // tests for it to tell this case from a PATH hit.
    return std::string();
  }
  std::optional<std::string> path = fs.GetEnv("PATH");
  if (!path) {
    return not_found;
  }
  std::string_view rest = *path;
  while (true) {
    size_t colon = rest.find(':');
    // At the last entry colon is npos and substr takes all that is left. With "/a:/b::/c" the loop
    // tries /a and /b, then stops before /c.
    std::string_view entry = rest.substr(0, colon);
    if (entry.empty()) {
      return not_found;  // an empty entry ends the search
    }
    if (Matches(fs, JoinPath(entry, bare), attribute_mask)) {
      return std::string(entry);
    }
    if (colon == std::string_view::npos) {
      return not_found;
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

// The directory part of a name and the name in it.
std::pair<std::string, std::string> SplitName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return {DirectoryOf(path), slash == std::string::npos ? path : path.substr(slash + 1)};
}

}  // namespace

// A bare name gives "." so that SameFile can pass the result straight to Stat; "/ENV.DAT" gives
// "/".
std::string DirectoryOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    return ".";
  }
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

bool SameFile(FileSystem& fs, std::string_view a, std::string_view b) {
  const platform::Result<FileInfo> x = fs.Stat(a);
  const platform::Result<FileInfo> y = fs.Stat(b);
  // A failed Stat also answers false, so false does not prove that the files differ.
  if (!x.ok() || !y.ok()) {
    return false;
  }
  // If just one of them exists, SameIdentity returns false, because it requires both.
  if (x->exists || y->exists) {
    return SameIdentity(*x, *y);
  }
  // Neither is there yet: the names their links end at, in one directory.
  const auto [dir_a, name_a] = SplitName(fs.ResolveLinks(a));
  const auto [dir_b, name_b] = SplitName(fs.ResolveLinks(b));
  if (name_a != name_b) {
    return false;
  }
  // The directories are compared by identity, not by text, so "data/X" and "./data/X" match before
  // X is created.
  const platform::Result<FileInfo> in_a = fs.Stat(dir_a);
  const platform::Result<FileInfo> in_b = fs.Stat(dir_b);
  return in_a.ok() && in_b.ok() && SameIdentity(*in_a, *in_b);
}

platform::Result<void> DeleteFile(FileSystem& fs, std::string_view name) {
  if (name.empty()) {
    return platform::Fail(platform::DosError::kFileNotFound);
  }
  return fs.Remove(name);
}

platform::Result<FileHandle> FileOpen(FileSystem& fs, std::string_view name,
                                      platform::OpenMode mode) {
  if (name.empty()) {
    return platform::Fail(platform::DosError::kFileNotFound);
  }
  return fs.Open(name, mode);
}

platform::Result<void> FileClose(FileSystem& fs, FileHandle handle) { return fs.Close(handle); }

platform::Result<std::string> FileRead(FileSystem& fs, FileHandle handle, size_t max_bytes) {
  std::string bytes(max_bytes, '\0');
  const platform::Result<size_t> got = fs.Read(handle, std::span<char>(bytes.data(), bytes.size()));
  if (!got.ok()) {
    return platform::Fail(got.error());
  }
  // Cuts the buffer to what was read, so a short read leaves no trailing zero bytes.
  bytes.resize(std::min(*got, max_bytes));
  return bytes;
}

platform::Result<void> FileWrite(FileSystem& fs, FileHandle handle, std::string_view text) {
  // Writing nothing is an error here, so a caller whose contents may be empty has to skip the
  // call, as Replace does in data_file.cpp.
  if (text.empty()) {
    return platform::Fail(platform::DosError::kInvalidParameter);
  }
  return fs.Write(handle, text);
}

platform::Result<void> FileCommit(FileSystem& fs, FileHandle handle) { return fs.Sync(handle); }

platform::Result<uint32_t> FileSeek(FileSystem& fs, FileHandle handle, int64_t offset,
                                    platform::SeekFrom from) {
  const platform::Result<int64_t> at = fs.Seek(handle, offset, from);
  if (!at.ok()) {
    return platform::Fail(at.error());
  }
  return static_cast<uint32_t>(*at);
}

// Measures by seeking to the end and leaves the position there; seek back before reading from the
// start.
platform::Result<uint32_t> FileSize(FileSystem& fs, FileHandle handle) {
  return FileSeek(fs, handle, 0, platform::SeekFrom::kEnd);
}

}  // namespace torb::files
