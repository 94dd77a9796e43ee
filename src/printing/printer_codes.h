// The control sequences of the 18 printer types: the set-up sent before
// every positioned text, the horizontal move to a column, the byte that
// follows every text, and the families the layout asks about. Pure
// functions of the type number; a number outside 1..18 is treated as 2.
#pragma once

#include <string>

namespace torb::printing {

// Types 10, 15, 16, 18: the PCL printers (absolute rows, bar code).
bool IsPclType(int type);
// Types 10, 16, 18: the HP printers of the envelope layout.
bool IsHpType(int type);
// Types 10, 15, 16, 17, 18: a row distance is halved before it is sent.
bool HalvesRows(int type);

// The set-up sequence sent before every positioned text.
std::string SetupSequence(int type);
// The move of the print head to `column`.
std::string HorizontalMove(int type, float column);
// What follows every text: CR for 5, 11, 12, 13, 17; LF for 9; else nothing.
std::string AfterText(int type);

// A number as the PCL sequences write it: decimal, no blanks, no trailing
// point (18, 16.75, .5, -3).
std::string PclNumber(float value);
// The value taken to the nearest integer, halves to even.
int RoundToInt(float value);

}  // namespace torb::printing
