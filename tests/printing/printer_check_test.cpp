/*
 * Covers the readiness check before a job, the error dialog it opens, and the handing over of a
 * finished job. Most tests set a fault on the fake port, queue the keys that will answer the
 * dialog, and then start a check-first print or FinishPrintJob. The dialog loops until a key
 * settles it, so a test must queue enough keys; otherwise the fake console throws OutOfKeys.
 * Leftover keys, status reads and discarded jobs then show which path was taken.
 */
#include <gtest/gtest.h>

#include "print_rig.h"
#include "screen/keys.h"

namespace torb::printing::test {
namespace {

using testing::AttrAt;
using testing::OutOfKeys;
using testing::RowText;

// Runs the check of PrintString (kCheckFirst, empty text) and gives the status.
PrintStatus Check(PrintRig& rig, Printer& printer) {
  // The empty text leaves only the check, so what reaches the port comes from the check itself.
  PrintState state{0, 0, "", PrintMode::kCheckFirst, PrintStatus::kPrinted};
  PrintString(rig.channel, printer, state);
  return state.status;
}

// Works on a Printer of its own, so changes made to it during the check are lost. Tests that look
// at the printer afterwards call Check with their own.
PrintStatus CheckCopy(PrintRig& rig, int type = 10, int port = 1) {
  Printer printer = PrinterOf(type, port);
  return Check(rig, printer);
}

TEST(PrinterCheckTest, ReadyParallelPrinterShowsNoDialog) {
  PrintRig rig;
  testing::FillPattern(rig.console);
  // The pattern makes any drawing visible, even one that was later wiped to blanks.
  const auto before = rig.console.cells;
  EXPECT_EQ(CheckCopy(rig), PrintStatus::kPrinted);
  EXPECT_EQ(rig.console.cells, before);
  EXPECT_EQ(rig.ports.lpt(1).status_reads, 1);
}

TEST(PrinterCheckTest, StatusBitsThatMeanNotReady) {
  struct Case {
    uint8_t status;
    bool ready;
  };
  // 0x01, 0x08 and 0x20 each mean not ready, alone or together as in 0x29. The other bits do not
  // count, so even 0x00 passes.
  const Case cases[] = {
      {0x90, true},  {0x10, true},  {0xD0, true},  {0x00, true},
      {0x01, false}, {0x08, false}, {0x20, false}, {0x29, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    PrintRig rig;
    rig.ports.lpt(1).status = c.status;
    rig.console.Type("3");  // skip, should the dialog come
    EXPECT_EQ(CheckCopy(rig), c.ready ? PrintStatus::kPrinted : PrintStatus::kSkipped);
    // The "3" is still queued when no dialog came, which tells a ready printer from one that was
    // asked about and skipped.
    EXPECT_EQ(rig.console.KeysLeft(), c.ready ? 1u : 0u);
  }
}

TEST(PrinterCheckTest, PortsBeyondTheInstalledOnesAreNotReadyUntouched) {
  struct Case {
    int port;
    int parallel, serial;
  };
  // Serial ports are numbered from 257, so 258 is the second one and is missing when one is
  // installed; 261 would be the fifth of four. Negative numbers are refused as well.
  const Case cases[] = {{2, 1, 1}, {1, 0, 1}, {258, 1, 1}, {257, 1, 0}, {261, 4, 4}, {-1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    PrintRig rig;
    rig.ports.counts = {c.parallel, c.serial};
    rig.console.Type("3");
    EXPECT_EQ(CheckCopy(rig, 10, c.port), PrintStatus::kSkipped);
    // The number is compared with the installed counts before any access, so a missing port is
    // never written to or asked for its status.
    EXPECT_EQ(rig.ports.touches, 0);
  }
}

TEST(PrinterCheckTest, SerialCheckSendsANulThenSetsTheLine) {
  struct Case {
    int type;
    uint8_t parameters;
  };
  // The line parameters follow the printer type: 10, 15 and 16 get 227, the other types here 131.
  const Case cases[] = {{10, 227}, {15, 227}, {16, 227}, {18, 131}, {17, 131}, {11, 131}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    PrintRig rig;
    EXPECT_EQ(CheckCopy(rig, c.type, 257), PrintStatus::kPrinted);
    EXPECT_EQ(rig.ports.com(1).bytes, std::string(1, '\0'));
    EXPECT_EQ(rig.ports.com(1).inits, std::vector<uint8_t>{c.parameters});
  }
}

// Either bit of the reply, 0x80 or 0x10, is enough to fail the check. The line is set only after
// the NUL got through, so no parameters are sent here.
TEST(PrinterCheckTest, SerialTimeOutOrBreakIsNotReadyAndLeavesTheLineAlone) {
  for (uint8_t reply : {uint8_t{0x80}, uint8_t{0x10}, uint8_t{0x90}}) {
    SCOPED_TRACE(static_cast<int>(reply));
    PrintRig rig;
    rig.ports.com(1).refusals = {reply};
    rig.console.Type("3");
    EXPECT_EQ(CheckCopy(rig, 17, 257), PrintStatus::kSkipped);
    EXPECT_TRUE(rig.ports.com(1).inits.empty());
  }
}

TEST(PrinterCheckTest, DialogLooksAsDesigned) {
  PrintRig rig;
  rig.ports.lpt(1).status = platform::kPrinterOutOfPaper;
  // No keys are queued, so the wait for one throws and leaves the dialog on the screen to be
  // compared.
  EXPECT_THROW(CheckCopy(rig), OutOfKeys);  // stopped while the dialog waits
  EXPECT_EQ(RowText(rig.console, 5, 40, 40), "┌──────────────────────────────────────┐");
  EXPECT_EQ(RowText(rig.console, 6, 40, 40), "│      ╔═════════════════════════╗     │");
  EXPECT_EQ(RowText(rig.console, 7, 40, 40), "│      ║ PRINTER ERROR DETECTED  ║     │");
  EXPECT_EQ(RowText(rig.console, 8, 40, 40), "│      ╚═════════════════════════╝     │");
  EXPECT_EQ(RowText(rig.console, 12, 40, 40), "│   ╔══════════════════════════════╗   │");
  EXPECT_EQ(RowText(rig.console, 13, 40, 40), "│   ║ 1.  Change Setup             ║   │");
  EXPECT_EQ(RowText(rig.console, 14, 40, 40), "│   ║ 2.  Try Again                ║   │");
  EXPECT_EQ(RowText(rig.console, 15, 40, 40), "│   ║ 3.  Continue - Skip Printing ║   │");
  EXPECT_EQ(RowText(rig.console, 16, 40, 40), "│   ╚══════════════════════════════╝   │");
  EXPECT_EQ(RowText(rig.console, 17, 40, 40), "│            (SELECT OPTION)           │");
  EXPECT_EQ(RowText(rig.console, 21, 40, 40), "└──────────────────────────────────────┘");
  const auto& colors = rig.screen.colors();
  EXPECT_EQ(AttrAt(rig.console, 7, 49), colors.bright);
  // Adding 128 sets the top bit of the attribute, which makes the prompt blink in text mode.
  EXPECT_EQ(AttrAt(rig.console, 17, 53), colors.text.value + 128);
  EXPECT_EQ(AttrAt(rig.console, 13, 46), colors.bar);     // the bar on option 1
  EXPECT_EQ(AttrAt(rig.console, 14, 46), colors.bright);  // hot letter
  EXPECT_EQ(AttrAt(rig.console, 14, 47), colors.text);
}

// Rows 9 to 11 of the dialog, columns 40 to 79.
std::string ReasonRows(testing::FakeConsole& console) {
  // Joined into one string so that a mismatch in any row shows all three together.
  return RowText(console, 9, 40, 40) + "\n" + RowText(console, 10, 40, 40) + "\n" +
         RowText(console, 11, 40, 40);
}

// The reason has three centred lines of 36 columns between the title box and the options. In the
// longest case the third line, "job asks for, and tray 1 is empty.", has 34 characters; three dots
// after the full stop would make 37, so they take its place and the line is exactly 36.
TEST(PrinterCheckTest, TheDialogSaysWhyThePortIsNotReady) {
  struct Case {
    const char* fault;
    const char* rows;
  };
  const Case cases[] = {
      {"",
       "│                                      │\n"
       "│                                      │\n"
       "│                                      │"},
      {"The print server does not answer.",
       "│   The print server does not answer.  │\n"
       "│                                      │\n"
       "│                                      │"},
      // A line break of the port's own, then words wrapped at 36.
      {"Queue office is stopped.\nEsc sends the job: the server holds it until the queue is "
       "enabled.",
       "│       Queue office is stopped.       │\n"
       "│  Esc sends the job: the server holds │\n"
       "│    it until the queue is enabled.    │"},
      // A word longer than a line is broken.
      {"Cannot write /home/ann/envelopes/out/missing/env-1.png: No such file or directory",
       "│             Cannot write             │\n"
       "│ /home/ann/envelopes/out/missing/env- │\n"
       "│   1.png: No such file or directory   │"},
      // More than three lines: the third ends in "...".
      {"The printer refused the job: the paper in tray 2 is not the paper the job asks for, and "
       "tray 1 is empty. Load envelopes.",
       "│   The printer refused the job: the   │\n"
       "│ paper in tray 2 is not the paper the │\n"
       "│ job asks for, and tray 1 is empty... │"},
      // A server's control characters are not sent to the screen.
      {"Bad\x1b[2Jthing",
       "│             Bad [2Jthing             │\n"
       "│                                      │\n"
       "│                                      │"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    PrintRig rig;
    rig.ports.lpt(1).status = platform::kPrinterIoError;
    rig.ports.lpt(1).fault = c.fault;
    EXPECT_THROW(CheckCopy(rig), OutOfKeys);
    EXPECT_EQ(ReasonRows(rig.console), c.rows);
    // The boxes above and below must stay whole however long the reason is.
    EXPECT_EQ(RowText(rig.console, 7, 40, 40), "│      ║ PRINTER ERROR DETECTED  ║     │");
    EXPECT_EQ(RowText(rig.console, 12, 40, 40), "│   ╔══════════════════════════════╗   │");
  }
}

TEST(PrinterCheckTest, TheReasonIsShownAfreshAfterEachTry) {
  PrintRig rig;
  rig.ports.lpt(1).status = platform::kPrinterIoError;
  rig.ports.lpt(1).fault =
      "Cannot write /home/ann/envelopes/out/missing/env-1.png: No such file or directory";
  std::vector<std::string> shown;
  int attribute = -1;
  // Runs each time the dialog waits for a key, so it catches what the user would see before
  // answering.
  rig.console.on_wait = [&] {
    shown.push_back(ReasonRows(rig.console));
    attribute = AttrAt(rig.console, 9, 48);  // the Q of "Queue"
  };
  rig.ports.on_status_read = [&] { rig.ports.lpt(1).fault = "Queue office is stopped."; };
  rig.console.Type("23");  // try again, then skip
  EXPECT_EQ(CheckCopy(rig), PrintStatus::kSkipped);
  // One wait for "2" and one for "3": trying again leads back to the dialog because the status is
  // still an error.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1],
            "│       Queue office is stopped.       │\n"
            "│                                      │\n"
            "│                                      │");
  EXPECT_EQ(attribute, rig.screen.colors().text);
}

// The state has a position and a text, yet neither reaches the port. The job begun by the check is
// discarded, and the dialog gives back the screen beneath it.
TEST(PrinterCheckTest, SkipPrintsNothingAndRestoresTheScreen) {
  PrintRig rig;
  testing::FillPattern(rig.console);
  const auto before = rig.console.cells;
  rig.ports.lpt(1).status = platform::kPrinterAbsent;
  rig.console.Type("3");
  Printer printer = PrinterOf(10, 1);
  PrintState state{1, 1, "never", PrintMode::kCheckFirst, PrintStatus::kPrinted};
  PrintString(rig.channel, printer, state);
  EXPECT_EQ(state.status, PrintStatus::kSkipped);
  EXPECT_TRUE(rig.lpt1().empty());
  EXPECT_EQ(rig.ports.discards, 1);
  EXPECT_EQ(rig.console.cells, before);
  // The rig opens one window itself, so 1 means the dialog closed its own.
  EXPECT_EQ(rig.screen.windows.depth, 1);
}

// After the setup screen returns, the dialog goes on waiting and needs a second key; "1" alone
// would run out of keys.
TEST(PrinterCheckTest, ChangeSetupRunsTheSetupScreenAtRow3Column10) {
  PrintRig rig;
  rig.ports.lpt(1).status = platform::kPrinterAbsent;
  rig.console.Type("13");
  EXPECT_EQ(CheckCopy(rig, 11, 1), PrintStatus::kSkipped);
  ASSERT_EQ(rig.setup_calls.size(), 1u);
  EXPECT_EQ(rig.setup_calls[0].type, 11);
  EXPECT_EQ(rig.setup_calls[0].port, 1);
  EXPECT_EQ(rig.setup_calls[0].top, 3);
  EXPECT_EQ(rig.setup_calls[0].left, 10);
}

// The setup moves the printer to a port that is ready, but the dialog does not check it by itself.
// "3" therefore still skips the job, while the new port and type stay in the caller's Printer.
TEST(PrinterCheckTest, AfterChangeSetupThePrinterCountsAsNotReadyUntilTryAgain) {
  PrintRig rig;
  rig.ports.lpt(1).status = platform::kPrinterAbsent;
  rig.ports.counts = {2, 0};
  rig.on_setup = [&](Printer& printer) {
    printer.port = PrinterPort::Parallel(2);  // the user picked LPT2, which is ready
    printer.type = PrinterType{17};
  };
  rig.console.Type("1");
  rig.console.Type("3");
  Printer printer = PrinterOf(10, 1);
  EXPECT_EQ(Check(rig, printer), PrintStatus::kSkipped);  // "3" still read and obeyed
  EXPECT_EQ(printer.port.Code(), 2);
  EXPECT_EQ(models::Number(printer.type), 17);
}

// "1" moves the printer to LPT2 and "2" checks that port. The text then goes there in the same
// call, without a second PrintString.
TEST(PrinterCheckTest, TryAgainAfterTheSetupPrints) {
  PrintRig rig;
  rig.ports.lpt(1).status = platform::kPrinterAbsent;
  rig.ports.counts = {2, 0};
  rig.on_setup = [&](Printer& printer) { printer.port = PrinterPort::Parallel(2); };
  rig.console.Type("12");
  Printer printer = PrinterOf(17, 1);
  PrintState state{0, 0, "X", PrintMode::kCheckFirst, PrintStatus::kPrinted};
  PrintString(rig.channel, printer, state);
  EXPECT_EQ(state.status, PrintStatus::kPrinted);
  EXPECT_EQ(rig.ports.lpt(2).bytes, "X\r");
  EXPECT_EQ(rig.console.KeysLeft(), 0u);
}

TEST(PrinterCheckTest, TryAgainChecksAgainAndShowsTheDialogWhileNotReady) {
  PrintRig rig;
  rig.ports.lpt(1).status = platform::kPrinterOutOfPaper;
  // The bar starts on option 1, so one step down and Enter is the same as typing "2".
  rig.console.Press({screen::KeyDown});
  rig.console.Key(screen::KeyEnter);  // "2.  Try Again" by the bar
  rig.console.Type("3");
  EXPECT_EQ(CheckCopy(rig), PrintStatus::kSkipped);
  // One read for the first check and one for "Try Again"; the "3" reads nothing more.
  EXPECT_EQ(rig.ports.lpt(1).status_reads, 2);
  EXPECT_EQ(rig.console.KeysLeft(), 0u);
}

// Esc overrides the check: the status is kPrinted and the text is sent although the port still
// reports no paper. Callers cannot tell this from a printer that was ready.
TEST(PrinterCheckTest, EscLetsTheJobPrintAnyway) {
  PrintRig rig;
  rig.ports.lpt(1).status = platform::kPrinterOutOfPaper;
  rig.console.Key(screen::KeyEsc);
  Printer printer = PrinterOf(17, 1);
  PrintState state{0, 0, "X", PrintMode::kCheckFirst, PrintStatus::kPrinted};
  PrintString(rig.channel, printer, state);
  EXPECT_EQ(state.status, PrintStatus::kPrinted);
  EXPECT_EQ(rig.lpt1(), "X\r");
}

// Enter takes the option under the bar, so pressing it without looking opens the setup and does
// not print.
TEST(PrinterCheckTest, EnterOnTheFirstOptionIsChangeSetup) {
  PrintRig rig;
  rig.ports.lpt(1).status = platform::kPrinterAbsent;
  rig.console.Key(screen::KeyEnter);
  rig.console.Type("3");
  EXPECT_EQ(CheckCopy(rig), PrintStatus::kSkipped);
  EXPECT_EQ(rig.setup_calls.size(), 1u);
}

// The job is begun and filled directly on the fake ports, so only the handing over is tested. The
// bytes count as a job once FinishPrintJob has ended it.
TEST(FinishPrintJobTest, HandsTheJobOver) {
  PrintRig rig;
  Printer printer = PrinterOf(10, 1);
  rig.ports.BeginJob();
  rig.ports.PrinterPrintByte(1, 'A');
  FinishPrintJob(rig.channel, printer);
  ASSERT_EQ(rig.ports.jobs.size(), 1u);
  EXPECT_EQ(rig.ports.jobs[0], "A");
}

TEST(FinishPrintJobTest, AJobNotTakenBringsUpTheDialog) {
  struct Case {
    const char* keys;
    size_t jobs;
    int discards;
  };
  // "2" hands the same job over again, while "3" and Esc both discard it. Esc means something else
  // in the check before printing, where it lets the job go ahead.
  const Case cases[] = {{"2", 1, 0}, {"3", 0, 1}, {"\x1b", 0, 1}, {"22", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    PrintRig rig;
    Printer printer = PrinterOf(10, 1);
    rig.ports.BeginJob();
    rig.ports.PrinterPrintByte(1, 'A');
    // Two failures for "22", so the first retry fails too and the dialog has to come back. The
    // std::string makes this a comparison of text, not of addresses.
    rig.ports.end_failures = std::string(c.keys) == "22" ? 2 : 1;
    rig.console.Type(c.keys);
    FinishPrintJob(rig.channel, printer);
    EXPECT_EQ(rig.ports.jobs.size(), c.jobs);
    EXPECT_EQ(rig.ports.discards, c.discards);
    EXPECT_EQ(rig.console.KeysLeft(), 0u);
    EXPECT_EQ(rig.screen.windows.depth, 1);
  }
}

// The job and its fault are on the second port, so the dialog must ask the printer's own port for
// the reason.
TEST(FinishPrintJobTest, TheDialogSaysWhyTheJobWasNotTaken) {
  PrintRig rig;
  Printer printer = PrinterOf(10, 2);
  rig.ports.counts = {2, 1};
  rig.ports.BeginJob();
  rig.ports.PrinterPrintByte(2, 'A');
  rig.ports.end_failures = 1;
  rig.ports.lpt(2).fault =
      "The printer refused the job: Printer cannot print with supplied options.";
  std::string shown;
  rig.console.on_wait = [&] { shown = ReasonRows(rig.console); };
  rig.console.Type("3");
  FinishPrintJob(rig.channel, printer);
  // The first line fills all 36 columns, which shows that a word ending exactly at the edge is not
  // moved to the next line.
  EXPECT_EQ(shown,
            "│ The printer refused the job: Printer │\n"
            "│  cannot print with supplied options. │\n"
            "│                                      │");
  EXPECT_EQ(rig.ports.discards, 1);
}

}  // namespace
}  // namespace torb::printing::test
