// The printer output channel: every byte the program prints goes through
// PrintString, which turns a column and a row into the control sequences of the
// printer type, hands the bytes to the port through SendToPort and lets the
// user abort with Esc. Before a job, PrintString checks the printer (CheckPrinter)
// and shows the "PRINTER ERROR DETECTED" dialog when it is not ready.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/printer_ports.h"
#include "printing/printer_codes.h"
#include "screen/screen.h"

namespace torb::printing {

// Values of PrintState::mode.
inline constexpr int kModePrint = 0;       // print, no check
inline constexpr int kModeAbsoluteRow = 99;  // as kModePrint; PCL types take the row as an absolute row
inline constexpr int kModeCheck = -1;      // check the printer first (any value but 0 and 99)

// Values of PrintState::status.
inline constexpr int kStatusPrinted = 0;
inline constexpr int kStatusAborted = 1;  // Esc was waiting when the text was positioned
inline constexpr int kStatusSkipped = 2;  // printer not ready, the user chose to skip

// Runs the printer setup screen on the type and port with its window at
// (top, left), then refreshes whatever shows the printer name.
using SetupPrinterFn = std::function<void(int& type, int& port, int top, int left)>;

// The calibration kept for a port, by its port code.
using CalibrationFn = std::function<platform::PrintOffset(int port_code)>;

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
  CalibrationFn calibration;
  // The calibration of the job begun by the last printer check, in the
  // steps of the printer type, and the line feeds still to be added to (or
  // taken from) the first line of the sheet.
  CalibrationSteps job_calibration;
  int lines_due = 0;
};

// The shared print variables of PrintAt.
struct PrintState {
  float column = 0;  // column and row as PrintString's below
  float row = 0;
  std::string text;  // what to print
  int mode = 0;      // kModePrint, kModeAbsoluteRow or kModeCheck
  int status = 0;    // kStatusPrinted, kStatusAborted or kStatusSkipped
};

// Prints `text` at (column, row) on printer `type` at `port` (port code:
// 1..4 LPT, 257..260 COM). Column and row 0 send the text as it is; the
// row is a distance in twelfths of an inch below the current line, halved
// (and handed back halved) on the models that halve rows unless mode 99 makes
// it an absolute PCL row. A mode other than 0 and 99 checks the printer
// first: when the user skips, status becomes 2 and nothing is sent (port 0
// becomes 1 and 256 becomes 257 on the way). Status 1: an Esc was waiting.
// A printer that stops taking bytes is waited for; an Esc then abandons
// the job.
void PrintString(OutputChannel& channel, int& type, int& port, float& column, float& row,
             std::string& text, int& mode, int& status);

// PrintString with the program's printer and the shared print variables.
void PrintAt(OutputChannel& channel, int& printer_type, int& port_code, PrintState& state);

// Checks the printer; when it is not ready, runs the printer-error dialog
// with its top-left corner at (top, left). `skip` is 1 when the user chose
// to skip printing, else 0.
void CheckPrinter(OutputChannel& channel, int& type, int& port, int& skip, int left, int top);

// The printer failed in the middle of a job: the printer-error dialog.
// True when the user chose "2.  Try Again" and the printer is ready; false
// when they skipped or left with Esc.
bool PrinterFaultDialog(OutputChannel& channel, int& type, int& port);

// Sends the bytes of `text` to the port, each tried 1 + attempts times;
// `unsent` is the count of bytes at the end of `text` not taken.
void SendToPort(OutputChannel& channel, std::string_view text, int port, int attempts,
                int& unsent);

// Ends the print job begun by the last printer check: the bytes are handed
// over as one job. When that fails, the printer-error dialog offers to try
// again or to drop the job.
void FinishPrintJob(OutputChannel& channel, int& type, int& port);

}  // namespace torb::printing
