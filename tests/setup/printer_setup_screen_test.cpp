/*
 * Drives the printer setup window through a fake console: keys are queued first, the screen
 * function runs, and then the cells on the console, the PrinterSetup and the PRNT.SET file are
 * compared with what is expected. A test that wants to look at an open window queues too few keys,
 * so the wait for the next one throws OutOfKeys with the window still drawn. If the test then
 * makes a second run, it first clears the keys and the window depth by hand. The last test checks
 * the port texts and the list of installed ports without a screen.
 */
#include "setup/printer_setup_screen.h"

#include <gtest/gtest.h>

#include "screen/keys.h"
#include "setup_fixture.h"

namespace torb::setup {
namespace {

using screen::KeyDown;
using screen::KeyF1;
using screen::KeyUp;
using testing::OutOfKeys;

// The setup window at row 5, column 10, as the main screen places it:
// rows 5-20, columns 10-50. The type list shows six names on rows 8-13
// from column 19.
class PrinterSetupScreenTest : public SetupTest {
 protected:
  // Returns only if the queued keys lead out of the window; if they run out first, OutOfKeys
  // passes through to the test. The default is one parallel and no serial port, for which no port
  // list opens, so a single Enter in the type list saves and leaves.
  void Run(platform::PortCounts ports = {1, 0}) {
    RunPrinterSetup(screen, fs, setup, 5, 10, ports, home);
  }
  // Each press moves the bar to the type numbered one lower: from the default 17, Up(7) ends on
  // 10.
  void Up(int n) {
    for (int i = 0; i < n; ++i) {
      console.Press({KeyUp});
    }
  }
  void Enter() { console.Key(13); }
  void Esc() { console.Key(27); }
  // The row of the type list that carries the bar (0 for none).
  int MarkedRow() const {
    // Columns 19 and 41 are the two ends of the 23 cells that a name such as Panasonic KX-P1624
    // (LQ) fills, so a bar that covers just part of that width is not counted.
    for (int r = 8; r <= 13; ++r) {
      if (Attr(r, 19) == colors().bar && Attr(r, 41) == colors().bar) {
        return r;
      }
    }
    return 0;
  }

  // RunPrinterSetup changes this object, so its type and port carry over from one Run to the next
  // within a test unless the test assigns a fresh PrinterSetup.
  PrinterSetup setup;
};

// No key is queued, so the first wait throws and the freshly drawn window can be read. The default
// type 17 stands on row 12 because the list shows types 13 to 18 on rows 8 to 13.
TEST_F(PrinterSetupScreenTest, FirstRunShowsStandardPrinterOnLpt1) {
  EXPECT_THROW(Run(), OutOfKeys);
  EXPECT_EQ(Row(5, 10, 41), "╔═══════════════════════════════════════╗");
  EXPECT_EQ(Row(6, 10, 41), "║             PRINTER SETUP             ║");
  EXPECT_EQ(Row(7, 10, 41), "╟───────────────────────────────────────╢");
  EXPECT_EQ(Row(8, 10, 41), "║        Panasonic KX-P1624 (LQ)        ║");
  EXPECT_EQ(Row(12, 10, 41), "║        Standard Printer               ║");
  EXPECT_EQ(Row(13, 10, 41), "║        HP-LaserJet IIIP               ║");
  EXPECT_EQ(Row(15, 10, 41), "╟───────────────────────────────────────╢");
  EXPECT_EQ(Row(16, 10, 41), "║   Printer Setup = Standard Printer    ║");
  EXPECT_EQ(Row(17, 10, 41), "║            Port = [LPT1:]             ║");
  EXPECT_EQ(Row(18, 10, 41), "╟───────────────────────────────────────╢");
  EXPECT_EQ(Row(19, 10, 41), "║│[↑][↓]=Change selection│[◄─┘]=Select│ ║");
  EXPECT_EQ(Row(20, 10, 41), "╚═══════════════════════════════════════╝");
  EXPECT_EQ(MarkedRow(), 12);
  // One cell stands for each part: the first letter of the title, the key line at the bottom, the
  // corner of the frame and the status text.
  EXPECT_EQ(Attr(6, 24), colors().bright);
  EXPECT_EQ(Attr(19, 11), colors().bar);
  EXPECT_EQ(Attr(5, 10), colors().frame);
  EXPECT_EQ(Attr(16, 24), colors().text);
  EXPECT_FALSE(console.cursor_visible);
}

// With a single port, Enter on the type saves at once: 7 steps up from 17 give type 10, and the
// file gets that number and port code 1, each on a line ended by CR LF.
TEST_F(PrinterSetupScreenTest, ChoosingHpLaserJetOnOneParallelPortWritesTheFile) {
  Up(7);  // 17 -> 10
  Enter();
  Run({1, 0});
  EXPECT_EQ(fs.ReadWhole("PRNT.SET"), std::string("10") + '\r' + '\n' + "1" + '\r' + '\n');
  EXPECT_EQ(models::Number(setup.type), 10);
  EXPECT_EQ(setup.port.Code(), 1);
  EXPECT_EQ(setup.name_text, "Printer NOT Setup");  // the caller refreshes it
  RefreshPrinterName(setup);
  EXPECT_EQ(setup.name_text, "HP LaserJet II/III");
  // The window has to give back the cells it covered, leave no entry in the window store and use
  // up exactly the queued keys.
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(screen.windows.depth, 0);
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST_F(PrinterSetupScreenTest, FewerThanTwoPortsNeedNoPortList) {
  struct Case {
    // In the third and fourth number a set bit marks a port that is absent: {3, 0, 0b011, 0}
    // counts three parallel ports, bits 0 and 1 take out LPT1 and LPT2, and LPT3 is left. A single
    // remaining port is taken without asking. With no port at all the code written is 1, LPT1.
    platform::PortCounts ports;
    const char* bytes;
  } cases[] = {
      {{0, 0}, "17\r\n1\r\n"},
      {{1, 0}, "17\r\n1\r\n"},
      {{0, 1}, "17\r\n257\r\n"},
      {{3, 0, 0b011, 0}, "17\r\n3\r\n"},   // only LPT3 is set
      {{0, 2, 0, 0b01}, "17\r\n258\r\n"},  // only COM2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    setup = PrinterSetup{};
    // Start port 3 differs from what four of the five cases must write, so a port merely left
    // unchanged would show.
    setup.port = models::PrinterPort::OfCode(3);
    Enter();
    Run(c.ports);
    EXPECT_EQ(fs.ReadWhole("PRNT.SET"), c.bytes);
    EXPECT_EQ(console.cells, before);
  }
}

TEST_F(PrinterSetupScreenTest, PortListWithOneParallelAndOneSerialPort) {
  Enter();
  // With two ports, Enter on the type opens the port list instead of saving, and the list then
  // waits for a key that was not queued.
  EXPECT_THROW(Run({1, 1}), OutOfKeys);
  // The list box: rows 10-13, columns 18-46, double frame.
  EXPECT_EQ(Row(10, 18, 29), "╔═══════════════════════════╗");
  EXPECT_EQ(Row(11, 18, 29), "║ PARALLEL PORT #1 [LPT1:]  ║");
  EXPECT_EQ(Row(12, 18, 29), "║  SERIAL PORT  #1 [COM1:]  ║");
  EXPECT_EQ(Row(13, 18, 29), "╚═══════════════════════════╝");
  EXPECT_EQ(Attr(11, 20), colors().bar);  // LPT1, the current port
  EXPECT_EQ(Attr(12, 20), colors().text);

  // The interrupted run did not close its windows, so keys, cells, window depth and setup go back
  // to their start values before the second run.
  console.keys.clear();
  console.cells = before;
  screen.windows.depth = 0;
  setup = PrinterSetup{};
  Enter();                   // Standard Printer
  console.Press({KeyDown});  // the serial port
  Enter();
  Run({1, 1});
  EXPECT_EQ(setup.port.Code(), 257);
  EXPECT_EQ(fs.ReadWhole("PRNT.SET"), "17\r\n257\r\n");
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(screen.windows.depth, 0);
}

// Enter in the type list puts the type into setup before the port is asked for. Esc in the port
// list therefore keeps type 10 in memory while the file still holds 17; with two ports the file is
// written only once a port is chosen.
TEST_F(PrinterSetupScreenTest, EscInThePortListGoesBackWithoutSaving) {
  fs.WriteWhole("PRNT.SET", "17\r\n1\r\n");
  Up(7);
  Enter();  // HP LaserJet: the port list opens
  Esc();    // back to the type list
  EXPECT_THROW(Run({1, 1}), OutOfKeys);
  // The type list again, with the new type on the status row and no port box.
  EXPECT_EQ(Row(16, 10, 41), "║Printer Setup = HP LaserJet II/III/IIID║");
  EXPECT_EQ(Row(11, 10, 41), "║        HP LaserJet II/III/IIID        ║");
  EXPECT_EQ(MarkedRow(), 11);
  EXPECT_EQ(models::Number(setup.type), 10);
  EXPECT_EQ(fs.ReadWhole("PRNT.SET"), "17\r\n1\r\n");

  console.keys.clear();
  console.cells = before;
  screen.windows.depth = 0;
  setup = PrinterSetup{};
  Up(7);
  Enter();
  Esc();
  Esc();  // Esc in the type list leaves
  Run({1, 1});
  EXPECT_EQ(models::Number(setup.type), 10);  // in effect for the run
  EXPECT_EQ(setup.port.Code(), 1);
  EXPECT_EQ(fs.ReadWhole("PRNT.SET"), "17\r\n1\r\n");
  EXPECT_EQ(console.cells, before);
}

// Port code 258 is 256 + 2, so COM2: it appears on the port line and, as the last of four entries,
// carries the bar on row 14.
TEST_F(PrinterSetupScreenTest, SerialPortIsShownAndPreselected) {
  setup.type = models::PrinterType{12};
  setup.port = models::PrinterPort::OfCode(258);
  Enter();
  EXPECT_THROW(Run({2, 2}), OutOfKeys);
  EXPECT_EQ(Row(17, 10, 41), "║            Port = [COM2:]             ║");
  // Entries: LPT1, LPT2, COM1, COM2 on rows 11-14; COM2 is marked.
  EXPECT_EQ(Row(14, 20, 24), " SERIAL PORT  #2 [COM2:]");
  EXPECT_EQ(Attr(14, 20), colors().bar);

  // setup is not reset here: the second run needs type 12 and port 258 as its start, so that two
  // plain Enters confirm both and write them to the file.
  console.keys.clear();
  screen.windows.depth = 0;
  Enter();
  Enter();
  Run({2, 2});
  EXPECT_EQ(fs.ReadWhole("PRNT.SET"), "12\r\n258\r\n");
}

// The masks 0b01 take out LPT1 and COM1. Two ports are left, and their entries carry the ports'
// own numbers, not their places in the list.
TEST_F(PrinterSetupScreenTest, PortListOffersOnlyThePortsThatAreSet) {
  const platform::PortCounts lpt2_and_com2{2, 2, 0b01, 0b01};
  setup.port = models::PrinterPort::OfCode(258);
  Enter();
  EXPECT_THROW(Run(lpt2_and_com2), OutOfKeys);
  EXPECT_EQ(Row(10, 18, 29), "╔═══════════════════════════╗");
  EXPECT_EQ(Row(11, 18, 29), "║ PARALLEL PORT #2 [LPT2:]  ║");
  EXPECT_EQ(Row(12, 18, 29), "║  SERIAL PORT  #2 [COM2:]  ║");
  EXPECT_EQ(Row(13, 18, 29), "╚═══════════════════════════╝");
  EXPECT_EQ(Attr(12, 20), colors().bar);  // COM2, the current port
  EXPECT_EQ(Attr(11, 20), colors().text);

  // The file keeps the port numbers: LPT2 is 2, COM2 258.
  const struct {
    int port;
    int key;
    // Each case starts on one of the two ports and moves the bar to the other: from COM2 (258) up
    // to LPT2, code 2, and from LPT2 down to COM2.
    const char* bytes;
  } cases[] = {{258, KeyUp, "17\r\n2\r\n"}, {2, KeyDown, "17\r\n258\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    console.keys.clear();
    console.cells = before;
    screen.windows.depth = 0;
    setup = PrinterSetup{};
    setup.port = models::PrinterPort::OfCode(c.port);
    Enter();
    console.Press({c.key});
    Enter();
    Run(lpt2_and_com2);
    EXPECT_EQ(fs.ReadWhole("PRNT.SET"), c.bytes);
    EXPECT_EQ(console.cells, before);
  }
}

// Moving the bar alone stores nothing. Two steps up put it on type 15, but after the help box
// closes the bar is back on the stored type 17.
TEST_F(PrinterSetupScreenTest, HelpBoxThenTheStoredTypeIsMarkedAgain) {
  console.Press({KeyUp, KeyUp, KeyF1});
  EXPECT_THROW(Run(), OutOfKeys);
  EXPECT_EQ(Row(9, 15, 43), "┌─────────────────────────────────────────┐");
  EXPECT_EQ(Row(10, 15, 43), "│         [F1] Help key pressed           │");
  EXPECT_EQ(Row(11, 15, 43), "├─────────────────────────────────────────┤");
  EXPECT_EQ(Row(12, 15, 43), "│ [F1]    = Display this screen.          │");
  EXPECT_EQ(Row(13, 15, 43), "│ [↑][↓]  = Change selected item.         │");
  EXPECT_EQ(Row(14, 15, 43), "│ [Pg Up] = Scroll up one page.           │");
  EXPECT_EQ(Row(15, 15, 43), "│ [Pg Dn] = Scroll down one page.         │");
  EXPECT_EQ(Row(16, 15, 43), "│ [◄─┘]   = Choose selected item.         │");
  EXPECT_EQ(Row(17, 15, 43), "│ [ESC]   = Exit                          │");
  EXPECT_EQ(Row(18, 15, 43), "├─────────────────────────────────────────┤");
  EXPECT_EQ(Row(19, 15, 43), "│           PRESS [ESC] TO EXIT           │");
  EXPECT_EQ(Row(20, 15, 43), "└─────────────────────────────────────────┘");
  EXPECT_EQ(Attr(10, 20), screen::AttrHelp);

  console.keys.clear();
  console.cells = before;
  screen.windows.depth = 0;
  console.Press({KeyUp, KeyUp, KeyF1});
  console.Type("x");  // the help box waits for Esc only
  Esc();
  EXPECT_THROW(Run(), OutOfKeys);
  EXPECT_EQ(MarkedRow(), 12);  // Standard Printer again
  EXPECT_EQ(Row(9, 10, 41), "║        Toshiba P-321                  ║");

  console.keys.clear();
  console.cells = before;
  screen.windows.depth = 0;
  // One step up is type 16; the help box in between returns the bar to 17, so Enter writes 17.
  console.Press({KeyUp, KeyF1});
  Esc();
  Enter();
  Run();
  EXPECT_EQ(fs.ReadWhole("PRNT.SET"), "17\r\n1\r\n");
}

// The table runs from 1 to 18, so 0 and 19 lie just outside its ends. Type 10 is put into setup as
// well as on the screen, before a key is pressed, and port code 0 is shown as LPT1.
TEST_F(PrinterSetupScreenTest, TypeOutsideTheTableIsShownAsHpLaserJet) {
  for (int type : {0, -3, 19, 30000}) {
    SCOPED_TRACE(type);
    console.keys.clear();
    console.cells = before;
    screen.windows.depth = 0;
    setup.type = models::PrinterType{type};
    setup.port = models::PrinterPort::OfCode(0);
    EXPECT_THROW(Run(), OutOfKeys);
    EXPECT_EQ(Row(16, 10, 41), "║Printer Setup = HP LaserJet II/III/IIID║");
    EXPECT_EQ(Row(17, 10, 41), "║            Port = [LPT1:]             ║");
    EXPECT_EQ(models::Number(setup.type), 10);
  }
}

// If the type list came back after the error screen, the run would need another key and throw
// OutOfKeys, so a plain return shows that the window closed. The chosen type stays in setup
// although no file was written.
TEST_F(PrinterSetupScreenTest, FailedSaveIsShownThenTheWindowCloses) {
  fs.Fail(testing::FsOp::kCreate, platform::DosError::kAccessDenied);
  Up(7);
  Enter();
  Esc();  // closes the error screen
  Run();
  EXPECT_EQ(models::Number(setup.type), 10);
  EXPECT_FALSE(fs.Exists("PRNT.SET"));
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST(PortTexts, LinesAndListEntries) {
  EXPECT_EQ(PortLineText(models::PrinterPort::OfCode(1)), "Port = [LPT1:]");
  EXPECT_EQ(PortLineText(models::PrinterPort::OfCode(4)), "Port = [LPT4:]");
  EXPECT_EQ(PortLineText(models::PrinterPort::OfCode(257)), "Port = [COM1:]");
  EXPECT_EQ(PortLineText(models::PrinterPort::OfCode(260)), "Port = [COM4:]");
  EXPECT_EQ(PortListItems({2, 1}),
            (std::vector<std::string>{"PARALLEL PORT #1 [LPT1:]", "PARALLEL PORT #2 [LPT2:]",
                                      " SERIAL PORT  #1 [COM1:]"}));
  // Bits 0 and 2 of 0b0101 take out LPT1 and LPT3; bits 0 and 1 of 0b011 take out COM1 and COM2.
  EXPECT_EQ(PortListItems({4, 3, 0b0101, 0b011}),
            (std::vector<std::string>{"PARALLEL PORT #2 [LPT2:]", "PARALLEL PORT #4 [LPT4:]",
                                      " SERIAL PORT  #3 [COM3:]"}));
  using models::PrinterPort;
  // The same counts give the same ports in the same order as the texts above, so entry n of one
  // list belongs to entry n of the other.
  EXPECT_EQ(InstalledPorts({4, 3, 0b0101, 0b011}),
            (std::vector<PrinterPort>{PrinterPort::Parallel(2), PrinterPort::Parallel(4),
                                      PrinterPort::Serial(3)}));
}

}  // namespace
}  // namespace torb::setup
