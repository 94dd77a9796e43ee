#include "platform/terminal/terminal_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <array>
#include <cstdio>
#include <string>

#include "pty_job.h"

namespace torb::platform {
namespace {

using torb::testing::PtyJob;
using torb::testing::SameModes;

// The program under test, run as a job in a pseudo-terminal: a session
// that enters with "<in>" and leaves with "<out>", and says what it reads,
// byte by byte in hexadecimal ("03;"), and "redraw;" when a redraw is due.
// 'L' changes the leave bytes to "<bye>"; 'q' ends the session, says
// "ended;" and exits with status 0.
int EchoSession() {
  if (!StartSession("<in>", "<out>")) {
    return 2;
  }
  for (;;) {
    std::array<char, 64> buffer{};
    const size_t n = ReadTerminal(buffer, 10000);
    if (TakeRedraw()) {
      WriteToTerminal("redraw;");
    }
    for (size_t i = 0; i < n; ++i) {
      if (buffer[i] == 'q') {
        EndSession();
        WriteToTerminal("ended;");
        return 0;
      }
      if (buffer[i] == 'L') {
        SetLeaveBytes("<bye>");
      }
      std::array<char, 4> hex{};
      std::snprintf(hex.data(), hex.size(), "%02x;", static_cast<unsigned char>(buffer[i]));
      WriteToTerminal(hex.data());
    }
  }
}

// What the session turns off for raw input, each flag by itself.
void ExpectRaw(const termios& m) {
  for (tcflag_t flag : {ICANON, ECHO, ECHONL, ISIG, IEXTEN}) {
    EXPECT_EQ(m.c_lflag & flag, 0u) << "local flag " << flag;
  }
  for (tcflag_t flag : {IXON, ICRNL, INLCR, IGNCR, ISTRIP, BRKINT, PARMRK}) {
    EXPECT_EQ(m.c_iflag & flag, 0u) << "input flag " << flag;
  }
  EXPECT_EQ(m.c_oflag & ONLCR, 0u);
  EXPECT_EQ(m.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(m.c_cc[VMIN], 1);
  EXPECT_EQ(m.c_cc[VTIME], 0);
}

// Starting modes with everything on that raw input turns off, seven-bit
// bytes among them.
void EverythingCooked(termios& m) {
  m.c_iflag |= IXON | ICRNL | INLCR | ISTRIP | BRKINT;
  m.c_lflag |= ICANON | ECHO | ECHONL | ISIG | IEXTEN;
  m.c_oflag |= OPOST | ONLCR;
  m.c_cflag = (m.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7;
}

TEST(TerminalSessionTest, TakesKeysRawAndGivesTheModesBackAtTheEnd) {
  PtyJob job(EchoSession, EverythingCooked);
  ASSERT_TRUE(job.ReadUntil("<in>"));
  EXPECT_EQ(job.Read(), "<in>");
  ExpectRaw(job.Modes());
  // Ctrl-C, Ctrl-Z and Ctrl-\ are keys, not signals; Ctrl-Q and Ctrl-S no
  // flow control; CR stays CR; Ctrl-V quotes nothing; an eight-bit byte
  // keeps its top bit; nothing is echoed.
  job.Type("\x03\x1a\x1c\x11\x13\r\n\x16\x7f\xe9");
  ASSERT_TRUE(job.ReadUntil("e9;"));
  EXPECT_EQ(job.Read(), "03;1a;1c;11;13;0d;0a;16;7f;e9;");
  job.Type("q");
  ASSERT_TRUE(job.ReadUntil("ended;"));
  EXPECT_EQ(job.Read(), "<out>ended;");
  EXPECT_TRUE(SameModes(job.Modes(), job.StartModes()));
  const auto end = job.NextEvent();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->change, PtyJob::Change::kExited);
  EXPECT_EQ(end->code, 0);
}

// A stop gives the shell its terminal back as it was; on continuing the
// program takes it over again and is told to draw its screen anew, once.
TEST(TerminalSessionTest, AStopGivesTheTerminalBackUntilTheProgramContinues) {
  PtyJob job(EchoSession);
  ASSERT_TRUE(job.ReadUntil("<in>"));
  job.Signal(SIGTSTP);
  auto stop = job.NextEvent();
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->change, PtyJob::Change::kStopped);
  EXPECT_EQ(stop->code, SIGTSTP);
  ASSERT_TRUE(job.ReadUntil("<out>"));
  EXPECT_EQ(job.Read(), "<out>");
  EXPECT_TRUE(SameModes(job.Modes(), job.StartModes()));

  job.Signal(SIGCONT);
  auto resume = job.NextEvent();
  ASSERT_TRUE(resume);
  EXPECT_EQ(resume->change, PtyJob::Change::kContinued);
  ASSERT_TRUE(job.ReadUntil("redraw;"));
  EXPECT_EQ(job.Read(), "<in>redraw;");
  ExpectRaw(job.Modes());
  job.Type("x");
  ASSERT_TRUE(job.ReadUntil("78;"));
  EXPECT_EQ(job.Read(), "78;");  // no second redraw

  // And the same a second time.
  job.Signal(SIGTSTP);
  stop = job.NextEvent();
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->change, PtyJob::Change::kStopped);
  ASSERT_TRUE(job.ReadUntil("<out>"));
  EXPECT_TRUE(SameModes(job.Modes(), job.StartModes()));
  job.Signal(SIGCONT);
  ASSERT_TRUE(job.ReadUntil("redraw;"));
  EXPECT_EQ(job.Read(), "<in>redraw;");
  job.Type("q");
  ASSERT_TRUE(job.ReadUntil("ended;"));
  EXPECT_EQ(job.Read(), "<out>ended;");
}

TEST(TerminalSessionTest, AWindowChangeAsksForOneRedraw) {
  PtyJob job(EchoSession);
  ASSERT_TRUE(job.ReadUntil("<in>"));
  job.Resize(30, 100);
  ASSERT_TRUE(job.ReadUntil("redraw;"));
  EXPECT_EQ(job.Read(), "redraw;");
  job.Type("x");
  ASSERT_TRUE(job.ReadUntil("78;"));
  EXPECT_EQ(job.Read(), "78;");
  ExpectRaw(job.Modes());
}

// An ending signal gives the terminal back, with the leave bytes last set,
// and then ends the program as that signal does.
TEST(TerminalSessionTest, AnEndingSignalGivesTheTerminalBackFirst) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    PtyJob job(EchoSession);
    ASSERT_TRUE(job.ReadUntil("<in>"));
    job.Type("L");
    ASSERT_TRUE(job.ReadUntil("4c;"));
    job.Signal(sig);
    const auto end = job.NextEvent();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->change, PtyJob::Change::kKilled);
    EXPECT_EQ(end->code, sig);
    ASSERT_TRUE(job.ReadUntil("<bye>"));
    EXPECT_EQ(job.Read(), "<bye>");
    EXPECT_TRUE(SameModes(job.Modes(), job.StartModes()));
  }
}

}  // namespace
}  // namespace torb::platform
