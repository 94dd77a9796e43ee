// Where the program's data files live: the current directory when the file
// is there, else the first PATH directory that holds it, else the start-up
// directory (where a missing file is then created).
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace torb::files {

// The full name under which the data file `name` ("ENV.DAT", "PRNT.SET",
// ...) is opened: the PATH directory D (as written in PATH) joined with the
// name when it is found only there, otherwise `home_path` (the absolute
// start-up directory) joined with the name.
std::string LocateDataFile(platform::FileSystem& fs, std::string_view home_path,
                           std::string_view name);

}  // namespace torb::files
