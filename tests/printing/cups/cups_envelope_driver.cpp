// Run by cups_envelope_test.sh against a private CUPS scheduler: the queue
// in TORB_CUPS_QUEUE, its capture backend writing each job to
// TORB_CUPS_OUT/job-N.bin (its options and document type beside it), the
// port kind in TORB_CUPS_KIND (cups, the default, or cups+pdf).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/ports/printer_ports.h"
#include "preview/preview_ports.h"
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

// The jobs in `dir`, once at least one has arrived (or after 10 s).
std::vector<fs::path> AwaitJobs(const fs::path& dir) {
  std::vector<fs::path> jobs;
  for (int i = 0; i < 200 && jobs.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    jobs = Jobs(dir);
  }
  return jobs;
}

// LPT1 on the queue, with the drawing ports in front as the program has
// them.
std::unique_ptr<preview::PreviewPorts> CupsPorts() {
  const std::string kind = Env("TORB_CUPS_KIND");
  platform::PortConfig config;
  config.lpt[1] = (kind.empty() ? "cups" : kind) + ":" + Env("TORB_CUPS_QUEUE");
  return preview::WithPreviewPorts(platform::OpenPrinterPorts(config, "/"), config, "/");
}

struct CupsRig {
  CupsRig() {
    screen::ResetWindows(screen);
    screen::OpenWindow(screen, {6, 16, 23, 62});
    draft.address[entry::kName] = "John Smith";
    draft.address[entry::kStreet1] = "123 Main St";
    draft.address[entry::kCity] = "Denver";
    draft.address[entry::kState] = "CO";
    draft.address[entry::kZip] = "123456789";
  }
  void Print() {
    models::Printer printer = models::PrinterOf(type, port);
    EnvelopeJob job{draft, printer, size, 11, {}};
    PrintEnvelope(channel, job);
  }
  testing::FakeConsole console;
  screen::Screen screen{console};
  testing::FakeClock clock;
  int type = 10;
  int port = 1;
  int size = 3;  // #10
  std::unique_ptr<preview::PreviewPorts> ports = CupsPorts();
  preview::ScopedJobSettings settings{*ports, [this] { return models::PrinterType{type}; },
                                      [this] { return size; }};
  OutputChannel channel{screen, *ports, clock, {}};
  entry::AddressDraft draft;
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
  for (char c : std::string("1"
                            "00011"
                            "00101"
                            "00110"
                            "01001"
                            "01010"
                            "01100"
                            "10001"
                            "10010"
                            "10100"
                            "01010"
                            "1")) {
    bars += c == '1' ? full : half;
  }
  const std::string expected =
      ESC + "(8U" + ESC + "&l1O" + ESC + "&l2H" + ESC + "&l81A" + pcl + LF(10) + ESC + "&a55C" +
      "John Smith" + pcl + LF(1) + ESC + "&a55C" + "123 Main St" + pcl + LF(1) + ESC + "&a55C" +
      "Denver, CO  12345-6789" + pcl + ESC + "&a18R" + ESC + "&a67C" + bars + ESC + "E" + "\r";

  const std::vector<fs::path> jobs = AwaitJobs(out);
  ASSERT_EQ(jobs.size(), 1u) << "the envelope should arrive as one job";
  EXPECT_BYTES(ReadAll(jobs[0]), expected);
}

// What a poppler command writes to its standard output for `pdf` ("-"
// standing for it where the command wants a file), or "" when it failed.
std::string Poppler(const std::string& command, const fs::path& pdf, const std::string& tail = "") {
  const fs::path result = fs::path(pdf).replace_extension(".out");
  const std::string line =
      command + " '" + pdf.string() + "' " + tail + " >'" + result.string() + "'";
  if (std::system(line.c_str()) != 0) {
    return "";
  }
  return ReadAll(result);
}

struct Box {
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

// Every word of the first page with its box, in points from the top-left
// corner, from the XHTML of pdftotext -bbox.
std::map<std::string, Box> Words(const std::string& html) {
  std::map<std::string, Box> words;
  const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)")re"
                        R"re( xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (std::sregex_iterator m(html.begin(), html.end(), word), end; m != end; ++m) {
    words[(*m)[5]] = {std::stod((*m)[1]), std::stod((*m)[2]), std::stod((*m)[3]),
                      std::stod((*m)[4])};
  }
  return words;
}

TEST(CupsEnvelope, DrawsTheEnvelopeAsOnePdfOnItsPaper) {
  const fs::path out = Env("TORB_CUPS_OUT");
  ASSERT_FALSE(out.empty());
  ASSERT_EQ(Env("TORB_CUPS_KIND"), "cups+pdf");
  ASSERT_TRUE(Jobs(out).empty());
  CupsRig rig;
  rig.console.Key(screen::KeyEnter);
  rig.Print();

  const std::vector<fs::path> jobs = AwaitJobs(out);
  ASSERT_EQ(jobs.size(), 1u) << "the envelope should arrive as one job";
  const fs::path pdf = jobs[0];
  EXPECT_EQ(ReadAll(fs::path(pdf).replace_extension(".type")), "application/pdf\n");
  const std::string options = ReadAll(fs::path(pdf).replace_extension(".options"));
  EXPECT_NE(options.find("media=na_number-10_4.125x9.5in"), std::string::npos) << options;
  EXPECT_NE(options.find("orientation-requested=4"), std::string::npos) << options;
  EXPECT_EQ(ReadAll(pdf).substr(0, 5), "%PDF-");

  const std::string info = Poppler("pdfinfo", pdf);
  EXPECT_TRUE(std::regex_search(info, std::regex("\nPages: +1\n"))) << info;
  // #10, 9.5 x 4.125 inches, long side across.
  EXPECT_TRUE(std::regex_search(info, std::regex("\nPage size: +684 x 297 pts"))) << info;

  // Where type 10 puts the address on a #10 (the bytes of the test above):
  // column 55 at 12 characters an inch from the left margin, a quarter
  // inch in, is 18 + 55 * 6 = 348 pt; the first line 10 lines at 6 an inch
  // below the first baseline, 5/8 inch down, is 45 + 10 * 12 = 165 pt.
  struct Spot {
    std::string word;
    double x;         // left edge of the first character cell
    double baseline;  // the text sits on it: it falls inside the word's box
  };
  const Spot spots[] = {
      {"John", 348, 165}, {"Smith", 378, 165},   {"123", 348, 177}, {"Main", 372, 177},
      {"St", 402, 177},   {"Denver,", 348, 189}, {"CO", 396, 189},  {"12345-6789", 420, 189},
  };
  const std::map<std::string, Box> words = Words(Poppler("pdftotext -bbox", pdf, "-"));
  EXPECT_EQ(words.size(), std::size(spots));
  for (const Spot& spot : spots) {
    SCOPED_TRACE(spot.word);
    const auto found = words.find(spot.word);
    ASSERT_NE(found, words.end());
    const Box& box = found->second;
    EXPECT_NEAR(box.x_min, spot.x, 0.5);
    EXPECT_LT(box.y_min, spot.baseline);
    EXPECT_GT(box.y_max, spot.baseline);
    EXPECT_NEAR(box.y_max, spot.baseline, 3);  // the descent below it
  }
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
