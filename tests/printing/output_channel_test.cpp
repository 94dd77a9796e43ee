/*
 * Drives PrintString against a fake console and fake ports and compares the exact bytes that reach
 * the port. Tests build a PrintRig, choose a printer by type and port number, and fill a
 * PrintState. PrintString answers through both objects: it can rewrite the row and the status in
 * the state, and the port in the printer. The channel also remembers an abandoned printer between
 * calls, so tests that print twice on one rig depend on what the first call left behind. Keys,
 * refusals and hooks must be set on the fakes before the call that meets them.
 */
#include "printing/output_channel.h"

#include <gtest/gtest.h>

#include "print_rig.h"
#include "screen/keys.h"

namespace torb::printing::test {
namespace {

// One table row: type, column, row and mode go in, and the expected bytes and the row left in the
// state come out. The two rows differ where the printer halves: LaserJet row 5 gives two line
// feeds and leaves 2.
struct Case {
  const char* name;
  int type;
  float column;
  // Fractions count. The absolute move sends 16.75 as it is, while a Diablo turns 2.75 into three
  // line feeds and leaves 2.75 in the state.
  float row;
  PrintMode mode;
  // A std::string rather than a C string, because tab settings such as 27, 'D', 10, 0, 9 hold a
  // zero byte that would end a C string early.
  std::string expected;
  float row_after;
};

// Set-up sequences, row feeds, horizontal moves and the byte after the
// text, for every printer family.
TEST(PrntstrTest, EachTypeGetsItsOwnSequences) {
  // Goes out ahead of a move for types 10, 16 and 18. Type 15 takes the same kind of moves without
  // it, and a print with neither row nor column leaves it out.
  const std::string pcl_setup = ESC + "&k10H" + ESC + "&l6D";
  // The part that types 11, 12 and 13 share. Each adds its own line spacing after it: '3' 18, '3'
  // 15 or '+' 30.
  const std::string epson = B({27, 'x', 1, 27, 'M', 27, '2'});
  // The row as a distance, or (kAbsoluteRow) as an absolute PCL row.
  constexpr PrintMode kRow = PrintMode::kPrint;
  // Only types that can address a row honour this mode. The Standard Printer still halves and
  // feeds: row 3 becomes one line feed and the state keeps 1.
  constexpr PrintMode kAbs = PrintMode::kAbsoluteRow;
  // The NEC types 1, 4 and 5 send the column as two bytes counted from zero: 80 plus the quotient
  // by 32, then 64 plus the remainder. Column 40 is 39, so 81 and 71; column 32 is 31, so 80 and
  // 95, the last one before the first byte steps up.
  const std::vector<Case> cases = {
      {"Diablo", 2, 10, 0, kRow, B({27, 30, 5}) + B({27, 31, 11, 27, 9, 10}) + "T", 0},
      {"Diablo 7715", 3, 10, 0, kRow, B({27, 30, 5, 27, 31, 11, 27, 9, 10}) + "T", 0},
      {"Diablo 630 S", 7, 10, 2, kRow, B({27, 30, 5}) + LF(2) + B({27, 31, 11, 27, 9, 10}) + "T",
       2},
      {"Diablo 630 P", 8, 20, 0, kRow, B({27, 30, 5, 27, 31, 11, 27, 9, 20}) + "T", 0},
      {"Toshiba", 14, 10, 0, kRow, B({27, 30, 5, 27, 31, 11, 27, 9, 10}) + "T", 0},
      {"type 0 as 2", 0, 10, 0, kRow, B({27, 30, 5, 27, 31, 11, 27, 9, 10}) + "T", 0},
      {"type 42 as 2", 42, 10, 0, kRow, B({27, 30, 5, 27, 31, 11, 27, 9, 10}) + "T", 0},
      {"NEC column 1", 1, 1, 0, kRow, B({27, 93, 83, 27, 93, 74, 27, 80, 64}) + "T", 0},
      {"NEC column 1 again", 4, 1, 0, kRow, B({27, 93, 83, 27, 93, 74, 27, 80, 64}) + "T", 0},
      {"NEC column 33", 4, 33, 0, kRow, B({27, 93, 83, 27, 93, 74, 27, 81, 64}) + "T", 0},
      {"NEC column 32", 4, 32, 0, kRow, B({27, 93, 83, 27, 93, 74, 27, 80, 95}) + "T", 0},
      {"NEC 7730", 5, 40, 0, kRow, B({27, 'O', 27, 93, 83, 27, 93, 74, 27, 81, 71}) + "T" + "\r",
       0},
      {"NEC 3550", 6, 12, 3, kRow,
       B({27, 'A', 4, 27, '2'}) + LF(3) + B({27, '+', 13, 27, 93, 74, 27, 'D', 12, 0, 9}) + "T", 3},
      {"NEC 8800", 9, 12, 0, kRow,
       B({27, 'A', 4, 27, '2', 27, '+', 13, 27, 93, 74, 27, 'D', 12, 0, 9}) + "T" + "\n", 0},
      {"LaserJet row halved", 10, 67, 5, kRow, pcl_setup + LF(2) + ESC + "&a67C" + "T", 2},
      {"LaserJet odd row", 10, 5, 3, kRow, pcl_setup + LF(1) + ESC + "&a5C" + "T", 1},
      {"LaserJet absolute row", 10, 67, 5, kAbs, pcl_setup + ESC + "&a5R" + ESC + "&a67C" + "T", 5},
      {"IIIP absolute row", 18, 75, 16.75f, kAbs,
       pcl_setup + ESC + "&a16.75R" + ESC + "&a75C" + "T", 16.75f},
      {"DeskJet", 16, 3, 4, kRow, pcl_setup + LF(2) + ESC + "&a3C" + "T", 2},
      {"LaserPro no set-up", 15, 10, 4, kRow, LF(2) + ESC + "&a10C" + "T", 2},
      {"LaserPro absolute row", 15, 10, 18, kAbs, ESC + "&a18R" + ESC + "&a10C" + "T", 18},
      {"Epson FX", 11, 10, 2, kRow,
       epson + B({27, '3', 18}) + LF(2) + B({27, 'D', 10, 0, 9}) + "T" + "\r", 2},
      {"Epson LQ", 12, 10, 0, kRow, epson + B({27, '3', 15, 27, 'D', 10, 0, 9}) + "T" + "\r", 0},
      {"Panasonic", 13, 10, 0, kRow, epson + B({27, '+', 30, 27, 'D', 10, 0, 9}) + "T" + "\r", 0},
      {"Standard column 5", 17, 5, 0, kRow, "     T\r", 0},
      {"Standard halves, even for an absolute row", 17, 2, 3, kAbs, LF(1) + "  T\r", 1},
      {"row rounded to nearest", 2, 1, 2.75f, kRow,
       B({27, 30, 5}) + LF(3) + B({27, 31, 11, 27, 9, 1}) + "T", 2.75f},
      {"row without column", 2, 0, 2, kRow,
       B({27, 30, 5}) + LF(2) + B({27, 31, 11, 27, 9, 0}) + "T", 2},
      {"no position: LaserJet", 10, 0, 0, kRow, "T", 0},
      {"no position: Standard", 17, 0, 0, kRow, "T\r", 0},
      {"no position: NEC 8800", 9, 0, 0, kRow, "T\n", 0},
      {"no position: Epson", 11, 0, 0, kRow, "T\r", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case, since the fake port collects bytes and a shared one would carry
    // them into the next comparison.
    PrintRig rig;
    Printer printer = PrinterOf(c.type, 1);
    PrintState state{c.column, c.row, "T", c.mode, PrintStatus::kPrinted};
    PrintString(rig.channel, printer, state);
    EXPECT_BYTES(rig.lpt1(), c.expected);
    EXPECT_EQ(state.row, c.row_after);
    // The column comes back unchanged even where the row is rewritten, so a caller that reuses the
    // state has to set only the row again.
    EXPECT_EQ(state.column, c.column);
    EXPECT_EQ(state.status, PrintStatus::kPrinted);
  }
}

// Without text the call returns before the set-up, the move and the halving, so a caller can pass
// blank fields without moving the paper. A check-first call is different: it runs its check even
// with empty text.
TEST(PrntstrTest, EmptyTextSendsNothingEvenWithAPosition) {
  PrintRig rig;
  Printer printer = PrinterOf(10, 1);
  PrintState state{10, 5, "", PrintMode::kPrint, PrintStatus::kPrinted};
  PrintString(rig.channel, printer, state);
  EXPECT_EQ(rig.ports.touches, 0);
  EXPECT_EQ(state.row, 5);  // not halved either
}

// A positioned print looks at the waiting keys between the set-up and the move. It reads up to the
// Esc, so "a" and "b" are lost and "c" stays for whoever reads next.
TEST(PrntstrTest, EscWaitingSkipsTheMoveSendsTheTextAndReportsStatus1) {
  PrintRig rig;
  // The literal is split because "c" is a hexadecimal digit and would otherwise be read as part of
  // the \x1b escape.
  rig.console.TypeAhead(
      "ab\x1b"
      "c");
  Printer printer = PrinterOf(11, 1);
  PrintState state{10, 0, "T", PrintMode::kPrint, PrintStatus::kPrinted};
  PrintString(rig.channel, printer, state);
  // Set-up, no move, the text, and no carriage return.
  EXPECT_BYTES(rig.lpt1(), B({27, 'x', 1, 27, 'M', 27, '2', 27, '3', 18}) + "T");
  // The status is the only sign of the Esc for the caller, since the text itself was still sent.
  EXPECT_EQ(state.status, PrintStatus::kAborted);
  ASSERT_EQ(rig.console.ahead.size(), 1u);  // the key behind the Esc stays
  EXPECT_EQ(rig.console.ahead.front(), screen::Key::Char('c'));
}

// Looking for Esc empties the queue when there is none, whether the keys are characters or
// function keys.
TEST(PrntstrTest, KeysWithoutEscAreDroppedAndPrintingGoesOn) {
  PrintRig rig;
  rig.console.TypeAhead("xyz");
  rig.console.PressAhead({screen::KeyF1});
  Printer printer = PrinterOf(17, 1);
  PrintState state{2, 0, "T", PrintMode::kPrint, PrintStatus::kPrinted};
  PrintString(rig.channel, printer, state);
  EXPECT_BYTES(rig.lpt1(), "  T\r");
  EXPECT_EQ(state.status, PrintStatus::kPrinted);
  EXPECT_TRUE(rig.console.ahead.empty());
}

// With row and column both 0 there is no move, and so no look at the keyboard. The Esc stays
// queued and does not abort the print.
TEST(PrntstrTest, UnpositionedTextLeavesWaitingKeysAlone) {
  PrintRig rig;
  rig.console.TypeAhead("\x1b");
  Printer printer = PrinterOf(10, 1);
  PrintState state{0, 0, "T", PrintMode::kPrint, PrintStatus::kPrinted};
  PrintString(rig.channel, printer, state);
  EXPECT_EQ(state.status, PrintStatus::kPrinted);
  EXPECT_EQ(rig.console.ahead.size(), 1u);
}

// An earlier kAborted neither stops this print nor is cleared by it. A caller that loops over
// several texts can therefore test the status once at the end.
TEST(PrntstrTest, APrintWithoutCheckKeepsTheStatus) {
  PrintRig rig;
  Printer printer = PrinterOf(17, 1);
  PrintState state{1, 0, "T", PrintMode::kPrint, PrintStatus::kAborted};
  PrintString(rig.channel, printer, state);
  EXPECT_EQ(state.status, PrintStatus::kAborted);
  EXPECT_BYTES(rig.lpt1(), " T\r");
}

// Port 0 is replaced in the caller's own Printer, so later prints use LPT1 too. The check also
// begins a job and clears an old kAborted, and sends no byte to a parallel port.
TEST(PrntstrTest, CheckFirstTurnsPort0Into1AndResetsTheStatus) {
  PrintRig rig;
  Printer printer = PrinterOf(10, 0);
  PrintState state{0, 0, "", PrintMode::kCheckFirst, PrintStatus::kAborted};
  PrintString(rig.channel, printer, state);
  EXPECT_EQ(printer.port.Code(), 1);
  EXPECT_EQ(state.status, PrintStatus::kPrinted);
  EXPECT_EQ(rig.ports.lpt(1).status_reads, 1);
  EXPECT_EQ(rig.ports.begins, 1);
  EXPECT_TRUE(rig.lpt1().empty());
}

TEST(PrntstrTest, CheckFirstTurnsPort256IntoCom1) {
  PrintRig rig;
  Printer printer = PrinterOf(17, 256);
  PrintState state{0, 0, "X", PrintMode::kCheckFirst, PrintStatus::kPrinted};
  PrintString(rig.channel, printer, state);
  EXPECT_EQ(printer.port.Code(), 257);
  // The check's NUL, then the text and its carriage return.
  EXPECT_BYTES(rig.ports.com(1).bytes, std::string(1, '\0') + "X\r");
  EXPECT_EQ(rig.ports.com(1).inits, std::vector<uint8_t>{131});
}

// The port reports out of paper, yet both modes print without reading its status. Only kCheckFirst
// asks the printer before the text goes out.
TEST(PrntstrTest, PrintAndAbsoluteRowDoNotCheck) {
  for (PrintMode mode : {PrintMode::kPrint, PrintMode::kAbsoluteRow}) {
    PrintRig rig;
    rig.ports.lpt(1).status = platform::kPrinterOutOfPaper;
    Printer printer = PrinterOf(10, 1);
    PrintState state{0, 0, "X", mode, PrintStatus::kPrinted};
    PrintString(rig.channel, printer, state);
    EXPECT_EQ(rig.ports.lpt(1).status_reads, 0);
    EXPECT_EQ(rig.lpt1(), "X");
  }
}

TEST(PrntstrTest, TextRefusedMidwayIsSentAgainUntilTaken) {
  PrintRig rig;
  // "A" is refused three times, all the tries of one SendToPort; the
  // channel hands the rest over again.
  Printer printer = PrinterOf(10, 1);
  PrintState state{0, 0, "ABC", PrintMode::kPrint, PrintStatus::kPrinted};
  // Each entry refuses one offered byte. Three use up one SendToPort, so "A" is offered a fourth
  // time and taken, and "B" and "C" follow: "AAAABC" offered, "ABC" printed.
  rig.ports.lpt(1).refusals = {platform::kPrinterTimeOut, platform::kPrinterTimeOut,
                               platform::kPrinterTimeOut};
  PrintString(rig.channel, printer, state);
  EXPECT_EQ(rig.lpt1(), "ABC");
  EXPECT_EQ(rig.ports.lpt(1).offered, "AAAABC");
  EXPECT_EQ(state.status, PrintStatus::kPrinted);
}

// Printing reads no keys while the printer takes the text: the windows
// drawn for the job are shown before each piece goes out (the text, then
// the Standard Printer's carriage return).
TEST(PrntstrTest, TheScreenIsShownBeforeEachTextGoesOut) {
  PrintRig rig;
  std::vector<std::string> printed_at_show;
  // Notes what had been printed at each screen update. An entry that already held the coming piece
  // would mean the screen was shown too late.
  rig.console.on_progress = [&] { printed_at_show.push_back(rig.lpt1()); };
  Printer printer = PrinterOf(17, 1);
  PrintState state{0, 0, "", PrintMode::kPrint, PrintStatus::kPrinted};
  for (const char* text : {"AB", "CD"}) {
    state.text = text;
    PrintString(rig.channel, printer, state);
  }
  EXPECT_EQ(rig.lpt1(), "AB\rCD\r");
  // Two prints of two pieces give four updates: before "AB", before its carriage return, before
  // "CD" and before its carriage return.
  EXPECT_EQ(printed_at_show, (std::vector<std::string>{"", "AB", "AB\r", "AB\rCD"}));
}

// A printer that takes nothing keeps the channel trying; Esc gives up on it.
TEST(PrntstrTest, EscGivesUpOnAPrinterThatTakesNothing) {
  PrintRig rig;
  // Far more refusals than one round uses, so only the Esc can end the retries. The text has no
  // position, which keeps the Esc from being taken by the look before a move.
  rig.ports.lpt(1).refusals.assign(30, platform::kPrinterTimeOut);
  rig.console.TypeAhead("\x1b");
  Printer printer = PrinterOf(10, 1);
  PrintState state{0, 0, "AB", PrintMode::kPrint, PrintStatus::kPrinted};
  PrintString(rig.channel, printer, state);
  EXPECT_EQ(state.status, PrintStatus::kAborted);
  EXPECT_TRUE(rig.lpt1().empty());
  // One round of three tries for "A"; the Esc is seen before a second round starts, and "B" is
  // never offered.
  EXPECT_EQ(rig.ports.lpt(1).offered, "AAA");
}

// Giving up is remembered in the channel, not in the state: setting the status back to kPrinted
// does not help, and "CD" is turned down at once. Only a check-first print opens the channel
// again.
TEST(PrntstrTest, AfterGivingUpNothingMoreIsSentUntilTheNextCheck) {
  PrintRig rig;
  // Exactly one round of refusals, so the port would take "CD" if it were offered and does take
  // "EF".
  rig.ports.lpt(1).refusals.assign(3, platform::kPrinterTimeOut);
  rig.console.TypeAhead("\x1b");
  Printer printer = PrinterOf(10, 1);
  PrintState state{0, 0, "AB", PrintMode::kPrint, PrintStatus::kPrinted};
  PrintString(rig.channel, printer, state);
  ASSERT_EQ(state.status, PrintStatus::kAborted);
  state.status = PrintStatus::kPrinted;
  state.text = "CD";
  PrintString(rig.channel, printer, state);
  EXPECT_EQ(state.status, PrintStatus::kAborted);
  EXPECT_EQ(rig.ports.lpt(1).offered, "AAA");  // nothing offered for "CD"
  state.mode = PrintMode::kCheckFirst;
  state.text = "EF";
  PrintString(rig.channel, printer, state);
  EXPECT_EQ(state.status, PrintStatus::kPrinted);
  EXPECT_EQ(rig.lpt1(), "EF");
}

// A printer that fails in the middle of a job (its status after the refused
// byte says it is not there) brings up the printer-error dialog at once:
// "3" gives up on the rest, "2" sends it once the printer is ready again.
TEST(PrntstrTest, APrinterThatFailsMidwayBringsUpTheDialog) {
  struct Case {
    const char* name;
    const char* keys;
    PrintStatus status;
    std::string printed;
  } cases[] = {
      {"skip", "3", PrintStatus::kAborted, "A"},
      {"try again", "2", PrintStatus::kPrinted, "ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintRig rig;
    Printer printer = PrinterOf(10, 1);
    PrintState state{0, 0, "A", PrintMode::kPrint, PrintStatus::kPrinted};
    PrintString(rig.channel, printer, state);
    ASSERT_EQ(rig.lpt1(), "A");
    // "B" fails for good: every try is refused and the status read after
    // it says absent; the dialog's "Try Again" finds the printer back.
    auto& lpt = rig.ports.lpt(1);
    lpt.refusals.assign(3, platform::kPrinterAbsent);
    int reads = 0;
    rig.ports.on_status_read = [&] {
      // The first read brings up the dialog, and the read made by "Try Again" finds the printer
      // ready.
      lpt.status = ++reads == 1 ? platform::kPrinterAbsent : platform::kPrinterReady;
    };
    rig.console.Type(c.keys);
    state.text = "BC";
    PrintString(rig.channel, printer, state);
    EXPECT_EQ(state.status, c.status);
    EXPECT_EQ(rig.lpt1(), c.printed);
    EXPECT_EQ(rig.console.KeysLeft(), 0u);  // the dialog took its key
  }
}

// The mode is left at its default, which must act as kPrint: row 4 is halved into two line feeds
// instead of being sent as an absolute row.
TEST(PrntstrTest, AStateMadeFieldByFieldPrintsAsInTheTable) {
  PrintRig rig;
  Printer printer = PrinterOf(10, 1);
  PrintState state;
  state.column = 5;
  state.row = 4;
  state.text = "Hi";
  PrintString(rig.channel, printer, state);
  EXPECT_BYTES(rig.lpt1(), ESC + "&k10H" + ESC + "&l6D" + LF(2) + ESC + "&a5C" + "Hi");
  EXPECT_EQ(state.row, 2);
}

}  // namespace
}  // namespace torb::printing::test
