/*
 * Runs the correspondence menu as a loop: draw the menu, let the user pick, act on the pick and
 * draw again, until Esc or an address book with too many addresses ends it. A picked function goes
 * through RunFunction, which loads the address book, calls RunLetterFunction for the work in the
 * letter window and then closes the address file. The steps share the LetterDesk: its letters hold
 * the menu choice, the text and the letter file, and its book holds the record that may be copied
 * to the main screen's draft.
 */
#include "letters/catalogue.h"

#include <array>
#include <string>
#include <vector>

#include "letters/letter_cleanup.h"
#include "letters/letter_functions.h"
#include "letters/letter_print.h"
#include "letters/letter_screens.h"
#include "platform/codepage/cp437.h"
#include "screen/box.h"
#include "screen/keys.h"
#include "screen/pickbox.h"
#include "screen/window_store.h"

namespace torb::letters {
namespace {

// Rows 9, 11 and 17 carry the grid's lines: the heading stands in row 10 and the five items fit in
// rows 12 to 16.
constexpr screen::Rect kMenu{9, 40, 17, 61};
constexpr screen::Rect kMenuHelp{9, 17, 19, 39};

// The order is tied to LetterFunction: the third item comes back as 3, which is cast to kPrint, so
// an item moved here must move in the enum too.
constexpr const char* kMenuItems[] = {"Create a letter", "Modify a letter", "Print a letter",
                                      "Delete a letter", "Clean Letter File"};

constexpr const char* kMenuHelpLines[] = {
    "┌─────────────────────┐", "│ CORRESPONDENCE HELP │", "├─────────────────────┤",
    "│[↑][↓] =Change Item  │", "│[◄─┘]  =Choose Item  │", "│[ESC]  =Exit         │",
    "│[F1]   =This screen  │", "│[F5]   =Printer Setup│", "│                     │",
    "└┤PRESS [ESC] TO EXIT├┘",
};

void DrawMenu(screen::Screen& s) {
  const screen::ColorScheme& c = s.colors();
  s.ClearWindow(kMenu, c.text);
  const int columns[] = {kMenu.left, kMenu.right};
  const int rows[] = {kMenu.top, kMenu.top + 2, kMenu.bottom};
  screen::DrawGrid(s, "///", columns, rows, c.frame);
  s.PutText("CORRESPONDENCE", 10, 42, c.bright);
}

// What the user did in the menu's list: Esc, F1, F5, or Enter on a function.
enum class MenuAction { kLeave, kHelp, kSetup, kRun };
struct MenuPick {
  MenuAction action;
  LetterFunction function = LetterFunction::kCreate;  // with kRun
};

// Runs the menu's list once.
MenuPick PickMenuItem(LetterDesk& desk) {
  screen::Screen& s = desk.screen;
  const screen::ColorScheme& c = s.colors();
  std::vector<screen::PickItem> items;
  for (const char* item : kMenuItems) {
    items.push_back({item, 0});
  }
  const std::array hot_keys{screen::Key::Char(screen::KeyEsc), screen::Key::Extended(screen::KeyF1),
                            screen::Key::Extended(screen::KeyF5)};
  const screen::PickResult result = screen::PickBox(
      s, {11, 41, 17, 60}, desk.letters.menu_choice,
      {c.text, desk.context.list_frame_style, c.frame, c.bright, c.bar}, items, hot_keys);
  // Stored before the key is looked at, so the marked item is remembered after Esc, F1 and F5 as
  // well.
  desk.letters.menu_choice = result.selection;
  if (result.key == screen::Key::Char(screen::KeyEsc)) {
    return {MenuAction::kLeave};
  }
  if (result.key == screen::Key::Extended(screen::KeyF1)) {
    return {MenuAction::kHelp};
  }
  if (result.key == screen::Key::Extended(screen::KeyF5)) {
    return {MenuAction::kSetup};
  }
  // A key that is none of the three hot keys counts as Enter. The cast needs a selection from 1 to
  // 5.
  return {MenuAction::kRun, static_cast<LetterFunction>(desk.letters.menu_choice)};
}

// Runs the menu function; false, at once, when loading the address book
// found more addresses than it takes.
bool RunFunction(LetterDesk& desk, LetterFunction function) {
  // Any result but kTooMany lets the function run; the false returned here makes
  // CorrespondenceMenu leave its loop.
  if (addressbook::LoadAddressBook(desk.book, desk.fs, desk.screen, desk.context.home_path) ==
      addressbook::LoadResult::kTooMany) {
    return false;
  }
  RunLetterFunction(desk, function);
  if (function == LetterFunction::kPrint || function == LetterFunction::kCleanFile) {
    ShowRecordOnMainScreen(desk.book.buffer, desk.draft);
  }
  addressbook::CloseAddressFile(desk.book, desk.fs);
  return true;
}

}  // namespace

void ShowRecordOnMainScreen(const addressbook::AddressRecord& r, entry::AddressDraft& draft) {
  if (addressbook::IsDeleted(r)) {
    // A deleted address must not come back: on the main screen, Enter would
    // store it under a name that marks a deleted record.
    return;
  }
  addressbook::CopyRecordToDraft(r, draft);
}

void CorrespondenceMenu(LetterDesk& desk) {
  screen::Screen& s = desk.screen;
  screen::ScopedWindow window(s, kMenu);
  // The list windows opened after the menu draw no frame until something
  // sets the style again.
  desk.context.list_frame_style = 0;
  while (true) {
    DrawMenu(s);
    const MenuPick pick = PickMenuItem(desk);
    if (pick.action == MenuAction::kLeave) {
      break;
    }
    if (pick.action == MenuAction::kHelp) {
      CorrespondenceHelp(desk);
    } else if (pick.action == MenuAction::kSetup) {
      // Calling an empty std::function throws, so F5 does nothing when no setup was given.
      if (desk.setup_printer) {
        desk.setup_printer();
      }
    } else if (!RunFunction(desk, pick.function)) {
      break;
    }
  }
}

void CorrespondenceHelp(LetterDesk& desk) {
  screen::Screen& s = desk.screen;
  screen::ScopedWindow window(s, kMenuHelp);
  s.ClearWindow(kMenuHelp, s.colors().text);
  int row = kMenuHelp.top;
  for (const char* line : kMenuHelpLines) {
    // In code page 437 each character is one byte, so the 23 characters of a line fill columns 17
    // to 39.
    s.PutText(platform::Cp437(line), row++, kMenuHelp.left, screen::AttrHelp);
  }
  s.WaitForEsc();
}

screen::Key RunLetterFunction(LetterDesk& desk, LetterFunction function) {
  Correspondence& c = desk.letters;
  // The text and list index left by the last function are dropped; the list position and the
  // letter's name stay as they are.
  c.lines.fill({});
  c.index.clear();

  screen::Screen& s = desk.screen;
  screen::ScopedWindow window(s, kLetterWindow);
  screen::DrawBox(s, kLetterWindow,
                  {.style = screen::BoxSingle, .frame = s.colors().frame, .fill = s.colors().fill});
  screen::Key last_list_key;  // no letter list: creating or cleaning up shows none
  switch (function) {
    case LetterFunction::kCreate:
      NewLetter(desk);
      break;
    case LetterFunction::kModify:
      last_list_key = ModifyLetter(desk);
      break;
    case LetterFunction::kPrint:
      last_list_key = PrintLetter(desk);
      break;
    case LetterFunction::kDelete:
      last_list_key = DeleteLetter(desk);
      break;
    case LetterFunction::kCleanFile:
      (void)CleanLetterFile(desk);
      break;
  }
  (void)c.file.Close();
  // Each case breaks out of the switch, so the letter file has been closed whichever function ran.
  return last_list_key;
}

}  // namespace torb::letters
