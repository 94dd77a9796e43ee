// The bound that tests put on their waits (tests/support/deadline.h).
#include "deadline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace torb::testing {
namespace {

TEST(DeadlineDeathTest, AWaitPastItsBoundEndsTheTestSayingWhatWasAwaited) {
  // The threadsafe style runs the test binary afresh for the child instead of continuing from a
  // bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The sleep of 30 s outlasts the 1 s bound; if it ran out, the statement would return and the
  // test fail.
  EXPECT_EXIT(
      {
        const Deadline deadline("the other program's lock", std::chrono::seconds(1));
        std::this_thread::sleep_for(std::chrono::seconds(30));
      },
      ::testing::ExitedWithCode(1),
      "test deadline: gave up after 1 s waiting for the other program's lock\n");
}

TEST(DeadlineTest, AWaitWithinItsBoundGoesOn) {
  bool went_on = false;
  {
    // Destroyed at the end of this block, long before its 10 s are over.
    const Deadline deadline("nothing", std::chrono::seconds(10));
    went_on = true;
  }
  EXPECT_TRUE(went_on);
}

}  // namespace
}  // namespace torb::testing
