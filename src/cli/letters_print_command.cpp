// torb letters print NAME [--all | --match TEXT ...] [--dry-run]: the
// letter merged for every matching address (as torb envelopes chooses
// them), all of it one print job, through the letter printing of the
// full-screen program (letters/letter_print.h): a page-fed printer ends
// each letter with a form feed; on the others a form feed comes between
// letters and the next sheet is asked for, as between the sheets of a long
// letter.
#include <optional>
#include <string>
#include <vector>

#include "addressbook/address_book.h"
#include "addressbook/book_file.h"
#include "cli/address_choice.h"
#include "cli/answering_console.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/run_ports.h"
#include "contacts/record_text.h"
#include "contacts/text_encoding.h"
#include "entry/address_draft.h"
#include "entry/screen_context.h"
#include "files/data_file.h"
#include "letters/correspondence.h"
#include "letters/letter_file.h"
#include "letters/letter_print.h"
#include "letters/letter_record.h"
#include "platform/keyboard/key.h"
#include "printing/output_channel.h"
#include "screen/screen.h"
#include "setup/printer_setup.h"
#include "setup/sender.h"

namespace torb::cli {
namespace {

// ASCII letters in upper case: letter names are compared without case.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return upper;
}

// The text of the active letter named `name` in the bytes of ENVLTR.DAT:
// the first of that exact name, else the first of that name in any case;
// nothing when none is.
std::optional<letters::LetterLines> FindLetter(std::string_view file, const std::string& name) {
  const int count = letters::StoredRecordCount(static_cast<int64_t>(file.size()));
  std::optional<std::string_view> exact;
  std::optional<std::string_view> any_case;
  for (int n = 1; n <= count && !exact; ++n) {
    const std::string_view record = file.substr(
        static_cast<size_t>(n - 1) * letters::kLetterRecordSize, letters::kLetterRecordSize);
    if (!letters::IsActiveLetter(record)) {
      continue;
    }
    const std::string stored = letters::KeyName(letters::LetterKeyAt(record, n));
    if (stored == name) {
      exact = record;
    } else if (!any_case && Upper(stored) == Upper(name)) {
      any_case = record;
    }
  }
  const std::optional<std::string_view> record = exact ? exact : any_case;
  if (!record) {
    return std::nullopt;
  }
  letters::LetterLines lines;
  (void)letters::UnpackLetter(*record, lines);
  return lines;
}

}  // namespace

int RunLettersPrint(std::span<const std::string> args, Context& context) {
  constexpr std::string_view kCommand = "letters print";
  AddressChoice choice;
  bool dry_run = false;
  std::optional<std::string> name;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const ChoiceArgument taken = TakeChoiceArgument(args, i, choice);
    if (taken == ChoiceArgument::kNoText) {
      return UsageError(context, kCommand, "--match needs a text");
    }
    if (taken == ChoiceArgument::kTaken) {
      continue;
    }
    if (a == "--dry-run") {
      dry_run = true;
    } else if (a.starts_with("-") || name) {
      return UsageError(context, kCommand, "unexpected " + a);
    } else {
      name = a;
    }
  }
  if (!name || name->empty()) {
    return UsageError(context, kCommand, "give the name of the letter");
  }
  if (!choice.given()) {
    return UsageError(context, kCommand, "give either --all or --match TEXT");
  }
  if (name->size() > static_cast<size_t>(letters::kLetterNameWidth)) {
    return UsageError(context, kCommand, "a letter's name has at most 8 characters");
  }
  Output& err = context.err;
  const std::string letter_path =
      files::LocateDataFile(context.fs, context.home, letters::kLetterFileName);
  const platform::Result<std::string> letter_file =
      addressbook::ReadWholeFile(context.fs, letter_path);
  if (!letter_file.ok() && letter_file.error() != platform::DosError::kFileNotFound) {
    err << "torb letters print: " << letters::kLetterFileName << " cannot be read - "
        << platform::DosErrorText(letter_file.error()) << "\n";
    return kExitFailed;
  }
  const std::optional<letters::LetterLines> text =
      letter_file.ok() ? FindLetter(*letter_file, *name) : std::nullopt;
  if (!text) {
    return UsageError(context, kCommand,
                      "no letter named " + VisibleText(*name) + " in " + letters::kLetterFileName);
  }
  const auto read = addressbook::ReadBookFile(context.fs, context.home);
  if (!read.ok()) {
    err << "torb letters print: " << read.error().text << "\n";
    return kExitFailed;
  }
  const std::vector<addressbook::AddressRecord> chosen = ChosenAddresses(*read, choice);
  if (chosen.empty()) {
    err << "torb letters print: no address in the book matches\n";
    return kExitFailed;
  }
  const int total = static_cast<int>(chosen.size());
  if (dry_run) {
    for (int i = 0; i < total; ++i) {
      err << "letter " << i + 1 << " of " << total << ": " << FieldText(chosen[i].name) << ", "
          << FieldText(chosen[i].city) << "\n";
    }
    err << "torb letters print: " << total << (total == 1 ? " letter" : " letters")
        << " would be printed (nothing was printed)\n";
    return kExitOk;
  }

  AnsweringConsole console;
  screen::Screen screen(console);
  LoadedPrintSetup loaded = LoadPrintSetup(context, screen);
  context.print_settings.sheets = true;
  setup::PrinterSetup& printer = loaded.printer;
  const bool page_printer = letters::IsPagePrinter(printer.type);
  RunPorts run_ports(context.ports);
  printing::OutputChannel channel{screen, run_ports, context.clock, {}};
  channel.calibration = CalibrationOf(context);
  entry::AddressDraft draft;
  entry::ScreenContext screen_context{context.home, 0};  // as the correspondence menu
  addressbook::AddressBook book;
  letters::Correspondence correspondence;
  correspondence.lines = *text;
  // The return address of an addressee without one, as in F7's letters.
  letters::LetterDesk desk{screen,
                           context.fs,
                           context.clock,
                           draft,
                           screen_context,
                           book,
                           channel,
                           printer,
                           {},
                           correspondence,
                           setup::SenderFields(context.fs, context.home)};
  const bool ask = context.interactive();
  int printed = 0;
  std::string outcome;     // the summary's words before the count
  bool cut_short = false;  // the last letter stopped after its first sheet
  int status = kExitOk;
  for (int i = 0; i < total; ++i) {
    const std::string addressee = FieldText(chosen[i].name);
    if (context.stop_requested && context.stop_requested()) {
      outcome = "stopped; ";
      status = kExitFailed;
      break;
    }
    // On a sheet-fed printer each sheet is asked for, as the envelopes are.
    int sheet = 0;
    bool user_stopped = false;
    console.ExpectLetter([&] {
      ++sheet;
      if (!ask) {
        return true;
      }
      for (;;) {
        if (sheet == 1) {
          err << "Insert paper for letter " << i + 1 << " of " << total << " for " << addressee;
        } else {
          err << "Insert sheet " << sheet << " of letter " << i + 1 << " for " << addressee;
        }
        err << " (Enter prints, Esc stops) ";
        err.flush();
        const int key = context.read_key();
        err << "\n";
        if (key == platform::keys::KeyEnter) {
          return true;
        }
        if (key == platform::keys::KeyEsc || key < 0) {
          user_stopped = true;
          return false;
        }
      }
    });
    if (printed > 0 && !page_printer) {
      // As between the sheets of a long letter: the sheet is ejected, then
      // the next is asked for.
      printing::PrintState feed{0, 0, "\f", printing::PrintMode::kPrint,
                                printing::PrintStatus::kPrinted};
      printing::PrintString(channel, printer, feed);
    }
    book.buffer = chosen[i];
    letters::PrintLetterText(desk, page_printer);
    if (console.AskedOtherQuestions()) {
      const std::string why = NotPrintedReason(context.ports, printer.port);
      const std::string not_printed =
          "letter " + std::to_string(i + 1) + " for " + addressee + " was not printed; ";
      if (why.empty()) {
        outcome = "the printer is not ready; " + not_printed;
      } else {
        err << "torb letters print: " << why << "\n";
        outcome = not_printed;
      }
      status = kExitFailed;
      break;
    }
    if (user_stopped) {
      // Stopped at a later sheet: the sheets before it are in the job.
      cut_short = sheet > 1;
      outcome = cut_short ? "stopped; letter " + std::to_string(i + 1) + " for " + addressee +
                                " was cut short; "
                          : "stopped; ";
      status = kExitFailed;
      break;
    }
    ++printed;
    err << "letter " << i + 1 << " of " << total << " printed: " << addressee << "\n";
  }
  if (!EndRun(run_ports, channel, console, printer, printed + (cut_short ? 1 : 0))) {
    if (const std::string why = NotPrintedReason(context.ports, printer.port); !why.empty()) {
      err << "torb letters print: " << why << "\n";
    }
    outcome = "the printer did not take the job; ";
    printed = 0;
    status = kExitFailed;
  }
  err << "torb letters print: " << outcome << printed << " of " << total << " printed\n";
  return status;
}

}  // namespace torb::cli
