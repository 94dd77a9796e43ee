// Reading the settings files: a text file of comma-separated items, one or
// more on a line, read in one go into a list of items. A file that is
// missing brings up the missing-file dialog first. Also TakeItem, which
// takes the next item off a text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_system.h"
#include "screen/screen.h"

namespace torb::dialogs {

// How reading an item file ended.
enum class ItemFileStatus : uint8_t {
  kRead,       // the file was read (or the name was empty)
  kQuit,       // the file was missing and the user chose Quit
  kIgnored,    // the file was missing and the user chose Ignore
  kReadError,  // opening or reading the file failed: see error
};

struct ItemFile {
  ItemFileStatus status = ItemFileStatus::kRead;
  std::optional<platform::DosError> error;  // that of a kReadError
  std::string name;                         // the name looked for: the one given, or it cleaned
  // In file order; after a failed read, the items read before it.
  std::vector<std::string> items;
};

// The file is read this many bytes at a time.
inline constexpr int kItemFileChunkBytes = 2042;

// Reads the items of the file `name`. An empty name reads nothing.
// Otherwise the name is cleaned of blanks, tabs and control characters
// (unless it names an existing file as it is, so that directories with
// blanks in their names work). While the file is missing the missing-file
// dialog asks what to do: Ignore and Quit end the reading, a copy or Esc
// looks again. Lines end at CR; the LF after it is skipped; text after the
// last CR is not used. Double quotes count as blanks; every item is trimmed
// of blanks.
[[nodiscard]] ItemFile ReadItemFile(screen::Screen& screen, platform::FileSystem& fs,
                                    std::string_view name);

// Collects the items of the lines of a text handed over in pieces of any
// size, as ReadItemFile reads them: the result does not depend on where the
// pieces are cut.
class ItemReader {
 public:
  explicit ItemReader(std::vector<std::string>& items) : items_(items) {}
  // Takes the next piece of the file; appends the items of every line it
  // completes.
  void Feed(std::string_view piece);

 private:
  void AddLine(std::string_view line);

  std::vector<std::string>& items_;
  std::string pending_;   // the unfinished line
  bool skip_lf_ = false;  // the last piece ended right after a CR
};

// Takes the next item off `text` and returns it: the item is the text
// before the first comma and the text keeps what follows that comma;
// without a comma the item is the whole text and the text becomes empty.
// Items are not trimmed.
std::string TakeItem(std::string& text);

}  // namespace torb::dialogs
