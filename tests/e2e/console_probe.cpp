// A small program on the real terminal console, for the end-to-end tests
// of the terminal itself (console_*_test.sh): it shows every CP437 glyph
// and the sixteen colours, and echoes each key it reads.
//
//   row 1        "n=<keys read> key <code>" for the last key, "key 0 <code>"
//                for an extended key
//   rows 3-10    the 256 CP437 bytes, 32 a row, in attribute 7
//   row 12       'X' in foregrounds 0-15 on black, from column 1
//   row 13       'X' in bright white on backgrounds 0-7, from column 1
//   row 14       'B' in attribute 0x8E (blinking yellow), column 1
//
// Ctrl-V hides the cursor, Ctrl-W shows it, Ctrl-B makes it a block,
// Ctrl-U an underline; those keys are echoed too. Ctrl-P stands for long
// work: it puts 'P' at row 16, column 1, then for about 1.5 s calls
// ShowProgress every 50 ms without changing anything else, and only then
// echoes the key. Ctrl-Q ends the program
// with exit status 0 (the console's destructor gives the terminal back),
// Ctrl-E with std::exit(3) (no destructor runs), Ctrl-X with an exception
// nobody catches (std::terminate, then abort), Ctrl-Y as if it crashed
// (SIGSEGV).
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/terminal/console.h"
#include "platform/terminal/terminal.h"

namespace {

using torb::platform::Console;

// The text on one row from `column`, as far as the row goes.
void Put(Console& console, int row, int column, std::string_view text, uint8_t attr) {
  for (char ch : text) {
    if (column > torb::platform::kColumns) {
      break;
    }
    console.Cells().At(row, column++) = {static_cast<uint8_t>(ch), torb::platform::Attr::Of(attr)};
  }
}

void DrawTables(Console& console) {
  for (int byte = 0; byte < 256; ++byte) {
    Put(console, 3 + byte / 32, 1 + byte % 32, std::string(1, static_cast<char>(byte)), 7);
  }
  for (int fg = 0; fg < 16; ++fg) {
    Put(console, 12, 1 + fg, "X", static_cast<uint8_t>(fg));
  }
  for (int bg = 0; bg < 8; ++bg) {
    Put(console, 13, 1 + bg, "X", static_cast<uint8_t>(bg << 4 | 15));
  }
  Put(console, 14, 1, "B", 0x8E);
}

}  // namespace

int main() {
  auto console = torb::platform::OpenTerminal();
  if (!console) {
    return 1;
  }
  DrawTables(*console);
  console->SetCursor(20, 10);
  int count = 0;
  for (;;) {
    const torb::platform::Key key = console->WaitKey();
    const auto is_char = [&key](int code) { return key == torb::platform::Key::Char(code); };
    ++count;
    if (is_char(0x10)) {
      Put(*console, 16, 1, "P", 15);
      for (int i = 0; i < 30; ++i) {
        console->ShowProgress();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    std::string line = "n=" + std::to_string(count) + " key";
    // The key as the terminal sent it: a NUL before an extended key's code.
    line += key.extended ? " 0 " : " ";
    line += std::to_string(key.code);
    line.resize(40, ' ');
    Put(*console, 1, 1, line, 15);
    if (is_char(0x11)) {
      return 0;
    }
    if (is_char(0x05)) {
      std::exit(3);
    }
    if (is_char(0x19)) {
      std::raise(SIGSEGV);
    }
    if (is_char(0x18)) {
      throw std::runtime_error("console_probe: an exception nobody catches");
    }
    if (is_char(0x16)) {
      console->SetCursorVisible(false);
    } else if (is_char(0x17)) {
      console->SetCursorVisible(true);
    } else if (is_char(0x02)) {
      console->SetCursorShape(true);
    } else if (is_char(0x15)) {
      console->SetCursorShape(false);
    }
  }
}
