/*
 * Checks the command line from the raw arguments to the exit status and the text printed. The
 * parsing tests call ParseInvocation directly and look at the Invocation or the error it gives;
 * the directory test hands an Invocation to ResolveDataDirectory over a fake file system. The
 * command tests go through CliRig, whose Run parses, then runs the command only if the parse
 * succeeded. Run empties both output streams first, so text needed after a further run has to be
 * copied.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include "cli_rig.h"

namespace torb::cli {
namespace {

// Each row gives the arguments, then what the parse should yield. The --data-dir option is taken
// out wherever it stands, even after the command, while an option such as --dry-run that follows a
// command stays among that command's words in their order.
TEST(ParseInvocationTest, SortsOptionsFromTheCommand) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    // Empty when the option was not given, which the comparison keeps apart from an empty string.
    std::optional<std::string> data_dir;
    bool help;
    bool version;
    std::vector<std::string> command;
    // Expected true just for the rows with no command, no --help and no --version; --data-dir
    // alone does not change that.
    bool full_screen;
  } cases[] = {
      {{}, true, {}, false, false, {}, true},
      {{"--data-dir", "books"}, true, "books", false, false, {}, true},
      {{"--data-dir=books", "export"}, true, "books", false, false, {"export"}, false},
      {{"import", "--dry-run", "a.vcf", "--data-dir", "d"},
       true,
       "d",
       false,
       false,
       {"import", "--dry-run", "a.vcf"},
       false},
      {{"--help"}, true, {}, true, false, {}, false},
      {{"export", "-h"}, true, {}, true, false, {"export"}, false},
      {{"--version"}, true, {}, false, true, {}, false},
      {{"--data-dir"}, false, {}, false, false, {}, false},
      {{"--data-dir="}, false, {}, false, false, {}, false},
      {{"--colour"}, false, {}, false, false, {}, false},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) {
      joined += a + " ";
    }
    SCOPED_TRACE(joined);
    const auto parsed = ParseInvocation(c.args);
    // The error text is read only when the parse failed, since a good result has no error to show.
    // A mismatch ends the whole test, so later rows do not run.
    ASSERT_EQ(parsed.ok(), c.ok) << (parsed.ok() ? "" : parsed.error().text);
    // A refused row has no Invocation, so its remaining columns are just fillers.
    if (!c.ok) {
      continue;
    }
    const Invocation& inv = *parsed;
    EXPECT_EQ(inv.data_dir, c.data_dir);
    EXPECT_EQ(inv.help, c.help);
    EXPECT_EQ(inv.version, c.version);
    EXPECT_EQ(inv.command, c.command);
    EXPECT_EQ(RunsFullScreen(inv), c.full_screen);
  }
}

// The last row shows that a good --help and --data-dir in front do not rescue an unknown option:
// the whole parse fails.
TEST(ParseInvocationTest, AUsageErrorSaysWhatIsWrongAndGivesNothingToRun) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--data-dir"}, "--data-dir needs a directory"},
      {{"export", "--data-dir="}, "--data-dir needs a directory"},
      {{"--help", "--data-dir", "d", "--colour"}, "unknown option --colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const auto parsed = ParseInvocation(c.args);
    ASSERT_FALSE(parsed.ok());  // so nothing to run
    EXPECT_EQ(parsed.error().text, c.error);
  }
}

TEST(ResolveDataDirectoryTest, OptionBeforeVariableMadeAbsoluteAndChecked) {
  testing::FakeFileSystem fs;
  fs.MakeDirectory("opt");
  fs.MakeDirectory("env");
  fs.WriteWhole("plain", "x");
  const std::string start = fs.root();
  Invocation inv;

  auto resolved = ResolveDataDirectory(fs, inv, start);
  ASSERT_TRUE(resolved.ok());
  // Success with an empty string, not an error, stands for no directory having been named.
  EXPECT_EQ(*resolved, "");  // neither: the search of always

  // Relative and with a trailing slash, yet the result is the full path without it.
  fs.env["TORB_DATA_DIR"] = "env/";
  resolved = ResolveDataDirectory(fs, inv, start);
  ASSERT_TRUE(resolved.ok());
  EXPECT_EQ(*resolved, fs.Path("env"));

  // The variable is still set here, so this also shows the option winning over it.
  inv.data_dir = fs.Path("opt");
  resolved = ResolveDataDirectory(fs, inv, start);
  ASSERT_TRUE(resolved.ok());
  EXPECT_EQ(*resolved, fs.Path("opt"));

  // One name does not exist, the other is a plain file; both get the same message, with the full
  // path. The variable still names a good directory, so a bad option fails rather than falling
  // back on it.
  for (const char* bad : {"missing", "plain"}) {
    SCOPED_TRACE(bad);
    inv.data_dir = bad;
    resolved = ResolveDataDirectory(fs, inv, start);
    ASSERT_FALSE(resolved.ok());
    EXPECT_EQ(resolved.error().text, "the data directory " + fs.Path(bad) + " is not a directory");
  }
}

TEST(RunCommandTest, HelpVersionAndUnknownCommand) {
  CliRig rig;
  EXPECT_EQ(rig.Run({"--help"}), kExitOk);
  const std::string help = rig.out.str();
  for (const char* part : {"import [--dry-run] FILE...", "export [--format vcard|csv] [-o FILE]",
                           "envelopes [--all | --match TEXT ...] [--dry-run]", "--data-dir DIR",
                           "TORB_DATA_DIR", "ENV.DAT", "PRNT.SET", "TORB.CFG", "TORB_LPT1",
                           "TORB_COM1", "cups:QUEUE", "--size NAME [--save]", "ENVSIZE.CFG"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  EXPECT_NE(help.find("  letters print NAME [--all | --match TEXT ...] [--dry-run]\n"),
            std::string::npos);
  EXPECT_EQ(rig.Run({"--version"}), kExitOk);
  EXPECT_EQ(rig.out.str(), std::string("torb ") + "0.1.0\n");
  EXPECT_EQ(rig.Run({"frobnicate"}), kExitUsage);
  EXPECT_NE(rig.err.str().find("frobnicate"), std::string::npos);
  // The version text of the run before is gone because Run clears the stream, so the complaint
  // went to the error stream alone.
  EXPECT_EQ(rig.out.str(), "");
  EXPECT_FALSE(rig.fs.Exists("ENV.DAT"));  // nothing touched the book
}

// The help fits an 80-column terminal and says what each port kind does,
// where the output goes with no port set and how to see it, and which
// environment variables count.
TEST(RunCommandTest, HelpFitsTheTerminalAndTellsWhereOutputGoes) {
  CliRig rig;
  ASSERT_EQ(rig.Run({"--help"}), kExitOk);
  const std::string help = rig.out.str();
  size_t start = 0;
  for (size_t end = help.find('\n'); end != std::string::npos; end = help.find('\n', start)) {
    // The length leaves out the newline: a line of 79 characters passes, one of 80 fails, and an
    // empty line counts 0.
    EXPECT_LE(end - start, 79U) << help.substr(start, end - start);
    // Must come before the loop's own step, which searches for the next newline from here.
    start = end + 1;
  }
  for (const char* part :
       {"    cups:QUEUE   each print job sent raw to the queue (cups: the default)\n",
        "  with none set, LPT1 is file:LPT1.PRN in the current directory: the\n"
        "  printer's own codes, which torb-preview draws; for \"Printer NOT Setup\":\n"
        "  torb-preview --type 17 LPT1.PRN -o envelope.png\n",
        "environment:\n"
        "  TORB_DATA_DIR   the data directory, as --data-dir\n"
        "  TORB_LPT1 .. TORB_LPT4, TORB_COM1 .. TORB_COM4   the printer ports, above\n"
        "  NO_COLOR        when set and not empty: no colours, only bold and reverse\n"
        "                  video in the terminal's own colours (for light themes)\n"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(help.find("a print job on"), std::string::npos);
}

// The help's calibrate paragraph, word for word: the PCL types and the
// plain printer named by their numbers.
TEST(UsageTextTest, CalibrateNamesThePclTypesAndThePlainPrinter) {
  // Ends with the options heading, so the test also fails if anything is put between this
  // paragraph and that heading.
  const std::string calibrate =
      "  calibrate [--port PORT] [--right MM] [--down MM] [--print]\n"
      "      shows or sets how far everything printed on PORT (LPT1..4, COM1..4;\n"
      "      the port of the printer setup when not given) is moved, right and\n"
      "      down in millimetres (negative: left and up, at most 25 either way),\n"
      "      kept in CALIB.CFG; 0 0 removes the port's line. --print prints a\n"
      "      test envelope with two marks, each with how far from the envelope's\n"
      "      left and top edges it is meant to be written under it (and said\n"
      "      here): measure them and set the difference. Drawn ports (pdf:,\n"
      "      png:, svg:, cups+pdf:) move exactly; PCL printers\n"
      "      (types 10, 15, 16, 18) by their offset registration, to 1/720 inch;\n"
      "      the other printers in their own steps, 1/12 inch (2.12 mm) both\n"
      "      ways, on type 17 1/10 inch (2.54 mm) across and 1/6 inch (4.23 mm)\n"
      "      down; an offset up cannot pass the first line.\n"
      "\n"
      "options:\n";
  EXPECT_NE(UsageText().find(calibrate), std::string::npos) << UsageText();
}

}  // namespace
}  // namespace torb::cli
