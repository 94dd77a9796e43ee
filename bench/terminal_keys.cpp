/*
 * Looks up key sequences in terminfo, keeping the defaults of Keys for whatever it lacks.
 */
#include "terminal_keys.h"

#include <term.h>
#include <unistd.h>

#include <cstdio>

namespace torb::bench {

Keys KeysOf(const std::string& term) {
  Keys keys;
  int error = 0;
  if (setupterm(term.c_str(), STDOUT_FILENO, &error) != 0) {  // 0: OK
    std::fprintf(stderr, "no terminfo entry for %s: xterm keys assumed\n", term.c_str());
    return keys;
  }
  const auto key = [](const char* name, std::string& into) {
    const char* value = tigetstr(const_cast<char*>(name));
    // tigetstr gives null for an absent capability and -1 for a name that is not a string
    // capability.
    if (value != nullptr && value != reinterpret_cast<const char*>(-1)) {
      into = value;
    }
  };
  key("kf2", keys.f2);
  key("kcud1", keys.down);
  del_curterm(cur_term);
  return keys;
}

}  // namespace torb::bench
