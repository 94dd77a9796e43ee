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
      {"calibrate", "--port", "LPT5"},          {"calibrate", "--port"},
      {"calibrate", "--right", "1,5"},          {"calibrate", "--down", "600"},
      {"calibrate", "--right", "1", "--print"}, {"calibrate", "--left", "1"},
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
// less the return address's two lines (4). Under each mark, two twelfths
// down and in its column, the distances it is meant to be at.
TEST_F(CalibrateTest, PrintsATestEnvelopeMovedByTheCalibration) {
  const std::string setup =
      "\x1bx\x01\x1bM\x1b"
      "2\x1b"
      "3\x12";
  auto at = [&](int feeds, int column, const std::string& text) {
    return setup + std::string(feeds, '\n') +
           "\x1b"
           "D" +
           std::string(1, char(column)) + std::string("\0\x09", 2) + text + "\r";
  };
  auto envelope = [&](int feeds_a, int column_a, int column_b) {
    return at(feeds_a, column_a, "+ A  return address") +
           at(2, column_a, "8.5 mm across, 15.9 mm down") + at(16, column_b, "+ B  addressee") +
           at(2, column_b, "118.5 mm across, 54.0 mm down") + "\r\r";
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

  // 4.3 mm right and down: two columns, two line feeds of 1/12 inch; the
  // distances written stay those the marks are meant to be at.
  rig.ports.lpt(1).bytes.clear();
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1", "--right", "4.3", "--down", "4.3"}), kExitOk);
  EXPECT_EQ(rig.Run({"calibrate", "--print"}), kExitOk);
  EXPECT_EQ(rig.ports.lpt(1).bytes, envelope(2, 3, 55));
}

// Back to 0 0 when the port's line is the file's only one: the file is
// left with no line, and the port prints unmoved.
TEST_F(CalibrateTest, ZeroZeroRemovesTheOnlyLine) {
  rig.fs.WriteWhole("CALIB.CFG", "LPT1 1.5 -2\r\n");
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1", "--right", "0", "--down", "0"}), kExitOk)
      << rig.err.str();
  EXPECT_EQ(rig.err.str(), "");
  EXPECT_EQ(rig.out.str(), "LPT1: right 0 mm, down 0 mm\n");
  EXPECT_EQ(File(), "");
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1"}), kExitOk);
  EXPECT_EQ(rig.out.str(), "LPT1: right 0 mm, down 0 mm\n");
}

// An offset is at most 25 mm either way: a larger one is refused with the
// limit in the message and the file left as it was; a line beyond it in
// the file (an older torb took up to 500 mm) is ignored.
TEST_F(CalibrateTest, OffsetsBeyondTwentyFiveMillimetresAreRefused) {
  rig.fs.WriteWhole("CALIB.CFG", "LPT2 1 1\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case refused[] = {
      {{"--down", "-500"}, "torb calibrate: --down -500: an offset is at most 25 mm either way"},
      {{"--right", "25.01"},
       "torb calibrate: --right 25.01: an offset is at most 25 mm either way"},
      {{"--right", "2", "--down", "26"},
       "torb calibrate: --down 26: an offset is at most 25 mm either way"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = {"calibrate", "--port", "LPT1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(rig.Run(args), kExitUsage);
    EXPECT_EQ(rig.err.str(), c.message + " (torb --help tells more)\n");
    EXPECT_EQ(File(), "LPT2 1 1\r\n");
  }
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1", "--right", "-25", "--down", "25"}), kExitOk);
  EXPECT_EQ(File(), "LPT2 1 1\r\nLPT1 -25 25\r\n");

  rig.fs.WriteWhole("CALIB.CFG", "LPT1 0 -500\r\n");
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1"}), kExitOk);
  EXPECT_EQ(rig.out.str(), "LPT1: right 0 mm, down 0 mm\n");
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1", "--print"}), kExitOk);
  const std::string plain = rig.ports.lpt(1).bytes;
  rig.ports.lpt(1).bytes.clear();
  rig.fs.WriteWhole("CALIB.CFG", "");
  EXPECT_EQ(rig.Run({"calibrate", "--port", "LPT1", "--print"}), kExitOk);
  EXPECT_EQ(rig.ports.lpt(1).bytes, plain);
}

}  // namespace
}  // namespace torb::cli
