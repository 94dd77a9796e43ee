// torb: prints addresses on envelopes from a text terminal.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/printer_ports.h"
#include "platform/terminal.h"
#include "preview/preview_ports.h"
#include "shell/main_loop.h"

namespace {

// The absolute start-up directory; "." in the unlikely case that it cannot
// be read.
std::string StartDirectory(torb::platform::FileSystem& fs) {
  std::string path;
  if (fs.CurrentDirectory(path) == 0 && !path.empty()) {
    return path;
  }
  return std::string(1, '.');
}

}  // namespace

int main() {
  torb::platform::PosixFileSystem fs;
  const std::string start_directory = StartDirectory(fs);
  // The ports of TORB_LPT1..4 and TORB_COM1..4; pdf:, png: and svg: ports
  // draw each job as a picture of the page.
  const auto port_config = torb::platform::PortConfigFromEnvironment();
  auto ports = torb::preview::WithPreviewPorts(
      torb::platform::OpenPrinterPorts(port_config, start_directory), port_config,
      start_directory);
  auto console = torb::platform::OpenTerminal();
  if (!console) {
    return 1;
  }
  int status = 0;
  try {
    torb::screen::Screen screen(*console);
    torb::shell::MainLoop loop(
        {screen, torb::platform::SystemClock(), fs, *ports, start_directory});
    // Drawn pages need the printer type and envelope size of each job. Made
    // after the loop, so it ends an open job while the loop still exists.
    const torb::preview::ScopedJobSettings preview_settings(
        *ports, [&loop] { return loop.printer().type; }, [&loop] { return loop.envelope_size(); });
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
