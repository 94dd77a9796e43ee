// The program's hold on the terminal: the terminal's modes, saved and set
// for raw input; the bytes that take the screen over and give it back; the
// signals that reach the program meanwhile. A change of the window's size
// asks for a redraw; a stop signal gives the terminal back until the
// program continues, which takes it over again and asks for a redraw; the
// ending signals, exit() and a crash give it back for good. One session
// per process: the signal handlers reach it only through these functions,
// which is why they work on state of their own.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace torb::platform {

// Saves the modes of the terminal on standard input, switches it to raw
// input (no line editing, echo, signal keys, flow control or CR-to-NL
// mapping; all eight bits of a byte) and writes `enter`. `leave` is
// written when the session ends or the program is stopped, `enter` again
// when it continues. False, with the terminal as it was, when its modes
// cannot be set.
bool StartSession(std::string_view enter, std::string_view leave);

// Whether a session is open.
bool SessionOpen();

// From now on `leave` gives the terminal back. Not from a signal handler.
void SetLeaveBytes(std::string_view leave);

// Writes the leave bytes and puts the saved modes back; nothing when no
// session is open. Safe in a signal handler and more than once.
void EndSession();

// Writes all of `bytes` to standard output; safe in a signal handler.
void WriteToTerminal(std::string_view bytes);

// Reads what the terminal sent into `buffer`, waiting up to `timeout_ms`
// for it; returns the number of bytes, 0 when none came in the time or a
// redraw is due. A terminal that has gone away ends the program as the
// hangup signal does.
size_t ReadTerminal(std::span<char> buffer, int timeout_ms);

// True, once, after the window changed its size or the program continued
// after a stop: the screen must be drawn anew.
bool TakeRedraw();

}  // namespace torb::platform
