// torb calibrate through the fakes: CALIB.CFG as it is written and read,
// the offset shown, the test envelope and the offset on what is printed.
#include <gtest/gtest.h>

#include "cli_rig.h"

namespace torb::cli {
namespace {

class CalibrateTest : public ::testing::Test {
 protected:
  CalibrateTest() {
    rig.fs.WriteWhole("ENV.DAT", "");
    rig.fs.WriteWhole("PRNT.SET", "11\r\n1\r\n");  // Epson FX 1050, LPT1
    rig.ports.counts = {2, 1};
  }
  std::string File() { return rig.fs.ReadWhole("CALIB.CFG").value_or("<none>"); }
  CliRig rig;
};

TEST_F(CalibrateTest, SetsAndShowsAnOffsetPerPortKeepingTheOthers) {
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1"}), kExitOk);
  EXPECT_EQ(rig.out.str(), "LPT1: right 0 mm, down 0 mm\n");
  EXPECT_EQ(File(), "<none>");  // showing writes nothing

  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1", "--right", "1.5", "--down", "-2"}), kExitOk);
  EXPECT_EQ(rig.out.str(), "LPT1: right 1.5 mm, down -2 mm\n");
  EXPECT_EQ(File(), "LPT1 1.5 -2\r\n");
  EXPECT_EQ(rig.Run({"calibrate", "--port", "com1", "--down", "0.25"}), kExitOk);
  EXPECT_EQ(File(), "LPT1 1.5 -2\r\nCOM1 0 0.25\r\n");
  // One value given: the other stays.
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1", "--right", "-3"}), kExitOk);
  EXPECT_EQ(File(), "COM1 0 0.25\r\nLPT1 -3 -2\r\n");
  EXPECT_EQ(rig.Run({"calibrate"}), kExitOk);  // the port of PRNT.SET
  EXPECT_EQ(rig.out.str(), "LPT1: right -3 mm, down -2 mm\n");
  // Back to zero: the port's line goes.
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1", "--right", "0", "--down", "0"}), kExitOk);
  EXPECT_EQ(File(), "COM1 0 0.25\r\n");
}

TEST_F(CalibrateTest, UnreadableLinesAreKeptAndIgnored) {
  rig.fs.WriteWhole("CALIB.CFG", "# mine\r\nLPT2 4.25 1\r\nLPT1 x 1\r\n");
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT2"}), kExitOk);
  EXPECT_EQ(rig.out.str(), "LPT2: right 4.25 mm, down 1 mm\n");
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1"}), kExitOk);
  EXPECT_EQ(rig.out.str(), "LPT1: right 0 mm, down 0 mm\n");
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1", "--down", "2"}), kExitOk);
  EXPECT_EQ(File(), "# mine\r\nLPT2 4.25 1\r\nLPT1 x 1\r\nLPT1 0 2\r\n");
}

// A file edited by hand may hold a port twice: the last line counts, and a
// save leaves one line for the port, the value not given kept from that
// last line.
TEST_F(CalibrateTest, TheLastLineOfAPortCounts) {
  rig.fs.WriteWhole("CALIB.CFG", "LPT1 1 2\r\nCOM1 5 5\r\nLPT1 4.3 -1\r\n");
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1"}), kExitOk);
  EXPECT_EQ(rig.out.str(), "LPT1: right 4.3 mm, down -1 mm\n");
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1", "--down", "2"}), kExitOk);
  EXPECT_EQ(File(), "COM1 5 5\r\nLPT1 4.3 2\r\n");
}

TEST_F(CalibrateTest, UsageErrors) {
  const std::vector<std::vector<std::string>> bad = {
      {"calibrate", "--port", "LPT5"},
      {"calibrate", "--port"},
      {"calibrate", "--right", "1,5"},
      {"calibrate", "--down", "600"},
      {"calibrate", "--right", "1", "--print"},
      {"calibrate", "--left", "1"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args.back());
    EXPECT_EQ(rig.Run(args), kExitUsage);
    EXPECT_EQ(File(), "<none>");
  }
}

// The test envelope: the marks on the return address and the addressee,
// where they are meant to be, and the calibration on its bytes. Epson
// type 11 on a #10: the return address at column 1 on the first line, the
// addressee at column 60 - INT(14 / 2) = 53, twenty twelfths further down
// less the return address's line (2).
TEST_F(CalibrateTest, PrintsATestEnvelopeMovedByTheCalibration) {
  const std::string setup = "\x1bx\x01\x1bM\x1b" "2\x1b" "3\x12";
  auto envelope = [&](int feeds_a, int column_a, int column_b) {
    return setup + std::string(feeds_a, '\n') + "\x1b" "D" + std::string(1, char(column_a)) +
           std::string("\0\x09", 2) + "+ A  return address\r" + setup + std::string(18, '\n') +
           "\x1b" "D" + std::string(1, char(column_b)) + std::string("\0\x09", 2) +
           "+ B  addressee\r" + "\r\r";
  };
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1", "--print"}), kExitOk);
  EXPECT_EQ(rig.ports.lpt(1).bytes, envelope(0, 1, 53));
  // Drawn, an Epson's tab stops count 1/12 inch from the margin a quarter
  // inch in, its first foot 5/8 inch down: A at 1/4 + 1/12 inch (8.47 mm)
  // and 5/8 inch (15.88 mm); B at 1/4 + 53/12 inch (118.53 mm) and 5/8 +
  // 18/12 inch (53.98 mm).
  EXPECT_EQ(rig.out.str(),
            "LPT1: right 0 mm, down 0 mm\n"
            "mark A: the + meant 8.5 mm from the left edge, its foot 15.9 mm from the top edge\n"
            "mark B: the + meant 118.5 mm from the left edge, its foot 54.0 mm from the top "
            "edge\n");
  ASSERT_EQ(rig.ports.jobs.size(), 1u);

  // 4.3 mm right and down: two columns, two line feeds of 1/12 inch.
  rig.ports.lpt(1).bytes.clear();
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1", "--right", "4.3", "--down", "4.3"}),
            kExitOk);
  EXPECT_EQ(rig.Run({"calibrate", "--print"}), kExitOk);
  EXPECT_EQ(rig.ports.lpt(1).bytes, envelope(2, 3, 55));
}

}  // namespace
}  // namespace torb::cli
