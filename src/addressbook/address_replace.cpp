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

platform::Result<void> WriteAll(FileSystem& fs, platform::FileHandle out,
                                const std::vector<std::string>& records) {
  for (const std::string& bytes : records) {
    if (platform::Result<void> wrote = fs.Write(out, bytes); !wrote.ok()) {
      return wrote;
    }
  }
  return {};
}

// Writes the new file and renames it over the old one.
platform::Result<void> Replace(FileSystem& fs, const files::Replacement& file,
                               const std::vector<std::string>& records) {
  const platform::Result<platform::FileHandle> out =
      fs.CreateReplacement(file.temp, file.target);  // a leftover is emptied
  if (!out.ok()) {
    return platform::Fail(out.error());
  }
  platform::Result<void> written = WriteAll(fs, *out, records);
  if (written.ok()) {
    written = fs.Sync(*out);
  }
  const platform::Result<void> closed = fs.Close(*out);
  if (!written.ok()) {
    return written;
  }
  if (!closed.ok()) {
    return closed;
  }
  return fs.Rename(file.temp, file.target);
}

}  // namespace

platform::Result<void> ReplaceAddressFile(FileSystem& fs, const std::string& path,
                                          const std::vector<std::string>& records) {
  // Beside the file a link names, so that the link stays; with the old
  // file's mode, so that a private book stays private.
  const files::Replacement file = files::ReplacementFor(fs, path, kCompactFileName);
  const platform::Result<void> replaced = Replace(fs, file, records);
  if (!replaced.ok()) {
    (void)fs.Remove(file.temp);
  }
  return replaced;
}

}  // namespace torb::addressbook
