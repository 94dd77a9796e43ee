// The program's outermost loop: start-up in its fixed order, the main
// screen, the address form, and the dispatch on the key that ended it.
#pragma once

#include <string>

#include "entry/session.h"
#include "platform/clock.h"
#include "screen/screen.h"
#include "screen/window_store.h"

namespace torb::shell {

// The main window: rows 6 to 23, columns 16 to 62.
inline constexpr screen::Rect kMainWindow{6, 16, 23, 62};

// What the loop needs of the machine.
struct Machine {
  screen::Screen& screen;
  platform::Clock& clock;
  std::string start_directory;  // absolute, no trailing '/'
};

class MainLoop {
 public:
  explicit MainLoop(Machine machine);

  // Start-up, then passes of the loop until the user leaves. Returns the
  // exit status (always 0) after the main window has been closed and the
  // cursor shown.
  int Run();

  entry::Session& session() { return session_; }
  const std::string& printer_name_text() const { return printer_name_text_; }

 private:
  void StartUp();
  void DrawMainScreen();
  // One pass: the form, then the dispatch. False when the user leaves.
  bool Pass();
  bool Dispatch();
  bool PrintPath();
  void PrintEnvelope();
  void ExitProgram();

  Machine m_;
  screen::Screen& screen_;
  entry::Session session_;
  std::string printer_name_text_ = "Printer NOT Setup";
};

}  // namespace torb::shell
