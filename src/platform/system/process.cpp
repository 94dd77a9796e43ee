#include "platform/system/process.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace torb::platform {

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) != 0; }

int ReadPromptKey() {
  termios saved{};
  const bool tty = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (tty) {
    termios raw = saved;
    raw.c_lflag &= ~tcflag_t{ICANON | ECHO};
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    (void)tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  unsigned char byte = 0;
  ssize_t got = 0;
  do {
    got = ::read(STDIN_FILENO, &byte, 1);
  } while (got < 0 && errno == EINTR);
  if (tty) {
    (void)tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }
  if (got != 1) {
    return -1;
  }
  return byte == '\n' ? 13 : byte;
}

void SetEnvironmentVariable(std::string_view name, std::string_view value) {
  (void)::setenv(std::string(name).c_str(), std::string(value).c_str(), 1);
}

}  // namespace torb::platform
