// Reading the settings files: a text file of comma-separated items, one or
// more on a line, read in one go into a list of items. A file that is
// missing brings up the missing-file dialog first. Also the two small text
// routines of that reading: TakeItem takes the next item off a text and SplitItems
// splits a text at separator characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "screen/screen.h"

namespace torb::dialogs {

// Results of ReadItemFile besides a DOS error number.
inline constexpr int kSeqRead = 0;    // the file was read (or the name was empty)
inline constexpr int kSeqQuit = 1;    // the file was missing and the user chose Quit
inline constexpr int kSeqIgnore = 2;  // the file was missing and the user chose Ignore

// The file is read this many bytes at a time.
inline constexpr int kSeqChunkBytes = 2042;

// Reads the items of the file `name` into items[1..count] (items[0] is left
// empty). An empty name returns at once with result 0 and nothing changed.
// Otherwise the name is cleaned of blanks, tabs and control characters
// (unless it names an existing file as it is, so that directories with
// blanks in their names work) and the cleaned name replaces the caller's.
// While the file is missing the missing-file dialog asks what to do: Ignore
// gives result 2, Quit result 1, a copy or Esc looks again. A read that
// fails on the open file gives its DOS error number (count and items then
// hold what was read before the failure). Lines end at CR; the LF after it
// is skipped; text after the last CR is not used. Double quotes count as
// blanks; every item is trimmed of blanks.
void ReadItemFile(screen::Screen& screen, platform::FileSystem& fs, std::string& name,
             std::vector<std::string>& items, int& count, int& result);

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

// Takes the next item off `text`: the item is the text before the first
// comma and the text keeps what follows that comma; without a comma the
// item is the whole text and the text becomes empty. Items are not trimmed.
void TakeItem(std::string& text, std::string& item);

// Splits `text` into parts[1..count]. A part ends at a separator character;
// a part that begins with one of the opening characters " [ { ( runs to the
// matching closing character " ] } ) and the text before the opening
// character is dropped. Leading separators are dropped; the last character
// of what remains is never taken as a separator or an opening character.
// `count` comes in as the largest number of parts to make and goes out as
// the number made; what is left unsplit goes to parts[0]. `separators` is
// left empty.
void SplitItems(std::vector<std::string>& parts, std::string& separators, int& count,
           std::string_view text);

}  // namespace torb::dialogs
