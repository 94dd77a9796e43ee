// The drawing ports: which settings they take, what each job leaves in
// the files, and the ports they pass on.
#include "preview/preview_ports.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fake_file_system.h"
#include "fake_printer_ports.h"
#include "pdf_check.h"
#include "preview_rig.h"
#include "temp_dir.h"

namespace torb::preview::test {
namespace {

using platform::kLineTimeOut;
using platform::kLineTransmitEmpty;
using platform::kPrinterAbsent;
using platform::kPrinterReady;

TEST(PreviewTarget, OfSettings) {
  struct Case {
    std::string setting;
    bool target;
    ImageFormat format;
    std::string path;
  };
  const Case cases[] = {
      {"pdf:env.pdf", true, ImageFormat::kPdf, "/home/u/env.pdf"},
      {"png:/tmp/e.png", true, ImageFormat::kPng, "/tmp/e.png"},
      {"svg:out/e.svg", true, ImageFormat::kSvg, "/home/u/out/e.svg"},
      {"pdf:", true, ImageFormat::kPdf, ""},
      {"file:LPT1.PRN", false, ImageFormat::kPdf, ""},
      {"cups:", false, ImageFormat::kPdf, ""},
      {"PDF:env.pdf", false, ImageFormat::kPdf, ""},
      {"/dev/usb/lp0", false, ImageFormat::kPdf, ""},
      {"", false, ImageFormat::kPdf, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    const auto target = PreviewTargetOf(c.setting, "/home/u");
    ASSERT_EQ(target.has_value(), c.target);
    if (target) {
      EXPECT_EQ(target->format, c.format);
      EXPECT_EQ(target->path, c.path);
    }
  }
}

TEST(PreviewTarget, QueueSettingsLeaveTheQueueToTheWrappedPorts) {
  for (const std::string setting : {"cups+pdf:office", "cups+pdf:"}) {
    SCOPED_TRACE(setting);
    const auto target = PreviewTargetOf(setting, "/home/u");
    ASSERT_TRUE(target.has_value());
    EXPECT_TRUE(target->queue);
    EXPECT_EQ(target->format, ImageFormat::kPdf);
    EXPECT_EQ(target->path, "");
  }
  EXPECT_FALSE(PreviewTargetOf("cups+pdf", "/home/u").has_value());
  EXPECT_FALSE(PreviewTargetOf("CUPS+PDF:office", "/home/u").has_value());
  EXPECT_FALSE(PreviewTargetOf("pdf:env.pdf", "/home/u")->queue);
}

// A line of text at column 1, then the eject, on type 17.
const std::string kPlainJob = " Jane Doe\r\f\r";
// A #10 page set-up and one line on type 10.
const std::string kPclJob = ESC + "&l1O" + ESC + "&l81A" + ESC + "&a1CJohn Smith" + ESC + "E\r";

// Drawing ports of each kind in front of a port of the wrapped ports.
platform::PortConfig DrawingConfig() {
  platform::PortConfig config;
  config.lpt[1] = "png:env.png";
  config.lpt[2] = "file:LPT2.PRN";  // the wrapped ports' own
  config.lpt[3] = "pdf:run.pdf";
  config.com[2] = "svg:out/env.svg";
  config.com[4] = "pdf:";
  return config;
}

struct PortsRig {
  explicit PortsRig(const TempDir& dir) : PortsRig(dir.path(), DrawingConfig()) {}
  PortsRig(const std::string& home, platform::PortConfig port_config)
      : config(std::move(port_config)) {
    auto owned = std::make_unique<testing::FakePrinterPorts>();
    fake = owned.get();
    ports = std::make_unique<PreviewPorts>(
        std::move(owned), config, home, [this] { return models::PrinterType{type}; },
        [this] { return size; });
  }

  void Job(int lpt, const std::string& bytes) {
    ports->BeginJob();
    for (char c : bytes) {
      EXPECT_EQ(ports->PrinterPrintByte(lpt, static_cast<uint8_t>(c)), kPrinterReady);
    }
    EXPECT_TRUE(ports->EndJob());
  }

  platform::PortConfig config;
  testing::FakePrinterPorts* fake = nullptr;
  int type = 17;
  int size = 3;
  std::unique_ptr<PreviewPorts> ports;
};

TEST(PreviewPorts, PngPortWritesANumberedFileForEachJob) {
  TempDir dir;
  PortsRig rig(dir);
  EXPECT_EQ(rig.ports->PrinterStatus(1), kPrinterReady);
  rig.Job(1, kPlainJob);
  ASSERT_TRUE(Exists(dir / "env-1.png"));
  const std::string first = FileBytes(dir / "env-1.png");
  EXPECT_EQ(first.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(PngSize(first), std::make_pair(1425u, 619u));  // #10 at 150 to the inch

  // The printer type and envelope size are taken when the job ends.
  rig.type = 10;
  rig.size = 1;
  rig.Job(1, kPclJob);
  EXPECT_EQ(PngSize(FileBytes(dir / "env-2.png")), std::make_pair(975u, 544u));  // #6
  EXPECT_FALSE(Exists(dir / "env-3.png"));
  EXPECT_EQ(rig.ports->written(), (std::vector<std::string>{dir / "env-1.png", dir / "env-2.png"}));
  // Nothing reached the wrapped ports.
  EXPECT_TRUE(rig.fake->lpt(1).offered.empty());
}

TEST(PreviewPorts, PdfPortKeepsEveryPageOfTheRunInOneFile) {
  TempDir dir;
  PortsRig rig(dir);
  rig.Job(3, kPlainJob);
  const std::string one = FileBytes(dir / "run.pdf");
  EXPECT_EQ(one.substr(0, 5), "%PDF-");
  EXPECT_EQ(Count(one, "/Type /Page\n") + Count(one, "/Type /Page "), 1);
  rig.type = 10;
  rig.Job(3, kPclJob);
  const std::string two = FileBytes(dir / "run.pdf");
  EXPECT_NE(two.find("/Count 2"), std::string::npos);
  EXPECT_FALSE(Exists(dir / "run.pdf.part"));
}

// Each job after the first adds its sheets at the file's end: what the
// file held stays byte for byte, the file reads as a whole PDF after every
// job with every sheet in order, and a job adds as much as one sheet costs,
// however many came before.
TEST(PreviewPorts, PdfPortAddsEachJobAtTheFilesEnd) {
  TempDir dir;
  PortsRig rig(dir);
  std::string before;
  std::vector<size_t> added;
  for (int job = 1; job <= 70; ++job) {
    SCOPED_TRACE(job);
    rig.type = job % 2 == 0 ? 10 : 17;
    rig.Job(3, job % 2 == 0 ? kPclJob : kPlainJob);
    const std::string now = FileBytes(dir / "run.pdf");
    ASSERT_EQ(now.substr(0, before.size()), before);
    const PdfStructure pdf = CheckPdf(now);
    ASSERT_EQ(pdf.error, "");
    ASSERT_EQ(pdf.pages.size(), static_cast<size_t>(job));
    EXPECT_EQ(pdf.sections, job);
    added.push_back(now.size() - before.size());
    before = now;
  }
  EXPECT_EQ(rig.ports->DrawnPages(false, 3).size(), 70u);
  // Jobs 3 and 69 are the same sheet; 69 lists 3 more groups and jobs in
  // the page tree, some dozens of bytes.
  EXPECT_LT(added[68], added[2] + 200);
  EXPECT_GT(added[68] + 200, added[2]);
  EXPECT_FALSE(Exists(dir / "run.pdf.part"));
}

// A file that is not as the last job left it (removed, cut, replaced) is
// written afresh with every sheet of the run; an addition that fails
// leaves the file as it was and the job for the next try.
TEST(PreviewPorts, PdfPortWritesAChangedFileAfreshAndKeepsAFailedJob) {
  testing::FakeFileSystem fs;
  platform::PortConfig config;
  config.lpt[1] = "pdf:run.pdf";
  PreviewPorts ports(std::make_unique<testing::FakePrinterPorts>(), config, fs.root(), {}, {}, &fs);
  auto job = [&ports] {
    ports.BeginJob();
    for (char c : kPlainJob) {
      ports.PrinterPrintByte(1, static_cast<uint8_t>(c));
    }
    return ports.EndJob();
  };
  auto pages = [&fs] {
    const PdfStructure pdf = CheckPdf(fs.ReadWhole("run.pdf").value_or(""));
    EXPECT_EQ(pdf.error, "");
    return pdf.pages.size();
  };
  ASSERT_TRUE(job());
  ASSERT_TRUE(job());
  EXPECT_EQ(pages(), 2u);
  ASSERT_TRUE(fs.Remove(fs.Path("run.pdf")).ok());
  ASSERT_TRUE(job());
  EXPECT_EQ(pages(), 3u);
  EXPECT_EQ(CheckPdf(*fs.ReadWhole("run.pdf")).sections, 1);  // written whole

  const std::string kept = *fs.ReadWhole("run.pdf");
  fs.SetDiskSpace(100);  // the disk fills in the middle of the addition
  EXPECT_FALSE(job());
  EXPECT_EQ(*fs.ReadWhole("run.pdf"), kept);
  fs.SetDiskSpace(1 << 30);
  EXPECT_TRUE(ports.EndJob());  // the job held is added now
  EXPECT_EQ(pages(), 4u);
  EXPECT_EQ(fs.ReadWhole("run.pdf")->substr(0, kept.size()), kept);

  fs.WriteWhole("run.pdf", kept.substr(0, kept.size() - 1));  // someone cut it
  ASSERT_TRUE(job());
  EXPECT_EQ(pages(), 5u);
  EXPECT_EQ(CheckPdf(*fs.ReadWhole("run.pdf")).sections, 1);
}

// The calibration moves everything drawn by exactly the offset; the
// paper stays, and the bytes reach no other port.
TEST(PreviewPorts, CalibrationMovesTheDrawingExactly) {
  TempDir dir;
  // A line and a bar on a #10 envelope, type 10.
  const std::string job =
      ESC + "&l1O" + ESC + "&l81A" + ESC + "&a1CJohn Smith" + ESC + "*c6a38b0P" + ESC + "E\r";
  PortsRig plain(dir);
  plain.type = 10;
  plain.Job(3, job);
  TempDir moved_dir;
  PortsRig moved(moved_dir);
  moved.type = 10;
  std::vector<std::pair<bool, int>> asked;
  moved.ports->SetJobSettings([] { return models::PrinterType{10}; }, [] { return 3; },
                              [&asked](bool serial, int n) {
                                asked.emplace_back(serial, n);
                                return platform::PrintOffset{12.7, -2.54};
                              });
  moved.Job(3, job);
  EXPECT_EQ(asked, (std::vector<std::pair<bool, int>>{{false, 3}}));
  const std::vector<Page> a = plain.ports->DrawnPages(false, 3);
  const std::vector<Page> b = moved.ports->DrawnPages(false, 3);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].width, a[0].width);
  EXPECT_EQ(b[0].height, a[0].height);
  ASSERT_EQ(a[0].texts.size(), 1u);
  ASSERT_EQ(b[0].texts.size(), 1u);
  EXPECT_EQ(b[0].texts[0].text, "John Smith");
  EXPECT_NEAR(b[0].texts[0].x - a[0].texts[0].x, 0.5, 1e-9);   // 12.7 mm right
  EXPECT_NEAR(b[0].texts[0].y - a[0].texts[0].y, -0.1, 1e-9);  // 2.54 mm up
  ASSERT_EQ(a[0].rects.size(), 1u);
  ASSERT_EQ(b[0].rects.size(), 1u);
  EXPECT_NEAR(b[0].rects[0].x - a[0].rects[0].x, 0.5, 1e-9);
  EXPECT_NEAR(b[0].rects[0].y - a[0].rects[0].y, -0.1, 1e-9);
  EXPECT_TRUE(moved.ports->DrawsJobs(false, 3));
  EXPECT_FALSE(moved.ports->DrawsJobs(false, 2));  // file: passes the bytes on
}

TEST(PreviewPorts, SerialPortKeepsTheJobUntilItsFileCanBeWritten) {
  TempDir dir;
  PortsRig rig(dir);
  rig.ports->BeginJob();
  for (char c : kPlainJob) {
    EXPECT_EQ(rig.ports->SerialSend(2, static_cast<uint8_t>(c)), kLineTransmitEmpty);
  }
  EXPECT_EQ(rig.ports->SerialLineStatus(2), kLineTransmitEmpty);
  EXPECT_EQ(rig.ports->SerialReceive(2).status, kLineTimeOut);
  // The folder "out" is missing: the job cannot be handed over and stays.
  EXPECT_FALSE(rig.ports->EndJob());
  EXPECT_FALSE(Exists(dir / "out/env-1.svg"));
  std::filesystem::create_directories(dir / "out");
  EXPECT_TRUE(rig.ports->EndJob());
  const std::string svg = FileBytes(dir / "out/env-1.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // Handed over once: a further EndJob writes nothing more.
  EXPECT_TRUE(rig.ports->EndJob());
  EXPECT_FALSE(Exists(dir / "out/env-2.svg"));
}

TEST(PreviewPorts, DiscardedJobsAndEmptyJobsWriteNothing) {
  TempDir dir;
  PortsRig rig(dir);
  rig.ports->BeginJob();
  rig.ports->PrinterPrintByte(1, 'x');
  rig.ports->DiscardJob();
  EXPECT_TRUE(rig.ports->EndJob());
  rig.ports->BeginJob();
  EXPECT_TRUE(rig.ports->EndJob());
  EXPECT_TRUE(rig.ports->written().empty());
  EXPECT_EQ(rig.fake->discards, 1);
}

TEST(PreviewPorts, ABeginOrTheEndOfTheRunEndsTheOpenJob) {
  TempDir dir;
  {
    PortsRig rig(dir);
    rig.ports->BeginJob();
    for (char c : kPlainJob) {
      rig.ports->PrinterPrintByte(1, static_cast<uint8_t>(c));
    }
    rig.ports->BeginJob();
    EXPECT_TRUE(Exists(dir / "env-1.png"));
    rig.ports->PrinterPrintByte(1, 'x');
  }
  EXPECT_TRUE(Exists(dir / "env-2.png"));
}

TEST(PreviewPorts, ScopedSettingsEndTheOpenJobWhileTheyAreValid) {
  TempDir dir;
  platform::PortConfig config;
  config.lpt[1] = "png:env.png";
  PreviewPorts ports(std::make_unique<testing::FakePrinterPorts>(), config, dir.path());
  {
    int type = 10;
    const ScopedJobSettings settings(
        ports, [&type] { return models::PrinterType{type}; }, [] { return 1; });
    ports.BeginJob();
    for (char c : kPclJob) {
      ports.PrinterPrintByte(1, static_cast<uint8_t>(c));
    }
  }
  // Drawn for type 10 on a #6 envelope when the settings went.
  EXPECT_EQ(PngSize(FileBytes(dir / "env-1.png")), std::make_pair(975u, 544u));
  // Afterwards the defaults: type 17 on a #10 envelope.
  ports.BeginJob();
  for (char c : kPlainJob) {
    ports.PrinterPrintByte(1, static_cast<uint8_t>(c));
  }
  EXPECT_TRUE(ports.EndJob());
  EXPECT_EQ(PngSize(FileBytes(dir / "env-2.png")), std::make_pair(1425u, 619u));
}

TEST(PreviewPorts, OtherPortsAreTheWrappedPorts) {
  TempDir dir;
  PortsRig rig(dir);
  rig.ports->BeginJob();
  EXPECT_EQ(rig.ports->PrinterPrintByte(2, 'A'), kPrinterReady);
  rig.ports->SerialSend(1, 'B');
  rig.ports->SerialInit(1, platform::kSerial9600_8N1);
  rig.fake->lpt(4).status = platform::kPrinterOutOfPaper;
  EXPECT_EQ(rig.ports->PrinterStatus(4), platform::kPrinterOutOfPaper);
  EXPECT_TRUE(rig.ports->EndJob());
  EXPECT_EQ(rig.fake->lpt(2).bytes, "A");
  EXPECT_EQ(rig.fake->com(1).bytes, "B");
  EXPECT_EQ(rig.fake->com(1).inits, std::vector<uint8_t>{platform::kSerial9600_8N1});
  EXPECT_EQ(rig.fake->begins, 1);
  // The drawing ports count as installed: LPT3 and COM4 here.
  const platform::PortCounts counts = rig.ports->CountPorts();
  EXPECT_EQ(counts.parallel, 3);
  EXPECT_EQ(counts.serial, 4);
}

// Wrapped ports that only note the ports claimed from them.
struct ClaimedPorts final : platform::PrinterPorts {
  struct Claim {
    bool serial;
    int n;
    std::string value;
  };
  uint8_t PrinterPrintByte(int, uint8_t) override { return kPrinterAbsent; }
  uint8_t PrinterStatus(int) override { return kPrinterAbsent; }
  uint8_t SerialSend(int, uint8_t) override { return kLineTimeOut; }
  platform::SerialByte SerialReceive(int) override { return {0, kLineTimeOut}; }
  uint8_t SerialLineStatus(int) override { return kLineTimeOut; }
  void SerialInit(int, uint8_t) override {}
  platform::PortCounts CountPorts() override { return {}; }
  void ClaimPort(bool serial, int n, const std::string& value) override {
    claims.push_back({serial, n, value});
  }
  void BeginJob() override {}
  bool EndJob() override { return true; }
  void DiscardJob() override {}
  std::vector<Claim> claims;
};

// Each drawing port claims its port from the wrapped ports: a queue port
// as that CUPS queue, a file port with nothing; the other ports stay the
// wrapped ports' own.
TEST(PreviewPorts, ClaimTheirPortsFromTheWrappedPorts) {
  platform::PortConfig config;
  config.lpt[1] = "cups+pdf:office";
  config.lpt[2] = "file:LPT2.PRN";
  config.lpt[4] = "png:env.png";
  config.com[1] = "cups:office";
  config.com[2] = "cups+pdf:";
  config.com[3] = "svg:env.svg";
  auto owned = std::make_unique<ClaimedPorts>();
  ClaimedPorts* wrapped = owned.get();
  PreviewPorts ports(std::move(owned), config, "/home/u");
  ASSERT_EQ(wrapped->claims.size(), 4u);
  const ClaimedPorts::Claim expected[] = {
      {false, 1, "cups:office"}, {true, 2, "cups:"}, {true, 3, ""}, {false, 4, ""}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(wrapped->claims[i].serial, expected[i].serial);
    EXPECT_EQ(wrapped->claims[i].n, expected[i].n);
    EXPECT_EQ(wrapped->claims[i].value, expected[i].value);
  }
}

// The machine's own ports, once the drawing ports have claimed a drawing
// port there, count it as installed and ready, and leave its bytes to the
// drawing ports.
TEST(PreviewPorts, WrapTheMachinesPorts) {
  TempDir dir;
  platform::PortConfig config;
  config.lpt[2] = "pdf:env.pdf";
  config.com[1] = "file:COM1.PRN";
  auto real = platform::OpenPrinterPorts(config, dir.path());
  platform::PrinterPorts* machine = real.get();
  auto ports = WithPreviewPorts(std::move(real), config, dir.path());
  EXPECT_EQ(machine->PrinterStatus(2), kPrinterReady);
  EXPECT_EQ(machine->CountPorts().parallel, 2);
  ports->BeginJob();
  for (char c : kPlainJob) {
    EXPECT_EQ(ports->PrinterPrintByte(2, static_cast<uint8_t>(c)), kPrinterReady);
  }
  ports->SerialSend(1, 'A');
  EXPECT_TRUE(ports->EndJob());
  EXPECT_EQ(FileBytes(dir / "env.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(FileBytes(dir / "COM1.PRN"), "A");
  EXPECT_FALSE(Exists(dir / "pdf:env.pdf"));
}

// Twelve lines on type 17: more than an envelope carries, so a letter sheet.
std::string PlainLetter() {
  std::string job;
  for (int line = 1; line <= 12; ++line) {
    job += " Line " + std::to_string(line) + "\r\n";
  }
  return job + "\f\r";
}

int PdfPages(const std::string& pdf) {
  return Count(pdf, "/Type /Page\n") + Count(pdf, "/Type /Page ");
}

// A drawn job as the wrapped port got it: one page of PDF, for that port,
// with that media and orientation.
void ExpectOnePdfPage(const testing::FakePrinterPorts::Document& document, bool serial, int n,
                      const std::string& media, bool landscape) {
  EXPECT_EQ(document.serial, serial);
  EXPECT_EQ(document.n, n);
  EXPECT_EQ(document.format, "application/pdf");
  EXPECT_EQ(document.media, media);
  EXPECT_EQ(document.landscape, landscape);
  EXPECT_EQ(document.bytes.substr(0, 5), "%PDF-");
  EXPECT_EQ(PdfPages(document.bytes), 1);
}

// Ports that draw for print queues: the queue is the wrapped port's.
struct QueueRig : PortsRig {
  QueueRig() : PortsRig("/home/u", QueueConfig()) { type = 10; }
  static platform::PortConfig QueueConfig() {
    platform::PortConfig config;
    config.lpt[1] = "cups+pdf:office";
    config.com[3] = "cups+pdf:";
    return config;
  }
};

TEST(PreviewPorts, QueuePortHandsEachJobOverAsOnePdfOnItsPaper) {
  QueueRig rig;
  EXPECT_TRUE(rig.ports->DrawsJobs(false, 1));
  EXPECT_TRUE(rig.ports->DrawsJobs(true, 3));
  rig.ports->BeginJob();
  for (char c : kPclJob) {
    ASSERT_EQ(rig.ports->PrinterPrintByte(1, static_cast<uint8_t>(c)), kPrinterReady);
  }
  EXPECT_TRUE(rig.fake->documents.empty());  // handed over when the job ends
  EXPECT_TRUE(rig.ports->EndJob());
  ASSERT_EQ(rig.fake->documents.size(), 1u);
  ExpectOnePdfPage(rig.fake->documents[0], false, 1, "na_number-10_4.125x9.5in", true);
  EXPECT_TRUE(rig.fake->lpt(1).offered.empty());  // the bytes stay here

  // A letter on the serial port: a letter sheet, portrait; the job's own
  // pages only, not the run's.
  rig.type = 17;
  rig.ports->BeginJob();
  for (char c : PlainLetter()) {
    ASSERT_EQ(rig.ports->SerialSend(3, static_cast<uint8_t>(c)), kLineTransmitEmpty);
  }
  EXPECT_TRUE(rig.ports->EndJob());
  ASSERT_EQ(rig.fake->documents.size(), 2u);
  ExpectOnePdfPage(rig.fake->documents[1], true, 3, "na_letter_8.5x11in", false);
  EXPECT_TRUE(rig.fake->com(3).offered.empty());

  // The envelope size of the job names the media.
  const std::pair<int, std::string> sizes[] = {{1, "na_personal_3.625x6.5in"},
                                               {2, "na_number-9_3.875x8.875in"},
                                               {4, "na_number-14_5x11.5in"}};
  rig.type = 17;
  for (const auto& [size, media] : sizes) {
    SCOPED_TRACE(size);
    rig.size = size;
    rig.Job(1, kPlainJob);
    EXPECT_EQ(rig.fake->documents.back().media, media);
    EXPECT_TRUE(rig.fake->documents.back().landscape);
  }
}

TEST(PreviewPorts, QueuePortIsReadyWhenItsQueueIs) {
  QueueRig rig;
  rig.fake->lpt(1).status = platform::kPrinterIoError;  // a stopped queue
  rig.fake->com(3).status = kLineTimeOut;
  EXPECT_EQ(rig.ports->PrinterStatus(1), platform::kPrinterIoError);
  EXPECT_EQ(rig.ports->SerialLineStatus(3), kLineTimeOut);
  rig.ports->BeginJob();
  EXPECT_EQ(rig.ports->PrinterPrintByte(1, 'x'), platform::kPrinterTimeOut);
  EXPECT_EQ(rig.ports->SerialSend(3, 'x'), kLineTimeOut);
  EXPECT_TRUE(rig.ports->EndJob());
  EXPECT_TRUE(rig.fake->documents.empty());

  rig.fake->lpt(1).status = kPrinterReady;
  EXPECT_EQ(rig.ports->PrinterStatus(1), kPrinterReady);
  rig.ports->BeginJob();
  EXPECT_EQ(rig.ports->PrinterPrintByte(1, 'x'), kPrinterReady);
  const int reads = rig.fake->lpt(1).status_reads;
  EXPECT_EQ(rig.ports->PrinterPrintByte(1, 'y'), kPrinterReady);
  EXPECT_EQ(rig.fake->lpt(1).status_reads, reads);  // asked once a job
  rig.ports->DiscardJob();
}

TEST(PreviewPorts, QueuePortKeepsAJobTheQueueRefused) {
  QueueRig rig;
  rig.fake->document_refusals = 1;
  rig.ports->BeginJob();
  for (char c : kPclJob) {
    rig.ports->PrinterPrintByte(1, static_cast<uint8_t>(c));
  }
  EXPECT_FALSE(rig.ports->EndJob());
  EXPECT_TRUE(rig.fake->documents.empty());
  EXPECT_TRUE(rig.ports->EndJob());  // "Try Again"
  ASSERT_EQ(rig.fake->documents.size(), 1u);
  EXPECT_EQ(rig.fake->documents[0].media, "na_number-10_4.125x9.5in");
  EXPECT_TRUE(rig.ports->EndJob());  // handed over once
  EXPECT_EQ(rig.fake->documents.size(), 1u);
}

TEST(PreviewPorts, APortThatNamesNoFileIsNeverReady) {
  TempDir dir;
  PortsRig rig(dir);
  EXPECT_EQ(rig.ports->SerialLineStatus(4), kLineTimeOut);
  EXPECT_EQ(rig.ports->SerialSend(4, 'x'), kLineTimeOut);
  EXPECT_TRUE(rig.ports->EndJob());
  EXPECT_TRUE(rig.ports->written().empty());
}

// A drawing port whose file cannot be written names the file and the
// system's reason; the job is kept, and once the folder is there it is
// written under the same name and the reason is gone.
TEST(PreviewPorts, AFileThatCannotBeWrittenIsNamedWithTheReason) {
  TempDir dir;
  platform::PortConfig config;
  config.lpt[1] = "png:none/env.png";
  config.lpt[2] = "svg:none/env.svg";
  config.lpt[3] = "pdf:none/run.pdf";
  PortsRig rig(dir.path(), config);
  struct Case {
    int lpt;
    std::string file;
  };
  const Case cases[] = {{1, "env-1.png"}, {2, "env-1.svg"}, {3, "run.pdf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    rig.ports->BeginJob();
    for (char b : kPlainJob) {
      EXPECT_EQ(rig.ports->PrinterPrintByte(c.lpt, static_cast<uint8_t>(b)), kPrinterReady);
    }
    EXPECT_FALSE(rig.ports->EndJob());
    EXPECT_EQ(rig.ports->FaultText(false, c.lpt),
              "Cannot write " + dir.path() + "/none/" + c.file + ": No such file or directory");
  }
  std::filesystem::create_directory(dir / "none");
  EXPECT_TRUE(rig.ports->EndJob());  // "Try Again"
  for (const Case& c : cases) {
    EXPECT_TRUE(Exists(dir / ("none/" + c.file))) << c.file;
    EXPECT_EQ(rig.ports->FaultText(false, c.lpt), "");
  }
}

}  // namespace
}  // namespace torb::preview::test
