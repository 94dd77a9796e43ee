// An interrupt caught: noted for the run to stop between its letters;
// only a second one ends the process.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "platform/system/process.h"

namespace torb::platform {
namespace {

TEST(CatchInterrupt, AnInterruptIsNotedInsteadOfEndingTheProcess) {
  CatchInterrupt();
  CatchInterrupt();  // once or twice, the same
  ASSERT_EQ(std::raise(SIGINT), 0);
  EXPECT_TRUE(InterruptRequested());
}

TEST(CatchInterruptDeathTest, ASecondInterruptEndsTheProcess) {
  // A fresh process: none caught or noted before.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CatchInterrupt();
        (void)std::raise(SIGINT);
        if (!InterruptRequested()) {
          std::_Exit(2);
        }
        (void)std::raise(SIGINT);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

}  // namespace
}  // namespace torb::platform
