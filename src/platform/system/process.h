// What the command line needs of the process beyond files: whether a
// person sits at standard input, one key read from it without waiting for
// a whole line, and the process environment.
#pragma once

#include <string>
#include <string_view>

namespace torb::platform {

// True when standard input is a terminal.
bool StandardInputIsTerminal();

// Reads one key from the terminal on standard input, without echo and
// without waiting for Enter: 13 for Enter (and line feed), 27 for Esc,
// otherwise the byte read; -1 at the end of the input or on an error. The
// terminal's modes are as before afterwards.
int ReadPromptKey();

// The key waiting at the terminal on standard input, as ReadPromptKey
// reads it, without waiting for one: -1 when none is waiting.
int PollPromptKey();

// From now on an interrupt (SIGINT, Ctrl-C) no longer ends the process: it
// is noted for InterruptRequested, and a ReadPromptKey waiting gives -1. A
// second interrupt ends the process as before. Calling it again changes
// nothing.
void CatchInterrupt();

// True once an interrupt was caught.
bool InterruptRequested();

// Sets an environment variable of this process (and of what it starts).
void SetEnvironmentVariable(std::string_view name, std::string_view value);

}  // namespace torb::platform
