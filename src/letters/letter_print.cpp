/*
 * Prints one stored letter for one addressee. PrintLetter loads the list, has a letter chosen and
 * read, unpacks it into desk.letters.lines and calls ChooseRecipient, which leaves the address in
 * desk.book.buffer. PrintLetterText merges that address into each line and hands the result to
 * PrintWrapped, which sends it piece by piece through Print and calls BreakPage when a sheet is
 * full. The print status travels back up this chain, and a value other than kPrinted ends the loop
 * over the lines.
 */
#include "letters/letter_print.h"

#include <algorithm>
#include <string>
#include <vector>

#include "address/checks.h"
#include "entry/text.h"
#include "files/data_file.h"
#include "letters/letter_change.h"
#include "letters/letter_lines.h"
#include "letters/letter_list.h"
#include "letters/letter_screens.h"
#include "letters/print_wrap.h"
#include "models/printer_models.h"
#include "platform/codepage/cp437.h"
#include "printing/date_words.h"
#include "printing/output_channel.h"
#include "printing/sheet_prompt.h"
#include "screen/box.h"
#include "screen/keys.h"
#include "screen/pickbox.h"
#include "screen/window_store.h"

namespace torb::letters {
namespace {

using entry::TrimBoth;

// Rectangles are given as top, left, bottom, right. The recipient box can end above row 22, as its
// height follows the number of addresses.
constexpr screen::Rect kRecipientWindow{8, 15, 22, 64};
constexpr int kRecipientListLastBottom = 20;
constexpr screen::Rect kPromptWindow{8, 43, 12, 60};

using printing::PrintMode;
using printing::PrintStatus;

// One call of the output channel; returns the status after it. A text
// printed in full leaves `status` as it was.
PrintStatus Print(LetterDesk& desk, float column, float row, std::string text, PrintMode mode,
                  PrintStatus status) {
  printing::PrintState state{column, row, std::move(text), mode, status};
  printing::PrintString(desk.channel, desk.printer, state);
  return state.status;
}

// The list of the address book for the addressee, from the index; false
// when the user left it with Esc.
bool RunRecipientList(LetterDesk& desk) {
  const addressbook::AddressBook& book = desk.book;
  screen::Screen& s = desk.screen;
  const screen::ColorScheme& colors = s.colors();
  std::vector<screen::PickItem> items;
  for (const std::string& key : book.index) {
    items.push_back({addressbook::ListLine(key), 0});
  }
  const int count = static_cast<int>(book.index.size());
  int& selection = desk.letters.list_choice;
  // One row for each address plus the lower border, down to row 20 at most: three addresses end
  // the box at 8 + 3 + 1 = 12, and from eleven on it stays at 20.
  const int bottom = std::min(kRecipientWindow.top + count + 1, kRecipientListLastBottom);

  screen::ScopedWindow window(s, kRecipientWindow);
  const screen::PickResult result = screen::PickBox(
      s, {kRecipientWindow.top, kRecipientWindow.left, bottom, kRecipientWindow.right}, selection,
      {colors.text, screen::BoxSingle, colors.frame, colors.bright, colors.bar}, items,
      screen::kEscOnly);
  // An empty list offers no position to remember, so the earlier choice is kept.
  if (count >= 1) {
    selection = result.selection;
  }
  return result.key != screen::Key::Char(screen::KeyEsc);
}

}  // namespace

bool IsPagePrinter(models::PrinterType printer_type) {
  return models::PrinterModelOf(printer_type).letter_paper == models::LetterPaper::kPageFed;
}

MergeValues MergeValuesOf(const addressbook::AddressRecord& r, const platform::Date& today,
                          const entry::ReturnFields& sender) {
  MergeValues v;
  v.date = printing::DateInWords(today);
  // The sender comes whole from one source. A record with its own return address supplies all the
  // MY_ values, and a field left blank there stays blank instead of being filled from `sender`.
  const entry::ReturnFields& from =
      entry::HasReturnAddress(r.return_address) ? r.return_address : sender;
  v.my_name = TrimBoth(from[entry::kName]);
  v.my_street1 = TrimBoth(from[entry::kStreet1]);
  v.my_street2 = TrimBoth(from[entry::kStreet2]);
  v.my_city = TrimBoth(from[entry::kCity]);
  v.my_state = TrimBoth(from[entry::kState]);
  v.my_zip = TrimBoth(from[entry::kZip]);
  v.my_attn = TrimBoth(from[entry::kAttention]);
  v.to_name = TrimBoth(r.name);
  v.to_street1 = TrimBoth(r.street1);
  v.to_street2 = TrimBoth(r.street2);
  v.to_city = TrimBoth(r.city);
  v.to_state = TrimBoth(r.state);
  v.to_zip = TrimBoth(r.zip);
  v.to_attn = TrimBoth(r.attention);
  v.to_phone = entry::FormatPhone(TrimBoth(r.phone));
  v.comments1 = TrimBoth(r.comments1);
  v.comments2 = TrimBoth(r.comments2);
  return v;
}

screen::Key PrintLetter(LetterDesk& desk) {
  screen::ScopedWindow window(desk.screen, kLetterWindow);
  Correspondence& c = desk.letters;
  const bool page_printer = IsPagePrinter(desk.printer.type);
  screen::Key last_list_key;
  // Only kGone repeats the loop; the other outcomes leave it, so one call prints at most one
  // letter. A list cut short with kFull can still be chosen from.
  while (LoadLetterIndex(desk) != ListLoad::kNoFile) {
    const LetterChoice choice = ChooseLetter(desk);
    last_list_key = choice.key;
    if (!choice.chosen) {
      break;
    }
    const ChosenLetter chosen = ReadChosenLetter(desk, "PrintLetter");
    if (chosen == ChosenLetter::kGone) {
      continue;  // the list as the file is now
    }
    if (chosen == ChosenLetter::kRead) {
      // The lines must be unpacked before PrintLetterText runs, because it reads the text from
      // c.lines and not from the record.
      c.current_name = UnpackLetter(c.record, c.lines);
      if (PrintsTo(ChooseRecipient(desk))) {
        PrintLetterText(desk, page_printer);
      }
    }
    break;
  }
  (void)c.file.Close();
  return last_list_key;
}

Recipient ChooseRecipient(LetterDesk& desk) {
  addressbook::AddressBook& book = desk.book;
  while (true) {
    if (book.index.empty()) {
      return Recipient::kNoList;
    }
    const int count = static_cast<int>(book.index.size());
    // A reference, so the lookup below sees the position that RunRecipientList stores in
    // list_choice.
    int& selection = desk.letters.list_choice;
    if (!RunRecipientList(desk)) {
      return Recipient::kLeft;
    }
    // The empty book has already returned, so count is at least 1 and the clamp has a valid range.
    const addressbook::PickedAddress picked = addressbook::FindPickedAddress(
        book, desk.fs, desk.screen, desk.context.home_path, std::clamp(selection, 1, count));
    if (picked.record != 0) {
      return Recipient::kChosen;
    }
    // Must come before the message about a changed address: that message takes its name from
    // picked.shown, so without those bytes there is nothing to decode and the pick counts as
    // unreadable.
    if (picked.loaded != addressbook::LoadResult::kLoaded || picked.shown.empty()) {
      ShowLetterError(desk, "ChooseRecipient",
                      "Cannot read the address: ENV.DAT could not be read.");
      return Recipient::kNotRead;
    }
    // Another program changed or deleted it while the list was up: list
    // the book as it is now.
    ShowLetterError(
        desk, "ChooseRecipient",
        files::ChangedElsewhereText(TrimBoth(addressbook::DecodeRecord(picked.shown).name)));
  }
}

bool PreparePrinterPrompt(LetterDesk& desk) {
  screen::Screen& s = desk.screen;
  const screen::ColorScheme& colors = s.colors();
  const screen::Rect& w = kPromptWindow;
  screen::ScopedWindow window(s, w);
  screen::DrawBox(s, w, {.style = screen::BoxSingle, .frame = colors.frame, .fill = colors.fill});
  const std::string lines[] = {"Prepare Printer", platform::Cp437("Press [◄─┘]"), "To Print"};
  // The three texts take rows 9 to 11, between the frame rows 8 and 12.
  for (int i = 0; i < 3; ++i) {
    s.PutText(lines[i], w.top + 1 + i, entry::CenterColumn(w.left, w.right, lines[i]), colors.text);
  }
  bool go = false;
  while (true) {
    const screen::Key key = s.WaitKey();
    // Extended keys have their own set of codes, which must not be compared with the character
    // codes below.
    if (key.extended) {
      continue;
    }
    const int code = key.code;
    if (code == screen::KeyEsc) {
      break;
    }
    if (code == screen::KeyEnter || code == screen::KeyPlus) {
      go = true;
      break;
    }
  }
  return go;
}

namespace {

// Ends a full page with a form feed; a sheet-fed printer then waits for
// the next sheet. Returns the status after it: the printing goes on only
// while it is kPrinted.
PrintStatus BreakPage(LetterDesk& desk, LetterPage& page, PrintStatus status) {
  status = Print(desk, 0, 0, "\f", PrintMode::kPrint, status);
  if (status != PrintStatus::kPrinted) {
    return status;
  }
  // Reached only after the form feed went through. The page object belongs to PrintLetterText, so
  // the new count also holds for the following lines of the letter.
  page.lines = 0;
  if (page.page_printer) {
    return status;
  }
  const printing::PromptWindow window = printing::PrintingWindow(desk.context.list_frame_style);
  screen::ScopedWindow shown(desk.screen, window.rect);
  // Leaving the prompt is reported as kAborted, so callers need to test only the status to know
  // that printing has ended.
  if (!printing::NextSheetPrompt(desk.channel, desk.printer, window)) {
    return PrintStatus::kAborted;
  }
  return status;
}

}  // namespace

PrintStatus PrintWrapped(LetterDesk& desk, std::string_view line, LetterPage& page) {
  PrintStatus status = PrintStatus::kPrinted;
  for (const std::string& piece : WrapForPrint(line)) {
    // Tested before a piece is sent and not after, so a letter that exactly fills a page gets no
    // page break of its own, only the normal ending.
    if (page.lines == printing::kPageLines) {
      status = BreakPage(desk, page, status);
      if (status != PrintStatus::kPrinted) {
        break;
      }
    }
    // One line further down (two twelfths of an inch), then column 1.
    status =
        Print(desk, 1, 2, std::string(kPrintLeftMargin, ' ') + piece, PrintMode::kPrint, status);
    ++page.lines;
  }
  return status;
}

void PrintLetterText(LetterDesk& desk, bool page_printer) {
  // A page-fed printer skips the prompt altogether. Esc at the prompt returns before anything has
  // been sent to the output channel.
  if (!page_printer && !PreparePrinterPrompt(desk)) {
    return;
  }
  Correspondence& c = desk.letters;
  // Empty lines after the last text are left out. In a letter without text `last` is 0, the loop
  // does not run and only the ending is sent.
  const int last = LastUsedLine(c.lines, kLetterLineCount);
  // The empty text goes out with kCheckFirst ahead of the letter, so a skip is known before the
  // first line is merged.
  PrintStatus status = Print(desk, 0, 0, "", PrintMode::kCheckFirst, PrintStatus::kPrinted);
  if (status != PrintStatus::kPrinted) {
    return;  // the user chose to skip printing
  }
  // The book's buffer holds the address just chosen or, when the book is empty, the record last
  // read.
  const MergeValues values = MergeValuesOf(desk.book.buffer, desk.clock.Today(), desk.sender);
  // Created once for the whole letter, since the line count has to carry over from one
  // PrintWrapped call to the next.
  LetterPage page{page_printer};
  bool stopped = false;
  for (int i = 1; i <= last && !stopped; ++i) {
    stopped = PrintWrapped(desk, MergeLine(TrimBoth(c.lines[i - 1]), values), page) !=
              PrintStatus::kPrinted;
  }
  if (!stopped) {
    status = Print(desk, 0, 0, page_printer ? "\f" : "\r\n", PrintMode::kPrint, status);
  }
  // Also reached when printing stopped midway; only the two early returns above bypass it.
  printing::FinishPrintJob(desk.channel, desk.printer);
}

}  // namespace torb::letters
