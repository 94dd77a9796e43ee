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
  PrintState state{0, 0, "", PrintMode::kCheckFirst, PrintStatus::kPrinted};
  PrintString(rig.channel, printer, state);
  return state.status;
}

PrintStatus CheckCopy(PrintRig& rig, int type = 10, int port = 1) {
  Printer printer = PrinterOf(type, port);
  return Check(rig, printer);
}

TEST(PrinterCheckTest, ReadyParallelPrinterShowsNoDialog) {
  PrintRig rig;
  testing::FillPattern(rig.console);
  const auto before = rig.console.video;
  EXPECT_EQ(CheckCopy(rig), PrintStatus::kPrinted);
  EXPECT_EQ(rig.console.video, before);
  EXPECT_EQ(rig.ports.lpt(1).status_reads, 1);
}

TEST(PrinterCheckTest, StatusBitsThatMeanNotReady) {
  struct Case {
    uint8_t status;
    bool ready;
  };
  const Case cases[] = {
      {0x90, true}, {0x10, true}, {0xD0, true}, {0x00, true},
      {0x01, false}, {0x08, false}, {0x20, false}, {0x29, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    PrintRig rig;
    rig.ports.lpt(1).status = c.status;
    rig.console.Type("3");  // skip, should the dialog come
    EXPECT_EQ(CheckCopy(rig), c.ready ? PrintStatus::kPrinted : PrintStatus::kSkipped);
    EXPECT_EQ(rig.console.KeysLeft(), c.ready ? 1u : 0u);
  }
}

TEST(PrinterCheckTest, PortsBeyondTheInstalledOnesAreNotReadyUntouched) {
  struct Case {
    int port;
    int parallel, serial;
  };
  const Case cases[] = {{2, 1, 1}, {1, 0, 1}, {258, 1, 1}, {257, 1, 0}, {261, 4, 4}, {-1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    PrintRig rig;
    rig.ports.counts = {c.parallel, c.serial};
    rig.console.Type("3");
    EXPECT_EQ(CheckCopy(rig, 10, c.port), PrintStatus::kSkipped);
    EXPECT_EQ(rig.ports.touches, 0);
  }
}

TEST(PrinterCheckTest, SerialCheckSendsANulThenSetsTheLine) {
  struct Case {
    int type;
    uint8_t parameters;
  };
  const Case cases[] = {{10, 227}, {15, 227}, {16, 227}, {18, 131}, {17, 131}, {11, 131}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    PrintRig rig;
    EXPECT_EQ(CheckCopy(rig, c.type, 257), PrintStatus::kPrinted);
    EXPECT_EQ(rig.ports.com(1).bytes, std::string(1, '\0'));
    EXPECT_EQ(rig.ports.com(1).inits, std::vector<uint8_t>{c.parameters});
  }
}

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
  EXPECT_THROW(CheckCopy(rig), OutOfKeys);  // stopped while the dialog waits
  EXPECT_EQ(RowText(rig.console, 5, 40, 40),
            "┌──────────────────────────────────────┐");
  EXPECT_EQ(RowText(rig.console, 6, 40, 40),
            "│      ╔═════════════════════════╗     │");
  EXPECT_EQ(RowText(rig.console, 7, 40, 40),
            "│      ║ PRINTER ERROR DETECTED  ║     │");
  EXPECT_EQ(RowText(rig.console, 8, 40, 40),
            "│      ╚═════════════════════════╝     │");
  EXPECT_EQ(RowText(rig.console, 12, 40, 40),
            "│   ╔══════════════════════════════╗   │");
  EXPECT_EQ(RowText(rig.console, 13, 40, 40),
            "│   ║ 1.  Change Setup             ║   │");
  EXPECT_EQ(RowText(rig.console, 14, 40, 40),
            "│   ║ 2.  Try Again                ║   │");
  EXPECT_EQ(RowText(rig.console, 15, 40, 40),
            "│   ║ 3.  Continue - Skip Printing ║   │");
  EXPECT_EQ(RowText(rig.console, 16, 40, 40),
            "│   ╚══════════════════════════════╝   │");
  EXPECT_EQ(RowText(rig.console, 17, 40, 40),
            "│            (SELECT OPTION)           │");
  EXPECT_EQ(RowText(rig.console, 21, 40, 40),
            "└──────────────────────────────────────┘");
  const auto& colors = rig.screen.colors();
  EXPECT_EQ(AttrAt(rig.console, 7, 49), colors.bright);
  EXPECT_EQ(AttrAt(rig.console, 17, 53), colors.text + screen::AttrBlink);
  EXPECT_EQ(AttrAt(rig.console, 13, 46), colors.bar);     // the bar on option 1
  EXPECT_EQ(AttrAt(rig.console, 14, 46), colors.bright);  // hot letter
  EXPECT_EQ(AttrAt(rig.console, 14, 47), colors.text);
}

TEST(PrinterCheckTest, SkipPrintsNothingAndRestoresTheScreen) {
  PrintRig rig;
  testing::FillPattern(rig.console);
  const auto before = rig.console.video;
  rig.ports.lpt(1).status = platform::kPrinterAbsent;
  rig.console.Type("3");
  Printer printer = PrinterOf(10, 1);
  PrintState state{1, 1, "never", PrintMode::kCheckFirst, PrintStatus::kPrinted};
  PrintString(rig.channel, printer, state);
  EXPECT_EQ(state.status, PrintStatus::kSkipped);
  EXPECT_TRUE(rig.lpt1().empty());
  EXPECT_EQ(rig.ports.discards, 1);
  EXPECT_EQ(rig.console.video, before);
  EXPECT_EQ(rig.screen.windows.depth, 1);
}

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
  rig.console.Press({screen::KeyDown});
  rig.console.Key(screen::KeyEnter);  // "2.  Try Again" by the bar
  rig.console.Type("3");
  EXPECT_EQ(CheckCopy(rig), PrintStatus::kSkipped);
  EXPECT_EQ(rig.ports.lpt(1).status_reads, 2);
  EXPECT_EQ(rig.console.KeysLeft(), 0u);
}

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

TEST(PrinterCheckTest, EnterOnTheFirstOptionIsChangeSetup) {
  PrintRig rig;
  rig.ports.lpt(1).status = platform::kPrinterAbsent;
  rig.console.Key(screen::KeyEnter);
  rig.console.Type("3");
  EXPECT_EQ(CheckCopy(rig), PrintStatus::kSkipped);
  EXPECT_EQ(rig.setup_calls.size(), 1u);
}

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
  const Case cases[] = {{"2", 1, 0}, {"3", 0, 1}, {"\x1b", 0, 1}, {"22", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    PrintRig rig;
    Printer printer = PrinterOf(10, 1);
    rig.ports.BeginJob();
    rig.ports.PrinterPrintByte(1, 'A');
    rig.ports.end_failures = std::string(c.keys) == "22" ? 2 : 1;
    rig.console.Type(c.keys);
    FinishPrintJob(rig.channel, printer);
    EXPECT_EQ(rig.ports.jobs.size(), c.jobs);
    EXPECT_EQ(rig.ports.discards, c.discards);
    EXPECT_EQ(rig.console.KeysLeft(), 0u);
    EXPECT_EQ(rig.screen.windows.depth, 1);
  }
}

}  // namespace
}  // namespace torb::printing::test
