// The command line of torb: with no arguments (or only --data-dir) the
// full-screen program runs; otherwise one command runs and the program
// ends, never drawing the full screen. Messages go to the error stream;
// the exit status is 0 on success, 1 on a failure that was reported and 2
// on a usage error.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output.h"
#include "models/envelope_sizes.h"
#include "models/printer_type.h"
#include "platform/files/file_system.h"
#include "platform/ports/printer_ports.h"
#include "platform/system/clock.h"

namespace torb::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// The arguments after the program name, sorted into the options every
// command takes and the command with its own arguments.
struct Invocation {
  std::optional<std::string> data_dir;  // --data-dir DIR
  bool help = false;                    // --help (or -h) anywhere
  bool version = false;                 // --version
  std::vector<std::string> command;     // empty: the full-screen program
};

// Sorts the arguments: the invocation, or the usage error that says what
// is wrong (and gives nothing to run).
[[nodiscard]] platform::Result<Invocation, platform::ErrorMessage> ParseInvocation(
    std::span<const std::string> args);

// True when the arguments ask for the full-screen program.
inline bool RunsFullScreen(const Invocation& invocation) {
  return invocation.command.empty() && !invocation.help && !invocation.version;
}

// The directory the data files are kept in: --data-dir, else TORB_DATA_DIR,
// made absolute against the start-up directory; "" when neither is given
// (the files are then searched for as always). The error names a
// directory given that is no directory.
[[nodiscard]] platform::Result<std::string, platform::ErrorMessage> ResolveDataDirectory(
    platform::FileSystem& fs, const Invocation& invocation, const std::string& start_directory);

// The printer type and envelope size a command prints with; the program
// lends them to the ports that draw pages.
struct PrintSettings {
  models::PrinterType printer_type = models::kDefaultPrinterType;
  int envelope_size = models::kDefaultEnvelopeSize;
  bool sheets = false;  // the run prints letters: drawn ports draw letter sheets
};

// What a command needs of the machine.
struct Context {
  platform::FileSystem& fs;
  platform::PrinterPorts& ports;
  platform::Clock& clock;
  std::string home;  // where data files are found and made (absolute)
  Output& out;
  Output& err;
  PrintSettings& print_settings;
  std::function<bool()> interactive;  // a person at standard input
  std::function<int()> read_key;      // one key from them: 13 Enter, 27 Esc, -1 none
  // True once the user asked a run to stop (Ctrl-C, or Esc at the
  // terminal); a run asks between its letters. May be empty: never.
  std::function<bool()> stop_requested;
  // A line typed at the terminal on standard input without echo, after
  // `prompt` (a password); nothing when there is no terminal, at the end
  // of the input or after an interrupt. May be empty: no terminal.
  std::function<std::optional<std::string>(std::string_view prompt)> read_secret;
};

// The usage text of --help.
std::string UsageText();
// "torb 0.1.0".
std::string VersionText();

// Runs --help, --version or the command. Returns the exit status.
int RunCommand(const Invocation& invocation, Context& context);

}  // namespace torb::cli
