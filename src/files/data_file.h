// Where the program's data files live: the current directory when the file
// is there, else the first PATH directory that holds it, else the start-up
// directory (where a missing file is then created). With a data directory
// set (TORB_DATA_DIR, which --data-dir sets for the run), that one
// directory holds them all and nothing else is searched; the program then
// passes it as the start-up directory, so new files are made there too.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace torb::files {

inline constexpr const char* kDataDirVariable = "TORB_DATA_DIR";

// The data directory of TORB_DATA_DIR, or "" when it is unset or empty.
std::string DataDirectory(platform::FileSystem& fs);

// FindOnPath (file_services.h) for a data file: with a data directory set,
// 0 with `directory` = that directory when the file is there, else 258.
[[nodiscard]] int FindDataFile(platform::FileSystem& fs, std::string_view name,
                               std::string& directory);

// The full name under which the data file `name` ("ENV.DAT", "PRNT.SET",
// ...) is opened: the PATH directory D (as written in PATH) joined with the
// name when it is found only there, otherwise `home_path` (the absolute
// start-up directory) joined with the name.
std::string LocateDataFile(platform::FileSystem& fs, std::string_view home_path,
                           std::string_view name);

}  // namespace torb::files
