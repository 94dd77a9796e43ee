// torb envelopes [--all | --match TEXT ...] [--dry-run]: the envelope of
// every matching address, in list order, all of them one print job,
// through the envelope code of the full-screen program
// (printing/envelope.h) with the printer type, port and envelope size that
// are set.
#include "addressbook/address_book.h"
#include "cli/address_choice.h"
#include "cli/answering_console.h"
#include "cli/book_file.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/run_ports.h"
#include "contacts/record_text.h"
#include "contacts/text_encoding.h"
#include "entry/address_draft.h"
#include "platform/codepage/cp437.h"
#include "platform/keyboard/key.h"
#include "printing/envelope.h"
#include "screen/screen.h"
#include "setup/envelope_size.h"
#include "setup/printer_setup.h"

namespace torb::cli {
namespace {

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
    } else {
      return UsageError(context, "envelopes", "unexpected " + a);
    }
  }
  if (!choice.given()) {
    return UsageError(context, "envelopes", "give either --all or --match TEXT");
  }
  Output& err = context.err;
  const auto read = ReadBookFile(context.fs, context.home);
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
  const int size = loaded.envelope_size;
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
