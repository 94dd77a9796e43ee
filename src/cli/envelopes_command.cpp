// torb envelopes [--all | --match TEXT ...] [--dry-run]: the envelope of
// every matching address, in list order, each one print job, through the
// envelope code of the full-screen program (printing/envelope.h) with the
// printer type, port and envelope size that are set.
#include "cli/output.h"

#include "addressbook/address_book.h"
#include "cli/answering_console.h"
#include "cli/book_file.h"
#include "cli/commands.h"
#include "cli/record_text.h"
#include "cli/text_encoding.h"
#include "entry/session.h"
#include "platform/cp437.h"
#include "platform/key.h"
#include "printing/envelope.h"
#include "screen/screen.h"
#include "setup/envelope_size.h"
#include "setup/printer_setup.h"

namespace torb::cli {
namespace {


bool Matches(const addressbook::AddressRecord& r, const std::vector<std::string>& texts) {
  const std::string name = AsciiUpper(r.name);
  const std::string city = AsciiUpper(r.city);
  for (const std::string& t : texts) {
    const std::string want = AsciiUpper(platform::Cp437(t));
    if (name.find(want) != std::string::npos || city.find(want) != std::string::npos) {
      return true;
    }
  }
  return false;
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
  bool all = false;
  bool dry_run = false;
  std::vector<std::string> texts;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--all") {
      all = true;
    } else if (a == "--dry-run") {
      dry_run = true;
    } else if (a == "--match") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        return UsageError(context, "envelopes", "--match needs a text");
      }
      texts.push_back(args[++i]);
    } else {
      return UsageError(context, "envelopes", "unexpected " + a);
    }
  }
  if (all == !texts.empty()) {
    return UsageError(context, "envelopes", "give either --all or --match TEXT");
  }
  Output& err = context.err;
  const BookRead read = ReadBookFile(context.fs, context.home);
  if (!read.error.empty()) {
    err << "torb envelopes: " << read.error << "\n";
    return kExitFailed;
  }
  const BookFile& book = read.book;
  std::vector<addressbook::AddressRecord> chosen;
  for (int n : book.list) {
    addressbook::AddressRecord r = RecordOf(book, n);
    if (all || Matches(r, texts)) {
      chosen.push_back(std::move(r));
    }
  }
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

  printing::OutputChannel channel{screen, context.ports, context.clock, {}};
  channel.calibration = CalibrationOf(context);
  entry::Session session;
  session.home_path = context.home;
  int printed = 0;
  for (int i = 0; i < total; ++i) {
    const std::string name = FieldText(chosen[i].name);
    if (ask && Ask(context, i + 1, total, name) == Answer::kStop) {
      err << "torb envelopes: stopped; " << printed << " of " << total << " printed\n";
      return kExitOk;
    }
    // As F2 does: the record on the main screen, then its envelope.
    session.ClearAddress();
    addressbook::CopyRecordToSession(chosen[i], session);
    printing::EnvelopeJob job{session, printer, size, entry::kAddressFieldCount, {}};
    console.ExpectEnvelope();
    printing::PrintEnvelope(channel, job);
    if (console.AskedOtherQuestions()) {
      const std::string why = NotPrintedReason(context.ports, printer.port);
      if (why.empty()) {
        err << "torb envelopes: the printer is not ready; envelope " << i + 1 << " for " << name
            << " was not printed; " << printed << " of " << total << " printed\n";
      } else {
        err << "torb envelopes: " << why << "\n"
            << "torb envelopes: envelope " << i + 1 << " for " << name << " was not printed; "
            << printed << " of " << total << " printed\n";
      }
      return kExitFailed;
    }
    ++printed;
    err << "envelope " << i + 1 << " of " << total << " printed: " << name << "\n";
  }
  err << "torb envelopes: " << printed << " of " << total << " printed\n";
  return kExitOk;
}

}  // namespace torb::cli
