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
