/*
 * Stands in for printer hardware by keeping what callers send in plain fields that tests read and
 * set. A byte that is accepted goes both to its port and to open_job, which gathers the bytes of
 * all ports in order until EndJob files them or DiscardJob drops them. Port numbers outside the
 * valid range still count as a touch, but get an error reply and change no port.
 */
#include "fake_printer_ports.h"

namespace torb::testing {

uint8_t FakePrinterPorts::PrinterPrintByte(int n, uint8_t byte) {
  ++touches;
  if (!Valid(n)) {
    return platform::kPrinterAbsent;
  }
  Parallel& p = parallel[n];
  p.offered.push_back(static_cast<char>(byte));
  // With one refusal queued, sending "A" twice leaves "AA" in offered but a single "A" in bytes
  // and open_job.
  if (!p.refusals.empty()) {
    uint8_t reply = p.refusals.front();
    p.refusals.pop_front();
    return reply;
  }
  p.bytes.push_back(static_cast<char>(byte));
  open_job.push_back(static_cast<char>(byte));
  return p.reply;
}

uint8_t FakePrinterPorts::PrinterStatus(int n) {
  ++touches;
  // Runs before the status is fetched, so a change the hook makes already shows in this read.
  if (on_status_read) {
    on_status_read();
  }
  if (!Valid(n)) {
    return platform::kPrinterAbsent;
  }
  ++parallel[n].status_reads;
  return parallel[n].status;
}

uint8_t FakePrinterPorts::SerialSend(int n, uint8_t byte) {
  ++touches;
  if (!Valid(n)) {
    return platform::kLineTimeOut;
  }
  Serial& s = serial[n];
  s.offered.push_back(static_cast<char>(byte));
  if (!s.refusals.empty()) {
    uint8_t reply = s.refusals.front();
    s.refusals.pop_front();
    return reply;
  }
  s.bytes.push_back(static_cast<char>(byte));
  open_job.push_back(static_cast<char>(byte));
  return s.reply;
}

platform::SerialByte FakePrinterPorts::SerialReceive(int n) {
  ++touches;
  if (!Valid(n)) {
    return {0, platform::kLineTimeOut};
  }
  Serial& s = serial[n];
  ++s.receives;
  if (s.incoming.empty()) {
    return {0, platform::kLineTimeOut};
  }
  platform::SerialByte b = s.incoming.front();
  s.incoming.pop_front();
  return b;
}

uint8_t FakePrinterPorts::SerialLineStatus(int n) {
  ++touches;
  if (!Valid(n)) {
    return platform::kLineTimeOut;
  }
  ++serial[n].status_reads;
  return serial[n].status;
}

void FakePrinterPorts::SerialInit(int n, uint8_t parameters) {
  ++touches;
  if (Valid(n)) {
    serial[n].inits.push_back(parameters);
  }
}

bool FakePrinterPorts::SubmitDocument(bool serial, int n, const platform::PrintDocument& document) {
  ++touches;
  if (!Valid(n)) {
    return false;
  }
  if (document_refusals > 0) {
    --document_refusals;
    return false;
  }
  documents.push_back({serial, n, std::string(document.bytes), std::string(document.format),
                       std::string(document.media), document.landscape});
  return true;
}

void FakePrinterPorts::BeginJob() {
  // Ending the old job here can use up a scripted end failure; its bytes are then cleared below
  // without being filed.
  if (job_open) {
    EndJob();
  }
  ++begins;
  job_open = true;
  open_job.clear();
}

bool FakePrinterPorts::EndJob() {
  // A failed end keeps the job open with its bytes, so a later call can still file it.
  if (end_failures > 0) {
    --end_failures;
    return false;
  }
  // Bytes sent without BeginJob still form a job, and a job begun but left empty is filed as "".
  if (job_open || !open_job.empty()) {
    jobs.push_back(open_job);
  }
  open_job.clear();
  job_open = false;
  return true;
}

void FakePrinterPorts::DiscardJob() {
  ++discards;
  open_job.clear();
  job_open = false;
}

}  // namespace torb::testing
