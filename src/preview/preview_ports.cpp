#include "preview/preview_ports.h"

#include <algorithm>

#include "models/envelope_sizes.h"
#include "models/printer_models.h"
#include "preview/interpreter.h"
#include "preview/output_files.h"

namespace torb::preview {
namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr std::string_view kQueueKind = "cups+pdf";

// What a drawing port still needs of the wrapped port it claims, as a
// value of the wrapped ports' kinds: for cups+pdf:QUEUE the CUPS queue,
// which gives the readiness and takes the drawing; for a file, nothing.
std::string ClaimOf(const PreviewTarget& target, std::string_view setting) {
  if (!target.queue) {
    return "";
  }
  return "cups:" + std::string(setting.substr(kQueueKind.size() + 1));
}

}  // namespace

std::optional<PreviewTarget> PreviewTargetOf(std::string_view setting, std::string_view home_path) {
  const size_t colon = setting.find(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  // Only the lower-case kinds, as the other port kinds are written.
  const std::string_view kind = setting.substr(0, colon);
  PreviewTarget target;
  if (kind == kQueueKind) {
    target.queue = true;  // the queue itself is the wrapped port's
    return target;
  }
  if (kind != "pdf" && kind != "png" && kind != "svg") {
    return std::nullopt;
  }
  target.format = *ImageFormatOfName(kind);
  const std::string_view path = setting.substr(colon + 1);
  if (!path.empty()) {
    target.path = FromHome(path, home_path);
  }
  return target;
}

PreviewPorts::Port PreviewPorts::MakePort(const PreviewTarget& target, bool serial, int n) {
  Port port;
  port.target = target;
  port.serial = serial;
  port.n = n;
  return port;
}

PreviewPorts::PreviewPorts(std::unique_ptr<platform::PrinterPorts> ports,
                           const platform::PortConfig& config, std::string home_path,
                           TypeGetter printer_type, Getter envelope_size, platform::FileSystem* fs)
    : ports_(std::move(ports)),
      own_fs_(fs == nullptr ? std::make_unique<platform::PosixFileSystem>() : nullptr),
      fs_(fs == nullptr ? *own_fs_ : *fs),
      home_path_(std::move(home_path)) {
  SetJobSettings(std::move(printer_type), std::move(envelope_size));
  for (int n = 1; n <= 4; ++n) {
    // The wrapped ports know nothing of the drawing kinds: each drawing
    // port claims its port there.
    if (auto target = PreviewTargetOf(config.lpt[n], home_path_)) {
      lpt_[n] = MakePort(*target, false, n);
      if (ports_) {
        ports_->ClaimPort(false, n, ClaimOf(*target, config.lpt[n]));
      }
    }
    if (auto target = PreviewTargetOf(config.com[n], home_path_)) {
      com_[n] = MakePort(*target, true, n);
      if (ports_) {
        ports_->ClaimPort(true, n, ClaimOf(*target, config.com[n]));
      }
    }
  }
}

PreviewPorts::~PreviewPorts() { EndJob(); }

void PreviewPorts::SetJobSettings(TypeGetter printer_type, Getter envelope_size,
                                  OffsetGetter offset, SheetsGetter sheets) {
  printer_type_ = std::move(printer_type);
  envelope_size_ = std::move(envelope_size);
  offset_ = std::move(offset);
  sheets_ = std::move(sheets);
}

bool PreviewPorts::DrawsJobs(bool serial, int n) {
  if ((serial ? Com(n) : Lpt(n)) != nullptr) {
    return true;
  }
  return ports_ && ports_->DrawsJobs(serial, n);
}

PreviewPorts::Port* PreviewPorts::Lpt(int n) {
  return n >= 1 && n <= 4 && lpt_[n] ? &*lpt_[n] : nullptr;
}
PreviewPorts::Port* PreviewPorts::Com(int n) {
  return n >= 1 && n <= 4 && com_[n] ? &*com_[n] : nullptr;
}

std::vector<Page> PreviewPorts::DrawnPages(bool serial, int n) {
  Port* p = serial ? Com(n) : Lpt(n);
  return p != nullptr ? p->pages : std::vector<Page>{};
}

uint8_t PreviewPorts::PrinterPrintByte(int n, uint8_t byte) {
  if (Port* p = Lpt(n)) {
    // A queue is asked once a job, for its first byte, unless the job's
    // printer check has just asked. A stopped queue takes the job all the
    // same: the server holds it until the queue is enabled.
    if (p->held.empty()) {
      const uint8_t status = p->status ? *p->status : PrinterStatus(n);
      if (!platform::PrinterStatusReady(status) && !Holds(*p)) {
        return platform::kPrinterTimeOut;
      }
    }
    p->held.push_back(static_cast<char>(byte));
    return platform::kPrinterReady;
  }
  return ports_ ? ports_->PrinterPrintByte(n, byte) : platform::kPrinterAbsent;
}

uint8_t PreviewPorts::PrinterStatus(int n) {
  Port* p = Lpt(n);
  if (p != nullptr && !p->target.queue) {
    return p->target.path.empty() ? platform::kPrinterAbsent : platform::kPrinterReady;
  }
  const uint8_t status = ports_ ? ports_->PrinterStatus(n) : platform::kPrinterAbsent;
  if (p != nullptr) {
    p->status = status;
  }
  return status;
}

bool PreviewPorts::Holds(const Port& port) {
  return port.target.queue && ports_ && ports_->HoldsJobs(port.serial, port.n);
}

std::string PreviewPorts::FaultText(bool serial, int n) {
  const Port* p = serial ? Com(n) : Lpt(n);
  if (p != nullptr && !p->target.queue) {
    return p->fault;
  }
  return ports_ ? ports_->FaultText(serial, n) : "";
}

uint8_t PreviewPorts::SerialSend(int n, uint8_t byte) {
  if (Port* p = Com(n)) {
    if (p->held.empty() && (SerialLineStatus(n) & platform::kLineTimeOut) != 0 && !Holds(*p)) {
      return platform::kLineTimeOut;
    }
    p->held.push_back(static_cast<char>(byte));
    return platform::kLineTransmitEmpty;
  }
  return ports_ ? ports_->SerialSend(n, byte) : platform::kLineTimeOut;
}

platform::SerialByte PreviewPorts::SerialReceive(int n) {
  if (Com(n) != nullptr) {
    return {0, platform::kLineTimeOut};  // a drawing never answers
  }
  return ports_ ? ports_->SerialReceive(n) : platform::SerialByte{0, platform::kLineTimeOut};
}

uint8_t PreviewPorts::SerialLineStatus(int n) {
  Port* p = Com(n);
  if (p != nullptr && !p->target.queue) {
    return p->target.path.empty() ? platform::kLineTimeOut : platform::kLineTransmitEmpty;
  }
  return ports_ ? ports_->SerialLineStatus(n) : platform::kLineTimeOut;
}

void PreviewPorts::SerialInit(int n, uint8_t parameters) {
  if (Com(n) == nullptr && ports_) {
    ports_->SerialInit(n, parameters);
  }
}

platform::PortCounts PreviewPorts::CountPorts() {
  platform::PortCounts counts = ports_ ? ports_->CountPorts() : platform::PortCounts{};
  // A drawing port is installed even where the wrapped ports do not know
  // its kind.
  for (int n = 1; n <= 4; ++n) {
    if (lpt_[n]) {
      counts.AddParallel(n);
    }
    if (com_[n]) {
      counts.AddSerial(n);
    }
  }
  return counts;
}

void PreviewPorts::BeginJob() {
  EndJob();
  if (ports_) {
    ports_->BeginJob();
  }
}

bool PreviewPorts::EndJob() {
  bool ok = true;
  for (auto* ports : {&lpt_, &com_}) {
    for (auto& p : *ports) {
      if (p) {
        p->status.reset();  // the next job's check asks afresh
      }
      if (p && !p->held.empty()) {
        ok = Draw(*p) && ok;
      }
    }
  }
  if (ports_) {
    ok = ports_->EndJob() && ok;
  }
  return ok;
}

void PreviewPorts::DiscardJob() {
  for (auto* ports : {&lpt_, &com_}) {
    for (auto& p : *ports) {
      if (p) {
        p->held.clear();
        p->status.reset();
      }
    }
  }
  if (ports_) {
    ports_->DiscardJob();
  }
}

bool PreviewPorts::Draw(Port& port) {
  const models::PrinterType type = printer_type_ ? printer_type_() : models::kDefaultPrinterType;
  const int size = envelope_size_ ? envelope_size_() : models::kDefaultEnvelopeSize;
  const PaperChoice paper = sheets_ && sheets_() ? PaperChoice::kSheet : PaperChoice::kAuto;
  std::vector<Page> pages = Interpret(port.held, type, size, paper);
  if (offset_) {
    const platform::PrintOffset offset = offset_(port.serial, port.n);
    for (Page& page : pages) {
      MovePrint(page, offset.right_mm / kMillimetresPerInch, offset.down_mm / kMillimetresPerInch);
    }
  }
  const std::string& path = port.target.path;
  // Why a file was not written, for the port's fault text.
  std::string why;
  auto not_written = [&port, &why](const std::string& file) {
    if (std::string unavailable = DrawingUnavailable(); !unavailable.empty()) {
      port.fault = std::move(unavailable);
      return false;
    }
    port.fault = why.empty() ? "The drawing of " + file + " could not be made."
                             : "Cannot write " + file + ": " + why;
    return false;
  };
  if (port.target.queue) {
    if (!Submit(port, pages)) {
      return false;
    }
  } else if (port.target.format == ImageFormat::kPdf) {
    if (!WritePdf(port, pages, &why)) {
      return not_written(path);
    }
    port.pages.insert(port.pages.end(), pages.begin(), pages.end());
    if (std::find(written_.begin(), written_.end(), path) == written_.end()) {
      written_.push_back(path);
    }
  } else {
    // Every sheet is drawn before any file is written, so that a failure
    // leaves the numbers to be used again by the next try.
    std::vector<std::string> files;
    int number = port.next_number;
    for (const Page& page : pages) {
      std::optional<std::string> bytes = DrawPage(page, port.target.format);
      if (!bytes) {
        return not_written(NumberedPath(path, number + static_cast<int>(files.size())));
      }
      files.push_back(std::move(*bytes));
    }
    for (const std::string& bytes : files) {
      const std::string file = NumberedPath(path, number);
      if (!WriteWholeFile(file, bytes, &why)) {
        return not_written(file);
      }
      written_.push_back(file);
      ++number;
    }
    port.next_number = number;
  }
  port.held.clear();
  port.fault.clear();
  return true;
}

// The job's sheets into the port's PDF file: added at its end when the
// file is as the last job left it, else the whole run written afresh. On
// failure the file is as it was, and `why` says what the system gave as the
// reason where it gave one.
bool PreviewPorts::WritePdf(Port& port, const std::vector<Page>& pages, std::string* why) {
  const std::string& path = port.target.path;
  const std::optional<std::string> drawn = DrawPdf(pages);
  if (!drawn) {
    return false;
  }
  if (port.pdf && !port.pages.empty()) {
    if (std::optional<PdfUpdate> update = PdfPagesAppended(*port.pdf, *drawn)) {
      switch (AppendToFile(fs_, path, port.pdf->size, update->bytes)) {
        case Appended::kDone:
          port.pdf = std::move(update->tail);
          return true;
        case Appended::kFailed:
          return false;
        case Appended::kNotAsLeft:
          break;
      }
    }
  }
  std::optional<std::string> whole = drawn;
  if (!port.pages.empty()) {
    std::vector<Page> all = port.pages;
    all.insert(all.end(), pages.begin(), pages.end());
    whole = DrawPdf(all);
  }
  if (!whole || !WriteWholeFile(path, *whole, why)) {
    return false;
  }
  port.pdf = ReadPdfTail(*whole);  // none: the next job writes the file afresh too
  return true;
}

bool PreviewPorts::Submit(const Port& port, const std::vector<Page>& pages) {
  if (!ports_) {
    return false;
  }
  const std::optional<std::string> drawn = DrawPdf(pages);
  if (!drawn) {
    return false;
  }
  const std::string& bytes = *drawn;
  // One paper for the job: the first sheet's (a job is one envelope, or a
  // listing or letter on letter sheets).
  const Page& first = pages.front();
  const platform::PrintDocument document{bytes, "application/pdf", first.media,
                                         first.width > first.height};
  return ports_->SubmitDocument(port.serial, port.n, document);
}

std::unique_ptr<PreviewPorts> WithPreviewPorts(std::unique_ptr<platform::PrinterPorts> ports,
                                               const platform::PortConfig& config,
                                               std::string home_path) {
  return std::make_unique<PreviewPorts>(std::move(ports), config, std::move(home_path));
}

}  // namespace torb::preview
