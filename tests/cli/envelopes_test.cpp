// torb envelopes through the fakes: which addresses, in which order, the
// run as one print job, the questions on a terminal and the exit statuses.
// The bytes of an envelope are the full-screen program's (see the
// end-to-end test envelopes_batch).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli_rig.h"
#include "preview/preview_ports.h"

namespace torb::cli {
namespace {

class EnvelopesTest : public ::testing::Test {
 protected:
  EnvelopesTest() {
    rig.fs.WriteWhole("ENV.DAT", BookRecord("Smith", "Boston", 1) + BookRecord("Adams", "Troy", 2) +
                                     BookRecord("Gone", "Boston", 3, true) +
                                     BookRecord("Baker", "Rome", 4));
    rig.fs.WriteWhole("PRNT.SET", "17\r\n1\r\n");  // Standard Printer, LPT1
    rig.ports.counts = {1, 0};
  }
  // The names printed, job by job, in the order they were printed.
  std::vector<std::string> PrintedNames() {
    std::vector<std::string> names;
    for (const std::string& job : rig.ports.jobs) {
      std::vector<std::pair<size_t, std::string>> found;
      for (const char* name : {"Smith", "Adams", "Baker", "Gone"}) {
        for (size_t at = job.find(name); at != std::string::npos; at = job.find(name, at + 1)) {
          found.emplace_back(at, name);
        }
      }
      std::sort(found.begin(), found.end());
      for (auto& [at, name] : found) {
        names.push_back(std::move(name));
      }
    }
    return names;
  }
  CliRig rig;
};

TEST_F(EnvelopesTest, AllOrMatchingInListOrder) {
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
  rig.fs.WriteWhole(
      "ENV.DAT", BookRecord("M\x81ller", "K\x94ln", 1) + BookRecord("\x8Fsa Lind", "G\x84vle", 2) +
                     BookRecord("Fran\x87ois",
                                "Qu\x82"
                                "bec",
                                3) +
                     BookRecord("Pe\xA4"
                                "a",
                                "Le\xA2n", 4) +
                     BookRecord("\xE4\xEA\xE8 Club", "Athens", 5) + BookRecord("Lucja", "Lodz", 6));
  struct Case {
    const char* match;
    const char* listed;  // "" when nothing matches
  } cases[] = {
      {"MÜLLER", "Müller, Köln"},     {"müller", "Müller, Köln"},
      {"KÖLN", "Müller, Köln"},       {"åsa", "Åsa Lind, Gävle"},
      {"GÄVLE", "Åsa Lind, Gävle"},   {"FRANÇOIS", "François, Québec"},
      {"QUÉBEC", "François, Québec"}, {"PEÑA", "Peña, León"},
      {"LEÓN", "Peña, León"},         {"σωφ", "ΣΩΦ Club, Athens"},
      {"ŁUCJA", "Lucja, Lodz"},       {"MUELLER", ""},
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
  for (const std::vector<std::string>& args : {std::vector<std::string>{"envelopes"},
                                               {"envelopes", "--all", "--match", "x"},
                                               {"envelopes", "--match"},
                                               {"envelopes", "--colour"}}) {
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
    if (rig.ports.lpt(1).bytes.find("Adams") != std::string::npos) {
      rig.ports.lpt(1).status = platform::kPrinterOutOfPaper;
    }
  };
  EXPECT_EQ(rig.Run({"envelopes", "--all"}), kExitFailed);
  const std::string err = rig.err.str();
  EXPECT_EQ(err.substr(err.find("torb envelopes:")),
            "torb envelopes: the printer is not ready; envelope 2 for Baker was not printed; "
            "1 of 3 printed\n");
}

// A run is one print job, whatever its length: a queue gets one job, a
// printer warms up once. Each envelope in it is sent as it would be alone,
// its own printer check and set-up included.
TEST_F(EnvelopesTest, ARunIsOnePrintJob) {
  std::string alone;
  for (const char* name : {"adams", "baker", "smith"}) {
    rig.ports.jobs.clear();
    ASSERT_EQ(rig.Run({"envelopes", "--match", name}), kExitOk);
    ASSERT_EQ(rig.ports.jobs.size(), 1u);
    alone += rig.ports.jobs[0];
  }
  rig.ports.jobs.clear();
  rig.ports.begins = 0;
  rig.ports.lpt(1).status_reads = 0;
  ASSERT_EQ(rig.Run({"envelopes", "--all"}), kExitOk);
  EXPECT_EQ(rig.ports.begins, 1);
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  EXPECT_EQ(rig.ports.jobs[0], alone);
  EXPECT_EQ(rig.ports.lpt(1).status_reads, 3);  // each envelope checks the printer

  // Stopped on a terminal after the first: that one is the job.
  rig.ports.jobs.clear();
  rig.interactive = true;
  rig.keys = {13, 27};
  ASSERT_EQ(rig.Run({"envelopes", "--all"}), kExitOk);
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  EXPECT_EQ(PrintedNames(), (std::vector<std::string>{"Adams"}));

  // Not ready at the second envelope: the first is handed over alone.
  rig.ports.jobs.clear();
  rig.interactive = false;
  rig.ports.on_status_read = [this] {
    if (rig.ports.lpt(1).bytes.find("Baker") == std::string::npos &&
        rig.ports.open_job.find("Adams") != std::string::npos) {
      rig.ports.lpt(1).status = platform::kPrinterOutOfPaper;
    }
  };
  rig.ports.lpt(1).bytes.clear();
  EXPECT_EQ(rig.Run({"envelopes", "--all"}), kExitFailed);
  EXPECT_EQ(PrintedNames(), (std::vector<std::string>{"Adams"}));
}

// The job is handed over at the end of the run; when the printer does not
// take it, the printer-error dialog's answer drops it, and the run says
// that nothing was printed.
TEST_F(EnvelopesTest, AJobThePrinterDoesNotTakeIsReported) {
  rig.ports.end_failures = 100;
  EXPECT_EQ(rig.Run({"envelopes", "--all"}), kExitFailed);
  const std::string err = rig.err.str();
  EXPECT_EQ(err.substr(err.find("torb envelopes:")),
            "torb envelopes: the printer did not take the job; 0 of 3 printed\n");
  EXPECT_TRUE(rig.ports.jobs.empty());
  EXPECT_EQ(rig.ports.discards, 1);
}

// The whole file, or an empty text when there is none.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int PdfPages(const std::string& pdf) {
  int n = 0;
  for (const char* page : {"/Type /Page\n", "/Type /Page "}) {
    for (size_t at = pdf.find(page); at != std::string::npos; at = pdf.find(page, at + 1)) {
      ++n;
    }
  }
  return n;
}

// On ports that draw: one PDF of three pages for a queue, three pages
// drawn at once into a pdf: file.
TEST_F(EnvelopesTest, ADrawnRunIsOneDocument) {
  platform::PortConfig config;
  config.lpt[1] = "cups+pdf:office";
  config.lpt[2] = "pdf:run.pdf";
  auto owned = std::make_unique<testing::FakePrinterPorts>();
  testing::FakePrinterPorts& queue = *owned;
  queue.counts = {2, 0};
  preview::PreviewPorts ports(std::move(owned), config, rig.fs.root());
  const preview::ScopedJobSettings settings(
      ports, [this] { return rig.print_settings.printer_type; },
      [this] { return rig.print_settings.envelope_size; });
  rig.ports_in_use = &ports;

  ASSERT_EQ(rig.Run({"envelopes", "--all"}), kExitOk) << rig.err.str();
  ASSERT_EQ(queue.documents.size(), 1u);
  EXPECT_EQ(PdfPages(queue.documents[0].bytes), 3);
  EXPECT_EQ(queue.documents[0].media, "na_number-10_4.125x9.5in");
  EXPECT_EQ(queue.begins, 1);

  rig.fs.WriteWhole("PRNT.SET", "17\r\n2\r\n");  // LPT2
  ASSERT_EQ(rig.Run({"envelopes", "--all"}), kExitOk) << rig.err.str();
  EXPECT_EQ(ports.DrawnPages(false, 2).size(), 3u);
  const std::string pdf = FileBytes(rig.fs.Path("run.pdf"));
  EXPECT_EQ(PdfPages(pdf), 3);
  EXPECT_NE(pdf.find("/Count 3"), std::string::npos);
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
      {platform::kPrinterReady, 1,
       "Cannot write /home/ann/none/env-1.png: No such file or directory",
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
    // A printer that is not ready stops the run at the first envelope; a
    // job it does not take is the whole run, handed over at its end.
    const std::string summary =
        c.end_failures == 0
            ? "torb envelopes: envelope 1 for Adams was not printed; 0 of 3 printed\n"
            : "torb envelopes: the printer did not take the job; 0 of 3 printed\n";
    EXPECT_EQ(err.substr(err.find("torb envelopes:")),
              "torb envelopes: " + c.said + "\n" + summary);
  }
}

}  // namespace
}  // namespace torb::cli
