// The address file replaced in one step: a complete new file beside it,
// forced to the disk, renamed over it. Used by the clean-up and by the
// import of the command line.
#include <string>
#include <vector>

#include "addressbook/address_book.h"

namespace torb::addressbook {

using platform::FileSystem;

namespace {

// "ENV.NEW" in the directory of the address file.
std::string NewFilePath(const std::string& address_path) {
  std::string path = address_path;
  path.replace(path.size() - std::string_view(kAddressFileName).size(), std::string::npos,
               kCompactFileName);
  return path;
}

int WriteAll(FileSystem& fs, platform::FileHandle out, const std::vector<std::string>& records) {
  for (const std::string& bytes : records) {
    size_t written = 0;
    int error = fs.Write(out, bytes, written);
    if (error == 0 && written < bytes.size()) {
      error = platform::kDosDiskFull;
    }
    if (error != 0) {
      return error;
    }
  }
  return 0;
}

}  // namespace

int ReplaceAddressFile(FileSystem& fs, const std::string& path,
                       const std::vector<std::string>& records) {
  const std::string new_path = NewFilePath(path);
  platform::FileHandle out = 0;
  int error = fs.Create(new_path, out);  // an earlier run's leftover is emptied
  if (error == 0) {
    error = WriteAll(fs, out, records);
  }
  if (error == 0) {
    error = fs.Sync(out);
  }
  if (out != 0) {
    int closed = fs.Close(out);
    error = error != 0 ? error : closed;
  }
  platform::FileInfo old;
  if (error == 0 && fs.Stat(path, old) == 0 && old.exists) {
    error = fs.CopyMode(path, new_path);
  }
  if (error == 0) {
    error = fs.Rename(new_path, path);
  }
  if (error != 0) {
    (void)fs.Remove(new_path);
  }
  return error;
}

}  // namespace torb::addressbook
