// The envelope through the real printer ports: a file: port and a device
// that is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/ports/printer_ports.h"
#include "print_rig.h"
#include "printing/envelope.h"
#include "screen/keys.h"

namespace torb::printing::test {
namespace {

namespace fs = std::filesystem;

// A directory for one test, removed with its contents at the end. The random number in its name
// keeps runs apart, and the removal takes an error code so that the destructor does not throw on a
// failed delete.
struct TempDir {
  TempDir() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("torb-print-" + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// Binary mode keeps CR and LF as written, which a comparison byte for byte needs. A file that
// cannot be opened reads as empty text.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Like the fake rig but with ports opened from a configuration. The order of the members matters:
// the channel refers to the screen, the ports and the clock, and the screen to the console, so
// each must be built before its user. The set-up callback only records where it was asked to
// appear.
struct RealPortRig {
  explicit RealPortRig(const platform::PortConfig& config, const std::string& home)
      : ports(platform::OpenPrinterPorts(config, home)) {
    screen::ResetWindows(screen);
    screen::OpenWindow(screen, {6, 16, 23, 62});
  }
  void Print(int type_code) {
    type = type_code;
    models::Printer printer = models::PrinterOf(type, port);
    EnvelopeJob job{draft, printer, 3, 11, {}};
    PrintEnvelope(channel, job);
  }
  testing::FakeConsole console;
  screen::Screen screen{console};
  testing::FakeClock clock;
  std::unique_ptr<platform::PrinterPorts> ports;
  std::vector<std::pair<int, int>> setups;
  OutputChannel channel{screen, *ports, clock,
                        [this](Printer&, int top, int left) { setups.emplace_back(top, left); }};
  entry::AddressDraft draft;
  int type = 10;
  int port = 1;
};

TEST(FilePortEnvelopeTest, LaserJetEnvelopeLandsInTheFileByteForByte) {
  TempDir dir;
  platform::PortConfig config;
  // Index 1 is LPT1, matching the rig's port. The relative name is resolved against the home
  // directory, here the temporary one.
  config.lpt[1] = "file:out.prn";
  RealPortRig rig(config, dir.path.string());
  rig.draft.address[entry::kName] = "Jo";
  rig.draft.address[entry::kZip] = "12345";
  rig.console.Key(screen::KeyEnter);
  rig.Print(10);
  const std::string pcl = ESC + "&k10H" + ESC + "&l6D";
  const std::string full = ESC + "*c6A" + ESC + "*c38B" + ESC + "*c0P" + ESC + "*p+15X";
  const std::string half = ESC + "*p+21Y" + ESC + "*c6A" + ESC + "*c17B" + ESC + "*c0P" + ESC +
                           "*p+15X" + ESC + "*p-21Y";
  std::string bars;
  // 12345 adds up to 15, so the check digit is 5 as well: two frame bars and six digits of five
  // bars make 32.
  for (char c : std::string("10001100101001100100101010010101")) {
    bars += c == '1' ? full : half;
  }
  // w = 5: column 58. City line ", " + "  " + ZIP.
  const std::string expected = ESC + "(8U" + ESC + "&l1O" + ESC + "&l2H" + ESC + "&l81A" + pcl +
                               LF(10) + ESC + "&a58C" + "Jo" + pcl + LF(1) + ESC + "&a58C" +
                               ",   12345" + pcl + ESC + "&a18R" + ESC + "&a67C" + bars + ESC +
                               "E" + "\r";
  EXPECT_BYTES(ReadAll(dir.path / "out.prn"), expected);

  // A second envelope is appended.
  rig.console.Key(screen::KeyEnter);
  rig.Print(17);
  // The Standard Printer adds 142 bytes: 10 feeds, 58 blanks, the name and CR, one feed, 58
  // blanks, the 9 characters of the city line and CR, then form feed and CR.
  EXPECT_EQ(ReadAll(dir.path / "out.prn").size(),
            expected.size() + 10 + 58 + 2 + 1 + 1 + 58 + 9 + 1 + 2);
}

TEST(FilePortEnvelopeTest, AMissingDeviceBringsUpThePrinterErrorDialog) {
  platform::PortConfig config;
  config.lpt[1] = "/dev/torb-missing-printer";
  RealPortRig rig(config, "/");
  rig.draft.address[entry::kName] = "Jo";
  rig.console.Key(screen::KeyEnter);
  EXPECT_THROW(rig.Print(10), testing::OutOfKeys);
  EXPECT_EQ(testing::RowText(rig.console, 7, 49, 22), "PRINTER ERROR DETECTED");

  RealPortRig again(config, "/");
  again.draft.address[entry::kName] = "Jo";
  again.console.Key(screen::KeyEnter);
  // 1 calls the printer set-up, recorded once below; the device is still missing, so the dialog
  // returns and 3 skips the job.
  again.console.Type("13");
  again.Print(10);
  ASSERT_EQ(again.setups.size(), 1u);
  EXPECT_EQ(again.setups[0], std::make_pair(3, 10));
  EXPECT_EQ(again.screen.windows.depth, 1);
}

}  // namespace
}  // namespace torb::printing::test
