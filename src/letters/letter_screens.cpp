/*
 * Draws the screens on which a letter is viewed in the list, named or chosen. ShowExistingLetters
 * and ChooseLetter share the panel of DrawPanel and read desk.letters.index, which has to be
 * loaded first. AskLetterName leaves its result in desk.letters.current_name, and ChooseLetter
 * leaves the record number in current_record for the reading that follows.
 */
#include "letters/letter_screens.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/error_screen.h"
#include "entry/form_entry.h"
#include "entry/text.h"
#include "letters/letter_list.h"
#include "letters/letter_record.h"
#include "platform/codepage/cp437.h"
#include "screen/box.h"
#include "screen/keys.h"
#include "screen/pickbox.h"

namespace torb::letters {
namespace {

constexpr screen::Rect kPanel{6, 18, 22, 37};
constexpr int kPanelNamesShown = 13;  // rows 10 to 22

// The panel's grid frame: blanked with frame cells of code 0, then the
// double outline with the line under the title row.
void DrawPanel(LetterDesk& desk) {
  screen::Screen& s = desk.screen;
  const screen::ColorScheme& c = s.colors();
  screen::DrawBox(s, kPanel, {.style = 0, .frame = c.frame, .fill = c.fill});
  const int columns[] = {kPanel.left, kPanel.right};
  const int rows[] = {kPanel.top, 8, kPanel.bottom};
  screen::DrawGrid(s, "///", columns, rows, c.frame);
  s.PutText("EXISTING LETTERS", 7, 20, c.bright);
}

// Keeps the trailing blanks of the stored name, unlike KeyName, so the shown names have equal
// width.
std::string ListName(const std::string& key) { return key.substr(0, kLetterNameWidth); }

// The typed name without blanks at either end. A no-break space (byte 255,
// AltGr+Space on many keyboards) counts as a blank: a name that began with
// one would put the deleted mark in the record's first byte, and the new
// letter would vanish from the list.
std::string TypedName(std::string_view typed) {
  const char ends[] = {' ', static_cast<char>(kDeletedMark)};
  const std::string_view blanks(ends, std::size(ends));
  const size_t first = typed.find_first_not_of(blanks);
  if (first == std::string_view::npos) {
    return {};
  }
  // The length is last - first + 1; blanks inside the name stay, so " MY LET " becomes "MY LET".
  return std::string(typed.substr(first, typed.find_last_not_of(blanks) - first + 1));
}

}  // namespace

void ShowExistingLetters(LetterDesk& desk) {
  screen::Screen& s = desk.screen;
  DrawPanel(desk);
  const std::vector<std::string>& index = desk.letters.index;
  if (index.empty()) {
    for (auto [row, word] :
         {std::pair{10, "NO"}, std::pair{12, "LETTERS"}, std::pair{14, "EXIST"}}) {
      s.PutText(word, row, entry::CenterColumn(kPanel.left, kPanel.right, word), s.colors().bright);
    }
    return;
  }
  // The panel does not scroll: of 20 letters only the first 13 in name order appear.
  const int shown = std::min<int>(kPanelNamesShown, static_cast<int>(index.size()));
  for (int i = 0; i < shown; ++i) {
    s.PutText(ListName(index[i]), 10 + i, 19, s.colors().text);
  }
}

screen::Key AskLetterName(LetterDesk& desk) {
  screen::Screen& s = desk.screen;
  const screen::ColorScheme& c = s.colors();
  screen::DrawBox(s, {7, 40, 10, 56},
                  {.style = screen::BoxSingle, .frame = c.frame, .fill = c.fill});
  s.PutText("Create a letter", 8, 41, c.text);
  s.PutText("named:", 9, 41, c.text);

  // The field begins at column 48 and its eight characters end at column 55, just inside the frame
  // at 56.
  const entry::FieldTable table{{48, 9, kLetterNameWidth, entry::kFieldText}};
  std::array<std::string, 1> values{""};
  const screen::Key last_key = entry::RunFormEntry(s, table, values, {}).last_key;
  const screen::Key esc = screen::Key::Char(screen::KeyEsc);
  std::string& name = desk.letters.current_name;
  name = TypedName(values[0]);

  // Esc and PgUp both cancel. The name was already stored above, so it is cleared here, and the
  // caller sees Esc in either case.
  if (last_key == esc || last_key == screen::Key::Extended(screen::KeyPgUp)) {
    name.clear();
    return esc;
  }
  for (const std::string& key : desk.letters.index) {
    // Both sides are without trailing blanks, so the padding of the stored name does not matter.
    // Case does: "Bob" and "BOB" are different letters.
    if (KeyName(key) == name) {
      ShowLetterError(desk, "LetterName", "Letter exists, use modify.");
      name.clear();
      return esc;
    }
  }
  // A name typed as blanks only can also arrive here, with current_name empty, so the key alone
  // does not prove that a name was given.
  return last_key;
}

LetterChoice ChooseLetter(LetterDesk& desk) {
  Correspondence& letters = desk.letters;
  if (letters.index.empty()) {
    return {};
  }
  screen::Screen& s = desk.screen;
  const screen::ColorScheme& c = s.colors();
  DrawPanel(desk);
  const std::string keys = platform::Cp437("│[↑][↓]=Change Selection│[◄─┘]=Select│");
  s.PutText(keys, 22, entry::CenterColumn(16, 62, keys), c.bar);

  std::vector<screen::PickItem> items;
  for (const std::string& key : letters.index) {
    items.push_back({ListName(key), 0});
  }
  // RunRecipientList keeps its position in this same field, so on entry it can hold the place of
  // an address instead of a letter.
  int& selection = letters.list_choice;
  const screen::PickResult result =
      screen::PickBox(s, {9, 19, 21, 36}, selection, {c.text, 0, c.frame, c.bright, c.bar}, items,
                      screen::kEscOnly);
  // Stored before the test for Esc, so the position is remembered even when no letter is chosen.
  selection = result.selection;
  if (result.key == screen::Key::Char(screen::KeyEsc)) {
    return {.chosen = false, .key = result.key};
  }
  const int chosen = std::clamp(selection, 1, letters.count());
  // The list is sorted by name, so a position in it says nothing about the place in the file; the
  // number at the end of the key does. The first entry may well be record 5.
  letters.current_record = KeyRecordNumber(letters.index[chosen - 1]);
  return {.chosen = true, .key = result.key};
}

}  // namespace torb::letters
