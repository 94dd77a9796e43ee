// torb: prints addresses on envelopes from a text terminal.
#include <exception>
#include <filesystem>
#include <iostream>

#include "platform/clock.h"
#include "platform/terminal.h"
#include "shell/main_loop.h"

int main() {
  std::error_code error;
  std::string start_directory = std::filesystem::current_path(error).string();
  if (error) {
    start_directory = ".";
  }
  auto console = torb::platform::OpenTerminal();
  if (!console) {
    return 1;
  }
  int status = 0;
  try {
    torb::screen::Screen screen(*console);
    torb::shell::MainLoop loop({screen, torb::platform::SystemClock(), start_directory});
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
