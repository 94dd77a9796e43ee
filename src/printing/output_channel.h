// The printer output channel: every byte the program prints goes through
// PrintString, which turns a column and a row into the control sequences of the
// printer type, hands the bytes to the port through SendToPort and lets the
// user abort with Esc. Before a job, PrintString checks the printer (CheckPrinter)
// and shows the "PRINTER ERROR DETECTED" dialog when it is not ready.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "models/printer.h"
#include "platform/ports/printer_ports.h"
#include "platform/system/clock.h"
#include "printing/printer_codes.h"
#include "screen/screen.h"

namespace torb::printing {

using models::Printer;

// How PrintString treats a text.
enum class PrintMode : uint8_t {
  kPrint,        // print, no check
  kAbsoluteRow,  // as kPrint; PCL types take the row as an absolute row
  kCheckFirst,   // check the printer first: a new job begins
};

// How the last text went; it stays until a text changes it.
enum class PrintStatus : uint8_t {
  kPrinted = 0,
  kAborted = 1,  // Esc was waiting when the text was positioned, or the job was given up
  kSkipped = 2,  // printer not ready, the user chose to skip
};

// Runs the printer setup screen on the printer with its window at
// (top, left), then refreshes whatever shows the printer name.
using SetupPrinterFn = std::function<void(Printer& printer, int top, int left)>;

// The calibration kept for a port.
using CalibrationFn = std::function<platform::PrintOffset(models::PrinterPort port)>;

// What the channel needs of the program: the screen (dialog, key polls),
// the ports, the clock (pauses between serial retries) and the setup screen
// that "1.  Change Setup" runs.
struct OutputChannel {
  screen::Screen& screen;
  platform::PrinterPorts& ports;
  platform::Clock& clock;
  SetupPrinterFn setup_printer;  // may be empty: the option then does nothing
  // Set when the user gave up, with Esc, on a printer that took nothing:
  // the rest of the job is not sent (PrintString reports status 1) until the
  // next printer check.
  bool abandoned = false;
  // Set by SendToPort when the port's status after a refused byte says the
  // printer is not there or broken (not merely busy): a write that failed
  // for good. Cleared at the start of each SendToPort.
  bool port_fault = false;
  // Asked at each printer check for the port's calibration; may be empty
  // (no offset). Ports that draw their jobs move the drawing themselves.
  CalibrationFn calibration = {};
  // The calibration of the job begun by the last printer check, in the
  // steps of the printer type, and the line feeds still to be added to (or
  // taken from) the first line of the sheet.
  CalibrationSteps job_calibration = {};
  int lines_due = 0;
};

// The print variables a printing routine keeps from text to text.
struct PrintState {
  float column = 0;  // where the text goes, as PrintString says
  float row = 0;
  std::string text;  // what to print
  PrintMode mode = PrintMode::kPrint;
  PrintStatus status = PrintStatus::kPrinted;
};

// Prints state.text at (column, row) on `printer`. Column and row 0 send
// the text as it is; the row is a distance in twelfths of an inch below the
// current line, halved (and handed back halved in state.row) on the models
// that halve rows, unless kAbsoluteRow makes it an absolute PCL row.
// kCheckFirst checks the printer first: when the user skips, the status
// becomes kSkipped and nothing is sent (LPT0 becomes LPT1 and COM0 COM1
// on the way). kAborted: an Esc was waiting. A printer that stops
// taking bytes is waited for; an Esc then abandons the job. A text printed
// in full leaves the status as it was.
void PrintString(OutputChannel& channel, Printer& printer, PrintState& state);

// Checks the printer; when it is not ready, runs the printer-error dialog
// with its top-left corner at (top, left). True when the printer is ready,
// false when the user chose to skip printing.
[[nodiscard]] bool CheckPrinter(OutputChannel& channel, Printer& printer, int left, int top);

// The printer failed in the middle of a job: the printer-error dialog.
// True when the user chose "2.  Try Again" and the printer is ready; false
// when they skipped or left with Esc.
[[nodiscard]] bool PrinterFaultDialog(OutputChannel& channel, Printer& printer);

// Sends the bytes of `text` to the port, each tried 1 + attempts times.
// Returns the count of bytes at the end of `text` not taken.
[[nodiscard]] int SendToPort(OutputChannel& channel, std::string_view text,
                             models::PrinterPort port, int attempts);

// Ends the print job begun by the last printer check: the bytes are handed
// over as one job. When that fails, the printer-error dialog offers to try
// again or to drop the job.
void FinishPrintJob(OutputChannel& channel, Printer& printer);

}  // namespace torb::printing
