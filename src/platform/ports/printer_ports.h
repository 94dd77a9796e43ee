// The printer ports: parallel ports LPT1..LPT4 and serial ports COM1..COM4
// with the status bytes of the PC BIOS, and print-job boundaries.
//
// Where each port goes comes from the environment: TORB_LPT1..TORB_LPT4 and
// TORB_COM1..TORB_COM4 hold one of
//   file:PATH    every byte is appended to PATH (relative to the start-up
//                directory); always ready;
//   cups:QUEUE   one raw job per print job on that CUPS queue ("cups:" is
//                the default destination); ready when the queue exists,
//                accepts jobs and is not stopped; a drawn job handed over
//                whole (SubmitDocument) goes to it as one job of its own.
//                A stopped queue reports an I/O error but still takes the
//                job (HoldsJobs: the server holds it until the queue is
//                enabled);
//   a device     /dev/usb/lp0, /dev/ttyS0, ...: a parallel device is written
//                directly, its status read where the driver gives one; a
//                serial device is set up from the parameter byte and
//                honours XOFF/XON.
// Only the ports named are installed. With none named, LPT1 is
// file:LPT1.PRN in the start-up directory.
//
// A wrapper in front of these ports may have port kinds of its own (the
// drawing ports of src/preview): it claims such a port (ClaimPort), takes
// its bytes and answers for it. Until it is claimed, such a value is a
// device like any other.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace torb::platform {

// Parallel status bits.
inline constexpr uint8_t kPrinterTimeOut = 0x01;
inline constexpr uint8_t kPrinterIoError = 0x08;
inline constexpr uint8_t kPrinterSelected = 0x10;
inline constexpr uint8_t kPrinterOutOfPaper = 0x20;
inline constexpr uint8_t kPrinterAcknowledge = 0x40;
inline constexpr uint8_t kPrinterNotBusy = 0x80;
// What a parallel port that took the byte and is ready reports.
inline constexpr uint8_t kPrinterReady = kPrinterNotBusy | kPrinterSelected;
// What a port that is missing or cannot be reached reports.
inline constexpr uint8_t kPrinterAbsent = kPrinterTimeOut | kPrinterIoError;

// Whether a parallel status says the printer can take a job: no time-out,
// no I/O error, paper in. Busy alone is not a fault.
constexpr bool PrinterStatusReady(uint8_t status) {
  return (status & (kPrinterTimeOut | kPrinterIoError | kPrinterOutOfPaper)) == 0;
}

// Serial line-status bits.
inline constexpr uint8_t kLineDataReady = 0x01;
inline constexpr uint8_t kLineBreak = 0x10;
inline constexpr uint8_t kLineTransmitEmpty = 0x60;  // holding and shift registers empty
inline constexpr uint8_t kLineTimeOut = 0x80;

// Serial parameter byte: bits 7-5 baud (100 = 1200, 111 = 9600), bits 4-3
// parity (00 none), bit 2 stop bits (0 one), bits 1-0 word length (11 eight).
inline constexpr uint8_t kSerial9600_8N1 = 227;
inline constexpr uint8_t kSerial1200_8N1 = 131;

// The installed ports of each kind: numbers 1 up to the highest, except
// those marked missing (bit n-1 for port n). With only TORB_LPT2 set,
// parallel is 2 and LPT1 is missing.
struct PortCounts {
  int parallel = 0;  // the highest installed parallel port (LPTp)
  int serial = 0;    // the highest installed serial port (COMs)
  unsigned parallel_missing = 0;
  unsigned serial_missing = 0;

  bool HasParallel(int n) const { return Has(parallel, parallel_missing, n); }
  bool HasSerial(int n) const { return Has(serial, serial_missing, n); }
  void AddParallel(int n) {
    parallel_missing = MissingAfterAdding(parallel, parallel_missing, n);
    parallel = std::max(parallel, n);
  }
  void AddSerial(int n) {
    serial_missing = MissingAfterAdding(serial, serial_missing, n);
    serial = std::max(serial, n);
  }

 private:
  static bool Has(int highest, unsigned missing, int n) {
    return n >= 1 && n <= highest && ((missing >> (n - 1)) & 1U) == 0;
  }
  // The missing ports once port n is added to ports up to `highest`.
  static unsigned MissingAfterAdding(int highest, unsigned missing, int n) {
    for (int k = highest + 1; k < n; ++k) {
      missing |= 1U << (k - 1);  // skipped over: not installed
    }
    return missing & ~(1U << (n - 1));
  }
};

struct SerialByte {
  uint8_t byte = 0;
  uint8_t status = 0;  // line status; bit 7 set when nothing was received
};

// How far everything printed on a port is moved on the paper to meet the
// printer's own feed: millimetres right and down (negative: left and up).
struct PrintOffset {
  double right_mm = 0;
  double down_mm = 0;
  bool IsZero() const { return right_mm == 0 && down_mm == 0; }
};

// A drawn job, handed to a port whole.
struct PrintDocument {
  std::string_view bytes;
  std::string_view format;  // MIME type: "application/pdf"
  std::string_view media;   // PWG media name of the paper: "na_letter_8.5x11in"
  bool landscape = false;   // the pages are drawn wider than tall
};

// Ports are numbered from 1 within their kind (LPT1 = parallel 1, COM1 =
// serial 1). A number that is not installed reports kPrinterAbsent or
// kLineTimeOut and takes nothing.
class PrinterPorts {
 public:
  virtual ~PrinterPorts() = default;

  // Parallel: print a byte, giving the status after it; read the status.
  virtual uint8_t PrinterPrintByte(int n, uint8_t byte) = 0;
  virtual uint8_t PrinterStatus(int n) = 0;

  // Serial: send a byte (line status after it), receive one, read the line
  // status, set the line parameters.
  virtual uint8_t SerialSend(int n, uint8_t byte) = 0;
  virtual SerialByte SerialReceive(int n) = 0;
  virtual uint8_t SerialLineStatus(int n) = 0;
  virtual void SerialInit(int n, uint8_t parameters) = 0;

  virtual PortCounts CountPorts() = 0;

  // Whether the port draws its jobs as pages rather than passing the bytes
  // on (a drawing port of a wrapper): such a port moves the drawing by the
  // calibration itself, so the bytes it is given stay uncalibrated.
  virtual bool DrawsJobs(bool serial, int n) {
    (void)serial;
    (void)n;
    return false;
  }

  // Hands a drawn job to a port that takes documents (a cups: queue) as one
  // job of its own. False when the port takes none or the job was not
  // accepted.
  virtual bool SubmitDocument(bool serial, int n, const PrintDocument& document) {
    (void)serial;
    (void)n;
    (void)document;
    return false;
  }

  // Whether the port, as its status was last read, takes a job although
  // it is not ready, to keep it for the printer: a stopped queue, whose
  // server holds the job until the queue is enabled.
  virtual bool HoldsJobs(bool serial, int n) {
    (void)serial;
    (void)n;
    return false;
  }

  // Why the port's printer was last found not ready, or why its last job
  // was not taken, as a sentence for the user ("The print server does not
  // answer."); empty when the port gives no reason (a device's status bits
  // are all it has). A line after a '\n' says what Esc in the printer-error
  // dialog does there ("Esc sends the job: ..." for a stopped queue),
  // which a caller without that dialog leaves out.
  virtual std::string FaultText(bool serial, int n) {
    (void)serial;
    (void)n;
    return "";
  }

  // For a wrapper in front of these ports that takes port n's bytes and
  // answers for the port itself: from now on the port here drops whatever
  // reaches it, and its readiness and the documents it takes are those of
  // the port `value` names (one of the kinds above), or, for an empty
  // value, it is always ready and takes none. A port that is not installed
  // stays so.
  virtual void ClaimPort(bool serial, int n, const std::string& value) {
    (void)serial;
    (void)n;
    (void)value;
  }

  // Print jobs. A job is the bytes from one printer check to the end of that
  // envelope, listing or letter. BeginJob first ends a job still open.
  // EndJob hands the job over (a CUPS queue gets it as one raw job); it
  // returns false when that failed, keeping the job so that a later EndJob
  // tries again. DiscardJob drops what is held and not yet handed over.
  virtual void BeginJob() = 0;
  virtual bool EndJob() = 0;
  virtual void DiscardJob() = 0;
};

// Where each port goes: lpt[n] and com[n] for port n (index 0 unused), an
// empty text for a port that is not installed.
struct PortConfig {
  std::array<std::string, 5> lpt;
  std::array<std::string, 5> com;
};

// TORB_LPT1..4 and TORB_COM1..4 from the environment; with none of them
// set, LPT1 is "file:LPT1.PRN". `lookup` gives a variable's value (empty
// when unset); the first form reads the process environment.
PortConfig PortConfigFromEnvironment();
PortConfig PortConfigFrom(const std::function<std::string(const std::string&)>& lookup);

// The real ports for a configuration. Relative file: paths are taken from
// `home_path`. A value that names nothing usable is an installed port that
// is never ready. A job still open is ended when the object goes.
std::unique_ptr<PrinterPorts> OpenPrinterPorts(const PortConfig& config,
                                               const std::string& home_path);
// The same with the configuration from the environment.
std::unique_ptr<PrinterPorts> OpenPrinterPorts(const std::string& home_path);

}  // namespace torb::platform
