/*
 * Runs printer and serial ports against temporary files, device nodes and paths that do not exist.
 * PortConfigFrom turns named settings into one string per port, OpenPrinterPorts makes the ports
 * from those strings, and the tests then send bytes, read status and hand over documents through
 * that one object. Bytes for a file port are held from BeginJob until EndJob writes them or
 * DiscardJob drops them. ClaimPort, called after opening, changes how an installed port behaves
 * but installs none.
 */
#include "platform/ports/printer_ports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace torb::platform {
namespace {

namespace fs = std::filesystem;

// A fresh directory, removed with the object.
struct TempDir {
  TempDir() {
    std::random_device rd;
    // The random number keeps runs going on at the same time out of each other's directory.
    path = fs::temp_directory_path() / ("torb-ports-" + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~TempDir() {
    // The error_code overload reports a failure instead of throwing, since an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string File(const std::string& name) const { return (path / name).string(); }
  fs::path path;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Print(PrinterPorts& ports, int n, std::string_view bytes) {
  // A failed ASSERT_EQ returns from this helper only: the remaining bytes are skipped, but the
  // calling test runs on.
  for (char c : bytes) {
    ASSERT_EQ(ports.PrinterPrintByte(n, static_cast<uint8_t>(c)), kPrinterReady);
  }
}

// The map is taken by value because operator[] inserts a missing name with an empty string; an
// unset variable therefore reads as empty.
PortConfig From(std::map<std::string, std::string> env) {
  return PortConfigFrom([&](const std::string& name) { return env[name]; });
}

TEST(PortConfigTest, WithNothingSetLpt1IsAFileInTheStartUpDirectory) {
  PortConfig config = From({});
  EXPECT_EQ(config.lpt[1], "file:LPT1.PRN");
  for (int n = 1; n <= 4; ++n) {
    EXPECT_TRUE(config.com[n].empty());
  }
}

TEST(PortConfigTest, OnlyThePortsNamedAreInstalled) {
  PortConfig config = From({{"TORB_COM2", "/dev/ttyS1"}, {"TORB_LPT3", "cups:office"}});
  // The LPT1 file is a fallback for when nothing is set; naming other ports is enough to drop it.
  EXPECT_TRUE(config.lpt[1].empty());
  EXPECT_EQ(config.lpt[3], "cups:office");
  EXPECT_EQ(config.com[2], "/dev/ttyS1");
  auto ports = OpenPrinterPorts(config, "/");
  // The counts are the highest installed number, not how many are installed: LPT3 alone gives 3
  // and COM2 alone gives 2.
  EXPECT_EQ(ports->CountPorts().parallel, 3);
  EXPECT_EQ(ports->CountPorts().serial, 2);
  EXPECT_EQ(ports->PrinterStatus(1), kPrinterAbsent);  // a gap below LPT3
  EXPECT_EQ(ports->SerialSend(1, 'x'), kLineTimeOut);
  EXPECT_EQ(ports->PrinterStatus(5), kPrinterAbsent);
  // The ports in the gaps are not installed.
  const PortCounts counts = ports->CountPorts();
  const bool parallel[] = {false, false, false, true, false};  // LPT0..LPT4
  const bool serial[] = {false, false, true, false, false};
  for (int n = 0; n <= 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(counts.HasParallel(n), parallel[n]);
    EXPECT_EQ(counts.HasSerial(n), serial[n]);
  }
}

TEST(FilePortTest, AppendsEveryByteToTheFileAtTheEndOfTheJob) {
  TempDir dir;
  { std::ofstream(dir.File("LPT1.PRN"), std::ios::binary) << "old"; }
  auto ports = OpenPrinterPorts(From({}), dir.path.string());
  EXPECT_EQ(ports->CountPorts().parallel, 1);
  EXPECT_EQ(ports->CountPorts().serial, 0);
  EXPECT_EQ(ports->PrinterStatus(1), kPrinterReady);
  ports->BeginJob();
  // Seven bytes: ESC, E, zero, 0xFF, CR, LF and FF. The literal is split after the escape because
  // the E would be read as another hex digit, and the length is given because the zero byte would
  // end the string early.
  const std::string bytes{
      "\x1b"
      "E\0\xff\r\n\f",
      7};
  Print(*ports, 1, bytes);
  EXPECT_TRUE(ports->EndJob());
  EXPECT_EQ(ReadAll(dir.File("LPT1.PRN")), "old" + bytes);
}

TEST(FilePortTest, DiscardedBytesNeverReachTheFile) {
  TempDir dir;
  PortConfig config;
  config.lpt[2] = "file:" + dir.File("out.prn");  // an absolute path
  auto ports = OpenPrinterPorts(config, "/nowhere");
  ports->BeginJob();
  Print(*ports, 2, "gone");
  ports->DiscardJob();
  ports->BeginJob();
  Print(*ports, 2, "kept");
  // No EndJob is called here, so the four bytes can only get to the file through the destructor.
  ports.reset();  // the open job ends with the ports
  EXPECT_EQ(ReadAll(dir.File("out.prn")), "kept");
}

TEST(FilePortTest, AFileRemovedBetweenJobsIsCreatedAgain) {
  TempDir dir;
  auto ports = OpenPrinterPorts(From({}), dir.path.string());
  ports->BeginJob();
  Print(*ports, 1, "one");
  ASSERT_TRUE(ports->EndJob());
  // A handle kept open from the first job would go on writing to the removed file, so the second
  // job has to open the name anew.
  fs::remove(dir.File("LPT1.PRN"));
  ports->BeginJob();
  Print(*ports, 1, "two");
  ASSERT_TRUE(ports->EndJob());
  EXPECT_EQ(ReadAll(dir.File("LPT1.PRN")), "two");
}

TEST(FilePortTest, AJobThatCannotBeWrittenIsKeptForAnotherTry) {
  TempDir dir;
  PortConfig config;
  config.lpt[1] = "file:sub/out.prn";
  fs::create_directories(dir.path / "sub");
  auto ports = OpenPrinterPorts(config, dir.path.string());
  ports->BeginJob();
  Print(*ports, 1, "job");
  fs::remove_all(dir.path / "sub");
  // A failed EndJob keeps the three bytes, and the second call writes them with no new BeginJob or
  // printing in between.
  EXPECT_FALSE(ports->EndJob());
  fs::create_directories(dir.path / "sub");
  EXPECT_TRUE(ports->EndJob());
  EXPECT_EQ(ReadAll(dir.File("sub/out.prn")), "job");
}

TEST(FilePortTest, AFileThatCannotBeCreatedIsNotReady) {
  TempDir dir;
  PortConfig config;
  config.lpt[1] = "file:no/such/dir/out.prn";
  auto ports = OpenPrinterPorts(config, dir.path.string());
  EXPECT_EQ(ports->PrinterStatus(1), kPrinterAbsent);
  EXPECT_NE(ports->PrinterPrintByte(1, 'A'), kPrinterReady);
  // A file port with no name after the prefix is absent too, rather than falling back to a default
  // file.
  config.lpt[1] = "file:";
  ports = OpenPrinterPorts(config, dir.path.string());
  EXPECT_EQ(ports->PrinterStatus(1), kPrinterAbsent);
}

TEST(DevicePortTest, AMissingDeviceIsNotReady) {
  PortConfig config;
  config.lpt[1] = "/dev/torb-no-such-printer";
  config.com[1] = "/dev/torb-no-such-line";
  auto ports = OpenPrinterPorts(config, "/");
  EXPECT_EQ(ports->PrinterStatus(1), kPrinterAbsent);
  // Masked, because the time-out bit may come with other status bits.
  EXPECT_EQ(ports->PrinterPrintByte(1, 'A') & kPrinterTimeOut, kPrinterTimeOut);
  EXPECT_EQ(ports->SerialSend(1, 0), kLineTimeOut);
  EXPECT_EQ(ports->SerialLineStatus(1), kLineTimeOut);
}

// /dev/full opens and has no printer status, but every write fails with
// ENOSPC: that is a broken printer, not a busy one, and the status read
// after it says so once (a later check tries the device afresh).
TEST(DevicePortTest, AWriteThatFailsForGoodReadsAsAnAbsentPrinterOnce) {
  PortConfig config;
  config.lpt[1] = "/dev/full";
  config.com[1] = "/dev/full";
  auto ports = OpenPrinterPorts(config, "/");
  ASSERT_EQ(ports->PrinterStatus(1), kPrinterReady);
  EXPECT_NE(ports->PrinterPrintByte(1, 'A'), kPrinterReady);
  EXPECT_EQ(ports->PrinterStatus(1), kPrinterAbsent);
  EXPECT_EQ(ports->PrinterStatus(1), kPrinterReady);
  // The serial side goes the same way: the send fails, one status read still shows it, and the
  // next no longer does.
  EXPECT_EQ(ports->SerialSend(1, 'A'), kLineTimeOut);
  EXPECT_EQ(ports->SerialLineStatus(1), kLineTimeOut);
  EXPECT_NE(ports->SerialLineStatus(1), kLineTimeOut);
}

TEST(DevicePortTest, ADeviceWithoutPrinterStatusCountsAsReady) {
  PortConfig config;
  config.lpt[1] = "/dev/null";
  config.com[1] = "/dev/null";
  auto ports = OpenPrinterPorts(config, "/");
  EXPECT_EQ(ports->PrinterStatus(1), kPrinterReady);
  EXPECT_EQ(ports->PrinterPrintByte(1, 'A'), kPrinterReady);
  EXPECT_EQ(ports->SerialSend(1, 0) & kLineTimeOut, 0);
  ports->SerialInit(1, kSerial9600_8N1);  // not a line: nothing to set, no harm
  EXPECT_EQ(ports->SerialLineStatus(1) & kLineTimeOut, 0);
  EXPECT_EQ(ports->SerialReceive(1).status & kLineTimeOut, kLineTimeOut);  // nothing comes
}

// A port a wrapper has claimed: always ready, whatever reaches it
// dropped, no document taken. A port not installed stays so.
TEST(ClaimedPortTest, IsReadyAndDropsWhatReachesIt) {
  TempDir dir;
  PortConfig config;
  config.lpt[2] = "file:" + dir.File("LPT2.PRN");
  config.com[1] = "/dev/torb-no-such-line";
  auto ports = OpenPrinterPorts(config, "/");
  // The first argument picks serial (true) or printer (false), the second is the port number, and
  // the empty third names no queue for documents.
  ports->ClaimPort(false, 2, "");
  ports->ClaimPort(true, 1, "");
  // LPT3 was not configured, so this claim has no effect: the count below stays at 2 and the port
  // reads as absent.
  ports->ClaimPort(false, 3, "");
  const PortCounts counts = ports->CountPorts();
  EXPECT_EQ(counts.parallel, 2);
  EXPECT_EQ(counts.serial, 1);
  EXPECT_FALSE(counts.HasParallel(1));
  EXPECT_EQ(ports->PrinterStatus(2), kPrinterReady);
  EXPECT_EQ(ports->PrinterStatus(3), kPrinterAbsent);
  // The device behind COM1 does not exist, yet the claimed line is ready to send, so the status no
  // longer depends on it.
  EXPECT_EQ(ports->SerialLineStatus(1), kLineTransmitEmpty);
  ports->BeginJob();
  Print(*ports, 2, "dropped");
  EXPECT_EQ(ports->SerialSend(1, 'A'), kLineTransmitEmpty);
  EXPECT_EQ(ports->SerialReceive(1).status, kLineTimeOut);
  EXPECT_TRUE(ports->EndJob());
  // Neither opening the port nor ending the job may have created the file.
  EXPECT_FALSE(fs::exists(dir.File("LPT2.PRN")));
  const PrintDocument document{"%PDF-1.5", "application/pdf", "na_letter_8.5x11in", false};
  EXPECT_FALSE(ports->SubmitDocument(false, 2, document));
  EXPECT_FALSE(ports->SubmitDocument(true, 1, document));
}

// The drawing kinds are a wrapper's: here, until claimed, such a value is
// a device like any other.
TEST(ClaimedPortTest, UntilClaimedAValueOfAWrappersKindIsADevice) {
  PortConfig config;
  config.lpt[1] = "pdf:torb-no-such-dir/env.pdf";
  auto ports = OpenPrinterPorts(config, "/");
  EXPECT_EQ(ports->PrinterStatus(1), kPrinterAbsent);
  ports->ClaimPort(false, 1, "");
  EXPECT_EQ(ports->PrinterStatus(1), kPrinterReady);
}

// The real queue is tried by tests/printing/cups; without a scheduler a
// port claimed as a queue (a cups+pdf: drawing port's) is not ready and
// takes no drawn job. Only documents reach a queue this way: a file: port
// takes none.
TEST(CupsPdfPortTest, WithoutASchedulerItIsNotReadyAndTakesNoDocument) {
  const char* old = std::getenv("CUPS_SERVER");
  // The value is copied because changing the variable can invalidate the pointer from getenv. The
  // pointer itself is later compared with null only, to tell an unset variable from an empty one.
  const std::string saved = old != nullptr ? old : "";
  ::setenv("CUPS_SERVER", "/nonexistent/torb-test/cups.sock", 1);
  TempDir dir;
  PortConfig config;
  config.lpt[1] = "cups+pdf:office";
  config.com[2] = "cups+pdf:";
  config.lpt[2] = "file:" + dir.File("LPT2.PRN");
  auto ports = OpenPrinterPorts(config, "/");
  ports->ClaimPort(false, 1, "cups:office");
  ports->ClaimPort(true, 2, "cups:");
  EXPECT_EQ(ports->CountPorts().parallel, 2);
  EXPECT_EQ(ports->CountPorts().serial, 2);
  EXPECT_EQ(ports->PrinterStatus(1), kPrinterAbsent);
  EXPECT_EQ(ports->SerialLineStatus(2), kLineTimeOut);
  const PrintDocument document{"%PDF-1.5", "application/pdf", "na_letter_8.5x11in", false};
  EXPECT_FALSE(ports->SubmitDocument(false, 1, document));
  EXPECT_FALSE(ports->SubmitDocument(true, 2, document));
  // LPT2 is installed but was never claimed, so its file port refuses the document and, as checked
  // below, creates no file.
  EXPECT_FALSE(ports->SubmitDocument(false, 2, document));
  EXPECT_FALSE(ports->SubmitDocument(false, 3, document));  // not installed
  // With no bytes printed, ending the job succeeds even though the queues cannot be reached.
  EXPECT_TRUE(ports->EndJob());
  EXPECT_FALSE(fs::exists(dir.File("LPT2.PRN")));
  // The environment belongs to the whole process, so later tests would see the false server. The
  // checks above are EXPECTs, which do not return early and so let the test get here.
  if (old != nullptr) {
    ::setenv("CUPS_SERVER", saved.c_str(), 1);
  } else {
    ::unsetenv("CUPS_SERVER");
  }
}

}  // namespace
}  // namespace torb::platform
