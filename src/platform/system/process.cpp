#include "platform/system/process.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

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
