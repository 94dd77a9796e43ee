// Printer ports that draw: a port whose setting is pdf:PATH, png:PATH,
// svg:PATH or cups+pdf:QUEUE takes the bytes of each print job and draws
// the sheets they print, for the printer type and envelope size in effect
// when the job ends. A port that writes files is always ready.
//   pdf:PATH  every sheet of the run goes into the one PDF file: the
//             first job writes it whole, each later job adds its sheets
//             at its end (pdf_append.h), so that a job costs its own
//             sheets however long the run; a file changed in between is
//             written afresh, whole, with every sheet of the run;
//   png:PATH, svg:PATH  one file a sheet, numbered through the run:
//             PATH with -1, -2, ... before its extension;
//   cups+pdf:QUEUE  each job's sheets as one PDF, handed to the wrapped
//             port (SubmitDocument) with the PWG media name of the first
//             sheet's paper and its orientation; ready when the wrapped
//             port is (the queue exists, accepts jobs, is not stopped).
// The calibration of the port moves the drawing exactly: every text and
// rectangle by the offset right and down.
// Relative paths are taken from the start-up directory. Every other port
// is the wrapped ports' own. The files of an earlier run are overwritten.
// The wrapped ports know none of these kinds: each drawing port claims its
// port there (ClaimPort), a cups+pdf:QUEUE port as the queue cups:QUEUE.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/printer_type.h"
#include "platform/files/file_system.h"
#include "platform/ports/printer_ports.h"
#include "preview/drawing.h"
#include "preview/page_model.h"
#include "preview/pdf_append.h"

namespace torb::preview {

struct PreviewTarget {
  ImageFormat format = ImageFormat::kPdf;
  std::string path;    // empty when the setting names no file
  bool queue = false;  // cups+pdf: the drawing goes to the wrapped port
};

// The target of a port setting ("pdf:env.pdf", "cups+pdf:office"); nullopt
// for a setting of another kind.
std::optional<PreviewTarget> PreviewTargetOf(std::string_view setting, std::string_view home_path);

class PreviewPorts final : public platform::PrinterPorts {
 public:
  using Getter = std::function<int()>;
  using TypeGetter = std::function<models::PrinterType()>;
  // The calibration of a port: serial or parallel, its number.
  using OffsetGetter = std::function<platform::PrintOffset(bool serial, int n)>;
  // True while the jobs are letters, which are drawn on letter sheets
  // however few and short their lines.
  using SheetsGetter = std::function<bool()>;

  // `printer_type` and `envelope_size` are asked at the end of each job;
  // without them a job is drawn for models::kDefaultPrinterType on the
  // models::kDefaultEnvelopeSize. A pdf: file is added to through `fs`
  // (the machine's own without one).
  PreviewPorts(std::unique_ptr<platform::PrinterPorts> ports, const platform::PortConfig& config,
               std::string home_path, TypeGetter printer_type = {}, Getter envelope_size = {},
               platform::FileSystem* fs = nullptr);
  // A job still open is ended.
  ~PreviewPorts() override;

  void SetJobSettings(TypeGetter printer_type, Getter envelope_size, OffsetGetter offset = {},
                      SheetsGetter sheets = {});

  uint8_t PrinterPrintByte(int n, uint8_t byte) override;
  uint8_t PrinterStatus(int n) override;
  uint8_t SerialSend(int n, uint8_t byte) override;
  platform::SerialByte SerialReceive(int n) override;
  uint8_t SerialLineStatus(int n) override;
  void SerialInit(int n, uint8_t parameters) override;
  platform::PortCounts CountPorts() override;
  bool DrawsJobs(bool serial, int n) override;
  // Why a drawing port's last job was not written ("Cannot write
  // out/env-1.png: No such file or directory"); a cups+pdf: port's and
  // every other port's is the wrapped port's.
  std::string FaultText(bool serial, int n) override;

  // EndJob draws what each drawing port holds; it returns false when a
  // file could not be written (the job is kept for the next EndJob).
  void BeginJob() override;
  bool EndJob() override;
  void DiscardJob() override;

  // The sheets a pdf: port has drawn in this run, as they went into its
  // file; none for any other port.
  std::vector<Page> DrawnPages(bool serial, int n);

  // The files written so far, in order.
  const std::vector<std::string>& written() const { return written_; }

 private:
  struct Port {
    PreviewTarget target;
    std::string held;            // the open job's bytes
    std::vector<Page> pages;     // PDF: every sheet of the run so far
    std::optional<PdfTail> pdf;  // PDF: the file as the last job left it
    int next_number = 1;         // PNG, SVG: the number of the next file
    // cups+pdf: the queue's status as the printer check of the open job
    // found it, so that its first byte does not ask the server again.
    std::optional<uint8_t> status;
    std::string fault;  // why the last job was not written; empty after one that was
    bool serial = false;
    int n = 0;
  };

  static Port MakePort(const PreviewTarget& target, bool serial, int n);
  Port* Lpt(int n);
  Port* Com(int n);
  bool Draw(Port& port);
  bool WritePdf(Port& port, const std::vector<Page>& pages, std::string* why);
  // Whether a cups+pdf: port's queue takes a job while not ready.
  bool Holds(const Port& port);
  bool Submit(const Port& port, const std::vector<Page>& pages);

  std::unique_ptr<platform::PrinterPorts> ports_;
  std::unique_ptr<platform::FileSystem> own_fs_;  // when none was given
  platform::FileSystem& fs_;
  std::string home_path_;
  TypeGetter printer_type_;
  Getter envelope_size_;
  OffsetGetter offset_;
  SheetsGetter sheets_;
  std::array<std::optional<Port>, 5> lpt_;
  std::array<std::optional<Port>, 5> com_;
  std::vector<std::string> written_;
};

// Lends the ports the getters of the printer type and envelope size while
// it lives: the job still open when it goes is ended with them, and the
// ports then forget them, so that they never call into what has gone.
class ScopedJobSettings {
 public:
  ScopedJobSettings(PreviewPorts& ports, PreviewPorts::TypeGetter printer_type,
                    PreviewPorts::Getter envelope_size, PreviewPorts::OffsetGetter offset = {},
                    PreviewPorts::SheetsGetter sheets = {})
      : ports_(ports) {
    ports_.SetJobSettings(std::move(printer_type), std::move(envelope_size), std::move(offset),
                          std::move(sheets));
  }
  ~ScopedJobSettings() {
    ports_.EndJob();
    ports_.SetJobSettings({}, {});
  }
  ScopedJobSettings(const ScopedJobSettings&) = delete;
  ScopedJobSettings& operator=(const ScopedJobSettings&) = delete;

 private:
  PreviewPorts& ports_;
};

// The ports of `config` with its drawing ports in front of them.
std::unique_ptr<PreviewPorts> WithPreviewPorts(std::unique_ptr<platform::PrinterPorts> ports,
                                               const platform::PortConfig& config,
                                               std::string home_path);

}  // namespace torb::preview
