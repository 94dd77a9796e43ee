/*
 * Checks how PRNT.SET is read and written and how its numbers become names and ports. Loading
 * turns the two numbers of the file into a type, a port and a name text; a type it cannot use
 * becomes 0, which has no name in the table. Saving goes back to the place where the file was
 * found, and a failure appears both on the error screen and in the result. The remaining tests
 * check the name table, the name refresh and the port codes without a file.
 */
#include "setup/printer_setup.h"

#include <gtest/gtest.h>

#include "models/printer_models.h"
#include "setup_fixture.h"

namespace torb::setup {
namespace {

using PrinterSetupFile = SetupTest;

// Each type has two names: status_name is the one that loading and RefreshPrinterName give,
// setup_name the one in the setup window's list. For type 12 they differ by just a hyphen, so a
// text compared with the wrong column fails.
TEST(PrinterTypes, BothNameColumns) {
  // Spot checks of the rows whose two names differ.
  EXPECT_EQ(models::PrinterModelOf(models::PrinterType{10}).status_name, "HP LaserJet II/III");
  EXPECT_EQ(models::PrinterModelOf(models::PrinterType{10}).setup_name, "HP LaserJet II/III/IIID");
  EXPECT_EQ(models::PrinterModelOf(models::PrinterType{12}).status_name, "Epson LQ-1050");
  EXPECT_EQ(models::PrinterModelOf(models::PrinterType{12}).setup_name, "Epson LQ 1050");
  EXPECT_EQ(models::PrinterModelOf(models::PrinterType{13}).setup_name, "Panasonic KX-P1624 (LQ)");
  EXPECT_EQ(models::PrinterModelOf(models::PrinterType{16}).status_name, "HP Deskjet/Deskjet+");
  EXPECT_EQ(models::PrinterModelOf(models::PrinterType{16}).setup_name, "HP-DeskJet/DeskJet+");
  EXPECT_EQ(models::PrinterModelOf(models::PrinterType{17}).status_name, "Standard Printer");
  EXPECT_EQ(models::PrinterModelOf(models::PrinterType{18}).setup_name, "HP-LaserJet IIIP");
  EXPECT_EQ(models::PrinterModelOf(models::PrinterType{1}).status_name, "NEC 3510/3520/7710/7720");
  EXPECT_EQ(models::PrinterModelOf(models::PrinterType{18}).status_name, "HP LaserJet IIIP");
}

// Without a file the type is 17, yet the name text is not the name of that type: it says that
// nothing has been set up.
TEST_F(PrinterSetupFile, NoFileGivesTheDefaults) {
  const PrinterSetup setup = LoadPrinterSetup(screen, fs, home);
  EXPECT_EQ(models::Number(setup.type), 17);
  EXPECT_EQ(setup.port.Code(), 1);
  EXPECT_EQ(setup.name_text, "Printer NOT Setup");
  EXPECT_EQ(console.cells, before);  // no dialog
}

TEST_F(PrinterSetupFile, LoadsTypePortAndName) {
  // Types such as 99 and -5 load as 0. Port codes 5 and 300 also load as 0, while 256, serial port
  // 0, is kept. Quoted numbers on one line, parted by a comma, are read like two lines. If the
  // second line is missing, just the port is 0. An empty file gives 0 and 0, not the 17 and 1 of a
  // missing one.
  struct Case {
    std::string bytes;
    int type, port;
    const char* name;
  } cases[] = {
      {"10\r\n1\r\n", 10, 1, "HP LaserJet II/III"},
      {"14\r\n258\r\n", 14, 258, "Toshiba P-321"},
      {"\"16\",\"260\"\r\n", 16, 260, "HP Deskjet/Deskjet+"},
      // Damaged files: never an index past the name table.
      {"abc\r\n1\r\n", 0, 1, "Printer NOT Setup"},
      {"99\r\n2\r\n", 0, 2, "Printer NOT Setup"},
      {"-5\r\n1\r\n", 0, 1, "Printer NOT Setup"},
      {"999999999999\r\n300\r\n", 0, 0, "Printer NOT Setup"},
      {"18\r\n5\r\n", 18, 0, "HP LaserJet IIIP"},
      {"12\r\n256\r\n", 12, 256, "Epson LQ-1050"},
      {"11\r\n", 11, 0, "Epson FX 1050"},
      {"10", 0, 0, "Printer NOT Setup"},  // no line end: nothing read
      {"", 0, 0, "Printer NOT Setup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    fs.WriteWhole("PRNT.SET", c.bytes);
    const PrinterSetup setup = LoadPrinterSetup(screen, fs, home);
    EXPECT_EQ(models::Number(setup.type), c.type);
    EXPECT_EQ(setup.port.Code(), c.port);
    EXPECT_EQ(setup.name_text, c.name);
  }
}

// Neither home nor bin has the file, so the search goes on to etc, the next entry of PATH. The
// save then has to replace that file and leave home without one.
TEST_F(PrinterSetupFile, FoundAlongPathIsReadAndWrittenThere) {
  fs.MakeDirectory("bin");
  fs.MakeDirectory("etc");
  fs.WriteWhole("etc/PRNT.SET", "13\r\n257\r\n");
  fs.env["PATH"] = fs.Path("bin") + ":" + fs.Path("etc");
  const PrinterSetup setup = LoadPrinterSetup(screen, fs, home);
  EXPECT_EQ(models::Number(setup.type), 13);
  EXPECT_EQ(setup.port.Code(), 257);
  EXPECT_EQ(setup.name_text, "Panasonic KX-P1624");

  EXPECT_EQ(platform::ErrorNumber(SavePrinterSetup(screen, fs, home, models::PrinterOf(2, 1))), 0);
  EXPECT_EQ(fs.ReadWhole("etc/PRNT.SET"), "2\r\n1\r\n");
  EXPECT_FALSE(fs.Exists("PRNT.SET"));
}

TEST_F(PrinterSetupFile, SaveWritesExactlyTwoLines) {
  struct Case {
    int type, port;
    std::string bytes;
  } cases[] = {
      {10, 1, std::string("10") + '\r' + '\n' + "1" + '\r' + '\n'},
      {14, 257, "14\r\n257\r\n"},
      {1, 260, "1\r\n260\r\n"},
  };
  // The old file is longer than the new ones, so leftover bytes would show up in the comparison.
  fs.WriteWhole("PRNT.SET", "a much longer old file\r\nwith more lines\r\n\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(platform::ErrorNumber(
                  SavePrinterSetup(screen, fs, home, models::PrinterOf(c.type, c.port))),
              0);
    EXPECT_EQ(fs.ReadWhole("PRNT.SET"), c.bytes);
  }
  EXPECT_EQ(console.cells, before);
}

// No key is queued, so the error screen is still up when the wait throws, and its rows can be
// read. Access denied is shown as number 5.
TEST_F(PrinterSetupFile, FailedSaveIsShownOnTheErrorScreen) {
  fs.Fail(testing::FsOp::kCreate, platform::DosError::kAccessDenied);
  EXPECT_THROW((void)SavePrinterSetup(screen, fs, home, models::PrinterOf(10, 1)),
               testing::OutOfKeys);
  EXPECT_NE(Row(10).find("Error #5 Creating /PRNT.SET"), std::string::npos);
  EXPECT_NE(Row(12).find("OCCURED AT SavPrntr"), std::string::npos);
}

// Here an Esc is queued: the error screen closes, the cells come back and the caller gets the
// error number as the result.
TEST_F(PrinterSetupFile, FailedWriteIsReportedToo) {
  fs.Fail(testing::FsOp::kWrite, platform::DosError::kDiskFull);
  console.Key(27);
  EXPECT_EQ(platform::ErrorNumber(SavePrinterSetup(screen, fs, home, models::PrinterOf(10, 1))),
            platform::DosNumber(platform::DosError::kDiskFull));
  EXPECT_EQ(console.KeysLeft(), 0u);  // the error screen took the Esc
  EXPECT_EQ(console.cells, before);
}

TEST(RefreshPrinterName, MainScreenNameOrNotSetup) {
  PrinterSetup setup;
  // A real name goes in first, so the check after kNoPrinterType shows it being replaced. 19 is
  // the first number past the table.
  setup.type = PrinterType{10};
  RefreshPrinterName(setup);
  EXPECT_EQ(setup.name_text, "HP LaserJet II/III");
  setup.type = models::kNoPrinterType;
  RefreshPrinterName(setup);
  EXPECT_EQ(setup.name_text, "Printer NOT Setup");
  setup.type = PrinterType{19};
  RefreshPrinterName(setup);
  EXPECT_EQ(setup.name_text, "Printer NOT Setup");
}

}  // namespace
}  // namespace torb::setup

namespace torb::setup {
namespace {

// The port code of PRNT.SET and the port it stands for. 0 and 256 are the
// ports numbered 0 that a damaged file gives; they print on port 1.
TEST(PrinterPortTest, CodesAndPorts) {
  struct Case {
    // Parallel port n has code n and serial port n has 256 + n, so 260 is COM4. OfCode keeps
    // numbers that have no name: 5 stays parallel port 5, though loading a file with port 5 gives
    // 0.
    int code;
    PrinterPort port;
    // Canonical turns port number 0 into 1 of the same kind: 0 becomes 1 and 256 becomes 257,
    // while 5 and 261 stay as they are.
    int canonical;
    const char* name;
  } cases[] = {
      {1, PrinterPort::Parallel(1), 1, "LPT1"},   {4, PrinterPort::Parallel(4), 4, "LPT4"},
      {257, PrinterPort::Serial(1), 257, "COM1"}, {260, PrinterPort::Serial(4), 260, "COM4"},
      {0, PrinterPort::Parallel(0), 1, ""},       {256, PrinterPort::Serial(0), 257, ""},
      {5, PrinterPort::Parallel(5), 5, ""},       {261, PrinterPort::Serial(5), 261, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(PrinterPort::OfCode(c.code), c.port);
    EXPECT_EQ(PrinterPort::OfCode(c.code).Name(), c.name);
    EXPECT_EQ(PrinterPort::OfCode(c.code).Canonical().Code(), c.canonical);
    EXPECT_EQ(c.port.Code(), c.code);
  }
}

}  // namespace
}  // namespace torb::setup
