// The control sequences of the 18 printer types: the set-up sent before
// every positioned text, the horizontal move to a column, the byte that
// follows every text, and the families the layout asks about. Pure
// functions of the type number; a number outside 1..18 is treated as 2.
#pragma once

#include <string>

#include "platform/printer_ports.h"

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

// A calibration as a printer type can carry it out.
//   PCL types (10, 15, 16, 18): the printer's own offset registration,
//     ESC "&l#U" (left offset) and ESC "&l#Z" (top offset) in decipoints
//     (1/720 inch), sent at the start of each job; exact to 0.035 mm.
//   The line printers: whole columns added to every column they are sent
//     to (never left of column 1), and whole line feeds added to (or taken
//     from, never below none) the first line feeds of each sheet. Their
//     steps are those of their set-up sequences: 1/12 inch (2.12 mm) both
//     ways, and on type 17 1/10 inch (2.54 mm) across and 1/6 inch
//     (4.23 mm) down.
struct CalibrationSteps {
  std::string registration;  // PCL: the commands; empty elsewhere and for 0
  int columns = 0;
  int lines = 0;
};
CalibrationSteps CalibrationFor(int type, const platform::PrintOffset& offset);

// A number as the PCL sequences write it: decimal, no blanks, no trailing
// point (18, 16.75, .5, -3).
std::string PclNumber(float value);
// The value taken to the nearest integer, halves to even.
int RoundToInt(float value);

}  // namespace torb::printing
