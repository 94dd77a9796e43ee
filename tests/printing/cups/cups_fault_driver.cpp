// Run by cups_fault_test.sh against a private CUPS scheduler in the state
// each test needs, which the script sets up around it: TORB_CUPS_QUEUE is a
// raw queue whose capture backend writes each job to TORB_CUPS_OUT,
// TORB_CUPS_EVE a queue on an IPP Everywhere printer (ippeveprinter) that
// lists only #10 and DL envelopes, TORB_CUPS_EVE_OLD a queue made while
// that printer still listed #6 as well, TORB_CUPSD_PID the scheduler.
// What reached the server is checked by the script afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "platform/ports/printer_ports.h"
#include "preview/preview_ports.h"
#include "print_rig.h"
#include "printing/envelope.h"
#include "screen/keys.h"

namespace torb::printing::test {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

// Stops or continues the test's scheduler (SIGSTOP, SIGCONT).
void SignalScheduler(const std::string& signal) {
  const std::string pid = Env("TORB_CUPSD_PID");
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(std::system(("kill -" + signal + " " + pid).c_str()), 0);
}

// Real ports passed through, with `before_end` run before each job is
// handed over (EndJob).
class HookedPorts final : public platform::PrinterPorts {
 public:
  explicit HookedPorts(std::unique_ptr<platform::PrinterPorts> ports) : ports_(std::move(ports)) {}
  uint8_t PrinterPrintByte(int n, uint8_t byte) override {
    return ports_->PrinterPrintByte(n, byte);
  }
  uint8_t PrinterStatus(int n) override { return ports_->PrinterStatus(n); }
  uint8_t SerialSend(int n, uint8_t byte) override { return ports_->SerialSend(n, byte); }
  platform::SerialByte SerialReceive(int n) override { return ports_->SerialReceive(n); }
  uint8_t SerialLineStatus(int n) override { return ports_->SerialLineStatus(n); }
  void SerialInit(int n, uint8_t parameters) override { ports_->SerialInit(n, parameters); }
  platform::PortCounts CountPorts() override { return ports_->CountPorts(); }
  bool SubmitDocument(bool serial, int n, const platform::PrintDocument& document) override {
    return ports_->SubmitDocument(serial, n, document);
  }
  void ClaimPort(bool serial, int n, const std::string& value) override {
    ports_->ClaimPort(serial, n, value);
  }
  std::string FaultText(bool serial, int n) override { return ports_->FaultText(serial, n); }
  bool HoldsJobs(bool serial, int n) override { return ports_->HoldsJobs(serial, n); }
  bool DrawsJobs(bool serial, int n) override { return ports_->DrawsJobs(serial, n); }
  void BeginJob() override { ports_->BeginJob(); }
  bool EndJob() override {
    if (before_end) {
      before_end();
    }
    return ports_->EndJob();
  }
  void DiscardJob() override { ports_->DiscardJob(); }

  std::function<void()> before_end;

 private:
  std::unique_ptr<platform::PrinterPorts> ports_;
};

// LPT1 = `setting`, with the drawing ports in front as the program has
// them; `hooks` is set to the ports they wrap.
std::unique_ptr<preview::PreviewPorts> RigPorts(const std::string& setting, HookedPorts*& hooks) {
  platform::PortConfig config;
  config.lpt[1] = setting;
  auto hooked = std::make_unique<HookedPorts>(platform::OpenPrinterPorts(config, "/"));
  hooks = hooked.get();
  return preview::WithPreviewPorts(std::move(hooked), config, "/");
}

struct FaultRig {
  explicit FaultRig(const std::string& setting, int envelope_size = 3)
      : size(envelope_size), ports(RigPorts(setting, hooks)) {
    screen::ResetWindows(screen);
    screen::OpenWindow(screen, {6, 16, 23, 62});
    draft.address[entry::kName] = "John Smith";
    draft.address[entry::kStreet1] = "123 Main St";
    draft.address[entry::kCity] = "Denver";
    draft.address[entry::kState] = "CO";
    draft.address[entry::kZip] = "123456789";
  }
  void Print() {
    models::Printer printer = models::PrinterOf(10, 1);
    EnvelopeJob job{draft, printer, size, 11, {}};
    PrintEnvelope(channel, job);
  }
  // Rows 9 to 11 of the printer-error dialog, columns 40 to 79, each time
  // the dialog waited for a key.
  void RecordDialogText() {
    console.on_wait = [this] {
      if (testing::RowText(console, 7, 49, 22) == "PRINTER ERROR DETECTED") {
        dialog_text.push_back(testing::RowText(console, 9, 40, 40) + "\n" +
                              testing::RowText(console, 10, 40, 40) + "\n" +
                              testing::RowText(console, 11, 40, 40));
      }
    };
  }

  testing::FakeConsole console;
  screen::Screen screen{console};
  testing::FakeClock clock;
  int size;
  HookedPorts* hooks = nullptr;
  std::unique_ptr<preview::PreviewPorts> ports;
  preview::ScopedJobSettings settings{*ports, [] { return models::PrinterType{10}; },
                                      [this] { return size; }};
  OutputChannel channel{screen, *ports, clock, {}};
  entry::AddressDraft draft;
  std::vector<std::string> dialog_text;
};

// The real ports with LPT1 on the raw queue, and a job of `bytes` begun.
std::unique_ptr<platform::PrinterPorts> BeginRawJob(size_t bytes) {
  platform::PortConfig config;
  config.lpt[1] = "cups:" + Env("TORB_CUPS_QUEUE");
  std::unique_ptr<platform::PrinterPorts> ports = platform::OpenPrinterPorts(config, "/");
  ports->BeginJob();
  for (size_t i = 0; i < bytes; ++i) {
    const auto byte = static_cast<uint8_t>('A' + i % 26);
    if (ports->PrinterPrintByte(1, byte) != platform::kPrinterReady) {
      ADD_FAILURE() << "byte " << i << " was not taken";
      break;
    }
  }
  return ports;
}

// `bytes` as one raw job, as EndJob hands it over; the port's fault text
// afterwards.
struct RawJob {
  bool ended = false;
  std::string fault;
};
RawJob SendRawJob(size_t bytes) {
  const std::unique_ptr<platform::PrinterPorts> ports = BeginRawJob(bytes);
  RawJob job;
  job.ended = ports->EndJob();
  job.fault = ports->FaultText(false, 1);
  ports->DiscardJob();
  return job;
}

// The server takes the job (Create-Job) and then refuses its document
// (here: larger than the server's LimitRequestBody): no job is printed,
// and the port says why.
TEST(CupsFaults, ADocumentRefusedAfterTheJobWasCreatedIsNotPrinted) {
  const RawJob job = SendRawJob(20000);
  EXPECT_FALSE(job.ended);
  EXPECT_EQ(job.fault, "The print server refused the job: Request Entity Too Large");
}

// The connection is cut while the document goes up. Mostly libcups does
// not notice (the last write of the document fails unreported, and
// cupsFinishDocument gives the status of the request before): the server
// then keeps a job without its bytes, which must not count as printed.
// Where the cut comes before the last write, the write fails.
TEST(CupsFaults, AJobCutOffDuringTheUploadIsNotPrinted) {
  const RawJob job = SendRawJob(20000);
  EXPECT_FALSE(job.ended);
  if (job.fault != "The connection to the print server was lost.") {
    EXPECT_EQ(job.fault, "The job reached the print server incomplete: 0 of 20 KB.");
  }
  std::cout << "the cut was found by: " << job.fault << "\n";
}

// The server stops taking the document half-way (the proxy stalls that
// connection): the hand-over gives up after its wait, and "Try Again"
// prints the job once; the half-made job is cancelled (the script finds
// no job left at the server and one envelope printed). libcups reports
// the wait that ran out as a time-out or, giving the status of the
// request before, not at all: the job is then found without its bytes.
TEST(CupsFaults, AJobTheServerStopsTakingIsCancelledAndTriedAgain) {
  const std::unique_ptr<platform::PrinterPorts> ports = BeginRawJob(20000);
  EXPECT_FALSE(ports->EndJob());
  const std::string fault = ports->FaultText(false, 1);
  EXPECT_TRUE(fault == "The print server does not answer." ||
              fault == "The job reached the print server incomplete: 0 of 20 KB.")
      << fault;
  EXPECT_TRUE(ports->EndJob());  // "Try Again"
  EXPECT_EQ(ports->FaultText(false, 1), "");
}

// A #6 on a driverless printer that lists only #10 and DL: refused before
// anything is sent, in the printer-error dialog.
TEST(CupsFaults, AnEnvelopeThePrinterDoesNotListIsRefusedBeforeSending) {
  FaultRig rig("cups+pdf:" + Env("TORB_CUPS_EVE"), 1);
  rig.RecordDialogText();
  rig.console.Key(screen::KeyEnter);  // the envelope is in
  rig.console.Type("3");              // skip
  rig.Print();
  EXPECT_EQ(rig.console.KeysLeft(), 0u);
  ASSERT_EQ(rig.dialog_text.size(), 1u);
  EXPECT_EQ(rig.dialog_text[0],
            "│   Queue torbeve does not offer the   │\n"
            "│    paper na_personal_3.625x6.5in.    │\n"
            "│                                      │");
}

// The queue still lists the #6 but the printer no longer does: the job is
// followed until the printer refuses it, and the refusal is shown.
TEST(CupsFaults, AJobThePrinterRefusesIsReported) {
  FaultRig rig("cups+pdf:" + Env("TORB_CUPS_EVE_OLD"), 1);
  rig.RecordDialogText();
  rig.console.Key(screen::KeyEnter);
  rig.console.Type("3");
  rig.Print();
  EXPECT_EQ(rig.console.KeysLeft(), 0u);
  ASSERT_EQ(rig.dialog_text.size(), 1u);
  EXPECT_EQ(rig.dialog_text[0],
            "│ The printer refused the job: Printer │\n"
            "│  cannot print with supplied options. │\n"
            "│                                      │");
}

// The #10 the same printer lists prints with no dialog.
TEST(CupsFaults, AnEnvelopeThePrinterListsPrints) {
  FaultRig rig("cups+pdf:" + Env("TORB_CUPS_EVE"), 3);
  rig.RecordDialogText();
  rig.console.Key(screen::KeyEnter);
  rig.Print();
  EXPECT_EQ(rig.console.KeysLeft(), 0u);
  EXPECT_TRUE(rig.dialog_text.empty());
}

// A stopped queue: the dialog says what Esc does, and Esc sends the job,
// which the server holds until the queue is enabled (the script then
// enables it and finds the envelope).
TEST(CupsFaults, EscOnAStoppedQueueSendsTheJobForTheServerToHold) {
  for (const char* kind : {"cups:", "cups+pdf:"}) {
    SCOPED_TRACE(kind);
    FaultRig rig(kind + Env("TORB_CUPS_QUEUE"));
    rig.RecordDialogText();
    rig.console.Key(screen::KeyEnter);
    rig.console.Key(screen::KeyEsc);
    rig.Print();
    EXPECT_EQ(rig.console.KeysLeft(), 0u);
    ASSERT_EQ(rig.dialog_text.size(), 1u);
    EXPECT_EQ(rig.dialog_text[0],
              "│      Queue torbtest is stopped.      │\n"
              "│  Esc sends the job: the server holds │\n"
              "│    it until the queue is enabled.    │");
  }
}

// The scheduler is stopped (SIGSTOP) before the envelope: the printer
// check gives up on it and the dialog comes up; Try Again asks again.
TEST(CupsFaults, AServerThatDoesNotAnswerBringsUpTheDialog) {
  FaultRig rig("cups:" + Env("TORB_CUPS_QUEUE"));
  rig.RecordDialogText();
  rig.console.Key(screen::KeyEnter);
  rig.console.Type("2");  // try again: still no answer
  rig.console.Type("3");
  rig.Print();
  EXPECT_EQ(rig.console.KeysLeft(), 0u);
  ASSERT_EQ(rig.dialog_text.size(), 2u);
  const std::string expected =
      "│   The print server does not answer.  │\n"
      "│                                      │\n"
      "│                                      │";
  EXPECT_EQ(rig.dialog_text[0], expected);
  EXPECT_EQ(rig.dialog_text[1], expected);
}

// The scheduler stops answering after the printer check, as the job is
// handed over: the dialog comes up instead of a hang.
TEST(CupsFaults, AServerThatHangsAtTheHandOverBringsUpTheDialog) {
  for (const char* kind : {"cups:", "cups+pdf:"}) {
    SCOPED_TRACE(kind);
    FaultRig rig(kind + Env("TORB_CUPS_QUEUE"));
    rig.RecordDialogText();
    rig.hooks->before_end = [] { SignalScheduler("STOP"); };
    rig.console.Key(screen::KeyEnter);
    rig.console.Type("3");
    rig.Print();
    rig.hooks->before_end = {};
    SignalScheduler("CONT");
    EXPECT_EQ(rig.console.KeysLeft(), 0u);
    ASSERT_EQ(rig.dialog_text.size(), 1u);
    EXPECT_EQ(rig.dialog_text[0],
              "│   The print server does not answer.  │\n"
              "│                                      │\n"
              "│                                      │");
  }
}

}  // namespace
}  // namespace torb::printing::test
