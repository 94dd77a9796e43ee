// The printer the program prints on, as PRNT.SET holds it. The printer-error
// dialog's "1.  Change Setup" may change it in the middle of a job, so a job
// works on the program's own Printer, by reference, and every step looks
// the type up afresh.
#pragma once

#include "models/printer_models.h"

namespace torb::models {

inline constexpr int kDefaultPortCode = 1;  // LPT1

struct Printer {
  // A row of kPrinterModels, by its number; 0 when none is chosen, which is
  // also what a PRNT.SET with a damaged or unknown type gives.
  int type = kDefaultPrinterType;
  // The port code: 1..4 (LPT) or 257..260 (COM). 0 stands for LPT1 and 256
  // for COM1; a damaged code in PRNT.SET is read as 0.
  int port = kDefaultPortCode;
};

}  // namespace torb::models
