// torb's pdf: port over a run of print jobs, one envelope each, as the
// full-screen program prints them one F2 after another: #10 envelopes on
// type 10 (PCL) with a return address, a ZIP+4 and its bar code, through
// the envelope code and the drawing ports in process. For each run length
// it prints the time of the whole run, of its first and of its last ten
// jobs per job, and the file's size; a run whose jobs each cost the same
// grows linearly. Reports, asserts nothing.
//
//   build/bench/torb_pdf_jobs_bench [JOBS ...]     (default: 25 200)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_console.h"
#include "entry/address_draft.h"
#include "models/envelope_sizes.h"
#include "models/printer_models.h"
#include "platform/system/clock.h"
#include "preview/preview_ports.h"
#include "printing/envelope.h"
#include "printing/output_channel.h"
#include "screen/screen.h"

namespace torb::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void FillEnvelope(entry::AddressDraft& s, int n) {
  const std::string k = std::to_string(n);
  s.address[entry::kName] = "Customer Number " + k;
  s.address[entry::kStreet1] = k + " Evergreen Terrace";
  s.address[entry::kCity] = "Springfield";
  s.address[entry::kState] = "IL";
  s.address[entry::kZip] = std::to_string(62000 + n) + "1234";
  s.address[entry::kReturnFlag] = entry::kYesMark;
  s.return_address[entry::kName] = "Envelope Works Ltd.";
  s.return_address[entry::kStreet1] = "77 Mill Road";
  s.return_address[entry::kCity] = "Boulder";
  s.return_address[entry::kState] = "CO";
  s.return_address[entry::kZip] = "80302";
}

void Run(int jobs) {
  std::random_device random;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("torb-pdf-bench-" + std::to_string(random()));
  std::filesystem::create_directories(dir);
  platform::PortConfig config;
  config.lpt[1] = "pdf:run.pdf";
  int type = 10;
  preview::PreviewPorts ports(
      nullptr, config, dir.string(), [&type] { return models::PrinterType{type}; },
      [] { return models::kEnvelope10; });
  BenchConsole console;
  screen::Screen screen(console);
  printing::OutputChannel channel{screen, ports, platform::SystemClock(), {}};
  int port = 1;
  models::Printer printer = models::PrinterOf(type, port);
  std::vector<double> times;
  const Clock::time_point start = Clock::now();
  for (int n = 1; n <= jobs; ++n) {
    entry::AddressDraft draft;
    FillEnvelope(draft, n);
    printing::EnvelopeJob job{draft, printer, models::kEnvelope10, entry::kAddressFieldCount, {}};
    const Clock::time_point before = Clock::now();
    printing::PrintEnvelope(channel, job);
    times.push_back(Seconds(Clock::now() - before));
  }
  const double total = Seconds(Clock::now() - start);
  auto mean = [&times](size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) {
      sum += times[i];
    }
    return sum / static_cast<double>(count);
  };
  const size_t ten = std::min<size_t>(10, times.size());
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(dir / "run.pdf", error);
  std::printf(
      "%4d jobs: %7.3f s in all, %6.2f ms a job for the first %zu, %6.2f ms for the last "
      "%zu; the file %.0f kB\n",
      jobs, total, mean(0, ten) * 1000, ten, mean(times.size() - ten, ten) * 1000, ten,
      error ? 0.0 : static_cast<double>(size) / 1000);
  std::filesystem::remove_all(dir, error);
}

}  // namespace
}  // namespace torb::bench

int main(int argc, char** argv) {
  std::vector<int> runs;
  for (int i = 1; i < argc; ++i) {
    runs.push_back(std::atoi(argv[i]));
  }
  if (runs.empty()) {
    runs = {25, 200};
  }
  for (int jobs : runs) {
    if (jobs > 0) {
      torb::bench::Run(jobs);
    }
  }
  return 0;
}
