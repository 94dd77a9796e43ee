// torb letters print through the fakes: the letter merged for each chosen
// address in list order, the run as one print job, the form feed or the
// sheet question between letters, stopping, the dry run and the usage.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cli_rig.h"
#include "preview/preview_ports.h"

namespace torb::cli {
namespace {

// A letter record as ENVLTR.DAT holds it: 8 bytes of name, 3 of number,
// then 68 lines of 80 characters.
std::string Letter(const std::string& name, int n, const std::vector<std::string>& lines) {
  std::string r(5451, ' ');
  r.replace(0, name.size(), name);
  r.replace(8, std::to_string(n).size(), std::to_string(n));
  for (size_t i = 0; i < lines.size(); ++i) {
    r.replace(11 + i * 80, lines[i].size(), lines[i]);
  }
  return r;
}

const std::vector<std::string> kGreeting = {"Dear ^TO_NAME^,", "", "Merry Christmas in ^to_city^!"};

// The greeting as a type 15 printer (page-fed) gets it: each line a line
// feed, column 1, the margin and the text; a form feed ends the letter.
std::string PageFedGreeting(const std::string& name, const std::string& city) {
  return "\n\x1b&a1C     Dear " + name + ",\n\x1b&a1C     \n\x1b&a1C     Merry Christmas in " +
         city + "!\f";
}

// The same on type 17 (sheet-fed): a line feed, a blank for column 1, the
// margin, the text and a carriage return; CR LF CR ends the letter.
std::string SheetFedGreeting(const std::string& name, const std::string& city) {
  return "\n      Dear " + name + ",\r\n      \r\n      Merry Christmas in " + city + "!\r\r\n\r";
}

class LettersPrintTest : public ::testing::Test {
 protected:
  LettersPrintTest() {
    rig.fs.WriteWhole("ENV.DAT", BookRecord("Smith", "Boston", 1) + BookRecord("Adams", "Troy", 2) +
                                     BookRecord("Gone", "Boston", 3, true) +
                                     BookRecord("Baker", "Rome", 4));
    // A deleted letter of the same name first: never printed.
    std::string deleted = Letter("XXMAS", 1, {"Old text for ^TO_NAME^"});
    deleted[0] = '\xFF';
    rig.fs.WriteWhole("ENVLTR.DAT",
                      deleted + Letter("THANKS", 2, {"Thank you"}) + Letter("XMAS", 3, kGreeting));
    PrinterType(15);
    rig.ports.counts = {1, 0};
  }
  void PrinterType(int type) { rig.fs.WriteWhole("PRNT.SET", std::to_string(type) + "\r\n1\r\n"); }
  CliRig rig;
};

TEST_F(LettersPrintTest, EveryAddressGetsItsOwnCopyInOneJob) {
  ASSERT_EQ(rig.Run({"letters", "print", "XMAS", "--all"}), kExitOk) << rig.err.str();
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  EXPECT_EQ(rig.ports.jobs[0], PageFedGreeting("Adams", "Troy") + PageFedGreeting("Baker", "Rome") +
                                   PageFedGreeting("Smith", "Boston"));
  EXPECT_EQ(rig.ports.begins, 1);
  EXPECT_EQ(rig.prompts, 0);
  EXPECT_EQ(rig.err.str(),
            "letter 1 of 3 printed: Adams\n"
            "letter 2 of 3 printed: Baker\n"
            "letter 3 of 3 printed: Smith\n"
            "torb letters print: 3 of 3 printed\n");
}

// ^MY_...^ is the record's own return address, and the sender kept with
// torb sender for a record that has none, as in the letters of F7.
TEST_F(LettersPrintTest, TheSenderIsTheReturnAddressOfAnAddressWithoutOne) {
  std::string own = BookRecord("Adams", "Troy", 2);
  own.replace(167, 2, "XX");
  own.replace(169, 8, "Own Name");
  rig.fs.WriteWhole("ENV.DAT", BookRecord("Smith", "Boston", 1) + own);
  rig.fs.WriteWhole("ENVLTR.DAT", Letter("FROM", 1, {"From ^MY_NAME^"}));
  rig.fs.WriteWhole("SENDER.CFG", "Dan Dole\r\n1 Main St\r\n\r\nBoulder\r\nCO\r\n80302\r\n\r\n");
  ASSERT_EQ(rig.Run({"letters", "print", "FROM", "--all"}), kExitOk) << rig.err.str();
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  EXPECT_EQ(rig.ports.jobs[0],
            "\n\x1b&a1C     From Own Name\f"
            "\n\x1b&a1C     From Dan Dole\f");
}

// On a drawn port the letters are drawn on letter sheets, also a short
// letter on a line printer, whose few short lines would otherwise be taken
// for an envelope: one document of letter-size pages on a cups+pdf: queue.
TEST_F(LettersPrintTest, ADrawnPortDrawsEvenAShortLetterOnLetterSheets) {
  rig.fs.WriteWhole("PRNT.SET", "17\r\n1\r\n");  // Standard Printer, LPT1
  platform::PortConfig config;
  config.lpt[1] = "cups+pdf:office";
  auto owned = std::make_unique<testing::FakePrinterPorts>();
  testing::FakePrinterPorts& queue = *owned;
  queue.counts = {1, 0};
  preview::PreviewPorts drawn(std::move(owned), config, rig.fs.root());
  const preview::ScopedJobSettings settings(
      drawn, [this] { return rig.print_settings.printer_type; },
      [this] { return rig.print_settings.envelope_size; }, {},
      [this] { return rig.print_settings.sheets; });
  rig.ports_in_use = &drawn;
  ASSERT_EQ(rig.Run({"letters", "print", "XMAS", "--all"}), kExitOk) << rig.err.str();
  ASSERT_EQ(queue.documents.size(), 1u);
  EXPECT_EQ(queue.documents[0].media, "na_letter_8.5x11in");
  EXPECT_FALSE(queue.documents[0].landscape);
}

TEST_F(LettersPrintTest, MatchChoosesAsTheEnvelopesDoAndTheNameIsFoundInAnyCase) {
  ASSERT_EQ(rig.Run({"letters", "print", "xmas", "--match", "ROME", "--match", "ada"}), kExitOk)
      << rig.err.str();
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  EXPECT_EQ(rig.ports.jobs[0], PageFedGreeting("Adams", "Troy") + PageFedGreeting("Baker", "Rome"));
  EXPECT_NE(rig.err.str().find("torb letters print: 2 of 2 printed\n"), std::string::npos);
}

TEST_F(LettersPrintTest, SheetFedPrintersAskForEachSheetOnATerminal) {
  PrinterType(17);
  // Without a terminal every letter prints, one after the other.
  ASSERT_EQ(rig.Run({"letters", "print", "XMAS", "--match", "a"}), kExitOk) << rig.err.str();
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  // A form feed between them, as between the sheets of a long letter.
  EXPECT_EQ(rig.ports.jobs[0],
            SheetFedGreeting("Adams", "Troy") + "\f\r" + SheetFedGreeting("Baker", "Rome"));
  EXPECT_EQ(rig.prompts, 0);

  // On a terminal: Enter prints the first, 'x' asks again, Esc stops.
  rig.ports.jobs.clear();
  rig.interactive = true;
  rig.keys = {13, 'x', 27};
  EXPECT_EQ(rig.Run({"letters", "print", "XMAS", "--all"}), kExitFailed);
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  EXPECT_EQ(rig.ports.jobs[0], SheetFedGreeting("Adams", "Troy") + "\f\r");
  EXPECT_EQ(rig.prompts, 3);
  EXPECT_EQ(rig.err.str(),
            "Insert paper for letter 1 of 3 for Adams (Enter prints, Esc stops) \n"
            "letter 1 of 3 printed: Adams\n"
            "Insert paper for letter 2 of 3 for Baker (Enter prints, Esc stops) \n"
            "Insert paper for letter 2 of 3 for Baker (Enter prints, Esc stops) \n"
            "torb letters print: stopped; 1 of 3 printed\n");
}

TEST_F(LettersPrintTest, ALongLetterBreaksIntoSheetsAndEachIsAskedFor) {
  PrinterType(17);
  std::vector<std::string> lines(60, "line");
  lines[0] = "To ^TO_NAME^";
  rig.fs.WriteWhole("ENVLTR.DAT", Letter("LONG", 1, lines));
  rig.interactive = true;
  rig.keys = {13, 13, 13, 13};
  ASSERT_EQ(rig.Run({"letters", "print", "LONG", "--match", "a"}), kExitOk) << rig.err.str();
  std::string one;
  auto letter = [&](const std::string& name) {
    std::string bytes = "\n      To " + name + "\r";
    for (int i = 2; i <= 55; ++i) {
      bytes += "\n      line\r";
    }
    bytes += "\f\r";  // the page is full: the next sheet
    for (int i = 56; i <= 60; ++i) {
      bytes += "\n      line\r";
    }
    return bytes + "\r\n\r";
  };
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  EXPECT_EQ(rig.ports.jobs[0], letter("Adams") + "\f\r" + letter("Baker"));
  EXPECT_EQ(rig.err.str(),
            "Insert paper for letter 1 of 2 for Adams (Enter prints, Esc stops) \n"
            "Insert sheet 2 of letter 1 for Adams (Enter prints, Esc stops) \n"
            "letter 1 of 2 printed: Adams\n"
            "Insert paper for letter 2 of 2 for Baker (Enter prints, Esc stops) \n"
            "Insert sheet 2 of letter 2 for Baker (Enter prints, Esc stops) \n"
            "letter 2 of 2 printed: Baker\n"
            "torb letters print: 2 of 2 printed\n");

  // Esc at the second sheet: what was printed of the letter is handed over.
  rig.ports.jobs.clear();
  rig.keys = {13, 27};
  EXPECT_EQ(rig.Run({"letters", "print", "LONG", "--match", "a"}), kExitFailed);
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  EXPECT_EQ(rig.ports.jobs[0], letter("Adams").substr(0, letter("Adams").find('\f') + 2));
  EXPECT_NE(rig.err.str().find("torb letters print: stopped; letter 1 for Adams was cut short; "
                               "0 of 2 printed\n"),
            std::string::npos)
      << rig.err.str();
}

TEST_F(LettersPrintTest, AStopAskedForEndsTheRunBetweenLetters) {
  int asked = 0;
  rig.stop_requested = [&] { return ++asked == 2; };  // during the first letter
  EXPECT_EQ(rig.Run({"letters", "print", "XMAS", "--all"}), kExitFailed);
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  EXPECT_EQ(rig.ports.jobs[0], PageFedGreeting("Adams", "Troy"));
  EXPECT_EQ(rig.err.str(),
            "letter 1 of 3 printed: Adams\n"
            "torb letters print: stopped; 1 of 3 printed\n");

  // A stop before the first letter prints nothing and leaves no job.
  rig.ports.jobs.clear();
  rig.ports.lpt(1).bytes.clear();
  rig.stop_requested = [] { return true; };
  EXPECT_EQ(rig.Run({"letters", "print", "XMAS", "--all"}), kExitFailed);
  EXPECT_TRUE(rig.ports.jobs.empty());
  EXPECT_EQ(rig.ports.lpt(1).bytes, "");
  EXPECT_EQ(rig.err.str(), "torb letters print: stopped; 0 of 3 printed\n");
}

TEST_F(LettersPrintTest, DryRunListsWhoWouldGetTheLetter) {
  ASSERT_EQ(rig.Run({"letters", "print", "XMAS", "--match", "boston", "--dry-run"}), kExitOk);
  EXPECT_EQ(rig.err.str(),
            "letter 1 of 1: Smith, Boston\n"
            "torb letters print: 1 letter would be printed (nothing was printed)\n");
  ASSERT_EQ(rig.Run({"letters", "print", "--dry-run", "XMAS", "--all"}), kExitOk);
  EXPECT_EQ(rig.err.str(),
            "letter 1 of 3: Adams, Troy\n"
            "letter 2 of 3: Baker, Rome\n"
            "letter 3 of 3: Smith, Boston\n"
            "torb letters print: 3 letters would be printed (nothing was printed)\n");
  EXPECT_TRUE(rig.ports.jobs.empty());
  EXPECT_EQ(rig.ports.lpt(1).bytes, "");
}

TEST_F(LettersPrintTest, UnknownLettersAndBadUsageAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"letters", "print", "NOPE", "--all"},
       "torb letters print: no letter named NOPE in ENVLTR.DAT (torb --help tells more)\n"},
      {{"letters", "print", "XXMAS", "--all"},  // only a deleted one
       "torb letters print: no letter named XXMAS in ENVLTR.DAT (torb --help tells more)\n"},
      {{"letters", "print", "LONGNAMES", "--all"},
       "torb letters print: a letter's name has at most 8 characters (torb --help tells more)\n"},
      {{"letters", "print", "A\x1b[2J", "--all"},
       "torb letters print: no letter named A\\x1b[2J in ENVLTR.DAT (torb --help tells more)\n"},
      {{"letters", "print", "--all"},
       "torb letters print: give the name of the letter (torb --help tells more)\n"},
      {{"letters", "print", "XMAS"},
       "torb letters print: give either --all or --match TEXT (torb --help tells more)\n"},
      {{"letters", "print", "XMAS", "--all", "--match", "a"},
       "torb letters print: give either --all or --match TEXT (torb --help tells more)\n"},
      {{"letters", "print", "XMAS", "--match"},
       "torb letters print: --match needs a text (torb --help tells more)\n"},
      {{"letters", "print", "XMAS", "THANKS", "--all"},
       "torb letters print: unexpected THANKS (torb --help tells more)\n"},
      {{"letters", "print", "XMAS", "--all", "--size"},
       "torb letters print: unexpected --size (torb --help tells more)\n"},
      {{"letters"},
       "torb letters: name what to do: list, import, export or print (torb --help tells more)\n"},
      {{"letters", "mail"}, "torb letters: unknown subcommand mail (torb --help tells more)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(rig.Run(c.args), kExitUsage);
    EXPECT_EQ(rig.err.str(), c.message);
  }
  // No letter file at all: the same, and none is made.
  ASSERT_TRUE(rig.fs.Remove(rig.fs.root() + "/ENVLTR.DAT").ok());
  EXPECT_EQ(rig.Run({"letters", "print", "XMAS", "--all"}), kExitUsage);
  EXPECT_EQ(rig.err.str(),
            "torb letters print: no letter named XMAS in ENVLTR.DAT (torb --help tells more)\n");
  EXPECT_FALSE(rig.fs.ReadWhole("ENVLTR.DAT").has_value());
  EXPECT_TRUE(rig.ports.jobs.empty());
}

TEST_F(LettersPrintTest, APrinterThatIsNotReadyEndsTheRunWithWhatWasPrinted) {
  // Out of paper after the first letter: the first is handed over.
  rig.ports.on_status_read = [this] {
    if (rig.ports.lpt(1).bytes.find("Adams") != std::string::npos) {
      rig.ports.lpt(1).status = platform::kPrinterOutOfPaper;
    }
  };
  EXPECT_EQ(rig.Run({"letters", "print", "XMAS", "--all"}), kExitFailed);
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  EXPECT_EQ(rig.ports.jobs[0], PageFedGreeting("Adams", "Troy"));
  EXPECT_EQ(rig.err.str(),
            "letter 1 of 3 printed: Adams\n"
            "torb letters print: the printer is not ready; letter 2 for Baker was not printed; "
            "1 of 3 printed\n");
  // Not ready from the start: no job at all.
  rig.ports.jobs.clear();
  rig.ports.on_status_read = {};
  EXPECT_EQ(rig.Run({"letters", "print", "XMAS", "--all"}), kExitFailed);
  EXPECT_TRUE(rig.ports.jobs.empty());
  EXPECT_EQ(rig.err.str(),
            "torb letters print: the printer is not ready; letter 1 for Adams was not printed; "
            "0 of 3 printed\n");
}

TEST_F(LettersPrintTest, AJobThePrinterDoesNotTakeCountsNoneAsPrinted) {
  rig.ports.end_failures = 1;
  EXPECT_EQ(rig.Run({"letters", "print", "XMAS", "--all"}), kExitFailed);
  EXPECT_TRUE(rig.ports.jobs.empty());
  const std::string err = rig.err.str();
  EXPECT_EQ(err.substr(err.rfind("torb letters print:")),
            "torb letters print: the printer did not take the job; 0 of 3 printed\n")
      << err;
}

TEST_F(LettersPrintTest, NoMatchingAddressIsAFailure) {
  EXPECT_EQ(rig.Run({"letters", "print", "XMAS", "--match", "Paris"}), kExitFailed);
  EXPECT_EQ(rig.err.str(), "torb letters print: no address in the book matches\n");
  EXPECT_TRUE(rig.ports.jobs.empty());
}

}  // namespace
}  // namespace torb::cli
