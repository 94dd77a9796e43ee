// The description of the terminal in use, from the terminfo database, and
// what the program takes from it: the control strings it draws and sets
// the terminal up with, the key sequences, the colours and the size. Only
// terminfo.cpp includes <term.h>: its capability macros (lines, columns,
// bell, tab, ...) would take over names of the program everywhere else.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/keyboard/key_decode.h"
#include "platform/terminal/screen_writer.h"

namespace torb::platform {

enum class DescriptionLoad {
  kLoaded,
  kUnknown,           // no description of $TERM (or no $TERM)
  kCannotPlaceCursor  // a description, but without cursor addressing
};

// Loads the description of $TERM for the terminal on standard output. The
// program draws every screen cell by cell at its place, so a terminal that
// cannot move its cursor (dumb, a printing terminal) is refused.
DescriptionLoad LoadDescription();

// A control string of the description, as bytes to send: without its
// padding ("$<5>", a delay for the slow terminals of old that a terminal
// emulator has no use for); empty when the terminal has none. The forms
// with numbers fill in the string's parameters.
std::string ControlString(const char* name);
std::string ControlString(const char* name, int p1);
std::string ControlString(const char* name, int p1, int p2);

// A number capability, or -1 when the description has none.
int DescriptionNumber(const char* name);

// The strings the screen writer draws with.
TerminalStrings DrawingStrings();

// The key sequences the terminal sends and the keys they are
// (TerminalKeySequences over this description).
std::map<std::string, NamedKey, std::less<>> DescriptionKeySequences();

// Runs `use` with the description called `name` (a $TERM value) loaded in
// the place of the terminal's own, so that the functions above read it,
// then puts the terminal's own back; false, without running `use`, when
// the database has no such description. For looking at other terminal
// types than the one in use (the tests of each type's keys).
bool WithDescription(const std::string& name, const std::function<void()>& use);

// Whether the terminal sets the foreground and background from the
// terminal colour numbers, as the screen writer does.
bool DescriptionSetsColors();

}  // namespace torb::platform
