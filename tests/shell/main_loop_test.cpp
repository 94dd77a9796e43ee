#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include "fake_console.h"
#include "screen/keys.h"

namespace torb::shell {
namespace {

using testing::AttrAt;
using testing::FakeConsole;
using testing::FakeClock;
using testing::RowText;

class MainLoopTest : public ::testing::Test {
 protected:
  int Run() {
    MainLoop loop({screen, clock, "/tmp"});
    int status = loop.Run();
    last_key = loop.session().last_key;
    return status;
  }
  FakeConsole console;
  FakeClock clock;
  screen::Screen screen{console};
  int last_key = 0;
};

// The main screen as it stands while the loop waits for a key: the script
// runs dry there, which stops the loop with the screen as the user sees it.
TEST_F(MainLoopTest, MainScreenFrameTitleAndStatusLine) {
  testing::FillPattern(console);
  MainLoop loop({screen, clock, "/tmp"});
  EXPECT_THROW(loop.Run(), testing::OutOfKeys);
  EXPECT_EQ(RowText(console, 6, 16, 47),
            "┌─────────────────────────────────────────────┐");
  EXPECT_EQ(RowText(console, 23, 16, 47),
            "└─────────────────────────────────────────────┘");
  EXPECT_EQ(RowText(console, 12, 16, 1), "│");
  EXPECT_EQ(RowText(console, 12, 62, 1), "│");
  EXPECT_EQ(RowText(console, 7, 32, 14), "PRINT ENVELOPE");
  EXPECT_EQ(AttrAt(console, 7, 32), 14);
  EXPECT_EQ(RowText(console, 21, 28, 22), "│[ESC]=Exit│[F1]=HELP│");
  EXPECT_EQ(AttrAt(console, 21, 28), 14);
  EXPECT_EQ(RowText(console, 22, 17, 45), "      │Printer Setup=Printer NOT Setup│      ");
  EXPECT_EQ(AttrAt(console, 22, 17), 48);
  EXPECT_EQ(AttrAt(console, 22, 61), 48);
  EXPECT_EQ(AttrAt(console, 22, 62), 11);  // the frame
  EXPECT_EQ(AttrAt(console, 12, 17), 0);   // the window's blank inside
  EXPECT_EQ(RowText(console, 5, 16, 3), "ZAB");  // outside the window: untouched
  EXPECT_EQ(screen.windows.depth, 1);
}

TEST_F(MainLoopTest, LeavingRestoresTheScreenUnderTheMainWindow) {
  testing::FillPattern(console);
  auto before = console.video;
  console.Key(screen::KeyEsc);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(console.video, before);
  EXPECT_EQ(screen.windows.depth, 0);
  EXPECT_TRUE(console.cursor_visible);
}

TEST_F(MainLoopTest, KeysThatEndTheProgram) {
  struct Case {
    const char* name;
    std::string key;
  } cases[] = {
      {"Esc", std::string(1, '\x1b')},
      {"PgUp", screen::ExtendedKey(screen::KeyPgUp)},
      {"Enter on an empty form", std::string(1, '\r')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole fresh;
    screen::Screen s(fresh);
    fresh.keys.push_back(c.key);
    MainLoop loop({s, clock, "/tmp"});
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(fresh.KeysLeft(), 0u);
  }
}

TEST_F(MainLoopTest, FunctionKeysReturnToTheMainScreen) {
  for (int key : {screen::KeyF1, screen::KeyF10}) {
    console.Press({key});
  }
  console.Key(screen::KeyEsc);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(last_key, screen::KeyEsc);
}

}  // namespace
}  // namespace torb::shell
