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

// "Any case" holds for every letter the book can hold: the accented
// Latin letters and the Greek ones of code page 437, with a capital there
// or not (Ó is not in it, ó is), and for letters an import would have
// stored as others (Ł as L).
TEST_F(EnvelopesTest, MatchIgnoresTheCaseOfEveryLetterOfTheCodePage) {
  rig.fs.WriteWhole("ENV.DAT", Rec("M\x81ller", "K\x94ln", 1) + Rec("\x8Fsa Lind", "G\x84vle", 2) +
                                   Rec("Fran\x87ois", "Qu\x82" "bec", 3) +
                                   Rec("Pe\xA4" "a", "Le\xA2n", 4) +
                                   Rec("\xE4\xEA\xE8 Club", "Athens", 5) +
                                   Rec("Lucja", "Lodz", 6));
  struct Case {
    const char* match;
    const char* listed;  // "" when nothing matches
  } cases[] = {
      {"MÜLLER", "Müller, Köln"},      {"müller", "Müller, Köln"},
      {"KÖLN", "Müller, Köln"},        {"åsa", "Åsa Lind, Gävle"},
      {"GÄVLE", "Åsa Lind, Gävle"},    {"FRANÇOIS", "François, Québec"},
      {"QUÉBEC", "François, Québec"},  {"PEÑA", "Peña, León"},
      {"LEÓN", "Peña, León"},          {"σωφ", "ΣΩΦ Club, Athens"},
      {"ŁUCJA", "Lucja, Lodz"},        {"MUELLER", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.match);
    const int status = rig.Run({"envelopes", "--match", c.match, "--dry-run"});
    if (*c.listed == '\0') {
      EXPECT_EQ(status, kExitFailed) << rig.err.str();
      continue;
    }
    EXPECT_EQ(status, kExitOk);
    EXPECT_EQ(rig.err.str(), std::string("envelope 1 of 1: ") + c.listed +
                                 "\ntorb envelopes: 1 envelope would be printed (nothing was "
                                 "printed)\n");
  }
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

}  // namespace
}  // namespace torb::cli
