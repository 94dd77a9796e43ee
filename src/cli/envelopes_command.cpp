// torb envelopes [--all | --match TEXT ...] [--return | --no-return]
// [--size NAME [--save]] [--dry-run]: the envelope of every matching
// address, in list order, all of them one print job, through the envelope
// code of the full-screen program (printing/envelope.h) with the printer
// type and port that are set, on the size named, else the size kept by
// --save, else TORB.CFG's; with --return the sender (setup/sender.h) is the
// return address of every address without its own, with --no-return no
// envelope has one.
#include <optional>
#include <tuple>
#include <utility>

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
#include "models/envelope_sizes.h"
#include "platform/codepage/cp437.h"
#include "platform/keyboard/key.h"
#include "printing/envelope.h"
#include "screen/screen.h"
#include "setup/chosen_size.h"
#include "setup/envelope_size.h"
#include "setup/printer_setup.h"
#include "setup/sender.h"

namespace torb::cli {
namespace {

// Which return address the envelopes print.
enum class ReturnChoice {
  kAsStored,  // the address's own, if it has one
  kSender,    // the address's own, else the sender
  kNone,      // none
};

// The draft's return address as `choice` wants it.
void ChooseReturnAddress(entry::AddressDraft& draft, ReturnChoice choice,
                         const entry::ReturnFields& sender) {
  const bool own = draft.WantsReturnAddress() && entry::HasReturnAddress(draft.return_address);
  if (choice == ReturnChoice::kNone || (choice == ReturnChoice::kSender && !own)) {
    draft.address[entry::kReturnFlag].clear();
    draft.return_address.fill({});
  }
  if (choice == ReturnChoice::kSender && !own) {
    draft.address[entry::kReturnFlag] = entry::kYesMark;
    draft.return_address = sender;
  }
}

enum class Answer { kPrint, kStop };

Answer Ask(Context& context, int n, int total, const std::string& name) {
  for (;;) {
    context.err << "Insert envelope " << n << " of " << total << " for " << name
                << " (Enter prints, Esc stops) ";
    context.err.flush();
    const int key = context.read_key();
    context.err << "\n";
    if (key == platform::keys::KeyEnter) {
      return Answer::kPrint;
    }
    if (key == platform::keys::KeyEsc || key < 0) {
      return Answer::kStop;
    }
  }
}

// "6, 9, 10, 14, A2, ...": the first name of every size.
std::string SizeNames() {
  std::string names;
  for (const models::EnvelopeSize& size : models::kEnvelopeSizes) {
    names += (names.empty() ? "" : ", ") + std::string(models::FirstName(size));
  }
  return names;
}

// The name a size chosen as `typed` is kept and named under: the table's
// first name for it ("#10" is kept as "10"), a measured size as typed in
// small letters ("5x7in").
std::string SizeName(std::string_view typed, int code) {
  if (!models::IsCustomSize(code)) {
    return std::string(models::FirstName(models::EnvelopeSizeOf(code)));
  }
  std::string name(typed);
  for (char& c : name) {
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return name;
}

// The size a run without --size prints on, and its name: the one kept by
// --save, else TORB.CFG's.
std::pair<int, std::string> SizeWithoutOption(Context& context, int torb_cfg_size) {
  const std::optional<std::string> kept = setup::LoadChosenSize(context.fs, context.home);
  const std::optional<int> code = kept ? models::EnvelopeSizeCode(*kept) : std::nullopt;
  if (code.value_or(0) == 0) {
    return {torb_cfg_size, SizeName("", torb_cfg_size)};
  }
  return {*code, SizeName(*kept, *code)};
}

// Why `size` cannot be printed on the port of `printer`, for the error
// stream; empty when it can. The card and international sizes are placed
// for the drawn ports, which draw them on their own paper; a port that
// sends the printer's codes to a printer gets the four it was made for.
std::string SizeRefusal(platform::PrinterPorts& ports, const models::Printer& printer, int code,
                        std::string_view size_name) {
  const models::PrinterPort port = printer.port.Canonical();
  if ((!models::IsCommandLineSize(code) && !models::IsCustomSize(code)) ||
      ports.DrawsJobs(port.serial(), port.number)) {
    return {};
  }
  const std::string name = port.Name();
  return "the " + std::string(size_name) + " envelope is drawn only: set " + name +
         " to a pdf:, png:, svg:\n  or cups+pdf: port (TORB_" + name +
         "); this printer takes #6, #9, #10 and #14";
}

}  // namespace

std::string NotPrintedReason(platform::PrinterPorts& ports, models::PrinterPort port) {
  std::string why = ports.FaultText(port.serial(), port.number);
  why = why.substr(0, why.find('\n'));  // what the dialog's Esc would do is no choice here
  return VisibleText(why);
}

LoadedPrintSetup LoadPrintSetup(Context& context, screen::Screen& screen) {
  (void)screen.InitColors();
  setup::PrinterSetup printer = setup::LoadPrinterSetup(screen, context.fs, context.home);
  const int envelope_size = setup::LoadEnvelopeSize(screen, context.fs, context.home);
  context.print_settings = {printer.type, envelope_size};
  return {.printer = std::move(printer), .envelope_size = envelope_size};
}

int RunEnvelopes(std::span<const std::string> args, Context& context) {
  AddressChoice choice;
  bool dry_run = false;
  ReturnChoice return_choice = ReturnChoice::kAsStored;
  bool save = false;
  std::optional<int> chosen_size;  // the code of --size
  std::string size_name;           // as it is kept and named
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const ChoiceArgument taken = TakeChoiceArgument(args, i, choice);
    if (taken == ChoiceArgument::kNoText) {
      return UsageError(context, "envelopes", "--match needs a text");
    }
    if (taken == ChoiceArgument::kTaken) {
      continue;
    }
    if (a == "--dry-run") {
      dry_run = true;
    } else if (a == "--return" || a == "--no-return") {
      const ReturnChoice chosen = a == "--return" ? ReturnChoice::kSender : ReturnChoice::kNone;
      if (return_choice != ReturnChoice::kAsStored && return_choice != chosen) {
        return UsageError(context, "envelopes", "give either --return or --no-return");
      }
      return_choice = chosen;
    } else if (a == "--save") {
      save = true;
    } else if (a == "--size") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        return UsageError(context, "envelopes", "--size needs a size");
      }
      chosen_size = models::EnvelopeSizeCode(args[++i]);
      if (!chosen_size) {
        return UsageError(
            context, "envelopes",
            "unknown envelope size " + args[i] + " (" + SizeNames() + ", or WxHin, WxHmm)");
      }
      if (*chosen_size == 0) {
        return UsageError(context, "envelopes",
                          "envelope size " + args[i] + " is outside 5 x 3.5 to 10.5 x 7.25 inches");
      }
      size_name = SizeName(args[i], *chosen_size);
    } else {
      return UsageError(context, "envelopes", "unexpected " + a);
    }
  }
  if (save && !chosen_size) {
    return UsageError(context, "envelopes", "--save needs --size NAME");
  }
  const bool save_only = save && !choice.all && choice.texts.empty();
  if (!save_only && !choice.given()) {
    return UsageError(context, "envelopes", "give either --all or --match TEXT");
  }
  Output& err = context.err;
  entry::ReturnFields sender;
  if (return_choice == ReturnChoice::kSender) {
    const setup::LoadedSender loaded = setup::LoadSender(context.fs, context.home);
    if (loaded.state == setup::SenderState::kNone) {
      err << "torb envelopes: --return needs a sender (torb sender --name ... keeps one)\n";
      return kExitFailed;
    }
    if (loaded.state == setup::SenderState::kDamaged) {
      err << "torb envelopes: " << loaded.path << " is damaged (torb sender tells more)\n";
      return kExitFailed;
    }
    sender = loaded.fields;
  }
  if (save) {
    const std::string& name = size_name;
    if (const platform::Result<void> saved = setup::SaveChosenSize(context.fs, context.home, name);
        !saved.ok()) {
      err << "torb envelopes: cannot save " << setup::kChosenSizeFile << ": "
          << platform::DosErrorText(saved.error()) << "\n";
      return kExitFailed;
    }
    err << "torb envelopes: " << name << " envelopes from now on (kept in "
        << setup::kChosenSizeFile << ")\n";
    if (save_only) {
      return kExitOk;
    }
  }
  const auto read = addressbook::ReadBookFile(context.fs, context.home);
  if (!read.ok()) {
    err << "torb envelopes: " << read.error().text << "\n";
    return kExitFailed;
  }
  const std::vector<addressbook::AddressRecord> chosen = ChosenAddresses(*read, choice);
  if (chosen.empty()) {
    err << "torb envelopes: no address in the book matches\n";
    return kExitFailed;
  }

  AnsweringConsole console;
  screen::Screen screen(console);
  LoadedPrintSetup loaded = LoadPrintSetup(context, screen);
  setup::PrinterSetup& printer = loaded.printer;
  int size = 0;
  if (chosen_size) {
    size = *chosen_size;
  } else {
    std::tie(size, size_name) = SizeWithoutOption(context, loaded.envelope_size);
  }
  context.print_settings.envelope_size = size;
  if (const std::string refused = SizeRefusal(context.ports, printer, size, size_name);
      !refused.empty()) {
    err << "torb envelopes: " << refused << "\n";
    return kExitFailed;
  }
  const int total = static_cast<int>(chosen.size());
  const bool ask = context.interactive();
  for (int i = 0; i < total && dry_run; ++i) {
    err << "envelope " << i + 1 << " of " << total << ": " << FieldText(chosen[i].name) << ", "
        << FieldText(chosen[i].city) << "\n";
  }
  if (dry_run) {
    err << "torb envelopes: " << total << (total == 1 ? " envelope" : " envelopes")
        << " would be printed (nothing was printed)\n";
    return kExitOk;
  }

  RunPorts run_ports(context.ports);
  printing::OutputChannel channel{screen, run_ports, context.clock, {}};
  channel.calibration = CalibrationOf(context);
  entry::AddressDraft draft;
  int printed = 0;
  std::string outcome;  // the summary's words before the count
  int status = kExitOk;
  for (int i = 0; i < total; ++i) {
    const std::string name = FieldText(chosen[i].name);
    if (ask && Ask(context, i + 1, total, name) == Answer::kStop) {
      outcome = "stopped; ";
      break;
    }
    // As F2 does: the record on the main screen, then its envelope.
    draft.Clear();
    addressbook::CopyRecordToDraft(chosen[i], draft);
    ChooseReturnAddress(draft, return_choice, sender);
    printing::EnvelopeJob job{draft, printer, size, entry::kAddressFieldCount, {}};
    console.ExpectEnvelope();
    printing::PrintEnvelope(channel, job);
    if (console.AskedOtherQuestions()) {
      // The port may say why; the summary then names the envelope alone.
      const std::string why = NotPrintedReason(context.ports, printer.port);
      const std::string not_printed =
          "envelope " + std::to_string(i + 1) + " for " + name + " was not printed; ";
      if (why.empty()) {
        outcome = "the printer is not ready; " + not_printed;
      } else {
        err << "torb envelopes: " << why << "\n";
        outcome = not_printed;
      }
      status = kExitFailed;
      break;
    }
    ++printed;
    err << "envelope " << i + 1 << " of " << total << " printed: " << name << "\n";
  }
  if (!EndRun(run_ports, channel, console, printer, printed)) {
    if (const std::string why = NotPrintedReason(context.ports, printer.port); !why.empty()) {
      err << "torb envelopes: " << why << "\n";
    }
    outcome = "the printer did not take the job; ";
    printed = 0;
    status = kExitFailed;
  }
  err << "torb envelopes: " << outcome << printed << " of " << total << " printed\n";
  return status;
}

}  // namespace torb::cli
