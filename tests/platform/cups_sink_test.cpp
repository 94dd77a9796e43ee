#include "platform/ports/cups_sink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/ports/printer_ports.h"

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
  EXPECT_FALSE(submitted.ok());
  EXPECT_EQ(submitted.error().text, reason);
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
  EXPECT_FALSE(submitted.ok());
  EXPECT_EQ(submitted.error().text, cups.LoadError());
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
  EXPECT_FALSE(submitted.ok());
  EXPECT_FALSE(submitted.error().text.empty());
}

// What each state of a queue says to the user; a stopped queue adds, on
// a line of its own, what Esc in the printer-error dialog does there.
TEST(CupsLibraryTest, EachStateHasItsSentence) {
  CupsLibrary cups("no-such-libcups.so.2");
  (void)cups.Load();
  struct Case {
    CupsQueueState state;
    const char* queue;
    std::string text;
  };
  const Case cases[] = {
      {CupsQueueState::kReady, "office", ""},
      {CupsQueueState::kMissing, "office", "The print server has no queue office."},
      {CupsQueueState::kMissing, "", "The print server has no default queue."},
      {CupsQueueState::kStopped, "office",
       "Queue office is stopped.\nEsc sends the job: the server holds it until the queue is "
       "enabled."},
      {CupsQueueState::kStopped, "",
       "The default queue is stopped.\nEsc sends the job: the server holds it until the queue "
       "is enabled."},
      {CupsQueueState::kRejecting, "office", "Queue office does not accept jobs."},
      {CupsQueueState::kNoServer, "office", "The print server cannot be reached."},
      {CupsQueueState::kNoAnswer, "office", "The print server does not answer."},
      {CupsQueueState::kNoLibrary, "office", cups.LoadError()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cups.StateText(c.state, c.queue), c.text);
  }
}

// Without a scheduler, a cups: port says so once it was asked, and so
// does a job that could not be handed over.
TEST(CupsLibraryTest, APortOnAnAbsentServerSaysWhy) {
  ScopedEnv server("CUPS_SERVER", "/nonexistent/torb-test/cups.sock");
  if (!CupsLibrary().Load()) {
    GTEST_SKIP() << "libcups cannot be loaded here";
  }
  PortConfig config;
  config.lpt[1] = "cups:office";
  auto ports = OpenPrinterPorts(config, "/");
  EXPECT_EQ(ports->FaultText(false, 1), "");  // not asked yet
  EXPECT_EQ(ports->PrinterStatus(1), kPrinterAbsent);
  EXPECT_EQ(ports->FaultText(false, 1), "The print server cannot be reached.");
  EXPECT_FALSE(ports->HoldsJobs(false, 1));
  EXPECT_EQ(ports->PrinterPrintByte(1, 'x'), kPrinterTimeOut);
  EXPECT_EQ(ports->FaultText(true, 1), "");  // no such port
}

}  // namespace
}  // namespace torb::platform
