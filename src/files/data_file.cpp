#include "files/data_file.h"

#include <utility>

#include "files/file_services.h"

namespace torb::files {

std::string DataDirectory(platform::FileSystem& fs) {
  return fs.GetEnv(kDataDirVariable).value_or(std::string());
}

platform::Result<std::string> FindDataFile(platform::FileSystem& fs, std::string_view name) {
  std::string fixed = DataDirectory(fs);
  if (fixed.empty()) {
    return FindOnPath(fs, name, kAttrFiles);
  }
  if (name.empty() || !FileExists(fs, JoinPath(fixed, name))) {
    return platform::Fail(platform::DosError::kFileNotFound);
  }
  return fixed;
}

std::string LocateDataFile(platform::FileSystem& fs, std::string_view home_path,
                           std::string_view name) {
  if (const platform::Result<std::string> found = FindDataFile(fs, name);
      found.ok() && !found->empty()) {
    return JoinPath(*found, name);
  }
  // In the current directory or nowhere: the start-up directory, where a
  // missing file is created.
  return JoinPath(home_path, name);
}

std::string ChangeErrorText(std::string_view file_name, platform::DosError dos_error) {
  if (dos_error == platform::DosError::kSharingViolation) {
    return "another torb is changing " + std::string(file_name) + ", try again";
  }
  if (dos_error == platform::DosError::kNotPlainFile) {
    return std::string(file_name) + " is not a plain file";
  }
  return platform::DosErrorText(dos_error);
}

std::string ChangedElsewhereText(std::string_view name) {
  return std::string(name) + " was changed or deleted by another torb";
}

Replacement ReplacementFor(platform::FileSystem& fs, std::string_view path,
                           std::string_view temp_name) {
  Replacement r;
  r.target = fs.ResolveLinks(path);
  const size_t slash = r.target.rfind('/');
  r.temp = (slash == std::string::npos ? std::string() : r.target.substr(0, slash + 1)) +
           std::string(temp_name);
  return r;
}

namespace {

// The steps of ReplaceWholeFile; with `lock`, the new file is locked
// before the rename and its lock put there.
platform::Result<void> Replace(platform::FileSystem& fs, std::string_view path,
                               std::string_view temp_name, std::string_view contents,
                               std::unique_ptr<platform::FileLock>* lock) {
  const Replacement file = ReplacementFor(fs, path, temp_name);
  const platform::Result<platform::FileHandle> created =
      fs.CreateReplacement(file.temp, file.target);
  if (!created.ok()) {
    (void)DeleteFile(fs, file.temp);
    return platform::Fail(created.error());
  }
  const platform::FileHandle handle = *created;
  // A failed write is reported too: the file would no longer hold what
  // the user just chose. Empty contents leave the new file empty.
  platform::Result<void> done;
  if (!contents.empty()) {
    done = FileWrite(fs, handle, contents);
  }
  if (done.ok()) {
    done = FileCommit(fs, handle);
  }
  // A close that fails is told as a refused file, whatever the system said.
  if (!FileClose(fs, handle).ok() && done.ok()) {
    done = platform::Fail(platform::DosError::kAccessDenied);
  }
  std::unique_ptr<platform::FileLock> new_lock;
  if (done.ok() && lock != nullptr) {
    auto locked = fs.LockFile(file.temp, platform::LockMissing::kCreateEmpty, 0);
    if (locked.ok()) {
      new_lock = std::move(locked).value();
    } else {
      done = platform::Fail(locked.error());
    }
  }
  if (done.ok()) {
    done = fs.Rename(file.temp, file.target);
  }
  if (!done.ok()) {
    (void)DeleteFile(fs, file.temp);
    return done;
  }
  if (lock != nullptr) {
    *lock = std::move(new_lock);
  }
  return done;
}

}  // namespace

platform::Result<void> ReplaceWholeFile(platform::FileSystem& fs, std::string_view path,
                                        std::string_view temp_name, std::string_view contents) {
  return Replace(fs, path, temp_name, contents, nullptr);
}

platform::Result<void> ReplaceLockedFile(platform::FileSystem& fs, std::string_view path,
                                         std::string_view temp_name, std::string_view contents,
                                         std::unique_ptr<platform::FileLock>& lock) {
  return Replace(fs, path, temp_name, contents, &lock);
}

}  // namespace torb::files
