#include "platform/system/process.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

namespace torb::platform {

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) != 0; }

namespace {

volatile std::sig_atomic_t interrupted = 0;

// Notes the first interrupt; a second one ends the process as if none had
// been caught, for a run that is stuck.
void NoteInterrupt(int /*signal*/) {
  interrupted = 1;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  (void)sigaction(SIGINT, &action, nullptr);
}

// One key from the terminal on standard input, waiting for it at most
// `timeout_ms` (-1: as long as it takes; a caught interrupt ends the wait).
int KeyFromInput(int timeout_ms) {
  termios saved{};
  const bool tty = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (tty) {
    termios raw = saved;
    raw.c_lflag &= ~tcflag_t{ICANON | ECHO};
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    (void)tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  pollfd input{STDIN_FILENO, POLLIN, 0};
  int ready = 0;
  do {
    ready = ::poll(&input, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR && interrupted == 0);
  unsigned char byte = 0;
  ssize_t got = 0;
  if (ready > 0) {
    do {
      got = ::read(STDIN_FILENO, &byte, 1);
    } while (got < 0 && errno == EINTR && interrupted == 0);
  }
  if (tty) {
    (void)tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }
  if (got != 1) {
    return -1;
  }
  return byte == '\n' ? 13 : byte;
}

}  // namespace

int ReadPromptKey() { return KeyFromInput(-1); }

int PollPromptKey() { return KeyFromInput(0); }

namespace {

// What a secret line is read under: the signals that end the process or
// stop it, each noted while the line is awaited so that the terminal's
// modes go back first.
constexpr std::array<int, 5> kSecretSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
constexpr size_t kSecretLimit = 4096;  // bytes kept of a line; the rest is read and dropped

volatile std::sig_atomic_t secret_signal = 0;

void NoteSecretSignal(int signal) { secret_signal = signal; }

// Writes on the terminal: to standard input, which a shell opens for
// reading and writing, else to standard error.
void WriteOnTerminal(std::string_view text) {
  int fd = STDIN_FILENO;
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      if (fd == STDERR_FILENO) {
        return;
      }
      fd = STDERR_FILENO;
      continue;
    }
    text.remove_prefix(static_cast<size_t>(wrote));
  }
}

// The terminal's modes for a secret line: whole lines with the terminal's
// own editing, nothing shown.
termios QuietModes(const termios& saved) {
  termios quiet = saved;
  quiet.c_lflag &= ~tcflag_t{ECHO | ECHOE | ECHOK | ECHONL};
  quiet.c_lflag |= ICANON;
  return quiet;
}

// A stop while the line is awaited: the modes go back, the process stops as
// it would have; on continuing echo is off again and the prompt shown anew.
void StopAndContinue(const termios& saved, std::string_view prompt) {
  (void)tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction mine {};
  (void)sigaction(SIGTSTP, &stop, &mine);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  (void)raise(SIGTSTP);                            // pending while blocked
  (void)sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // stops here until continued
  (void)sigprocmask(SIG_BLOCK, &tstp, nullptr);
  (void)sigaction(SIGTSTP, &mine, nullptr);
  const termios quiet = QuietModes(saved);
  (void)tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  WriteOnTerminal("\n");
  WriteOnTerminal(prompt);
}

// Reads the line into `line` (up to kSecretLimit bytes) until Enter, the
// end of the input or a signal that ends the process; true for a line.
// The signals come in only while it waits for the terminal.
bool ReadQuietLine(const termios& saved, std::string_view prompt, const sigset_t& wait_mask,
                   std::string& line) {
  for (;;) {
    if (secret_signal == SIGTSTP) {
      secret_signal = 0;
      StopAndContinue(saved, prompt);
    }
    if (secret_signal != 0) {
      return false;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::ppoll(&input, 1, nullptr, &wait_mask) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    std::array<char, 256> chunk{};
    const ssize_t got = ::read(STDIN_FILENO, chunk.data(), chunk.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    if (got <= 0) {
      return false;  // the end of the input, or the terminal gone
    }
    const std::string_view part(chunk.data(), static_cast<size_t>(got));
    const size_t end = part.find('\n');
    line.append(part.substr(0, std::min(end, kSecretLimit - std::min(line.size(), kSecretLimit))));
    if (end != std::string_view::npos) {
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      return true;
    }
  }
}

}  // namespace

std::optional<std::string> ReadSecretLine(std::string_view prompt) {
  termios saved{};
  if (isatty(STDIN_FILENO) == 0 || tcgetattr(STDIN_FILENO, &saved) != 0) {
    return std::nullopt;
  }
  // Blocked but while waiting for the terminal, so that every one of them
  // finds the modes to put back.
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kSecretSignals) {
    sigaddset(&held, signal);
  }
  sigset_t before;
  if (sigprocmask(SIG_BLOCK, &held, &before) != 0) {
    return std::nullopt;
  }
  secret_signal = 0;
  std::array<struct sigaction, kSecretSignals.size()> kept{};
  std::array<bool, kSecretSignals.size()> taken{};
  for (size_t i = 0; i < kSecretSignals.size(); ++i) {
    // A signal the process ignores stays ignored.
    if (sigaction(kSecretSignals[i], nullptr, &kept[i]) != 0 || kept[i].sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction note {};
    note.sa_handler = NoteSecretSignal;
    sigemptyset(&note.sa_mask);
    taken[i] = sigaction(kSecretSignals[i], &note, nullptr) == 0;
  }
  std::string line;
  bool read = false;
  const termios quiet = QuietModes(saved);
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0) {  // never read it with echo on
    WriteOnTerminal(prompt);
    read = ReadQuietLine(saved, prompt, before, line);
    (void)tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    WriteOnTerminal("\n");
  }
  for (size_t i = 0; i < kSecretSignals.size(); ++i) {
    if (taken[i]) {
      (void)sigaction(kSecretSignals[i], &kept[i], nullptr);
    }
  }
  const int caught = secret_signal;
  secret_signal = 0;
  (void)sigprocmask(SIG_SETMASK, &before, nullptr);
  if (caught != 0) {
    (void)raise(caught);  // where it would have gone: the process ends, or it is noted
    return std::nullopt;
  }
  if (!read) {
    return std::nullopt;
  }
  return line;
}

void CatchInterrupt() {
  static const bool caught = [] {
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a poll waiting for a key still ends
    return sigaction(SIGINT, &action, nullptr) == 0;
  }();
  (void)caught;
}

bool InterruptRequested() { return interrupted != 0; }

void SetEnvironmentVariable(std::string_view name, std::string_view value) {
  (void)::setenv(std::string(name).c_str(), std::string(value).c_str(), 1);
}

}  // namespace torb::platform
