// A program run in a pseudo-terminal, for the benchmarks that measure the
// whole torb as a user's terminal sees it: the bytes it writes and when.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace torb::bench {

using BenchClock = std::chrono::steady_clock;

// What one stretch of reading gave.
struct Burst {
  size_t bytes = 0;            // bytes read
  double seconds_to_last = 0;  // from the start of the stretch to its last byte
  double seconds_to_first = 0;
  bool found = false;  // the awaited text came
};

class PtySession {
 public:
  // Starts `program` in a new pseudo-terminal of rows x columns, with TERM
  // set to `term` and `directory` as its current directory.
  PtySession(const std::string& program, const std::string& directory, const std::string& term,
             int rows, int columns);
  // The same with arguments: `command` is the program followed by them.
  PtySession(const std::vector<std::string>& command, const std::string& directory,
             const std::string& term, int rows, int columns);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  BenchClock::time_point started() const { return started_; }

  // Reads until `needle` has appeared in what this stretch read (an empty
  // needle: at once) and then nothing more came for `quiet`, or until
  // `timeout`. Times count from `from`.
  Burst ReadUntil(std::string_view needle, BenchClock::time_point from,
                  std::chrono::milliseconds quiet = std::chrono::milliseconds(40),
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

  // Sends bytes as typed keys.
  void Send(std::string_view bytes);

  // Changes the terminal size (the program gets SIGWINCH).
  void Resize(int rows, int columns);

  // Waits for the program to end; its exit status, or 128 + the signal, or
  // -1 when it had to be killed after `timeout`.
  int Wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  // The same, and the resources the program used (wait4's rusage: its CPU
  // time, user and system). `usage` is zeroed when it had to be killed.
  int Wait(rusage& usage, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

  // The program's peak resident set so far (VmHWM of /proc/PID/status) in
  // KiB, or -1 when it cannot be read (the program has ended).
  long PeakResidentKiB() const;

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  BenchClock::time_point started_;
};

}  // namespace torb::bench
