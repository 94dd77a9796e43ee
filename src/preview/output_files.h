// Writing the drawn files: whole or not at all, and numbered one a page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace torb::preview {

// Writes `bytes` to `path` whole: into `path` + ".part" first, then renamed
// over `path`, so that no one ever finds half a file there. False when
// that failed; `path` is then as it was, and `why`, when given, is the
// system's reason ("No such file or directory").
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* why = nullptr);

// How AppendToFile went.
enum class Appended {
  kDone,
  kNotAsLeft,  // the file is gone, changed or no plain file: nothing written
  kFailed,     // the write failed; the file is cut back to what it was
};

// Writes `bytes` after the end of the file at `path` when it is the plain
// file of `expected_size` bytes it was left as.
Appended AppendToFile(platform::FileSystem& fs, const std::string& path, int64_t expected_size,
                      std::string_view bytes);

// `path` with "-n" before its extension: ("env.png", 2) gives "env-2.png",
// ("out/env", 1) "out/env-1".
std::string NumberedPath(std::string_view path, int n);

// `path` taken from `home` when it is relative.
std::string FromHome(std::string_view path, std::string_view home);

}  // namespace torb::preview
