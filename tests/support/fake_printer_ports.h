// The printer ports of the tests: every byte offered to a port is recorded,
// and each port reports whatever status a test sets. `status` is what the
// status reads (PrinterStatus, SerialLineStatus) give. Scripted refusals
// make a port refuse bytes: while a port's refusal queue is not empty, each
// byte offered takes the next entry as its status and is NOT printed; with
// the queue empty the byte is printed and `reply` returned.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ports/printer_ports.h"

namespace torb::testing {

class FakePrinterPorts final : public platform::PrinterPorts {
 public:
  static constexpr int kMaxPorts = 4;

  struct Parallel {
    std::string bytes;                         // printed
    std::string offered;                       // every byte handed to PrinterPrintByte
    uint8_t status = platform::kPrinterReady;  // PrinterStatus
    uint8_t reply = platform::kPrinterReady;   // PrinterPrintByte, byte taken
    std::deque<uint8_t> refusals;              // scripted refusals
    int status_reads = 0;                      // PrinterStatus calls
    std::string fault;                         // FaultText
  };
  struct Serial {
    std::string bytes;
    std::string offered;
    uint8_t status = platform::kLineTransmitEmpty;  // SerialLineStatus
    uint8_t reply = platform::kLineTransmitEmpty;   // SerialSend, byte taken
    std::deque<uint8_t> refusals;
    std::deque<platform::SerialByte> incoming;  // what SerialReceive returns
    std::vector<uint8_t> inits;                 // parameter bytes of SerialInit
    int status_reads = 0;
    int receives = 0;
    std::string fault;  // FaultText
  };

  uint8_t PrinterPrintByte(int n, uint8_t byte) override;
  uint8_t PrinterStatus(int n) override;
  uint8_t SerialSend(int n, uint8_t byte) override;
  platform::SerialByte SerialReceive(int n) override;
  uint8_t SerialLineStatus(int n) override;
  void SerialInit(int n, uint8_t parameters) override;
  platform::PortCounts CountPorts() override { return counts; }
  bool SubmitDocument(bool serial, int n, const platform::PrintDocument& document) override;
  std::string FaultText(bool serial, int n) override {
    if (!Valid(n)) {
      return "";
    }
    return serial ? this->serial[n].fault : parallel[n].fault;
  }
  void BeginJob() override;
  bool EndJob() override;
  void DiscardJob() override;

  // Ports 1..4 at index 1..4 (index 0 unused).
  Parallel& lpt(int n) { return parallel[n]; }
  Serial& com(int n) { return serial[n]; }

  std::array<Parallel, kMaxPorts + 1> parallel;
  std::array<Serial, kMaxPorts + 1> serial;
  platform::PortCounts counts{1, 1};

  // Drawn jobs handed over whole (SubmitDocument), as they came; while
  // `document_refusals` is above 0, each one is refused and not kept.
  struct Document {
    bool serial = false;
    int n = 0;
    std::string bytes;
    std::string format;
    std::string media;
    bool landscape = false;
  };
  std::vector<Document> documents;
  int document_refusals = 0;

  // Jobs: each ended job's bytes (all ports, in order); the bytes of the
  // job still open; the calls.
  std::vector<std::string> jobs;
  std::string open_job;
  bool job_open = false;
  int begins = 0;
  int discards = 0;
  int end_failures = 0;  // EndJob fails this many more times
  int touches = 0;       // any call that reaches a port
  // Runs at every status read, for tests that act at the printer check.
  std::function<void()> on_status_read;

 private:
  bool Valid(int n) const { return n >= 1 && n <= kMaxPorts; }
};

}  // namespace torb::testing
