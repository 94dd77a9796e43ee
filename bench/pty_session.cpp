/*
 * Runs a program in a pseudo-terminal and times what it writes. The constructor forks the child
 * and keeps the master end, which reading, typing, resizing and the draining in Wait all share.
 * Wait reaps the child and sets pid_ to -1, so a later Wait returns -1 at once and the destructor
 * has nothing left to kill.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace torb::bench {
namespace {

double Seconds(BenchClock::duration d) { return std::chrono::duration<double>(d).count(); }

int StatusOf(int raw) {
  if (WIFEXITED(raw)) {
    return WEXITSTATUS(raw);
  }
  if (WIFSIGNALED(raw)) {
    // The shell's convention: a program ended by SIGKILL (9) gives 137.
    return 128 + WTERMSIG(raw);
  }
  return -1;
}

}  // namespace

PtySession::PtySession(const std::string& program, const std::string& directory,
                       const std::string& term, int rows, int columns)
    : PtySession(std::vector<std::string>{program}, directory, term, rows, columns) {}

PtySession::PtySession(const std::vector<std::string>& command, const std::string& directory,
                       const std::string& term, int rows, int columns) {
  if (command.empty()) {
    throw std::invalid_argument("no program to run");
  }
  // The argument vector is built before the fork: the child only execs.
  std::vector<char*> argv;
  // The pointers borrow from `command`, which must stay unchanged until the exec.
  for (const std::string& word : command) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  started_ = BenchClock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) {
    throw std::runtime_error("forkpty failed");
  }
  // The child must leave by execv or _exit: returning would run the caller's code twice, and exit
  // would flush stdio buffers copied from the parent. Wait reports 126 for a failed chdir, 127 for
  // a failed exec.
  if (pid_ == 0) {
    if (chdir(directory.c_str()) != 0) {
      _exit(126);
    }
    setenv("TERM", term.c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    // LC_ALL would override the LANG set above.
    unsetenv("LC_ALL");
    unsetenv("NO_COLOR");
    // execv does not search PATH, and a relative program path is resolved after the chdir, so
    // against `directory`.
    execv(argv[0], argv.data());
    _exit(127);
  }
  // Without O_NONBLOCK the draining loop in Wait would block on a silent program and miss its
  // deadline.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) {
    close(master_);
  }
}

Burst PtySession::ReadUntil(std::string_view needle, BenchClock::time_point from,
                            std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
  Burst burst;
  std::string seen;
  const auto deadline = BenchClock::now() + timeout;
  burst.found = needle.empty();
  // Quiet time counts from the call until a byte comes, so an empty needle and a silent program
  // return after `quiet` with zero bytes.
  auto last = BenchClock::now();
  for (;;) {
    const auto now = BenchClock::now();
    if (now >= deadline) {
      break;
    }
    // Until the text came, wait for it; after that, only for the quiet time.
    auto wait = burst.found
                    ? std::chrono::duration_cast<std::chrono::milliseconds>(last + quiet - now)
                    : std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    if (burst.found && wait.count() <= 0) {
      break;
    }
    pollfd fd{master_, POLLIN, 0};
    // The cast to milliseconds truncates, so 0.4 ms left would become 0 and poll would spin;
    // waiting at least 1 ms avoids that.
    const int ready = poll(&fd, 1, static_cast<int>(std::max<long>(wait.count(), 1)));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      continue;  // loops to the deadline or quiet check
    }
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      if (n < 0 && errno == EAGAIN) {
        continue;
      }
      // On Linux this read fails with EIO once the program's side is closed.
      break;  // the program closed the terminal
    }
    last = BenchClock::now();
    if (burst.bytes == 0) {
      burst.seconds_to_first = Seconds(last - from);
    }
    burst.bytes += static_cast<size_t>(n);
    burst.seconds_to_last = Seconds(last - from);
    if (!burst.found) {
      // Text is kept across reads because the needle may arrive split between two of them; once it
      // is found, bytes are only counted.
      seen.append(buffer, static_cast<size_t>(n));
      burst.found = seen.find(needle) != std::string::npos;
    }
  }
  return burst;
}

void PtySession::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) {
        // The terminal's input queue is full, or a signal interrupted the write: the same bytes
        // are tried again.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void PtySession::Resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

int PtySession::Wait(std::chrono::milliseconds timeout) {
  rusage ignored{};
  return Wait(ignored, timeout);
}

int PtySession::Wait(rusage& usage, std::chrono::milliseconds timeout) {
  std::memset(&usage, 0, sizeof usage);
  if (pid_ <= 0) {
    return -1;
  }
  const auto deadline = BenchClock::now() + timeout;
  for (;;) {
    int raw = 0;
    const pid_t done = wait4(pid_, &raw, WNOHANG, &usage);
    if (done == pid_) {
      // Once reaped, the number may be reused by the system, so a later kill must not see it.
      pid_ = -1;
      return StatusOf(raw);
    }
    // Drain the terminal so the program never blocks writing to it.
    char buffer[4096];
    while (read(master_, buffer, sizeof buffer) > 0) {
    }
    if (BenchClock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      std::memset(&usage, 0, sizeof usage);
      pid_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

long PtySession::PeakResidentKiB() const {
  if (pid_ <= 0) {
    return -1;
  }
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      // strtol skips the blanks after the six-character label and stops before the unit.
      return std::strtol(line.c_str() + 6, nullptr, 10);  // "VmHWM:    7064 kB"
    }
  }
  return -1;
}

}  // namespace torb::bench
