#include "platform/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace torb::platform {
namespace {

// Bytes kept ready for a signal handler, which may not allocate.
struct Bytes {
  std::array<char, 1024> data{};
  size_t size = 0;

  void Set(std::string_view bytes) {
    size = std::min(bytes.size(), data.size());
    std::memcpy(data.data(), bytes.data(), size);
  }
  std::string_view View() const { return {data.data(), size}; }
};

std::atomic<bool> g_open{false};
termios g_saved_modes{};
termios g_raw_modes{};
Bytes g_enter;
// The leave bytes are replaced while a signal may be reading them: the new
// ones go into the slot not in use, then the index moves over.
std::array<Bytes, 2> g_leave;
std::atomic<int> g_leave_slot{0};
std::atomic<bool> g_redraw{false};
// A pipe a signal handler writes to, so that a wait for input ends at once.
std::array<int, 2> g_wake = {-1, -1};
bool g_catch_stop = false;  // SIGTSTP had its default action at the start
struct sigaction g_previous_winch {};
struct sigaction g_previous_tstp {};
std::terminate_handler g_previous_terminate = nullptr;

termios RawModes(termios modes) {
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  modes.c_cc[VMIN] = 1;  // a read returns what has come, once something has
  modes.c_cc[VTIME] = 0;
  return modes;
}

bool SetModes(const termios& modes) {
  while (tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) != 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

void Leave() {
  WriteToTerminal(g_leave[static_cast<size_t>(g_leave_slot.load())].View());
  SetModes(g_saved_modes);
}

void Enter() {
  SetModes(g_raw_modes);
  WriteToTerminal(g_enter.View());
}

// Safe in a signal handler.
void RequestRedraw() {
  g_redraw.store(true);
  if (g_wake[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = write(g_wake[1], &byte, 1);
  }
}

extern "C" void OnWindowChange(int) {
  const int saved_errno = errno;
  RequestRedraw();
  errno = saved_errno;
}

// The terminal goes back to the shell while the program is stopped, and
// is taken over again when it continues.
extern "C" void OnStop(int) {
  const int saved_errno = errno;
  if (g_open.load()) {
    Leave();
  }
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
  // Stops here. (In an orphaned process group the stop is discarded and
  // the program goes straight on.)
  raise(SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  if (g_open.load()) {
    Enter();
    RequestRedraw();
  }
  errno = saved_errno;
}

extern "C" void RestoreOnSignal(int sig) {
  EndSession();
  std::signal(sig, SIG_DFL);
  std::raise(sig);  // delivered once the handler returns: the usual death
}

void RestoreAtExit() { EndSession(); }

[[noreturn]] void RestoreOnTerminate() {
  EndSession();
  if (g_previous_terminate != nullptr) {
    g_previous_terminate();
  }
  std::abort();
}

void InstallRestoreHooks() {
  static bool installed = false;  // hooks stay for the life of the process
  if (installed) {
    return;
  }
  installed = true;
  std::atexit(RestoreAtExit);
  g_previous_terminate = std::set_terminate(RestoreOnTerminate);
  // The ending signals, and those of a crash (a failed assert aborts), so
  // that even then the shell gets its terminal back before the default
  // action (a core dump, where enabled) runs.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    struct sigaction action {};
    action.sa_handler = RestoreOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
}

void InstallSessionHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = OnWindowChange;
  sigaction(SIGWINCH, &action, &g_previous_winch);
  // A stop signal that was ignored when the program started stays ignored.
  sigaction(SIGTSTP, nullptr, &g_previous_tstp);
  g_catch_stop = g_previous_tstp.sa_handler == SIG_DFL;
  if (g_catch_stop) {
    action.sa_handler = OnStop;
    sigaction(SIGTSTP, &action, nullptr);
  }
}

void RemoveSessionHandlers() {
  sigaction(SIGWINCH, &g_previous_winch, nullptr);
  if (g_catch_stop) {
    sigaction(SIGTSTP, &g_previous_tstp, nullptr);
  }
}

void DrainWakePipe() {
  std::array<char, 64> sink;
  while (read(g_wake[0], sink.data(), sink.size()) > 0) {
  }
}

[[noreturn]] void TerminalGone() {
  std::raise(SIGHUP);
  EndSession();  // the hangup signal is ignored: end as it would have
  _exit(128 + SIGHUP);
}

}  // namespace

bool StartSession(std::string_view enter, std::string_view leave) {
  termios saved{};
  if (g_open.load() || tcgetattr(STDIN_FILENO, &saved) != 0) {
    return false;
  }
  g_saved_modes = saved;
  g_raw_modes = RawModes(saved);
  if (g_wake[0] < 0 && pipe2(g_wake.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
    g_wake = {-1, -1};  // resizes are then seen when the wait for input ends
  }
  g_enter.Set(enter);
  SetLeaveBytes(leave);
  g_redraw.store(false);
  InstallRestoreHooks();
  if (!SetModes(g_raw_modes)) {
    return false;
  }
  g_open.store(true);
  InstallSessionHandlers();
  WriteToTerminal(enter);
  return true;
}

bool SessionOpen() { return g_open.load(); }

void SetLeaveBytes(std::string_view leave) {
  const int next = 1 - g_leave_slot.load();
  g_leave[static_cast<size_t>(next)].Set(leave);
  g_leave_slot.store(next);
}

void EndSession() {
  if (!g_open.exchange(false)) {
    return;
  }
  Leave();
  RemoveSessionHandlers();
}

void WriteToTerminal(std::string_view bytes) {
  const char* at = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(STDOUT_FILENO, at, left);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    at += n;
    left -= static_cast<size_t>(n);
  }
}

size_t ReadTerminal(std::span<char> buffer, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (g_redraw.load()) {
      return 0;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    std::array<pollfd, 2> fds = {{{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}}};
    const int ready = poll(fds.data(), g_wake[0] >= 0 ? 2 : 1,
                           static_cast<int>(std::max<int64_t>(0, left.count())));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      return 0;
    }
    if ((fds[1].revents & POLLIN) != 0) {
      DrainWakePipe();
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
      const ssize_t n = read(STDIN_FILENO, buffer.data(), buffer.size());
      if (n > 0) {
        return static_cast<size_t>(n);
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        continue;
      }
      TerminalGone();
    }
  }
}

bool TakeRedraw() { return g_redraw.exchange(false); }

}  // namespace torb::platform
