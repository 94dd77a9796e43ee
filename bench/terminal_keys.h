// What keys send on a terminal, for the benchmarks that type into a
// program in a pseudo-terminal.
#pragma once

#include <string>

namespace torb::bench {

struct Keys {
  std::string f2 = "\033OQ";
  std::string down = "\033OB";
};

// The keys as a terminal of type `term` in keypad mode sends them, from its
// terminfo entry (under xterm-256color Down is ESC O B); the xterm ones when
// there is no entry.
Keys KeysOf(const std::string& term);

}  // namespace torb::bench
