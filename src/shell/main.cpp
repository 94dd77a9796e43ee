// torb: prints addresses on envelopes from a text terminal. Without
// arguments it runs the full-screen program; with a command it runs that
// from the command line (cli/command_line.h).
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/output.h"
#include "files/data_file.h"
#include "platform/files/file_system.h"
#include "platform/ports/printer_ports.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "platform/terminal/terminal.h"
#include "preview/preview_ports.h"
#include "screen/keys.h"
#include "setup/calibration.h"
#include "setup/printer_setup.h"
#include "shell/main_loop.h"

namespace {

// The absolute start-up directory; "." in the unlikely case that it cannot
// be read.
std::string StartDirectory(torb::platform::FileSystem& fs) {
  if (torb::platform::Result<std::string> cwd = fs.CurrentDirectory(); cwd.ok() && !cwd->empty()) {
    return std::move(cwd).value();
  }
  return std::string(1, '.');
}

// The calibration of a drawing port, read from CALIB.CFG for each job.
torb::preview::PreviewPorts::OffsetGetter CalibrationOf(torb::platform::FileSystem& fs,
                                                        const std::string& home) {
  return [&fs, home](bool serial, int n) {
    using torb::models::PrinterPort;
    return torb::setup::LoadCalibration(fs, home,
                                        serial ? PrinterPort::Serial(n) : PrinterPort::Parallel(n));
  };
}

int RunFullScreen(torb::platform::FileSystem& fs, torb::preview::PreviewPorts& ports,
                  const std::string& home) {
  auto console = torb::platform::OpenTerminal();
  if (!console) {
    return 1;
  }
  int status = 0;
  try {
    torb::screen::Screen screen(*console);
    torb::shell::MainLoop loop({screen, torb::platform::SystemClock(), fs, ports, home});
    // Drawn pages need the printer type and envelope size of each job. Made
    // after the loop, so it ends an open job while the loop still exists.
    const torb::preview::ScopedJobSettings preview_settings(
        ports, [&loop] { return loop.printer().type; }, [&loop] { return loop.envelope_size(); },
        CalibrationOf(fs, home));
    status = loop.Run();
  } catch (const std::exception& e) {
    console.reset();
    torb::platform::RestoreTerminal();
    std::fprintf(stderr, "torb: %s\n", e.what());
    return 2;
  }
  console.reset();
  torb::platform::RestoreTerminal();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  namespace cli = torb::cli;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = cli::ParseInvocation(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "torb: %s (torb --help tells more)\n", parsed.error().text.c_str());
    return cli::kExitUsage;
  }
  const cli::Invocation& invocation = *parsed;
  torb::platform::PosixFileSystem fs;
  const std::string start_directory = StartDirectory(fs);
  const auto resolved = cli::ResolveDataDirectory(fs, invocation, start_directory);
  const std::string data_dir = resolved.value_or(std::string());
  // --help and --version work whatever the data directory says.
  if (!resolved.ok() && !invocation.help && !invocation.version) {
    std::fprintf(stderr, "torb: %s\n", resolved.error().text.c_str());
    return cli::kExitFailed;
  }
  if (!data_dir.empty()) {
    // Every lookup of a data file reads the variable (files/data_file.h).
    torb::platform::SetEnvironmentVariable(torb::files::kDataDirVariable, data_dir);
  }
  const std::string home = data_dir.empty() ? start_directory : data_dir;
  // The ports of TORB_LPT1..4 and TORB_COM1..4; pdf:, png:, svg: and
  // cups+pdf: ports draw each job as a picture of the page. Relative port
  // paths are taken from the start-up directory.
  const auto port_config = torb::platform::PortConfigFromEnvironment();
  auto ports = torb::preview::WithPreviewPorts(
      torb::platform::OpenPrinterPorts(port_config, start_directory), port_config, start_directory);
  if (cli::RunsFullScreen(invocation)) {
    return RunFullScreen(fs, *ports, home);
  }
  cli::PrintSettings print_settings;
  int status = cli::kExitFailed;
  cli::Output out(stdout);
  cli::Output err(stderr);
  {
    const torb::preview::ScopedJobSettings preview_settings(
        *ports, [&] { return print_settings.printer_type; },
        [&] { return print_settings.envelope_size; }, CalibrationOf(fs, home),
        [&] { return print_settings.sheets; });
    cli::Context context{
        fs,
        *ports,
        torb::platform::SystemClock(),
        home,
        out,
        err,
        print_settings,
        [] { return torb::platform::StandardInputIsTerminal(); },
        [] { return torb::platform::ReadPromptKey(); },
        [] {
          torb::platform::CatchInterrupt();
          return torb::platform::InterruptRequested() ||
                 (torb::platform::StandardInputIsTerminal() &&
                  torb::platform::PollPromptKey() == torb::screen::KeyEsc);
        },
        [](std::string_view prompt) { return torb::platform::ReadSecretLine(prompt); }};
    status = cli::RunCommand(invocation, context);
  }
  out.flush();
  err.flush();
  return status;
}
