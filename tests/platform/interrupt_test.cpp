// An interrupt caught: noted for the run to stop between its letters,
// never ending the process.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/system/process.h"

namespace torb::platform {
namespace {

TEST(CatchInterrupt, AnInterruptIsNotedInsteadOfEndingTheProcess) {
  CatchInterrupt();
  CatchInterrupt();  // once or twice, the same
  ASSERT_EQ(std::raise(SIGINT), 0);
  EXPECT_TRUE(InterruptRequested());
  ASSERT_EQ(std::raise(SIGINT), 0);  // a second one too
  EXPECT_TRUE(InterruptRequested());
}

}  // namespace
}  // namespace torb::platform
