// The printer setup screen: a list of the printer types, then, when the
// machine has more than one printer port, a list of the ports; the choice
// is kept in PrinterSetup and written to PRNT.SET.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/ports/printer_ports.h"
#include "screen/screen.h"
#include "setup/printer_setup.h"

namespace torb::setup {

// The port line under the list: "Port = [LPT<n>:]" for a parallel port,
// "Port = [COM<n>:]" for a serial one (also for n = 0).
std::string PortLineText(PrinterPort port);

// The installed ports, the parallel ones first, and the entries of the
// port list that offers them, in the same order:
// "PARALLEL PORT #2 [LPT2:]" ... " SERIAL PORT  #2 [COM2:]" ...
std::vector<PrinterPort> InstalledPorts(platform::PortCounts ports);
std::vector<std::string> PortListItems(platform::PortCounts ports);

// Runs the setup screen with its window's top-left corner at (top, left)
// (the main screen passes 5 and 10). A type chosen in the type list is kept
// in setup.type at once; PRNT.SET is written only when a port is settled,
// which needs no list with fewer than two ports. Esc in the port list goes
// back to the type list; Esc there leaves. setup.name_text is not touched:
// callers call RefreshPrinterName afterwards.
void RunPrinterSetup(screen::Screen& screen, platform::FileSystem& fs, PrinterSetup& setup, int top,
                     int left, platform::PortCounts ports, std::string_view home_path);

}  // namespace torb::setup
