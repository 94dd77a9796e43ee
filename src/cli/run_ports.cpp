/*
 * Ends a run's one print job; HandOver comes before FinishPrintJob because until then RunPorts
 * passes no EndJob on.
 */
#include "cli/run_ports.h"

namespace torb::cli {

bool EndRun(RunPorts& ports, printing::OutputChannel& channel, AnsweringConsole& console,
            models::Printer& printer, int printed) {
  if (printed == 0) {
    ports.Drop();
    return true;
  }
  ports.HandOver();
  console.ExpectHandOver();
  printing::FinishPrintJob(channel, printer);
  return !console.AskedOtherQuestions();
}

}  // namespace torb::cli
