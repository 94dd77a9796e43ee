// The envelope size chosen on the command line and kept for its later
// runs (torb envelopes --size NAME --save), in ENVSIZE.CFG: one line, the
// size's first name (models::FirstName: "A7", "10"), ended by CR LF.
// TORB.CFG, the size setup's file, is not touched by it; a run without
// --size prints on the kept size, or on TORB.CFG's without one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace torb::setup {

inline constexpr std::string_view kChosenSizeFile = "ENVSIZE.CFG";

// The name kept, as the file holds it without its line end; nullopt with
// no file, an unreadable one, or one longer than a name can be.
std::optional<std::string> LoadChosenSize(platform::FileSystem& fs, std::string_view home_path);

// Keeps `name` in ENVSIZE.CFG, written as the settings files are (under
// the file's lock, through a replacement file renamed over it): on failure
// the file is as it was.
platform::Result<void> SaveChosenSize(platform::FileSystem& fs, std::string_view home_path,
                                      std::string_view name);

}  // namespace torb::setup
