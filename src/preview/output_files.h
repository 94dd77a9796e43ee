// Writing the drawn files: whole or not at all, and numbered one a page.
#pragma once

#include <string>
#include <string_view>

namespace torb::preview {

// Writes `bytes` to `path` whole: into `path` + ".part" first, then renamed
// over `path`, so that no one ever finds half a file there. False when
// that failed; `path` is then as it was, and `why`, when given, is the
// system's reason ("No such file or directory").
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* why = nullptr);

// `path` with "-n" before its extension: ("env.png", 2) gives "env-2.png",
// ("out/env", 1) "out/env-1".
std::string NumberedPath(std::string_view path, int n);

// `path` taken from `home` when it is relative.
std::string FromHome(std::string_view path, std::string_view home);

}  // namespace torb::preview
