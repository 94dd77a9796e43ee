// The real terminal, described by terminfo. Opening it takes the terminal
// over (raw keys, no echo, the alternate screen); closing it, normally or
// on any way out (an exception, SIGINT, SIGTERM, SIGHUP, a crash), gives it
// back as it was, and so does a stop (SIGTSTP) until the program continues.
#pragma once

#include <memory>

#include "platform/terminal/console.h"

namespace torb::platform {

// Takes over the terminal. Returns null, with a message on stderr, when
// standard input or output is not a terminal.
std::unique_ptr<Console> OpenTerminal();

// Gives the terminal back; safe to call more than once and from the
// signal path.
void RestoreTerminal();

}  // namespace torb::platform
