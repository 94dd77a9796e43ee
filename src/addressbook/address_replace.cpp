// The address file replaced in one step: a complete new file beside it,
// forced to the disk, renamed over it. Used by the clean-up and by the
// import of the command line.
#include <string>
#include <vector>

#include "addressbook/address_book.h"
#include "files/data_file.h"

namespace torb::addressbook {

using platform::FileSystem;

namespace {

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
  // Beside the file a link names, so that the link stays; with the old
  // file's mode, so that a private book stays private.
  const files::Replacement file = files::ReplacementFor(fs, path, kCompactFileName);
  platform::FileHandle out = 0;
  int error = fs.CreateReplacement(file.temp, file.target, out);  // a leftover is emptied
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
  if (error == 0) {
    error = fs.Rename(file.temp, file.target);
  }
  if (error != 0) {
    (void)fs.Remove(file.temp);
  }
  return error;
}

}  // namespace torb::addressbook
