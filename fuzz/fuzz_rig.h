// What every fuzz target shares: the fakes of the tests (console, file
// system in a temporary directory, clock, printer ports) made once for the
// whole run, a way to turn the fuzzer's bytes into several values, and a
// check that stops the run with a message when an invariant breaks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "entry/address_draft.h"
#include "entry/screen_context.h"
#include "fake_console.h"
#include "fake_file_system.h"
#include "fake_printer_ports.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/window_store.h"

namespace torb::fuzz {

// Stops the run (the fuzzer reports it as a crash with the input) when an
// invariant does not hold.
inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// Takes the fuzzer's bytes apart: a byte, a number, a text of a length
// given by the next byte, the rest.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}
  bool empty() const { return rest_.empty(); }
  uint8_t Byte() {
    if (rest_.empty()) {
      return 0;
    }
    uint8_t b = static_cast<uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  std::string Text(size_t longest = 255) {
    size_t n = Byte();
    n = n > longest ? longest : n;
    n = n > rest_.size() ? rest_.size() : n;
    std::string t(rest_.substr(0, n));
    rest_.remove_prefix(n);
    return t;
  }
  std::string_view Rest() {
    std::string_view r = rest_;
    rest_ = {};
    return r;
  }

 private:
  std::string_view rest_;
};

// The message of a refused read, "" for a read made.
template <typename R>
std::string Why(const R& read) {
  return read.ok() ? std::string() : read.error().text;
}

// What a read gave; nothing after a refusal.
template <typename R>
auto Got(const R& read) {
  return read.ok() ? read.value() : std::decay_t<decltype(read.value())>{};
}

// The keys besides printable ASCII that a fuzzed byte may stand for.
inline const std::vector<platform::Key>& SpecialKeys() {
  using namespace screen;
  const auto c = [](int code) { return Key::Char(code); };
  const auto x = [](int code) { return Key::Extended(code); };
  static const std::vector<platform::Key> keys = {
      c('\r'), c(0x1b), c('\t'), c('\b'), c(0x19) /* Ctrl-Y */, c(0x0e) /* Ctrl-N */,
      c(0x82) /* é */, c(0xe1) /* ß */, c(0x7f), x(KeyF1), x(KeyF2), x(KeyF3), x(KeyF4), x(KeyF5),
      x(KeyF6), x(KeyF7), x(KeyF8), x(KeyF9), x(KeyF10), x(KeyHome), x(KeyUp), x(KeyPgUp),
      x(KeyLeft), x(KeyRight), x(KeyEnd), x(KeyDown), x(KeyPgDn), x(KeyIns), x(KeyDel),
      x(KeyShiftTab), x(KeyAltR), x(KeyAltC), x(KeyCtrlLeft), x(KeyCtrlRight), x(KeyCtrlEnd),
      x(KeyCtrlPgDn), x(KeyCtrlHome), x(KeyCtrlPgUp),
      // Enter and Esc again: they move through the screens.
      c('\r'), c(0x1b), c('\r'), x(KeyDown), x(KeyDown)};
  return keys;
}

// The key a fuzzed byte stands for: below 95 a printable character (space
// to tilde), from 95 on one of SpecialKeys.
inline platform::Key KeyOfByte(uint8_t b) {
  if (b < 95) {
    return platform::Key::Char(0x20 + b);
  }
  const std::vector<platform::Key>& special = SpecialKeys();
  return special[(b - 95) % special.size()];
}

// The program's surroundings, made once: a screen with the window store
// set up as the shell leaves it at start-up, a screen context whose
// start-up directory is the fake file system's root, an address draft.
struct Rig {
  Rig() { Reset(); }
  // Back to a fresh screen and window store, draft and context (what one
  // input changed in it would change how the next one runs), with `escapes`
  // Esc keys queued so that any error screen or list that comes up is left
  // at once.
  void Reset(int escapes = 64) {
    draft = entry::AddressDraft{};
    context = entry::ScreenContext{};
    context.home_path = fs.root();
    context.list_frame_style = 1;
    console.keys.clear();
    console.ahead.clear();
    console.tones.clear();
    console.cells = {};
    fs.log.clear();  // grows with every call; kept, it would look like a leak
    ResetPorts();
    for (int i = 0; i < escapes; ++i) {
      console.Key(27);
    }
    screen::ResetWindows(screen);
    screen.windows.depth = 0;
  }
  // Every port ready and empty, no job open and none kept: what the ports
  // record grows with every input, and kept it would end a long run in a
  // false out-of-memory report.
  void ResetPorts() { ports = testing::FakePrinterPorts{}; }

  testing::FakeConsole console;
  screen::Screen screen{console};
  testing::FakeFileSystem fs;
  testing::FakeClock clock;
  testing::FakePrinterPorts ports;
  entry::AddressDraft draft;
  entry::ScreenContext context;
};

// Made on first use; its temporary directory goes at the normal end of the
// run.
inline Rig& TheRig() {
  static Rig rig;
  return rig;
}

}  // namespace torb::fuzz
