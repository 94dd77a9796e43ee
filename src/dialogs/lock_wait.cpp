/*
 * Asks for a data file's lock without waiting, and asks again with a wait, under a panel, only
 * after a sharing violation.
 */
#include "dialogs/lock_wait.h"

#include "files/data_file.h"
#include "screen/box.h"
#include "screen/window_store.h"

namespace torb::dialogs {

namespace {

constexpr screen::Rect kPanel{12, 26, 16, 50};

}  // namespace

platform::Result<std::unique_ptr<platform::FileLock>> LockDataFile(screen::Screen& screen,
                                                                   platform::FileSystem& fs,
                                                                   std::string_view path,
                                                                   platform::LockMissing missing) {
  auto lock = fs.LockFile(path, missing, 0);
  // Success and every other error go straight back, because waiting only helps when the lock is
  // held elsewhere.
  if (lock.ok() || lock.error() != platform::DosError::kSharingViolation) {
    return lock;
  }
  screen::ScopedWindow window(screen, kPanel);
  const screen::ColorScheme& colors = screen.colors();
  screen::DrawBox(screen, kPanel,
                  {.style = screen::BoxSingle, .frame = colors.frame, .fill = colors.fill});
  screen.PutText("SYSTEM WORKING", 13, 31, colors.bright);
  screen.ShowProgress();
  // The window outlives this call, so the panel stays up during the wait and goes on return, lock
  // or no lock.
  return fs.LockFile(path, missing, files::kLockWaitMs);
}

}  // namespace torb::dialogs
