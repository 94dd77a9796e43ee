#include "preview/output_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace torb::preview {

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* why) {
  const std::string part = path + ".part";
  auto failed = [why] {
    if (why != nullptr) {
      *why = std::strerror(errno);
    }
    return false;
  };
  // C streams rather than iostreams: the interactive program would
  // otherwise carry the iostream and locale machinery for this one write.
  errno = 0;
  std::FILE* out = std::fopen(part.c_str(), "wb");
  if (out == nullptr) {
    return failed();
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !written) {
    failed();
    std::remove(part.c_str());
    return false;
  }
  if (std::rename(part.c_str(), path.c_str()) != 0) {
    failed();
    std::remove(part.c_str());
    return false;
  }
  return true;
}

namespace {

// Cuts the file at `path` back to `size` bytes.
void CutBack(platform::FileSystem& fs, const std::string& path, int64_t size) {
  if (const auto handle = fs.Open(path, platform::OpenMode::kReadWrite); handle.ok()) {
    (void)fs.Truncate(*handle, size);
    (void)fs.Close(*handle);
  }
}

}  // namespace

Appended AppendToFile(platform::FileSystem& fs, const std::string& path, int64_t expected_size,
                      std::string_view bytes) {
  // Stat first: a pipe or device of that name is never opened.
  const platform::Result<platform::FileInfo> info = fs.Stat(path);
  if (!info.ok() || !info->exists || !info->plain || info->size != expected_size) {
    return Appended::kNotAsLeft;
  }
  const platform::Result<platform::FileHandle> opened =
      fs.Open(path, platform::OpenMode::kReadWrite);
  if (!opened.ok()) {
    return Appended::kNotAsLeft;
  }
  const platform::FileHandle handle = *opened;
  const platform::Result<int64_t> size = fs.Size(handle);
  if (!size.ok() || *size != expected_size || !fs.Seek(handle, 0, platform::SeekFrom::kEnd).ok()) {
    (void)fs.Close(handle);
    return Appended::kNotAsLeft;
  }
  const bool wrote = fs.Write(handle, bytes).ok();
  if (!fs.Close(handle).ok() || !wrote) {
    // What did reach the file goes again, so that it ends as it did.
    CutBack(fs, path, expected_size);
    return Appended::kFailed;
  }
  return Appended::kDone;
}

std::string NumberedPath(std::string_view path, int n) {
  const size_t slash = path.rfind('/');
  const size_t name = slash == std::string_view::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  // A dot that starts the name (".png") or sits in a folder is no extension.
  if (dot == std::string_view::npos || dot <= name) {
    dot = path.size();
  }
  return std::string(path.substr(0, dot)) + "-" + std::to_string(n) + std::string(path.substr(dot));
}

std::string FromHome(std::string_view path, std::string_view home) {
  if (path.empty() || path.front() == '/' || home.empty()) {
    return std::string(path);
  }
  std::string full(home);
  if (full.back() != '/') {
    full.push_back('/');
  }
  return full + std::string(path);
}

}  // namespace torb::preview
