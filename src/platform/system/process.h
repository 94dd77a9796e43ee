// What the command line needs of the process beyond files: whether a
// person sits at standard input, one key read from it without waiting for
// a whole line, and the process environment.
#pragma once

#include <optional>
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

// Reads a line typed at the terminal on standard input without showing
// it (a password): writes `prompt` to the terminal, turns echo off, reads
// up to Enter, turns echo back on and ends the line. Nothing when standard
// input is no terminal, at the end of the input (Ctrl-D) or on an error.
// The terminal's modes are as before on every way out: an interrupt,
// SIGTERM, SIGHUP or SIGQUIT while it waits puts them back and then goes
// where the signal would have gone without it (the process ends, or
// CatchInterrupt notes the interrupt and the line is nothing).
std::optional<std::string> ReadSecretLine(std::string_view prompt);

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
