// torb envelopes through the fakes: which addresses, in which order, one
// print job each, the questions on a terminal and the exit statuses. The
// bytes of an envelope are the full-screen program's (see the end-to-end
// test envelopes_batch).
#include <gtest/gtest.h>

#include "cli_rig.h"

namespace torb::cli {
namespace {

std::string Rec(const std::string& name, const std::string& city, int n, bool deleted = false) {
  std::string r = std::string(450, ' ');
  r.replace(0, name.size(), name);
  r.replace(93, city.size(), city);
  r.replace(336, std::to_string(n).size(), std::to_string(n));
  if (deleted) {
    r[0] = '\xFF';
  }
  return r;
}

class EnvelopesTest : public ::testing::Test {
 protected:
  EnvelopesTest() {
    rig.fs.WriteWhole("ENV.DAT", Rec("Smith", "Boston", 1) + Rec("Adams", "Troy", 2) +
                                     Rec("Gone", "Boston", 3, true) + Rec("Baker", "Rome", 4));
    rig.fs.WriteWhole("PRNT.SET", "17\r\n1\r\n");  // Standard Printer, LPT1
    rig.ports.counts = {1, 0};
  }
  // The names printed, job by job, in order.
  std::vector<std::string> PrintedNames() {
    std::vector<std::string> names;
    for (const std::string& job : rig.ports.jobs) {
      for (const char* name : {"Smith", "Adams", "Baker", "Gone"}) {
        if (job.find(name) != std::string::npos) {
          names.push_back(name);
        }
      }
    }
    return names;
  }
  CliRig rig;
};

TEST_F(EnvelopesTest, AllOrMatchingInListOrderOneJobEach) {
  ASSERT_EQ(rig.Run({"envelopes", "--all"}), kExitOk) << rig.err.str();
  EXPECT_EQ(PrintedNames(), (std::vector<std::string>{"Adams", "Baker", "Smith"}));
  EXPECT_EQ(rig.prompts, 0);  // standard input is no terminal: nothing asked
  EXPECT_NE(rig.err.str().find("3 of 3 printed"), std::string::npos);
  rig.ports.jobs.clear();
  ASSERT_EQ(rig.Run({"envelopes", "--match", "BOST", "--match", "ada"}), kExitOk);
  EXPECT_EQ(PrintedNames(), (std::vector<std::string>{"Adams", "Smith"}));
  EXPECT_EQ(models::Number(rig.print_settings.printer_type), 17);
  EXPECT_EQ(rig.print_settings.envelope_size, 3);
}

TEST_F(EnvelopesTest, OnATerminalEnterPrintsAndEscStops) {
  rig.interactive = true;
  rig.keys = {'x', 13, 27};
  ASSERT_EQ(rig.Run({"envelopes", "--all"}), kExitOk);
  EXPECT_EQ(PrintedNames(), (std::vector<std::string>{"Adams"}));
  const std::string err = rig.err.str();
  EXPECT_NE(err.find("Insert envelope 1 of 3 for Adams (Enter prints, Esc stops)"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("Insert envelope 2 of 3 for Baker"), std::string::npos);
  EXPECT_NE(err.find("stopped; 1 of 3 printed"), std::string::npos);
  EXPECT_EQ(rig.prompts, 3);  // 'x' asked again
}

TEST_F(EnvelopesTest, DryRunNoMatchNotReadyAndUsage) {
  ASSERT_EQ(rig.Run({"envelopes", "--match", "rome", "--dry-run"}), kExitOk);
  EXPECT_NE(rig.err.str().find("envelope 1 of 1: Baker, Rome"), std::string::npos);
  EXPECT_TRUE(rig.ports.jobs.empty());
  EXPECT_EQ(rig.Run({"envelopes", "--match", "nobody"}), kExitFailed);
  EXPECT_NE(rig.err.str().find("no address in the book matches"), std::string::npos);
  rig.ports.lpt(1).status = platform::kPrinterOutOfPaper;
  EXPECT_EQ(rig.Run({"envelopes", "--all"}), kExitFailed);
  EXPECT_NE(rig.err.str().find("the printer is not ready; envelope 1 for Adams was not printed"),
            std::string::npos)
      << rig.err.str();
  EXPECT_TRUE(rig.ports.jobs.empty());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"envelopes"}, {"envelopes", "--all", "--match", "x"},
        {"envelopes", "--match"}, {"envelopes", "--colour"}}) {
    EXPECT_EQ(rig.Run(args), kExitUsage);
  }
}

// The last line of the report counts in the right number: one envelope,
// three envelopes, one of three printed.
TEST_F(EnvelopesTest, TheSummarySaysOneEnvelopeOrSeveral) {
  struct Case {
    std::vector<std::string> args;
    std::string last_line;
  };
  const Case cases[] = {
      {{"envelopes", "--match", "rome", "--dry-run"},
       "torb envelopes: 1 envelope would be printed (nothing was printed)\n"},
      {{"envelopes", "--all", "--dry-run"},
       "torb envelopes: 3 envelopes would be printed (nothing was printed)\n"},
      {{"envelopes", "--match", "rome"}, "torb envelopes: 1 of 1 printed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ASSERT_EQ(rig.Run(c.args), kExitOk);
    const std::string err = rig.err.str();
    const size_t last = err.rfind('\n', err.size() - 2);
    EXPECT_EQ(err.substr(last == std::string::npos ? 0 : last + 1), c.last_line) << err;
  }
  // The printer runs out of paper after the first envelope.
  rig.ports.jobs.clear();
  rig.ports.on_status_read = [this] {
    if (!rig.ports.jobs.empty()) {
      rig.ports.lpt(1).status = platform::kPrinterOutOfPaper;
    }
  };
  EXPECT_EQ(rig.Run({"envelopes", "--all"}), kExitFailed);
  const std::string err = rig.err.str();
  EXPECT_EQ(err.substr(err.find("torb envelopes:")),
            "torb envelopes: the printer is not ready; envelope 2 for Baker was not printed; "
            "1 of 3 printed\n");
}

// Where the port says why the envelope was not printed, the command says
// it on a line of its own, without the dialog's hint for Esc and with
// control characters made visible, and exits 1.
TEST_F(EnvelopesTest, ThePortsReasonIsSaid) {
  struct Case {
    uint8_t status;    // the printer check's
    int end_failures;  // hand-overs that fail
    std::string fault;
    std::string said;
  };
  const Case cases[] = {
      {platform::kPrinterIoError, 0,
       "Queue office is stopped.\nEsc sends the job: the server holds it until the queue is "
       "enabled.",
       "Queue office is stopped."},
      {platform::kPrinterReady, 1, "Cannot write /home/ann/none/env-1.png: No such file or directory",
       "Cannot write /home/ann/none/env-1.png: No such file or directory"},
      {platform::kPrinterReady, 1, "The printer refused the job: Bad\x1b[2Jpaper",
       "The printer refused the job: Bad\\x1b[2Jpaper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    rig.ports.lpt(1).status = c.status;
    rig.ports.end_failures = c.end_failures;
    rig.ports.lpt(1).fault = c.fault;
    EXPECT_EQ(rig.Run({"envelopes", "--all"}), kExitFailed);
    const std::string err = rig.err.str();
    EXPECT_EQ(err, "torb envelopes: " + c.said +
                       "\n"
                       "torb envelopes: envelope 1 for Adams was not printed; 0 of 3 printed\n");
  }
}

}  // namespace
}  // namespace torb::cli
