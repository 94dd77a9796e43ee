#include "printing/output_channel.h"

#include <algorithm>
#include <cmath>

#include "models/printer_models.h"
#include "printing/printer_codes.h"
#include "screen/keys.h"

namespace torb::printing {
namespace {

constexpr int kExtraTries = 2;
constexpr int kDialogLeft = 40;
constexpr int kDialogTop = 5;

// Reads and drops waiting keys until none is left or an Esc was read; the
// keys behind an Esc stay waiting.
bool EscWaiting(screen::Screen& screen) {
  for (;;) {
    const std::optional<screen::Key> key = screen.PollKey();
    if (!key) {
      return false;
    }
    if (*key == screen::Key::Char(screen::KeyEsc)) {
      return true;
    }
  }
}

// Sends the whole text, however long the printer takes. A printer that
// takes nothing at all keeps the channel waiting; an Esc then gives up on
// the rest of the text, so that a printer gone dead cannot hang the program.
// A printer that failed for good brings up the printer-error dialog, and
// "2.  Try Again" sends the rest. Returns false when the user gave up.
bool SendAll(OutputChannel& channel, std::string text, Printer& printer) {
  // The windows drawn for the print job show while it goes on; a slow
  // printer can take its time over the text.
  channel.screen.ShowProgress();
  while (!text.empty()) {
    const int unsent = SendToPort(channel, text, printer.port, kExtraTries);
    if (unsent <= 0) {
      return true;
    }
    const bool progressed = static_cast<size_t>(unsent) < text.size();
    text = text.substr(text.size() - static_cast<size_t>(unsent));
    if (channel.port_fault) {
      if (!PrinterFaultDialog(channel, printer)) {
        return false;
      }
    } else if (!progressed) {
      channel.clock.SleepTicks(1);
      if (EscWaiting(channel.screen)) {
        return false;
      }
    }
  }
  return true;
}

// Waits until more than 10 clock ticks have passed (about 0.6 s).
void SerialPause(platform::Clock& clock) {
  const uint32_t start = clock.Ticks();
  while (clock.Ticks() - start <= 10) {
    clock.SleepTicks(1);
  }
}

bool Taken(uint8_t status) {
  return ((status | platform::kPrinterNotBusy) & ~platform::kPrinterAcknowledge & 0xFF) ==
         platform::kPrinterReady;
}

void SendParallel(OutputChannel& channel, std::string_view text, int n, int tries, int& unsent) {
  platform::PrinterPorts& ports = channel.ports;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    bool taken = false;
    for (int t = 0; t < tries && !taken; ++t) {
      taken = Taken(ports.PrinterPrintByte(n, byte));
    }
    if (!taken) {
      unsent = static_cast<int>(text.size() - i);
      // Gone or broken rather than busy: a write that failed for good.
      channel.port_fault = !platform::PrinterStatusReady(ports.PrinterStatus(n));
      return;
    }
  }
}

void SendSerial(OutputChannel& channel, std::string_view text, int n, int tries, int& unsent) {
  platform::PrinterPorts& ports = channel.ports;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    int left = tries;
    uint8_t status = ports.SerialSend(n, byte);
    while (status & platform::kLineTimeOut) {
      if (left <= 1) {
        unsent = static_cast<int>(text.size() - i);
        channel.port_fault = (ports.SerialLineStatus(n) & platform::kLineTimeOut) != 0;
        return;
      }
      // A time-out alone costs one try; with other bits only one is left.
      left = status == platform::kLineTimeOut ? left - 1 : 1;
      SerialPause(channel.clock);
      status = ports.SerialSend(n, byte);
    }
    if (status & platform::kLineDataReady) {
      platform::SerialByte in = ports.SerialReceive(n);
      if (!(in.status & platform::kLineTimeOut) && (in.byte & 0x7F) == 19) {
        ports.SerialReceive(n);  // normally the XON that lets output go on
      }
    }
  }
}

// The calibration of the job that the printer check has just begun, unless
// the port draws its jobs (it moves the drawing itself).
void StartCalibration(OutputChannel& channel, const Printer& printer) {
  const models::PrinterPort port = printer.port;
  channel.job_calibration = {};
  if (channel.calibration && !channel.ports.DrawsJobs(port.serial(), port.number)) {
    channel.job_calibration = CalibrationFor(printer.type, channel.calibration(port));
  }
  channel.lines_due = channel.job_calibration.lines;
}

// A column moved by the calibration's columns, never left of column 1.
float CalibratedColumn(float column, int columns) {
  return columns == 0 ? column : std::max(1.0F, column + static_cast<float>(columns));
}

}  // namespace

int SendToPort(OutputChannel& channel, std::string_view text, models::PrinterPort port,
               int attempts) {
  int unsent = 0;
  channel.port_fault = false;
  if (text.empty()) {
    return unsent;
  }
  const int tries = 1 + attempts;
  if (port.serial()) {
    SendSerial(channel, text, port.number, tries, unsent);
  } else {
    SendParallel(channel, text, port.number, tries, unsent);
  }
  return unsent;
}

void PrintString(OutputChannel& channel, Printer& printer, PrintState& state) {
  const float column = state.column;
  float& row = state.row;
  const std::string& text = state.text;
  if (state.mode == PrintMode::kCheckFirst) {
    printer.port = printer.port.Canonical();
    channel.abandoned = false;
    channel.ports.BeginJob();
    const bool ready = CheckPrinter(channel, printer, kDialogLeft, kDialogTop);
    state.status = ready ? PrintStatus::kPrinted : PrintStatus::kSkipped;
    if (!ready) {
      channel.ports.DiscardJob();
      return;
    }
    StartCalibration(channel, printer);
  }
  if (text.empty()) {
    return;
  }
  if (channel.abandoned) {
    state.status = PrintStatus::kAborted;
    return;
  }

  // esc: an Esc was waiting while the text was positioned; gave_up: the
  // user left a printer that takes nothing, so nothing more is sent.
  bool esc = false;
  bool gave_up = false;
  auto send = [&](const std::string& bytes) {
    if (!gave_up && !SendAll(channel, bytes, printer)) {
      gave_up = true;
    }
  };
  if (!channel.job_calibration.registration.empty()) {
    send(channel.job_calibration.registration);  // once, before the job's first text
    channel.job_calibration.registration.clear();
  }
  // The type is looked up at each use: a printer fault's dialog can
  // change it in the middle of a text.
  auto model = [&printer]() -> const models::PrinterModel& {
    return models::PrinterModelOf(printer.type);
  };
  if (column != 0 || row != 0) {
    send(std::string(model().setup));
    if (row != 0 && state.mode == PrintMode::kAbsoluteRow && model().pcl()) {
      send(std::string{27} + "&a" + PclNumber(row) + "R");
    } else {
      int feeds = 0;
      if (row != 0) {
        if (model().halves_rows) {
          row = std::floor(row / 2);
        }
        feeds = RoundToInt(row);
      }
      // The calibration's line feeds go with the sheet's first line.
      feeds = std::max(0, feeds + channel.lines_due);
      channel.lines_due = 0;
      if (feeds > 0) {
        send(std::string(static_cast<size_t>(feeds), '\n'));
      }
    }
    esc = EscWaiting(channel.screen);
    if (!esc) {
      send(HorizontalMove(printer.type, CalibratedColumn(column, channel.job_calibration.columns)));
      esc = EscWaiting(channel.screen);
    }
  }
  send(text);
  if (text.find('\f') != std::string::npos) {
    channel.lines_due = channel.job_calibration.lines;  // a new sheet begins
  }
  if (!esc) {
    send(std::string(model().after_text));
  }
  if (gave_up) {
    channel.abandoned = true;
  }
  if (esc || gave_up) {
    state.status = PrintStatus::kAborted;
  }
}

}  // namespace torb::printing
