// The printing tests' bench: the fake console, ports and clock behind an
// output channel, a window store ready for dialogs, and byte helpers for
// writing expected printer output out by hand.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "fake_console.h"
#include "fake_printer_ports.h"
#include "printing/output_channel.h"
#include "screen/window_store.h"

namespace torb::printing::test {

using models::PrinterOf;
using models::PrinterPort;
using models::PrinterType;

inline const std::string ESC = "\x1b";

// Bytes by value: B({27, 30, 5}).
inline std::string B(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) {
    s.push_back(static_cast<char>(v));
  }
  return s;
}

inline std::string LF(int n) { return std::string(static_cast<size_t>(n), '\n'); }

// Printer bytes made readable for failure messages: ESC as "<ESC>", other
// control bytes as <n>.
inline std::string Show(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 27) {
      out += "<ESC>";
    } else if (c < 32 || c >= 127) {
      out += "<" + std::to_string(c) + ">";
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

#define EXPECT_BYTES(actual, expected) EXPECT_EQ(Show(actual), Show(expected))

struct SetupCall {
  int type, port, top, left;
};

struct PrintRig {
  PrintRig() {
    screen::ResetWindows(screen);
    screen::OpenWindow(screen, {6, 16, 23, 62});  // the main window is open
  }

  // The bytes printed on LPT1.
  const std::string& lpt1() { return ports.lpt(1).bytes; }

  testing::FakeConsole console;
  screen::Screen screen{console};
  testing::FakePrinterPorts ports;
  testing::FakeClock clock;
  std::vector<SetupCall> setup_calls;
  std::function<void(Printer&)> on_setup;  // what the fake setup screen changes
  OutputChannel channel{
      screen, ports, clock, [this](Printer& printer, int top, int left) {
        setup_calls.push_back({models::Number(printer.type), printer.port.Code(), top, left});
        if (on_setup) {
          on_setup(printer);
        }
      }};
};

}  // namespace torb::printing::test
