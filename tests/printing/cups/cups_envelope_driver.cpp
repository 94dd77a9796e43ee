// Run by cups_envelope_test.sh against a private CUPS scheduler: the queue
// in TORB_CUPS_QUEUE, its capture backend writing each job to
// TORB_CUPS_OUT/job-N.bin.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/printer_ports.h"
#include "print_rig.h"
#include "printing/envelope.h"
#include "screen/keys.h"

namespace torb::printing::test {
namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

std::vector<fs::path> Jobs(const fs::path& dir) {
  std::vector<fs::path> jobs;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".bin") {
      jobs.push_back(e.path());
    }
  }
  return jobs;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::unique_ptr<platform::PrinterPorts> CupsPorts() {
  platform::PortConfig config;
  config.lpt[1] = "cups:" + Env("TORB_CUPS_QUEUE");
  return platform::OpenPrinterPorts(config, "/");
}

struct CupsRig {
  CupsRig() {
    EXPECT_EQ(screen::WindowStore(screen, screen.windows.buffer, screen::StoreInit, 0, 1, 1, 25,
                                  80, 10, 16384),
              screen::StoreOk);
    screen::OpenWindow(screen, {6, 16, 23, 62});
    session.address[entry::kName] = "John Smith";
    session.address[entry::kStreet1] = "123 Main St";
    session.address[entry::kCity] = "Denver";
    session.address[entry::kState] = "CO";
    session.address[entry::kZip] = "123456789";
  }
  void Print() {
    EnvelopeJob job{session, type, port, 3, 11, {}};
    PrintEnvelope(channel, job);
  }
  testing::FakeConsole console;
  screen::Screen screen{console};
  testing::FakeClock clock;
  std::unique_ptr<platform::PrinterPorts> ports = CupsPorts();
  OutputChannel channel{screen, *ports, clock, {}};
  entry::Session session;
  int type = 10;
  int port = 1;
};

TEST(CupsEnvelope, PrintsTheExactBytes) {
  const fs::path out = Env("TORB_CUPS_OUT");
  ASSERT_FALSE(out.empty());
  ASSERT_TRUE(Jobs(out).empty());
  CupsRig rig;
  rig.console.Key(screen::KeyEnter);
  rig.Print();

  const std::string pcl = ESC + "&k10H" + ESC + "&l6D";
  const std::string full = ESC + "*c6A" + ESC + "*c38B" + ESC + "*c0P" + ESC + "*p+15X";
  const std::string half = ESC + "*p+21Y" + ESC + "*c6A" + ESC + "*c17B" + ESC + "*c0P" + ESC +
                           "*p+15X" + ESC + "*p-21Y";
  std::string bars;
  // Frame, 1 2 3 4 5 6 7 8 9, check digit 5, frame.
  for (char c : std::string("1" "00011" "00101" "00110" "01001" "01010" "01100" "10001" "10010"
                            "10100" "01010" "1")) {
    bars += c == '1' ? full : half;
  }
  const std::string expected = ESC + "(8U" + ESC + "&l1O" + ESC + "&l2H" + ESC + "&l81A" +
                               pcl + LF(10) + ESC + "&a55C" + "John Smith" +
                               pcl + LF(1) + ESC + "&a55C" + "123 Main St" +
                               pcl + LF(1) + ESC + "&a55C" + "Denver, CO  12345-6789" +
                               pcl + ESC + "&a18R" + ESC + "&a67C" + bars +
                               ESC + "E" + "\r";

  std::vector<fs::path> jobs;
  for (int i = 0; i < 200 && jobs.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    jobs = Jobs(out);
  }
  ASSERT_EQ(jobs.size(), 1u) << "the envelope should arrive as one job";
  EXPECT_BYTES(ReadAll(jobs[0]), expected);
}

TEST(CupsEnvelope, NotReadyQueueBringsUpTheDialog) {
  const fs::path out = Env("TORB_CUPS_OUT");
  const size_t before = Jobs(out).size();
  {
    CupsRig rig;
    rig.console.Key(screen::KeyEnter);
    EXPECT_THROW(rig.Print(), testing::OutOfKeys);  // waiting in the dialog
    EXPECT_EQ(testing::RowText(rig.console, 7, 49, 22), "PRINTER ERROR DETECTED");
  }
  {
    CupsRig rig;
    rig.console.Key(screen::KeyEnter);
    rig.console.Type("3");  // skip printing
    rig.Print();
    EXPECT_EQ(rig.console.KeysLeft(), 0u);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Jobs(out).size(), before);
}

}  // namespace
}  // namespace torb::printing::test
