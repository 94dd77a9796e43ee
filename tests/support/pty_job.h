// A piece of test code run the way a shell runs a program: as the
// foreground job of a pseudo-terminal of its own. A child process leads a
// new session on the terminal, as a login shell would, and runs the job in
// a process group of its own, so that a stop signal really stops it; the
// test types into the terminal, reads what the job wrote, looks at the
// terminal's modes, signals the job and hears when it stops, continues
// and ends. Nothing of the test's own terminal is touched.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace torb::testing {

class PtyJob {
 public:
  // What happened to the job.
  enum class Change { kStopped, kContinued, kExited, kKilled };
  struct Event {
    Change change;
    int code;  // the signal that stopped or killed it, or its exit status
  };

  // Opens a terminal of 25 x 80 with the kernel's usual modes, changed by
  // `adjust` where given, and starts `job` in it with the terminal as its
  // standard input and output; what `job` returns is its exit status.
  explicit PtyJob(const std::function<int()>& job,
                  const std::function<void(termios&)>& adjust = {});
  ~PtyJob();  // kills the job where it still runs
  PtyJob(const PtyJob&) = delete;
  PtyJob& operator=(const PtyJob&) = delete;

  // Reads what the job writes until `text` stands at the end of what has
  // been read since the last call; false when it has not come within ten
  // seconds (a guard against a hang, not a measure).
  bool ReadUntil(std::string_view text);
  // What was read since the last ReadUntil gave true, and not yet given.
  const std::string& Read() const { return read_; }

  void Type(std::string_view bytes);
  // The modes of the terminal as the job has them.
  termios Modes() const;
  // The modes it had before the job started.
  const termios& StartModes() const { return start_modes_; }
  void Resize(int rows, int columns);
  void Signal(int sig);
  // The next change to the job; nothing when none came within ten seconds.
  std::optional<Event> NextEvent();

 private:
  int master_ = -1;
  int events_ = -1;    // what the session leader reports
  pid_t leader_ = -1;  // the session leader, parent of the job
  pid_t job_ = -1;
  termios start_modes_{};
  std::string read_;
  std::string pending_;  // read, not yet matched
};

// Whether two sets of terminal modes are the same in every flag and
// control character.
bool SameModes(const termios& a, const termios& b);

}  // namespace torb::testing
