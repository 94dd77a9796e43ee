// torb labels --template NAME [--all | --match TEXT ...] [--start N]
// [--dry-run], and --sender [--count N]: the addresses chosen as the
// envelopes command chooses them, one a label, laid out on the template's
// sheet across a row, then down, sheet after sheet (labels/label_sheet.h),
// from label N of the first sheet. Every sheet is a PCL page of the
// sheet's paper with each line placed in decipoints, all of them one print
// job: a PCL printer prints it, a drawn port draws it (as PCL, on the
// sheet's paper, with its calibration); a line printer cannot place a line
// on a label and is refused.
#include <charconv>
#include <optional>

#include "addressbook/address_book.h"
#include "addressbook/book_file.h"
#include "cli/address_choice.h"
#include "cli/answering_console.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/run_ports.h"
#include "contacts/record_text.h"
#include "entry/address_draft.h"
#include "labels/label_sheet.h"
#include "labels/label_template.h"
#include "labels/template_database.h"
#include "models/printer_models.h"
#include "printing/output_channel.h"
#include "screen/screen.h"
#include "setup/printer_setup.h"
#include "setup/sender.h"

namespace torb::cli {
namespace {

// Checks the options, gathers the text of the labels, places it on sheets and sends these to the
// set printer port. The text comes from the chosen book records, from the kept sender, or from the
// return address of one record. Usage errors are found before the address book or the printer
// setup is read, and the printer and paper are checked before the layout, so a dry run fails on
// them as a real run does. The layout fills one list of fitted blocks per sheet; the print loop
// turns each list into a page, and EndRun closes the job that the pages share.
constexpr std::string_view kCommand = "labels";
// The PCL type a drawn port reads the labels' pages as, whatever printer is set.
constexpr models::PrinterType kDrawnAs{10};
// The most labels --count asks for: a few hundred sheets, whose job is
// still held in memory whole.
constexpr int kMostLabels = 10000;

// A positive whole number, else nullopt.
std::optional<int> PositiveNumber(const std::string& text) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The end check refuses trailing text: "12x" parses as 12 but stops at the x. Empty text and a
  // number too large for int set ec, and "0" or "-3" falls to the last test.
  if (ec != std::errc() || end != text.data() + text.size() || n < 1) {
    return std::nullopt;
  }
  return n;
}

// The fields of a record's address, as the envelope takes them.
entry::ReturnFields AddressFields(const addressbook::AddressRecord& record) {
  entry::AddressDraft draft;
  addressbook::CopyRecordToDraft(record, draft);
  entry::ReturnFields fields;
  // Fields of the draft's address outside kName to kAttention are not carried over.
  for (int i = entry::kName; i <= entry::kAttention; ++i) {
    fields[i] = draft.address[i];
  }
  return fields;
}

// The return address kept with a record, read through the same draft as its address. It can be
// without content, so the caller tests it with HasReturnAddress before using it.
entry::ReturnFields ReturnAddressFields(const addressbook::AddressRecord& record) {
  entry::AddressDraft draft;
  addressbook::CopyRecordToDraft(record, draft);
  return draft.return_address;
}

// One label's block and whom it is for.
struct LabelText {
  std::vector<std::string> lines;
  std::string name;  // for the messages
};

}  // namespace

int RunLabelSheets(std::span<const std::string> args, Context& context) {
  AddressChoice choice;
  std::string template_name;
  int start = 1;
  std::optional<int> count;
  bool dry_run = false;
  bool sender = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Tried before the command's own options, so an argument that belongs to the address choice
    // never reaches the "unexpected" branch below.
    const ChoiceArgument taken = TakeChoiceArgument(args, i, choice);
    if (taken == ChoiceArgument::kNoText) {
      return UsageError(context, kCommand, "--match needs a text");
    }
    if (taken == ChoiceArgument::kTaken) {
      continue;
    }
    if (a == "--dry-run") {
      dry_run = true;
    } else if (a == "--sender") {
      sender = true;
    } else if (a == "--template" || a == "--start" || a == "--count") {
      // An empty value is refused like a missing one, so an empty template_name after the loop
      // means that --template was not given.
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        return UsageError(context, kCommand,
                          a + (a == "--template" ? " needs a name" : " needs a number"));
      }
      const std::string& value = args[++i];
      if (a == "--template") {
        template_name = value;
        continue;
      }
      // The number goes to start or, for --count, into count, which stays empty unless --count was
      // given; the default number of sender labels depends on that. A repeated option replaces the
      // earlier value.
      const std::optional<int> n = PositiveNumber(value);
      if (!n) {
        std::string message = a;
        message += " needs a number from 1, not ";
        message += value;
        return UsageError(context, kCommand, message);
      }
      (a == "--start" ? start : count.emplace()) = *n;
    } else {
      return UsageError(context, kCommand, "unexpected " + a);
    }
  }
  if (template_name.empty()) {
    return UsageError(context, kCommand, "give --template NAME");
  }
  if (count && *count > kMostLabels) {
    return UsageError(context, kCommand, "--count is at most " + std::to_string(kMostLabels));
  }
  if (count && !sender) {
    return UsageError(context, kCommand, "--count goes with --sender");
  }
  if (!sender && !choice.given()) {
    return UsageError(context, kCommand, "give either --all or --match TEXT");
  }
  if (sender && choice.all) {
    return UsageError(context, kCommand, "--sender takes --match TEXT, not --all");
  }
  const auto templates = labels::LoadTemplates(context.fs);
  if (!templates.ok()) {
    context.err << "torb labels: " << templates.error().text << "\n";
    return kExitFailed;
  }
  const auto found = labels::FindTemplate(*templates, template_name);
  if (!found.ok()) {
    return UsageError(context, kCommand, found.error().text);
  }
  const labels::LabelTemplate& sheet = *found;
  const int per_sheet = sheet.LabelCount();
  const std::string sheet_name = sheet.brand + " " + sheet.part;
  // Can be tested only once the template is known. It keeps per_sheet - start + 1 at 1 or more,
  // which the sender branches below rely on for their default count.
  if (start > per_sheet) {
    return UsageError(context, kCommand,
                      "--start " + std::to_string(start) + " is past the last label of " +
                          sheet_name + " (" + std::to_string(per_sheet) + " a sheet)");
  }

  Output& err = context.err;
  std::vector<LabelText> texts;
  if (sender && choice.texts.empty()) {
    const setup::LoadedSender loaded = setup::LoadSender(context.fs, context.home);
    if (loaded.state != setup::SenderState::kKept) {
      err << "torb labels: --sender needs a sender (torb sender --name ... keeps one)\n";
      return kExitFailed;
    }
    // Without --count the labels fill the rest of the first sheet: on a sheet of 30 with --start
    // 28 that is 30 - 28 + 1 = 3 copies of the same block.
    texts.assign(
        static_cast<size_t>(count.value_or(per_sheet - start + 1)),
        {labels::BlockLines(loaded.fields, false), FieldText(loaded.fields[entry::kName])});
  } else {
    const auto read = addressbook::ReadBookFile(context.fs, context.home);
    if (!read.ok()) {
      err << "torb labels: " << read.error().text << "\n";
      return kExitFailed;
    }
    const std::vector<addressbook::AddressRecord> chosen = ChosenAddresses(*read, choice);
    if (chosen.empty()) {
      err << "torb labels: no address in the book matches\n";
      return kExitFailed;
    }
    if (sender) {
      // Several records may match, but the first one alone gives the return address. The test for
      // an empty choice above makes front() valid.
      const entry::ReturnFields fields = ReturnAddressFields(chosen.front());
      if (!entry::HasReturnAddress(fields)) {
        err << "torb labels: " << FieldText(chosen.front().name) << " holds no return address\n";
        return kExitFailed;
      }
      texts.assign(static_cast<size_t>(count.value_or(per_sheet - start + 1)),
                   {labels::BlockLines(fields, false), FieldText(fields[entry::kName])});
    } else {
      for (const addressbook::AddressRecord& record : chosen) {
        texts.push_back({labels::BlockLines(AddressFields(record), true), FieldText(record.name)});
      }
    }
  }

  // Stands in for the user at the screen. It must outlive the screen built on it, and the print
  // loop asks it afterwards whether anything but the expected hand-over came up.
  AnsweringConsole console;
  screen::Screen screen(console);
  LoadedPrintSetup loaded = LoadPrintSetup(context, screen);
  setup::PrinterSetup& printer = loaded.printer;
  const models::PrinterPort port = printer.port.Canonical();
  const bool drawn = context.ports.DrawsJobs(port.serial(), port.number);
  if (!drawn && !models::PrinterModelOf(printer.type).pcl()) {
    err << "torb labels: labels need a page printer or a drawn port\n";
    return kExitFailed;
  }
  const std::optional<int> paper = labels::PclPaperCode(sheet);
  if (!paper) {
    err << "torb labels: the " << sheet.paper_name << " paper of " << sheet_name
        << " is not one a page printer takes\n";
    return kExitFailed;
  }

  const int total = static_cast<int>(texts.size());
  std::vector<std::vector<labels::FittedBlock>> sheets;
  for (int i = 0; i < total; ++i) {
    const labels::LabelPlace place = labels::PlaceOf(sheet, start, i);
    // place.sheet counts from 0, so the list grows when a label opens a new sheet. With 30 a
    // sheet, --start 28 and 5 labels, labels 1 to 3 land on sheet 0 and labels 4 and 5 on sheet 1.
    if (place.sheet >= static_cast<int>(sheets.size())) {
      sheets.resize(static_cast<size_t>(place.sheet) + 1);
    }
    labels::FittedBlock block = labels::FitBlock(sheet, place, texts[i].lines);
    for (const labels::FittedLine& line : block.lines) {
      // A cut line is a warning and does not stop the run; the label is printed with the shortened
      // text. Dry runs give the same warning.
      if (line.cut) {
        err << "label " << i + 1 << " for " << texts[i].name << ": a line cut to "
            << line.text.size() << " characters: \"" << FieldText(line.text) << "\"\n";
      }
    }
    if (dry_run) {
      err << "label " << i + 1 << " of " << total << " (sheet " << place.sheet + 1 << ", row "
          << place.row + 1 << ", column " << place.column + 1 << "): " << texts[i].name << "\n";
    }
    // The block is moved away here, so its lines have to be looked at before this.
    sheets[static_cast<size_t>(place.sheet)].push_back(std::move(block));
  }
  const std::string on_sheets = " on " + std::to_string(sheets.size()) +
                                (sheets.size() == 1 ? " sheet" : " sheets") + " of " + sheet_name;
  if (dry_run) {
    err << "torb labels: " << total << (total == 1 ? " label" : " labels") << on_sheets
        << " would be printed (nothing was printed)\n";
    return kExitOk;
  }

  context.print_settings.sheets = true;
  // A port that is not drawn got past the earlier check only with a PCL type, so just the drawn
  // case needs a substitute. The type is set in both the setup and the print settings to keep the
  // two in agreement.
  if (drawn && !models::PrinterModelOf(printer.type).pcl()) {
    printer.type = kDrawnAs;
    context.print_settings.printer_type = kDrawnAs;
  }
  RunPorts run_ports(context.ports);
  printing::OutputChannel channel{screen, run_ports, context.clock, {}};
  channel.calibration = CalibrationOf(context);
  int printed = 0;  // sheets
  int status = kExitOk;
  std::string outcome;
  for (size_t s = 0; s < sheets.size(); ++s) {
    // Announced anew for each sheet, before PrintString; any other question counts as a failure
    // below.
    console.ExpectHandOver();
    // Only the first sheet is sent with kCheckFirst; later ones go straight to printing. The
    // status starts as kPrinted, so a failure shows only when printing changes it.
    printing::PrintState state{
        0, 0, labels::PclSheet(*paper, sheets[s]),
        s == 0 ? printing::PrintMode::kCheckFirst : printing::PrintMode::kPrint,
        printing::PrintStatus::kPrinted};
    printing::PrintString(channel, printer, state);
    // Leaves the loop instead of returning, so that EndRun still closes the run with the sheets
    // handed over so far.
    if (console.AskedOtherQuestions() || state.status != printing::PrintStatus::kPrinted) {
      const std::string why = NotPrintedReason(context.ports, printer.port);
      if (!why.empty()) {
        err << "torb labels: " << why << "\n";
      }
      outcome = "the printer is not ready; ";
      status = kExitFailed;
      break;
    }
    ++printed;
  }
  // Runs after a failed sheet too. If the job is not taken, the sheets counted so far are lost
  // with it: printed goes back to 0 and this outcome replaces an earlier one.
  if (!EndRun(run_ports, channel, console, printer, printed)) {
    if (const std::string why = NotPrintedReason(context.ports, printer.port); !why.empty()) {
      err << "torb labels: " << why << "\n";
    }
    outcome = "the printer did not take the job; ";
    printed = 0;
    status = kExitFailed;
  }
  // The label total is that of the whole request, not of the sheets printed: 70 labels on sheets
  // of 30 that stop at the second sheet give "1 of 3 sheets printed (70 labels".
  err << "torb labels: " << outcome << printed << " of " << sheets.size() << " sheets printed ("
      << total << (total == 1 ? " label" : " labels") << " of " << sheet_name << ")\n";
  return status;
}

}  // namespace torb::cli
