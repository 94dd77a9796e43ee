#include "shell/main_loop.h"

#include "entry/text.h"
#include "shell/address_screen.h"
#include "platform/cp437.h"
#include "screen/box.h"
#include "screen/keys.h"

namespace torb::shell {

using namespace screen;  // key codes

MainLoop::MainLoop(Machine machine) : m_(machine), screen_(machine.screen) {}

int MainLoop::Run() {
  StartUp();
  while (Pass()) {
  }
  ExitProgram();
  return 0;
}

void MainLoop::StartUp() {
  int adapter = 0;
  screen_.InitColors(adapter);
  (void)WindowStore(screen_, screen_.windows.buffer, StoreInit, 0, 1, 1, 25, 80, kWindowSlots,
                    kWindowBufferBytes);
  screen_.windows.depth = 0;
  session_.home_path = m_.start_directory;
  session_.list_frame_style = 1;
  OpenWindow(screen_, kMainWindow);
  DrawBox(screen_, screen_.colors().fill, session_.list_frame_style, screen_.colors().frame, 0,
          kMainWindow.top, kMainWindow.left, kMainWindow.bottom, kMainWindow.right);
  screen_.ShowCursor(0);
}

void MainLoop::DrawMainScreen() {
  const auto& c = screen_.colors();
  const int left = kMainWindow.left;
  const int right = kMainWindow.right;
  auto centred = [&](const std::string& text, int row, int attr) {
    screen_.PutText(text, 0, row, entry::CenterColumn(left, right, text), attr);
  };
  centred("PRINT ENVELOPE", 7, c.bright);
  centred(platform::Cp437("│[ESC]=Exit│[F1]=HELP│"), 21, c.bright);
  centred(std::string(45, ' '), 22, c.bar);
  centred(platform::Cp437("│Printer Setup=") + printer_name_text_ + platform::Cp437("│"), 22,
          c.bar);
}

bool MainLoop::Pass() {
  DrawMainScreen();
  EditAddressScreen(screen_, session_);
  return Dispatch();
}

bool MainLoop::Dispatch() {
  const int key = session_.last_key;
  switch (key) {
    case KeyF1:
      ShowHelpBox(screen_, session_);
      return true;
    case KeyF2:
    case KeyF3:
    case KeyF4:
    case KeyF5:
    case KeyF6:
      session_.ClearAddress();
      return true;
    case KeyF7:
    case KeyF8:
    case KeyF9:
      return true;
    case KeyEsc:
    case KeyPgUp:
      return false;
    case KeyF10:
      session_.ClearAddress();
      return true;
    default:
      return PrintPath();
  }
}

bool MainLoop::PrintPath() {
  size_t typed = 0;
  for (int i : {1, 2, 3, 4, 5, 6, 7, 9, 10}) {
    typed += session_.address[i].size();
  }
  if (typed == 0) {
    return false;  // Enter on an empty form ends the program
  }
  if (!session_.address[entry::kReturnFlag].empty()) {
    // The return address is typed afresh for every envelope.
    session_.return_address.fill({});
    EditReturnAddress(screen_, session_);
    if (session_.last_key == KeyEsc) {
      return false;
    }
    if (session_.last_key == KeyPgUp) {
      session_.return_address.fill({});
      return true;  // back to the address, which stays
    }
  }
  PrintEnvelope();
  session_.ClearAddress();
  return true;
}

void MainLoop::PrintEnvelope() {}

void MainLoop::ExitProgram() {
  CloseWindow(screen_, kMainWindow);
  screen_.ShowCursor(1);
}

}  // namespace torb::shell
