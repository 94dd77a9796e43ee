// The envelope size: which size of models/envelope_sizes.h the layout is for,
// kept in the file TORB.CFG between runs. TORB.CFG holds one line, the size
// code in decimal without sign or blanks, ended by CR LF ("3\r\n").
#pragma once

#include <string>
#include <string_view>

#include "models/envelope_sizes.h"
#include "platform/files/file_system.h"
#include "screen/screen.h"

namespace torb::setup {

inline constexpr std::string_view kEnvelopeSettingsFile = "TORB.CFG";

// The sizes and their texts are the rows of models/envelope_sizes.h.
using models::IsEnvelopeSize;
using models::kDefaultEnvelopeSize;
using models::kEnvelopeSizeCount;

// Reads TORB.CFG (current directory, then PATH) at start-up. With no file,
// or one that cannot be read, the size is kDefaultEnvelopeSize. A value
// read is kept as it is, also outside the table (the envelope layout has
// fall-backs for it, models::kOtherEnvelopeSize), except that one too
// large for a 16-bit number, or not a number at all, reads as 0.
[[nodiscard]] int LoadEnvelopeSize(screen::Screen& screen, platform::FileSystem& fs,
                                   std::string_view home_path);

// The bytes of TORB.CFG for the size.
std::string EnvelopeSizeFileText(int size);

// Writes TORB.CFG: into the PATH directory where it was found, otherwise
// into home_path. A failure is shown on the error screen ("Error #e
// Creating /TORB.CFG", at "SavCFG") and returned.
platform::Result<void> SaveEnvelopeSize(screen::Screen& screen, platform::FileSystem& fs,
                                        std::string_view home_path, int size);

}  // namespace torb::setup
