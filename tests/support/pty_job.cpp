/*
 * Runs a function as a foreground job on a pseudo-terminal, so a test can type to it, read its
 * screen and follow its stops and its end. Two processes are forked: a session leader that owns
 * the terminal, and below it the job in a process group of its own. The leader sends the job's
 * process id over a pipe, then one Event for each change that waitpid reports. The test's side
 * holds the master end and the pipe's reading end, and its waits for output and events are bounded
 * by kGuard.
 */
#include "pty_job.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace torb::testing {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kGuard(10);

// Never negative, since poll takes a negative timeout as waiting without end.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void WriteAll(int fd, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, at, size);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    at += n;
    size -= static_cast<size_t>(n);
  }
}

// Reads exactly `size` bytes, waiting up to the guard time; false when
// they did not come.
bool ReadExactly(int fd, void* data, size_t size) {
  char* at = static_cast<char*>(data);
  // Set once for the whole read, so interrupted calls and partial reads do not stretch the wait.
  const Clock::time_point deadline = Clock::now() + kGuard;
  while (size > 0) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      return false;
    }
    const ssize_t n = read(fd, at, size);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    // Zero means that the writing end is closed, so a leader that has gone is noticed at once and
    // not after the full guard time.
    if (n <= 0) {
      return false;
    }
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The job's process: in its own process group, once the session leader
// has made that the terminal's foreground group, with the terminal as its
// standard input and output.
[[noreturn]] void RunJob(int slave, int go, const std::function<int()>& job) {
  // The leader makes the same call for this process, so the group exists whichever of the two runs
  // first.
  setpgid(0, 0);
  char byte = 0;
  // Holds the job back until the leader has put its group in the foreground. If the leader ends
  // early, the pipe closes and the read gives 0.
  if (read(go, &byte, 1) != 1) {
    _exit(125);
  }
  close(go);
  if (dup2(slave, STDIN_FILENO) < 0 || dup2(slave, STDOUT_FILENO) < 0) {
    _exit(126);
  }
  // If the slave already is descriptor 0 or 1, closing it would take away the job's own input or
  // output.
  if (slave > STDOUT_FILENO) {
    close(slave);
  }
  // _exit does not flush stdio buffers, so the job must flush what it prints that way. Only the
  // low 8 bits of the result reach the leader: 256 is reported as 0.
  _exit(job());
}

// The session leader: reports the job's process id, then every change to
// the job, until it has ended.
[[noreturn]] void LeadSession(int slave, int events, const std::function<int()>& job) {
  // A terminal can become the controlling one only for a session leader that has none yet, so this
  // must come before TIOCSCTTY.
  setsid();
  if (ioctl(slave, TIOCSCTTY, 0) != 0) {
    _exit(124);
  }
  std::array<int, 2> go{};
  if (pipe(go.data()) != 0) {
    _exit(124);
  }
  const pid_t child = fork();
  if (child < 0) {
    _exit(124);
  }
  if (child == 0) {
    // Leaves the leader as the pipe's writer, so its exit is what ends the event stream.
    close(events);
    // With its own copy of the writing end open, the job would never see the pipe close if the
    // leader died.
    close(go[1]);
    RunJob(slave, go[0], job);
  }
  close(go[0]);
  setpgid(child, child);
  // A job that is not in the foreground stops when it sets the modes.
  tcsetpgrp(slave, child);
  // The id is the first thing in the pipe; the constructor reads it before any Event can be taken.
  WriteAll(events, &child, sizeof child);
  const char byte = 1;
  WriteAll(go[1], &byte, 1);
  close(go[1]);
  for (;;) {
    int status = 0;
    // Without these flags waitpid would report only the job's end, not its stops and continues.
    const pid_t done = waitpid(child, &status, WUNTRACED | WCONTINUED);
    if (done < 0 && errno == EINTR) {
      continue;
    }
    if (done < 0) {
      _exit(124);
    }
    PtyJob::Event event{PtyJob::Change::kExited, 0};
    if (WIFSTOPPED(status)) {
      event = {PtyJob::Change::kStopped, WSTOPSIG(status)};
    } else if (WIFCONTINUED(status)) {
      event = {PtyJob::Change::kContinued, SIGCONT};
    } else if (WIFSIGNALED(status)) {
      event = {PtyJob::Change::kKilled, WTERMSIG(status)};
    } else {
      event = {PtyJob::Change::kExited, WEXITSTATUS(status)};
    }
    WriteAll(events, &event, sizeof event);
    if (event.change == PtyJob::Change::kExited || event.change == PtyJob::Change::kKilled) {
      _exit(0);
    }
  }
}

}  // namespace

PtyJob::PtyJob(const std::function<int()>& job, const std::function<void(termios&)>& adjust) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
  // Taken before the fork, so these are the modes from before the job could change them.
  tcgetattr(slave, &start_modes_);
  if (adjust) {
    adjust(start_modes_);
    tcsetattr(slave, TCSANOW, &start_modes_);
    tcgetattr(slave, &start_modes_);  // as the terminal took them
  }
  std::array<int, 2> events{};
  if (pipe2(events.data(), O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  leader_ = fork();
  if (leader_ < 0) {
    throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  }
  if (leader_ == 0) {
    close(master_);
    close(events[0]);
    LeadSession(slave, events[1], job);
  }
  // An open slave on this side would keep the terminal alive after the job and leader are gone,
  // and ReadUntil would then wait out its guard time.
  close(slave);
  close(events[1]);
  events_ = events[0];
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  if (!ReadExactly(events_, &job_, sizeof job_)) {
    job_ = -1;
  }
}

PtyJob::~PtyJob() {
  // The kill must come before the wait: the leader exits only once its job has ended. SIGKILL also
  // ends a job that is stopped.
  if (job_ > 0) {
    kill(job_, SIGKILL);
  }
  if (leader_ > 0) {
    waitpid(leader_, nullptr, 0);
  }
  close(events_);
  close(master_);
}

bool PtyJob::ReadUntil(std::string_view text) {
  const Clock::time_point deadline = Clock::now() + kGuard;
  for (;;) {
    // Searched before polling, so text that came with an earlier read matches at once. Looking for
    // "> " in "ab> cd" puts "ab> " in read_ and leaves "cd" for the next call; on failure pending_
    // keeps everything.
    const size_t at = pending_.find(text);
    if (at != std::string::npos) {
      read_ = pending_.substr(0, at + text.size());
      pending_.erase(0, at + text.size());
      return true;
    }
    pollfd p{master_, POLLIN, 0};
    const int ready = poll(&p, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      return false;
    }
    std::array<char, 4096> buffer{};
    const ssize_t n = read(master_, buffer.data(), buffer.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    if (n <= 0) {
      return false;  // the terminal's other side was closed
    }
    pending_.append(buffer.data(), static_cast<size_t>(n));
  }
}

void PtyJob::Type(std::string_view bytes) { WriteAll(master_, bytes.data(), bytes.size()); }

termios PtyJob::Modes() const {
  termios modes{};
  tcgetattr(master_, &modes);  // a pseudo-terminal's two sides share their modes
  return modes;
}

void PtyJob::Resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // When the size really changes, the kernel sends SIGWINCH to the foreground group, which is how
  // the job learns of it.
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyJob::Signal(int sig) {
  // The check matters: job_ is -1 once the end was seen, and kill with -1 would signal every
  // process it may reach.
  if (job_ > 0) {
    kill(job_, sig);
  }
}

std::optional<PtyJob::Event> PtyJob::NextEvent() {
  Event event{};
  if (!ReadExactly(events_, &event, sizeof event)) {
    return std::nullopt;
  }
  if (event.change == Change::kExited || event.change == Change::kKilled) {
    job_ = -1;  // reaped: the number may be another process's soon
  }
  return event;
}

bool SameModes(const termios& a, const termios& b) {
  // Compares the flag words and control characters; c_line and the separate speed fields are left
  // out.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace torb::testing
