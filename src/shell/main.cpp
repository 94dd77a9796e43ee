// torb: prints addresses on envelopes from a text terminal.
#include <exception>
#include <iostream>
#include <string>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/printer_ports.h"
#include "platform/terminal.h"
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
  auto ports = torb::platform::OpenPrinterPorts(
      torb::platform::PortConfigFromEnvironment(), start_directory);
  auto console = torb::platform::OpenTerminal();
  if (!console) {
    return 1;
  }
  int status = 0;
  try {
    torb::screen::Screen screen(*console);
    torb::shell::MainLoop loop(
        {screen, torb::platform::SystemClock(), fs, *ports, start_directory});
    status = loop.Run();
  } catch (const std::exception& e) {
    console.reset();
    torb::platform::RestoreTerminal();
    std::cerr << "torb: " << e.what() << "\n";
    return 2;
  }
  console.reset();
  torb::platform::RestoreTerminal();
  return status;
}
