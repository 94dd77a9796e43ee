// The moves of the print head and the calibration steps of each printer
// family; what else a type sends (its set-up, what follows a text) is a
// column of models/printer_models.h. A type outside 1..18 is treated as 2.
#pragma once

#include <string>

#include "models/printer_type.h"
#include "platform/ports/printer_ports.h"

namespace torb::printing {

// The move of the print head to `column`.
std::string HorizontalMove(models::PrinterType type, float column);

// A calibration as a printer type can carry it out.
//   The PCL family: the printer's own offset registration,
//     ESC "&l#U" (left offset) and ESC "&l#Z" (top offset) in decipoints
//     (1/720 inch), sent at the start of each job; exact to 0.035 mm.
//   The line printers: whole columns added to every column they are sent
//     to (never left of column 1), and whole line feeds added to (or taken
//     from, never below none) the first line feeds of each sheet. Their
//     steps are those of their set-up sequences: 1/12 inch (2.12 mm) both
//     ways, and on the plain family 1/10 inch (2.54 mm) across and 1/6 inch
//     (4.23 mm) down.
struct CalibrationSteps {
  std::string registration;  // PCL: the commands; empty elsewhere and for 0
  int columns = 0;
  int lines = 0;
};
CalibrationSteps CalibrationFor(models::PrinterType type, const platform::PrintOffset& offset);

// A number as the PCL sequences write it: decimal, no blanks, no trailing
// point (18, 16.75, .5, -3).
std::string PclNumber(float value);
// The value taken to the nearest integer, halves to even.
int RoundToInt(float value);

}  // namespace torb::printing
