// Start-up and key-to-screen figures of the whole program, as a terminal
// sees them: torb runs in an 80 x 25 pseudo-terminal (TERM=xterm-256color)
// and every byte it writes is counted. Reports, asserts nothing.
//
//   FirstMainScreen  start to the last byte of the first complete main
//                    screen (the status line's "Printer NOT Setup" has come
//                    and the output has gone quiet)
//   F1HelpBox        F1 typed to the last byte of the help box
//   EscClosesHelp    Esc typed to the last byte of the screen under the box
//                    (includes the terminal's escape delay)
//   FullRepaint      the program's own repaint of everything after a resize
//
// Times are manual (only the measured stretch counts); "bytes" is the
// average written per iteration. For comparison, "cells_80x25" is 2000:
// one byte for every cell of the screen, the least a redraw of the whole
// screen could write, before any colour or cursor control.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "pty_session.h"

#ifndef TORB_PROGRAM
#define TORB_PROGRAM "torb"
#endif

namespace torb::bench {
namespace {

constexpr const char* kTerm = "xterm-256color";
constexpr const char* kMainScreenText = "Printer NOT Setup";
constexpr const char* kHelpBoxText = "HELP key pressed";
constexpr const char* kF1 = "\033OP";  // F1 under xterm-256color
constexpr const char* kEsc = "\033";
constexpr int kIterations = 20;
constexpr double kCells = 80 * 25;

std::string Program() {
  const char* from_env = std::getenv("TORB_PROGRAM");
  return from_env != nullptr && from_env[0] != '\0' ? from_env : TORB_PROGRAM;
}

// A fresh empty data directory, removed afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "torb-bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// torb started and showing its main screen.
struct RunningTorb {
  ScratchDirectory directory;
  PtySession session{Program(), directory.path(), kTerm, 25, 80};
  Burst first = session.ReadUntil(kMainScreenText, session.started());

  ~RunningTorb() {
    session.Send(kEsc);
    session.Wait();
  }
};

void Report(benchmark::State& state, double bytes, int missed) {
  state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
  state.counters["cells_80x25"] = kCells;
  if (missed > 0) {
    state.counters["missed"] = missed;
    state.SetLabel("the awaited text did not always come");
  }
}

void BM_FirstMainScreen(benchmark::State& state) {
  double bytes = 0;
  double to_first_byte = 0;
  int missed = 0;
  int status_nonzero = 0;
  for (auto _ : state) {
    ScratchDirectory directory;
    PtySession session(Program(), directory.path(), kTerm, 25, 80);
    const Burst burst = session.ReadUntil(kMainScreenText, session.started());
    state.SetIterationTime(burst.seconds_to_last);
    bytes += static_cast<double>(burst.bytes);
    to_first_byte += burst.seconds_to_first;
    missed += burst.found ? 0 : 1;
    session.Send(kEsc);
    status_nonzero += session.Wait() == 0 ? 0 : 1;
  }
  Report(state, bytes, missed);
  state.counters["first_byte_ms"] =
      benchmark::Counter(to_first_byte * 1000, benchmark::Counter::kAvgIterations);
  if (status_nonzero > 0) {
    state.counters["exit_not_0"] = status_nonzero;
  }
}

void BM_F1HelpBox(benchmark::State& state) {
  RunningTorb torb;
  double bytes = 0;
  int missed = 0;
  for (auto _ : state) {
    const auto typed = BenchClock::now();
    torb.session.Send(kF1);
    const Burst burst = torb.session.ReadUntil(kHelpBoxText, typed);
    state.SetIterationTime(burst.seconds_to_last);
    bytes += static_cast<double>(burst.bytes);
    missed += burst.found ? 0 : 1;
    state.PauseTiming();
    torb.session.Send(kEsc);
    torb.session.ReadUntil("", BenchClock::now());
    state.ResumeTiming();
  }
  Report(state, bytes, missed);
}

void BM_EscClosesHelp(benchmark::State& state) {
  RunningTorb torb;
  double bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    torb.session.Send(kF1);
    torb.session.ReadUntil(kHelpBoxText, BenchClock::now());
    state.ResumeTiming();
    const auto typed = BenchClock::now();
    torb.session.Send(kEsc);
    const Burst burst = torb.session.ReadUntil("", typed);
    state.SetIterationTime(burst.seconds_to_last);
    bytes += static_cast<double>(burst.bytes);
  }
  Report(state, bytes, 0);
}

void BM_FullRepaint(benchmark::State& state) {
  RunningTorb torb;
  double bytes = 0;
  int missed = 0;
  int rows = 25;
  for (auto _ : state) {
    rows = rows == 25 ? 26 : 25;  // every size change repaints the whole screen
    const auto resized = BenchClock::now();
    torb.session.Resize(rows, 80);
    const Burst burst = torb.session.ReadUntil(kMainScreenText, resized);
    state.SetIterationTime(burst.seconds_to_last);
    bytes += static_cast<double>(burst.bytes);
    missed += burst.found ? 0 : 1;
  }
  Report(state, bytes, missed);
}

BENCHMARK(BM_FirstMainScreen)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_F1HelpBox)->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscClosesHelp)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torb::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("torb: %s (TORB_PROGRAM overrides)\n", torb::bench::Program().c_str());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
