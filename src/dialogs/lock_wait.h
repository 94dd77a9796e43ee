// Taking a data file's lock when another torb may hold it: the lock is
// asked for at once, and only when another program holds it does the wait
// begin, under the "SYSTEM WORKING" panel, so that the user sees why
// nothing happens for a moment.
#pragma once

#include <memory>
#include <string_view>

#include "platform/files/file_system.h"
#include "screen/screen.h"

namespace torb::dialogs {

// platform::FileSystem::LockFile with the wait of files::kLockWaitMs. While
// it waits, a box on rows 12 to 16, columns 26 to 50 shows "SYSTEM
// WORKING" at row 13, column 31; the screen is put back afterwards.
platform::Result<std::unique_ptr<platform::FileLock>> LockDataFile(screen::Screen& screen,
                                                                   platform::FileSystem& fs,
                                                                   std::string_view path,
                                                                   platform::LockMissing missing);

}  // namespace torb::dialogs
