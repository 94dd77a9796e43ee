// A secret line (a password) read at the terminal: the prompt shown, what
// is typed never echoed, and the terminal's modes as they were on every way
// out (Enter, the end of the input, an interrupt, a stop and continue).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/system/process.h"
#include "pty_job.h"

namespace torb::platform {
namespace {

using torb::testing::PtyJob;
using torb::testing::SameModes;

// The program under test: asks for the secret, then says what it read
// ("got[...]" or "none") and what became of an interrupt ("noted").
int AskForSecret(bool catch_interrupt) {
  if (catch_interrupt) {
    CatchInterrupt();
  }
  const std::optional<std::string> line = ReadSecretLine("Password for alice at dav.test: ");
  std::string said = line ? "got[" + *line + "]" : std::string("none");
  if (InterruptRequested()) {
    said += " noted";
  }
  said += ";";
  return ::write(STDOUT_FILENO, said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0
                                                                                               : 3;
}

void ExpectNoEcho(const termios& m) {
  EXPECT_EQ(m.c_lflag & tcflag_t{ECHO}, 0u);
  EXPECT_EQ(m.c_lflag & tcflag_t{ECHONL}, 0u);
  EXPECT_NE(m.c_lflag & tcflag_t{ICANON}, 0u);  // the terminal's own line editing
}

void ExpectExit(PtyJob& job, int status) {
  const auto end = job.NextEvent();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->change, PtyJob::Change::kExited);
  EXPECT_EQ(end->code, status);
}

TEST(ReadSecretLineTest, TheLineIsReadWithoutEchoAndTheModesComeBack) {
  PtyJob job([] { return AskForSecret(false); });
  ASSERT_TRUE(job.ReadUntil("Password for alice at dav.test: "));
  EXPECT_EQ(job.Read(), "Password for alice at dav.test: ");
  ExpectNoEcho(job.Modes());
  // A typo rubbed out with the terminal's erase key, blanks kept.
  job.Type(
      "s3x\x7f"
      "cret word\r");
  ASSERT_TRUE(job.ReadUntil(";"));
  // Only the end of the line is shown, never what was typed.
  EXPECT_EQ(job.Read(), "\r\ngot[s3cret word];");
  EXPECT_TRUE(SameModes(job.Modes(), job.StartModes()));
  ExpectExit(job, 0);
}

TEST(ReadSecretLineTest, AnEmptyLineIsAnEmptySecretAndTheEndOfInputIsNone) {
  struct Case {
    const char* typed;
    const char* said;
  } cases[] = {{"\r", "got[];"}, {"\x04", "none;"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    PtyJob job([] { return AskForSecret(false); });
    ASSERT_TRUE(job.ReadUntil(": "));
    job.Type(c.typed);
    ASSERT_TRUE(job.ReadUntil(";"));
    EXPECT_EQ(job.Read(), std::string("\r\n") + c.said);
    EXPECT_TRUE(SameModes(job.Modes(), job.StartModes()));
    ExpectExit(job, 0);
  }
}

// Ctrl-C at the prompt ends the program as it would have, with echo back
// on; where the program catches interrupts, it is noted and the line is
// none. A SIGTERM ends it the same way.
TEST(ReadSecretLineTest, AnInterruptPutsTheModesBackFirst) {
  {
    PtyJob job([] { return AskForSecret(false); });
    ASSERT_TRUE(job.ReadUntil(": "));
    job.Type("half");
    job.Type("\x03");  // the terminal's interrupt key
    const auto end = job.NextEvent();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->change, PtyJob::Change::kKilled);
    EXPECT_EQ(end->code, SIGINT);
    EXPECT_TRUE(SameModes(job.Modes(), job.StartModes()));
  }
  {
    PtyJob job([] { return AskForSecret(false); });
    ASSERT_TRUE(job.ReadUntil(": "));
    job.Signal(SIGTERM);
    const auto end = job.NextEvent();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->change, PtyJob::Change::kKilled);
    EXPECT_EQ(end->code, SIGTERM);
    EXPECT_TRUE(SameModes(job.Modes(), job.StartModes()));
  }
  {
    PtyJob job([] { return AskForSecret(true); });
    ASSERT_TRUE(job.ReadUntil(": "));
    job.Type("half\x03");
    ASSERT_TRUE(job.ReadUntil(";"));
    EXPECT_EQ(job.Read(), "\r\nnone noted;");
    EXPECT_TRUE(SameModes(job.Modes(), job.StartModes()));
    ExpectExit(job, 0);
  }
}

// A stop gives the shell the terminal as it was; on continuing echo is off
// again and the prompt is shown anew.
TEST(ReadSecretLineTest, AStopGivesTheModesBackUntilItContinues) {
  PtyJob job([] { return AskForSecret(false); });
  ASSERT_TRUE(job.ReadUntil(": "));
  job.Signal(SIGTSTP);
  const auto stop = job.NextEvent();
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->change, PtyJob::Change::kStopped);
  EXPECT_TRUE(SameModes(job.Modes(), job.StartModes()));
  job.Signal(SIGCONT);
  const auto resume = job.NextEvent();
  ASSERT_TRUE(resume);
  EXPECT_EQ(resume->change, PtyJob::Change::kContinued);
  ASSERT_TRUE(job.ReadUntil("Password for alice at dav.test: "));
  EXPECT_EQ(job.Read(), "\r\nPassword for alice at dav.test: ");
  ExpectNoEcho(job.Modes());
  job.Type("pw\r");
  ASSERT_TRUE(job.ReadUntil(";"));
  EXPECT_EQ(job.Read(), "\r\ngot[pw];");
  EXPECT_TRUE(SameModes(job.Modes(), job.StartModes()));
  ExpectExit(job, 0);
}

// Standard input that is no terminal (a pipe of the test's own) gives
// nothing, and nothing of it is read.
TEST(ReadSecretLineDeathTest, NoTerminalGivesNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int pipe_ends[2];
        if (::pipe(pipe_ends) != 0 || ::write(pipe_ends[1], "secret\n", 7) != 7 ||
            ::dup2(pipe_ends[0], STDIN_FILENO) < 0) {
          std::_Exit(3);
        }
        const bool none = !ReadSecretLine("Password: ").has_value();
        char first = 0;
        const bool unread = ::read(STDIN_FILENO, &first, 1) == 1 && first == 's';
        std::_Exit(none && unread ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace torb::platform
