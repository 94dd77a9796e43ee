// The commands of the command line; each takes the arguments after its
// name and returns the exit status (command_line.h).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "labels/label_template.h"
#include "printing/output_channel.h"
#include "screen/screen.h"
#include "setup/envelope_size.h"
#include "setup/printer_setup.h"

namespace torb::cli {

int RunExport(std::span<const std::string> args, Context& context);
int RunImport(std::span<const std::string> args, Context& context);
int RunEnvelopes(std::span<const std::string> args, Context& context);
int RunCalibrate(std::span<const std::string> args, Context& context);
// torb letters list | import | export (letters_command.cpp).
int RunLetters(std::span<const std::string> args, Context& context);
// The subcommands of letters, after their name.
int RunLettersPrint(std::span<const std::string> args, Context& context);
int RunSender(std::span<const std::string> args, Context& context);
// torb sync: the book and a CardDAV address book made to agree
// (sync_command.cpp).
int RunSync(std::span<const std::string> args, Context& context);
// torb labels with a template: the addresses or the sender on label sheets
// (label_sheets_command.cpp).
int RunLabelSheets(std::span<const std::string> args, Context& context);
// torb labels: --list (labels_command.cpp) and every other form, labels
// printed on a sheet (RunLabelSheets, label_sheets_command.cpp).
int RunLabels(std::span<const std::string> args, Context& context);
int RunLabelSheets(std::span<const std::string> args, Context& context);

// The printer setup and envelope size a command prints with. Loading them
// never fails: a missing or unreadable PRNT.SET or TORB.CFG gives the
// defaults the full-screen program starts with (setup/printer_setup.h,
// setup/envelope_size.h).
struct LoadedPrintSetup {
  setup::PrinterSetup printer;
  int envelope_size = setup::kDefaultEnvelopeSize;
};

// The screen's colours, the printer setup and the envelope size as the
// full-screen program loads them at start-up; the ports that draw pages
// are lent the type and size.
[[nodiscard]] LoadedPrintSetup LoadPrintSetup(Context& context, screen::Screen& screen);

// The calibration of each port as CALIB.CFG keeps it, for the channel.
printing::CalibrationFn CalibrationOf(Context& context);

// Why the port's last job was not printed, as the port tells it, for one
// line of a command's message; empty when the port gives no reason.
std::string NotPrintedReason(platform::PrinterPorts& ports, models::PrinterPort port);

// Reports a usage error of `command` and gives its exit status.
int UsageError(Context& context, std::string_view command, std::string_view message);

}  // namespace torb::cli
