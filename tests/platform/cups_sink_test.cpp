#include "platform/cups_sink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace torb::platform {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
    }
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(CupsLibraryTest, AMissingLibraryMakesEveryQueueNotReady) {
  CupsLibrary cups("no-such-libcups.so.2");
  EXPECT_EQ(cups.QueryQueue("office"), CupsQueueState::kNoLibrary);
  EXPECT_EQ(cups.QueryQueue(""), CupsQueueState::kNoLibrary);
  const std::string reason = cups.LoadError();
  EXPECT_EQ(reason.rfind("libcups is not installed (", 0), 0u) << reason;
  EXPECT_NE(reason.find("no-such-libcups.so.2"), std::string::npos) << reason;

  const CupsLibrary::Submitted submitted = cups.SubmitJob("office",
                                                          "\x1b"
                                                          "E");
  EXPECT_FALSE(submitted.accepted);
  EXPECT_EQ(submitted.error, reason);
  EXPECT_FALSE(cups.Load());  // not tried again, and the reason stays
  EXPECT_EQ(cups.LoadError(), reason);
}

TEST(CupsLibraryTest, ALibraryWithoutTheFunctionsIsNotUsed) {
  // The C maths library loads but has none of the functions: nothing of it
  // may be called.
  CupsLibrary cups("libm.so.6");
  EXPECT_FALSE(cups.Load());
  EXPECT_EQ(cups.LoadError(), "libm.so.6 has no cupsAddOption: not a usable libcups");
  EXPECT_EQ(cups.QueryQueue("office"), CupsQueueState::kNoLibrary);
  const CupsLibrary::Submitted submitted = cups.SubmitJob("office", "x");
  EXPECT_FALSE(submitted.accepted);
  EXPECT_EQ(submitted.error, cups.LoadError());
}

TEST(CupsLibraryTest, TheInstalledLibraryResolvesAndReportsAnAbsentServer) {
  ScopedEnv server("CUPS_SERVER", "/nonexistent/torb-test/cups.sock");
  CupsLibrary cups;
  if (!cups.Load()) {
    GTEST_SKIP() << cups.LoadError();
  }
  EXPECT_EQ(cups.LoadError(), "");
  EXPECT_EQ(cups.QueryQueue("torbnone"), CupsQueueState::kNoServer);
  const CupsLibrary::Submitted submitted = cups.SubmitJob("torbnone", "x");
  EXPECT_FALSE(submitted.accepted);
  EXPECT_FALSE(submitted.error.empty());
}

}  // namespace
}  // namespace torb::platform
