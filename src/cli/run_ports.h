// The ports as a run over the book sees them (torb envelopes, torb
// letters print): everything printed goes into one print job.
#pragma once

#include "cli/answering_console.h"
#include "models/printer.h"
#include "platform/ports/printer_ports.h"
#include "printing/output_channel.h"

namespace torb::cli {

// The ports as a run of envelopes or letters sees them: everything goes
// into one print job, so that a queue gets one job and a printer warms up
// once. The first envelope's (letter's) printer check begins the job and
// the end of each leaves it open, as does a letter's next-sheet prompt;
// HandOver ends it. Each envelope or letter still checks the printer and
// sends what it would send alone, its page set-up and calibration
// included, so that the job is the envelopes one after the other. One
// whose printer check was skipped leaves the job to those before it.
class RunPorts final : public platform::PrinterPorts {
 public:
  explicit RunPorts(platform::PrinterPorts& ports) : ports_(ports) {}

  uint8_t PrinterPrintByte(int n, uint8_t byte) override {
    return ports_.PrinterPrintByte(n, byte);
  }
  uint8_t PrinterStatus(int n) override { return ports_.PrinterStatus(n); }
  uint8_t SerialSend(int n, uint8_t byte) override { return ports_.SerialSend(n, byte); }
  platform::SerialByte SerialReceive(int n) override { return ports_.SerialReceive(n); }
  uint8_t SerialLineStatus(int n) override { return ports_.SerialLineStatus(n); }
  void SerialInit(int n, uint8_t parameters) override { ports_.SerialInit(n, parameters); }
  platform::PortCounts CountPorts() override { return ports_.CountPorts(); }
  bool DrawsJobs(bool serial, int n) override { return ports_.DrawsJobs(serial, n); }
  bool SubmitDocument(bool serial, int n, const platform::PrintDocument& document) override {
    return ports_.SubmitDocument(serial, n, document);
  }
  void ClaimPort(bool serial, int n, const std::string& value) override {
    ports_.ClaimPort(serial, n, value);
  }

  void BeginJob() override {
    if (!open_) {
      ports_.BeginJob();
      open_ = true;
    }
  }
  bool EndJob() override { return !handing_over_ || ports_.EndJob(); }
  void DiscardJob() override {
    if (handing_over_) {
      ports_.DiscardJob();
    }
  }

  // From now on EndJob hands the job over and DiscardJob drops it, as the
  // ports themselves do.
  void HandOver() { handing_over_ = true; }
  // Drops the job, which holds no envelope.
  void Drop() {
    if (open_) {
      ports_.DiscardJob();
    }
  }

 private:
  platform::PrinterPorts& ports_;
  bool open_ = false;
  bool handing_over_ = false;
};

// Ends the run's job: hands the envelopes (letters) printed to the printer as one
// job, or drops a job that holds none. False when the printer did not take
// it (the printer-error dialog, answered, dropped it).
bool EndRun(RunPorts& ports, printing::OutputChannel& channel, AnsweringConsole& console,
            models::Printer& printer, int printed);

}  // namespace torb::cli
