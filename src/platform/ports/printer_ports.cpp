#include "platform/ports/printer_ports.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/ports/cups_sink.h"

namespace torb::platform {
namespace {

// How long a port may keep a byte waiting before it reports a time-out.
constexpr int kByteWaitMs = 100;
// A file sink hands its bytes to the file at least this often.
constexpr size_t kFileFlushBytes = 1 << 16;

// Where the bytes of one port go.
class Sink {
 public:
  virtual ~Sink() = default;
  // Takes the byte; false when it could not (time-out).
  virtual bool Put(uint8_t byte) = 0;
  // The parallel status byte of the printer behind the sink.
  virtual uint8_t Status() = 0;
  // Hands over what is held; false when that failed (the bytes are kept).
  virtual bool Flush() { return true; }
  virtual void Discard() {}
  // Serial only: a received byte, whether one waits, the line parameters.
  virtual std::optional<uint8_t> Receive() { return std::nullopt; }
  virtual bool DataWaiting() { return false; }
  virtual void Configure(uint8_t parameters) {}
  // A drawn job as one job of its own; false when the sink takes none.
  virtual bool Submit(const PrintDocument&) { return false; }
  // Why the printer was last found not ready or a job was not taken.
  virtual std::string Fault() { return ""; }
  // Whether a job is taken, and kept, while the printer is not ready.
  virtual bool HoldsJobs() { return false; }
};

// A port that is named but goes nowhere usable.
class DeadSink final : public Sink {
 public:
  bool Put(uint8_t) override { return false; }
  uint8_t Status() override { return kPrinterAbsent; }
};

// A port that a wrapper in front of these ports has claimed (ClaimPort):
// the wrapper takes the bytes, so what reaches it is dropped. Its status
// and the documents it takes are those of the port the claim names, if
// any; without one it is always ready and takes none.
class ClaimedSink final : public Sink {
 public:
  explicit ClaimedSink(std::unique_ptr<Sink> port) : port_(std::move(port)) {}

  bool Put(uint8_t) override { return true; }
  uint8_t Status() override { return port_ ? port_->Status() : kPrinterReady; }
  bool Submit(const PrintDocument& document) override { return port_ && port_->Submit(document); }
  std::string Fault() override { return port_ ? port_->Fault() : ""; }
  bool HoldsJobs() override { return port_ && port_->HoldsJobs(); }

 private:
  std::unique_ptr<Sink> port_;
};

// Waits until the descriptor can take (POLLOUT) or give (POLLIN) a byte.
bool WaitFor(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  int r;
  do {
    r = ::poll(&p, 1, ms);
  } while (r < 0 && errno == EINTR);
  return r > 0 && (p.revents & events) != 0;
}

class Descriptor {
 public:
  Descriptor() = default;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

 private:
  int fd_ = -1;
};

// Writes all of `bytes`; false on an error.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN && WaitFor(fd, POLLOUT, 1000)) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// file:PATH: every byte appended to the file, which is created when missing.
// The file is opened for each hand-over, so that a file moved or removed
// between jobs is simply created again.
class FileSink final : public Sink {
 public:
  explicit FileSink(std::string path) : path_(std::move(path)) {}
  ~FileSink() override { Flush(); }

  bool Put(uint8_t byte) override {
    // Whether the file can be written is asked for the first byte held.
    if (held_.empty() && !PrinterStatusReady(Status())) {
      return false;
    }
    held_.push_back(static_cast<char>(byte));
    if (held_.size() >= kFileFlushBytes) {
      Flush();
    }
    return true;
  }
  uint8_t Status() override {
    Descriptor fd;
    fd.Reset(Open());
    return fd.open() ? kPrinterReady : kPrinterAbsent;
  }
  bool Flush() override {
    if (held_.empty()) {
      return true;
    }
    Descriptor fd;
    fd.Reset(Open());
    if (!fd.open() || !WriteAll(fd.get(), held_)) {
      return false;
    }
    held_.clear();
    return true;
  }
  void Discard() override { held_.clear(); }

 private:
  int Open() const {
    return ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  }

  std::string path_;
  std::string held_;
};

enum class ByteWrite { kTaken, kBusy, kFault };

// Writes one byte to a device opened without blocking, waiting a while for
// a busy one. kBusy on a time-out; kFault when the device is gone or broken
// (any error but "try again" and an interruption: ENOSPC, EIO, ENXIO, ...),
// and it is then closed and opened afresh at the next try.
ByteWrite WriteByte(Descriptor& fd, uint8_t byte) {
  for (int round = 0; round < 2; ++round) {
    ssize_t n = ::write(fd.get(), &byte, 1);
    if (n == 1) {
      return ByteWrite::kTaken;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && errno == EAGAIN) {
      if (!WaitFor(fd.get(), POLLOUT, kByteWaitMs)) {
        return ByteWrite::kBusy;  // a time-out
      }
      continue;
    }
    fd.Close();
    return ByteWrite::kFault;
  }
  return ByteWrite::kBusy;
}

// A device written byte by byte. A write that failed for good is reported
// by the next status read as an absent printer, once: the printer-error
// dialog then comes up, and "Try Again" writes to the device afresh.
class DeviceSink : public Sink {
 public:
  explicit DeviceSink(std::string path) : path_(std::move(path)) {}

  bool Put(uint8_t byte) override {
    if (!Open()) {
      return false;
    }
    const ByteWrite result = WriteByte(fd_, byte);
    failed_ = failed_ || result == ByteWrite::kFault;
    return result == ByteWrite::kTaken;
  }

 protected:
  // True once after a write failed for good.
  bool TakeFailure() { return std::exchange(failed_, false); }
  virtual bool Open() = 0;

  std::string path_;
  Descriptor fd_;

 private:
  bool failed_ = false;
};

// A parallel printer device, written directly. Its status comes from the
// driver when it gives one (lp and usblp do).
class ParallelDeviceSink final : public DeviceSink {
 public:
  using DeviceSink::DeviceSink;

  uint8_t Status() override {
    if (TakeFailure() || !Open()) {
      return kPrinterAbsent;
    }
    int raw = 0;
    if (::ioctl(fd_.get(), LPGETSTATUS, &raw) != 0) {
      return kPrinterReady;  // no status from this driver: take it as ready
    }
    // The port's status lines; acknowledge and error are active low.
    return static_cast<uint8_t>((raw & 0xF8) ^ (kPrinterAcknowledge | kPrinterIoError));
  }

 private:
  bool Open() override {
    if (!fd_.open()) {
      fd_.Reset(::open(path_.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    }
    return fd_.open();
  }
};

speed_t BaudFor(uint8_t parameters) {
  static constexpr speed_t kBauds[8] = {B110, B150, B300, B600, B1200, B2400, B4800, B9600};
  return kBauds[(parameters >> 5) & 7];
}

// A serial printer line. XOFF/XON from the printer hold output back
// (IXON): the driver stops sending, writes then wait and time out.
class SerialDeviceSink final : public DeviceSink {
 public:
  using DeviceSink::DeviceSink;

  uint8_t Status() override {
    if (TakeFailure() || !Open()) {
      return kPrinterAbsent;
    }
    return kPrinterReady;
  }

  std::optional<uint8_t> Receive() override {
    if (!Open() || !WaitFor(fd_.get(), POLLIN, kByteWaitMs)) {
      return std::nullopt;
    }
    uint8_t byte = 0;
    if (::read(fd_.get(), &byte, 1) != 1) {
      return std::nullopt;
    }
    return byte;
  }
  bool DataWaiting() override {
    int waiting = 0;
    return Open() && ::ioctl(fd_.get(), FIONREAD, &waiting) == 0 && waiting > 0;
  }

  void Configure(uint8_t parameters) override {
    if (!Open()) {
      return;
    }
    termios t{};
    if (::tcgetattr(fd_.get(), &t) != 0) {
      return;  // not a terminal line: nothing to set
    }
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, BaudFor(parameters));
    ::cfsetospeed(&t, BaudFor(parameters));
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    static constexpr tcflag_t kSizes[4] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= kSizes[parameters & 3] | CLOCAL | CREAD;
    if (parameters & 0x04) {
      t.c_cflag |= CSTOPB;
    }
    switch ((parameters >> 3) & 3) {
      case 1:
        t.c_cflag |= PARENB | PARODD;
        break;
      case 3:
        t.c_cflag |= PARENB;
        break;
      default:
        break;  // none
    }
    t.c_iflag |= IXON;
    t.c_iflag &= ~static_cast<tcflag_t>(IXOFF | IXANY);
    (void)::tcsetattr(fd_.get(), TCSANOW, &t);
  }

 private:
  bool Open() override {
    if (!fd_.open()) {
      fd_.Reset(::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    }
    return fd_.open();
  }
};

// cups:QUEUE: the job's bytes are held and submitted whole as one raw job;
// a drawn job goes as one job of its own, with the paper's media and the
// drawing's orientation. A stopped queue is not ready (an I/O error) but
// takes the job all the same: the server holds it until the queue is
// enabled, which is what printing anyway comes to there.
class CupsSink final : public Sink {
 public:
  explicit CupsSink(std::string queue) : queue_(std::move(queue)) {}
  ~CupsSink() override { Flush(); }

  bool Put(uint8_t byte) override {
    // The queue is asked once a job, for the first byte it holds, unless
    // the printer check of the job has just asked: a server that does not
    // answer costs its wait once, not once for every try of the byte.
    if (held_.empty()) {
      const CupsQueueState state = known_ ? *known_ : Query();
      if (state != CupsQueueState::kReady && state != CupsQueueState::kStopped) {
        return false;
      }
    }
    held_.push_back(static_cast<char>(byte));
    return true;
  }
  uint8_t Status() override {
    switch (Query()) {
      case CupsQueueState::kReady:
        return kPrinterReady;
      case CupsQueueState::kStopped:
        return kPrinterIoError;
      default:
        return kPrinterAbsent;
    }
  }
  bool Flush() override {
    known_.reset();
    if (held_.empty()) {
      return true;
    }
    if (!Submitted(cups_.SubmitJob(queue_, held_))) {
      return false;
    }
    held_.clear();
    return true;
  }
  void Discard() override {
    known_.reset();
    held_.clear();
  }
  bool Submit(const PrintDocument& document) override {
    CupsJobOptions job;
    job.format = std::string(document.format);
    if (!document.media.empty()) {
      job.options.emplace_back("media", std::string(document.media));
    }
    // 3 portrait, 4 landscape.
    job.options.emplace_back("orientation-requested", document.landscape ? "4" : "3");
    return Submitted(cups_.SubmitJob(queue_, document.bytes, job));
  }
  std::string Fault() override { return fault_; }
  bool HoldsJobs() override { return known_ == CupsQueueState::kStopped; }

 private:
  CupsQueueState Query() {
    const CupsQueueState state = cups_.QueryQueue(queue_);
    known_ = state;
    fault_ = cups_.StateText(state, queue_);
    return state;
  }
  bool Submitted(const CupsLibrary::Submitted& submitted) {
    fault_ = submitted.ok() ? std::string() : submitted.error().text;
    return submitted.ok();
  }

  std::string queue_;
  std::string held_;
  // The queue's state as last asked in this job; forgotten when the job
  // ends.
  std::optional<CupsQueueState> known_;
  std::string fault_;
  CupsLibrary cups_;  // loaded when the queue is first asked about
};

std::unique_ptr<Sink> MakeSink(const std::string& value, bool serial,
                               const std::string& home_path) {
  if (value.rfind("file:", 0) == 0) {
    std::string path = value.substr(5);
    if (path.empty()) {
      return std::make_unique<DeadSink>();
    }
    if (path[0] != '/') {
      path =
          home_path.empty() || home_path.back() == '/' ? home_path + path : home_path + "/" + path;
    }
    return std::make_unique<FileSink>(path);
  }
  if (value.rfind("cups:", 0) == 0) {
    return std::make_unique<CupsSink>(value.substr(5));
  }
  if (serial) {
    return std::make_unique<SerialDeviceSink>(value);
  }
  return std::make_unique<ParallelDeviceSink>(value);
}

class RealPrinterPorts final : public PrinterPorts {
 public:
  RealPrinterPorts(const PortConfig& config, const std::string& home_path) : home_path_(home_path) {
    for (int n = 1; n <= 4; ++n) {
      if (!config.lpt[n].empty()) {
        lpt_[n] = MakeSink(config.lpt[n], false, home_path_);
        counts_.AddParallel(n);
      }
      if (!config.com[n].empty()) {
        com_[n] = MakeSink(config.com[n], true, home_path_);
        counts_.AddSerial(n);
      }
    }
  }
  ~RealPrinterPorts() override { EndJob(); }

  uint8_t PrinterPrintByte(int n, uint8_t byte) override {
    Sink* s = Lpt(n);
    if (s == nullptr) {
      return kPrinterAbsent;
    }
    return s->Put(byte) ? kPrinterReady : kPrinterTimeOut;
  }
  uint8_t PrinterStatus(int n) override {
    Sink* s = Lpt(n);
    return s == nullptr ? kPrinterAbsent : s->Status();
  }

  uint8_t SerialSend(int n, uint8_t byte) override {
    Sink* s = Com(n);
    if (s == nullptr || !s->Put(byte)) {
      return kLineTimeOut;
    }
    return LineStatusOf(*s);
  }
  SerialByte SerialReceive(int n) override {
    Sink* s = Com(n);
    if (s == nullptr) {
      return {0, kLineTimeOut};
    }
    std::optional<uint8_t> byte = s->Receive();
    if (!byte) {
      return {0, kLineTimeOut};
    }
    return {*byte, kLineTransmitEmpty};
  }
  uint8_t SerialLineStatus(int n) override {
    Sink* s = Com(n);
    if (s == nullptr || !PrinterStatusReady(s->Status())) {
      return kLineTimeOut;
    }
    return LineStatusOf(*s);
  }
  void SerialInit(int n, uint8_t parameters) override {
    if (Sink* s = Com(n)) {
      s->Configure(parameters);
    }
  }

  PortCounts CountPorts() override { return counts_; }

  bool SubmitDocument(bool serial, int n, const PrintDocument& document) override {
    Sink* s = serial ? Com(n) : Lpt(n);
    return s != nullptr && s->Submit(document);
  }

  std::string FaultText(bool serial, int n) override {
    Sink* s = serial ? Com(n) : Lpt(n);
    return s != nullptr ? s->Fault() : "";
  }
  bool HoldsJobs(bool serial, int n) override {
    Sink* s = serial ? Com(n) : Lpt(n);
    return s != nullptr && s->HoldsJobs();
  }

  void ClaimPort(bool serial, int n, const std::string& value) override {
    if (n < 1 || n > 4) {
      return;
    }
    std::unique_ptr<Sink>& s = serial ? com_[n] : lpt_[n];
    if (s) {
      s = std::make_unique<ClaimedSink>(value.empty() ? nullptr
                                                      : MakeSink(value, serial, home_path_));
    }
  }

  void BeginJob() override { EndJob(); }
  bool EndJob() override {
    bool ok = true;
    ForEach([&](Sink& s) { ok = s.Flush() && ok; });
    return ok;
  }
  void DiscardJob() override {
    ForEach([](Sink& s) { s.Discard(); });
  }

 private:
  Sink* Lpt(int n) { return n >= 1 && n <= 4 ? lpt_[n].get() : nullptr; }
  Sink* Com(int n) { return n >= 1 && n <= 4 ? com_[n].get() : nullptr; }
  static uint8_t LineStatusOf(Sink& s) {
    return kLineTransmitEmpty | (s.DataWaiting() ? kLineDataReady : 0);
  }
  template <typename F>
  void ForEach(F f) {
    for (auto& s : lpt_) {
      if (s) {
        f(*s);
      }
    }
    for (auto& s : com_) {
      if (s) {
        f(*s);
      }
    }
  }

  std::string home_path_;
  std::array<std::unique_ptr<Sink>, 5> lpt_;
  std::array<std::unique_ptr<Sink>, 5> com_;
  PortCounts counts_;
};

}  // namespace

PortConfig PortConfigFrom(const std::function<std::string(const std::string&)>& lookup) {
  PortConfig config;
  bool any = false;
  for (int n = 1; n <= 4; ++n) {
    const std::string digit = std::to_string(n);
    config.lpt[n] = lookup("TORB_LPT" + digit);
    config.com[n] = lookup("TORB_COM" + digit);
    any = any || !config.lpt[n].empty() || !config.com[n].empty();
  }
  if (!any) {
    config.lpt[1] = "file:LPT1.PRN";
  }
  return config;
}

PortConfig PortConfigFromEnvironment() {
  return PortConfigFrom([](const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return std::string(value != nullptr ? value : "");
  });
}

std::unique_ptr<PrinterPorts> OpenPrinterPorts(const PortConfig& config,
                                               const std::string& home_path) {
  return std::make_unique<RealPrinterPorts>(config, home_path);
}

std::unique_ptr<PrinterPorts> OpenPrinterPorts(const std::string& home_path) {
  return OpenPrinterPorts(PortConfigFromEnvironment(), home_path);
}

}  // namespace torb::platform
