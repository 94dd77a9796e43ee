// torb envelopes --size NAME [--save]: the size each name chooses, as the
// paper a drawn port's document asks for; the card and international sizes
// refused on a port that sends the printer's codes; bad names; the size
// kept in ENVSIZE.CFG for later runs, TORB.CFG untouched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "cli_rig.h"
#include "preview/preview_ports.h"

namespace torb::cli {
namespace {

// A book of two addresses, printed on LPT1 (the printer's codes, recorded)
// or LPT2, a cups+pdf: queue whose documents are recorded.
class EnvelopeSizeOptionTest : public ::testing::Test {
 protected:
  // Each test starts on LPT1 with the printer's codes, so its output lands in rig.ports. A test
  // that needs a drawn port calls UseQueue first, which rewrites PRNT.SET and swaps the ports.
  EnvelopeSizeOptionTest() {
    rig.fs.WriteWhole("ENV.DAT", BookRecord("Smith", "Boston", 1) + BookRecord("Adams", "Troy", 2));
    rig.fs.WriteWhole("PRNT.SET", "17\r\n1\r\n");  // Standard Printer, LPT1
    rig.ports.counts = {1, 0};
  }
  // May be called again within a test, as the pdf: test does for each case: the old settings go
  // before the old ports, then both are built anew.
  void UseQueue(const std::string& port = "cups+pdf:office") {
    rig.fs.WriteWhole("PRNT.SET", "17\r\n2\r\n");  // LPT2
    platform::PortConfig config;
    config.lpt[2] = port;
    auto owned = std::make_unique<testing::FakePrinterPorts>();
    // The raw pointer is taken before ownership moves into PreviewPorts, so that the test can
    // still read the recorded documents. It is good until the next UseQueue replaces those ports.
    queue = owned.get();
    queue->counts = {2, 0};
    settings.reset();  // lent by the ports it replaces
    drawn = std::make_unique<preview::PreviewPorts>(std::move(owned), config, rig.fs.root());
    // Both lambdas read rig.print_settings when they are called, not now, so the drawing follows
    // the size and printer type of the run in progress.
    settings = std::make_unique<preview::ScopedJobSettings>(
        *drawn, [this] { return rig.print_settings.printer_type; },
        [this] { return rig.print_settings.envelope_size; });
    rig.ports_in_use = drawn.get();
  }
  // The paper of the queue's last document.
  std::string Media() { return queue->documents.empty() ? "" : queue->documents.back().media; }

  // The order of these members matters. They are destroyed from the last to the first: settings
  // before the ports that lend it, and drawn before the rig that its lambdas and root come from.
  CliRig rig;
  // Owned by drawn, and null until UseQueue has run; Media() must not be called before that.
  testing::FakePrinterPorts* queue = nullptr;
  std::unique_ptr<preview::PreviewPorts> drawn;
  std::unique_ptr<preview::ScopedJobSettings> settings;
};

TEST_F(EnvelopeSizeOptionTest, EachNameInAnyCaseChoosesItsPaper) {
  UseQueue();
  struct Case {
    const char* name;
    const char* media;
  };
  // The names mix capitals, small letters and a leading #, and "10" and "#10" must give the same
  // paper. The media names put the short side first.
  const Case cases[] = {
      {"6", "na_personal_3.625x6.5in"},
      {"#9", "na_number-9_3.875x8.875in"},
      {"10", "na_number-10_4.125x9.5in"},
      {"#10", "na_number-10_4.125x9.5in"},
      {"14", "na_number-14_5x11.5in"},
      {"A2", "na_a2_4.375x5.75in"},
      {"a6", "na_a6_4.75x6.5in"},
      {"A7", "na_a7_5.25x7.25in"},
      {"a9", "na_a9_5.75x8.75in"},
      {"6X9", "na_6x9_6x9in"},
      {"MONARCH", "na_monarch_3.875x7.5in"},
      {"dl", "iso_dl_110x220mm"},
      {"C6", "iso_c6_114x162mm"},
      {"c5", "iso_c5_162x229mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(rig.Run({"envelopes", "--all", "--size", c.name}), kExitOk) << rig.err.str();
    EXPECT_EQ(Media(), c.media);
    EXPECT_NE(rig.err.str().find("2 of 2 printed"), std::string::npos) << rig.err.str();
  }
  // A run is one document however many envelopes it holds: 14 cases of two envelopes each leave 14
  // documents, not 28.
  EXPECT_EQ(queue->documents.size(), std::size(cases));
  EXPECT_FALSE(rig.fs.Exists("ENVSIZE.CFG"));  // nothing kept without --save
}

// The four sizes by name print what TORB.CFG's codes print.
TEST_F(EnvelopeSizeOptionTest, TheFourByNameAreTorbCfgsSizes) {
  // Indexed by code - 1, so code 1 is "#6" and code 3 is "10"; two are written with the # and two
  // without.
  const char* names[] = {"#6", "9", "10", "#14"};
  for (int code = 1; code <= 4; ++code) {
    SCOPED_TRACE(code);
    rig.fs.WriteWhole("TORB.CFG", std::to_string(code) + "\r\n");
    rig.ports.jobs.clear();
    ASSERT_EQ(rig.Run({"envelopes", "--all"}), kExitOk) << rig.err.str();
    // A copy, because the list it comes from is cleared before the second run.
    const std::vector<std::string> from_file = rig.ports.jobs;
    // The file now says 3 whatever the code under test, so for codes 1, 2 and 4 equal jobs show
    // that --size overrode it.
    rig.fs.WriteWhole("TORB.CFG", "3\r\n");
    rig.ports.jobs.clear();
    ASSERT_EQ(rig.Run({"envelopes", "--all", "--size", names[code - 1]}), kExitOk);
    EXPECT_EQ(rig.ports.jobs, from_file);
    EXPECT_EQ(rig.print_settings.envelope_size, code);
  }
}

// The name itself is good, so the status is kExitFailed rather than kExitUsage. The message spells
// the size A7 though a7 was typed, and nothing reaches the printer.
TEST_F(EnvelopeSizeOptionTest, ACardSizeIsRefusedOnAPortThatSendsThePrintersCodes) {
  for (const char* type : {"17", "10", "2", "5"}) {  // plain, PCL, daisy wheel, Epson
    SCOPED_TRACE(type);
    rig.fs.WriteWhole("PRNT.SET", std::string(type) + "\r\n1\r\n");
    EXPECT_EQ(rig.Run({"envelopes", "--all", "--size", "a7"}), kExitFailed);
    EXPECT_EQ(rig.err.str(),
              "torb envelopes: the A7 envelope is drawn only: set LPT1 to a pdf:, png:, svg:\n"
              "  or cups+pdf: port (TORB_LPT1); this printer takes #6, #9, #10 and #14\n");
    EXPECT_TRUE(rig.ports.jobs.empty());
  }
}

TEST_F(EnvelopeSizeOptionTest, BadSizesAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The list that follows an unknown name. A measured size out of range and a missing argument get
  // their message without it.
  const std::string known =
      " (6, 9, 10, 14, A2, A6, A7, A9, 6x9, Monarch, DL, C6, C5, or WxHin, WxHmm)";
  // Three kinds of error: a missing argument, text that is neither a name nor a measure with its
  // unit (5x7 has none), and a well-formed measure out of range. The long side must be 5 to 10.5
  // inches and the short one 3.5 to 7.25, so 8x7.3in fails on its short side and 324x229mm, about
  // 12.76 inches long, on its long one.
  const Case cases[] = {
      {{"--size"}, "--size needs a size"},
      {{"--size", ""}, "--size needs a size"},
      {{"--size", "A3"}, "unknown envelope size A3"},
      {{"--size", "#"}, "unknown envelope size #"},
      {{"--size", "10 "}, "unknown envelope size 10 "},
      {{"--size", "#A7"}, "unknown envelope size #A7"},
      {{"--size", "Monarchs"}, "unknown envelope size Monarchs"},
      {{"--size", "5x7"}, "unknown envelope size 5x7"},
      {{"--size", "5x7cm"}, "unknown envelope size 5x7cm"},
      {{"--size", "5x7inch"}, "unknown envelope size 5x7inch"},
      {{"--size", "x7in"}, "unknown envelope size x7in"},
      {{"--size", "5xin"}, "unknown envelope size 5xin"},
      {{"--size", "5.x7in"}, "unknown envelope size 5.x7in"},
      {{"--size", "5 x 7in"}, "unknown envelope size 5 x 7in"},
      {{"--size", "-5x7in"}, "unknown envelope size -5x7in"},
      {{"--size", "1e1x5in"}, "unknown envelope size 1e1x5in"},
      {{"--size", "5x7x9in"}, "unknown envelope size 5x7x9in"},
      {{"--size", "5..5x7in"}, "unknown envelope size 5..5x7in"},
      {{"--size", "9999999999x5in"}, "unknown envelope size 9999999999x5in"},
      {{"--size", "in"}, "unknown envelope size in"},
      {{"--size", "4x3in"}, "envelope size 4x3in is outside 5 x 3.5 to 10.5 x 7.25 inches"},
      {{"--size", "4.99x3.5in"},
       "envelope size 4.99x3.5in is outside 5 x 3.5 to 10.5 x 7.25 inches"},
      {{"--size", "5x3.49in"}, "envelope size 5x3.49in is outside 5 x 3.5 to 10.5 x 7.25 inches"},
      {{"--size", "10.51x5in"}, "envelope size 10.51x5in is outside 5 x 3.5 to 10.5 x 7.25 inches"},
      {{"--size", "8x7.3in"}, "envelope size 8x7.3in is outside 5 x 3.5 to 10.5 x 7.25 inches"},
      {{"--size", "0x0mm"}, "envelope size 0x0mm is outside 5 x 3.5 to 10.5 x 7.25 inches"},
      {{"--size", "324x229mm"}, "envelope size 324x229mm is outside 5 x 3.5 to 10.5 x 7.25 inches"},
      {{"--save"}, "--save needs --size NAME"},
      {{"--all", "--save"}, "--save needs --size NAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args{"envelopes"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // A size with a value gets --all as well, so that the bad size is the one thing wrong with the
    // command. The bare --size is left as it is, since --all would then stand where its value
    // belongs.
    if (std::find(c.args.begin(), c.args.end(), "--all") == c.args.end() &&
        c.args.front() == "--size" && c.args.size() == 2) {
      args.emplace_back("--all");
    }
    EXPECT_EQ(rig.Run(args), kExitUsage);
    const bool names_them = std::string(c.message).starts_with("unknown");
    EXPECT_EQ(rig.err.str(), std::string("torb envelopes: ") + c.message +
                                 (names_them ? known : "") + " (torb --help tells more)\n");
    EXPECT_TRUE(rig.ports.jobs.empty());
  }
  EXPECT_FALSE(rig.fs.Exists("ENVSIZE.CFG"));
}

// WIDTHxHEIGHT in inches or millimetres, either side first, the long side
// across: PWG's custom media name of the size, to the thousandth inch.
TEST_F(EnvelopeSizeOptionTest, MeasuredSizesInInchesOrMillimetres) {
  UseQueue();
  struct Case {
    const char* size;
    const char* media;
  };
  // The media name is always in inches with the short side first: 162x114mm is 114 / 25.4 = 4.488
  // by 162 / 25.4 = 6.378. The limits themselves are accepted, also when given in millimetres:
  // 266.7x184.15mm is exactly 10.5 x 7.25 inches.
  const Case cases[] = {
      {"5x7in", "custom_envelope_5x7in"},
      {"7x5IN", "custom_envelope_5x7in"},
      {"5.5x4.25in", "custom_envelope_4.25x5.5in"},
      {"162x114mm", "custom_envelope_4.488x6.378in"},
      {"110X220MM", "custom_envelope_4.331x8.661in"},
      {"5x3.5in", "custom_envelope_3.5x5in"},
      {"10.5x7.25in", "custom_envelope_7.25x10.5in"},
      {"266.7x184.15mm", "custom_envelope_7.25x10.5in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    ASSERT_EQ(rig.Run({"envelopes", "--all", "--size", c.size}), kExitOk) << rig.err.str();
    EXPECT_EQ(Media(), c.media);
    EXPECT_TRUE(queue->documents.back().bytes.starts_with("%PDF-"));
  }
  // The drawn ports stay in use; UseQueue configured LPT2 alone, so choosing LPT1 is enough to
  // have the size refused.
  rig.fs.WriteWhole("PRNT.SET", "17\r\n1\r\n");  // back to the printer's codes
  EXPECT_EQ(rig.Run({"envelopes", "--all", "--size", "5X7IN"}), kExitFailed);
  EXPECT_EQ(rig.err.str(),
            "torb envelopes: the 5x7in envelope is drawn only: set LPT1 to a pdf:, png:, svg:\n"
            "  or cups+pdf: port (TORB_LPT1); this printer takes #6, #9, #10 and #14\n");
}

// On a pdf: port each envelope is a page of its size, as pdfinfo reads
// the file.
TEST_F(EnvelopeSizeOptionTest, APdfPortDrawsEachSizeOnItsOwnPage) {
  struct Case {
    const char* size;
    const char* page;
  };
  // Points are 72 to the inch, with the long side across: A2 is 5.75 x 72 = 414 by 4.375 x 72 =
  // 315, and DL is 220 / 25.4 x 72 = 623.622 wide.
  const Case cases[] = {
      {"A2", "414 x 315 pts"},         {"A9", "630 x 414 pts"},
      {"monarch", "540 x 279 pts"},    {"DL", "623.622 x 311.811 pts"},
      {"c5", "649.134 x 459.213 pts"}, {"5x7in", "504 x 360 pts"},
  };
  // Numbers the output files, so that no case can pass on a PDF left by the one before.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string file = "run" + std::to_string(++n) + ".pdf";
    UseQueue("pdf:" + file);
    ASSERT_EQ(rig.Run({"envelopes", "--all", "--size", c.size}), kExitOk) << rig.err.str();
    // std::system returns a status and no text, so pdfinfo's report goes through a file beside the
    // PDF.
    const std::string info = rig.fs.Path(file + ".txt");
    const std::string command = "pdfinfo '" + rig.fs.Path(file) + "' > '" + info + "'";
    // A machine without pdfinfo fails here; the test is not skipped.
    ASSERT_EQ(std::system(command.c_str()), 0) << "pdfinfo (poppler-utils) is needed";
    const std::string text = rig.fs.ReadWhole(file + ".txt").value_or("");
    // One page for each of the two addresses. The run of blanks is pdfinfo's own column padding
    // and must match exactly.
    EXPECT_NE(text.find("Pages:           2\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("Page size:       ") + c.page + "\n"), std::string::npos)
        << text;
  }
}

// The steps build on each other through the files on disk, so their order matters. TORB.CFG stays
// at 1 (#6) throughout, which makes the #6 paper the sign that ENVSIZE.CFG was passed over.
TEST_F(EnvelopeSizeOptionTest, SaveKeepsTheSizeForLaterRunsAndLeavesTorbCfg) {
  UseQueue();
  rig.fs.WriteWhole("TORB.CFG", "1\r\n");  // #6
  ASSERT_EQ(rig.Run({"envelopes", "--size", "a7", "--save"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.err.str(), "torb envelopes: A7 envelopes from now on (kept in ENVSIZE.CFG)\n");
  EXPECT_EQ(rig.fs.ReadWhole("ENVSIZE.CFG"), "A7\r\n");
  EXPECT_EQ(rig.fs.ReadWhole("TORB.CFG"), "1\r\n");
  EXPECT_TRUE(queue->documents.empty());  // --save alone prints nothing

  ASSERT_EQ(rig.Run({"envelopes", "--all"}), kExitOk) << rig.err.str();
  EXPECT_EQ(Media(), "na_a7_5.25x7.25in");
  // --size still wins for its run.
  ASSERT_EQ(rig.Run({"envelopes", "--all", "--size", "dl"}), kExitOk) << rig.err.str();
  EXPECT_EQ(Media(), "iso_dl_110x220mm");
  EXPECT_EQ(rig.fs.ReadWhole("ENVSIZE.CFG"), "A7\r\n");

  // Saved with a run: kept, then printed.
  ASSERT_EQ(rig.Run({"envelopes", "--all", "--size", "#10", "--save"}), kExitOk) << rig.err.str();
  // The size is kept under its plain name, without the # that was typed.
  EXPECT_EQ(rig.fs.ReadWhole("ENVSIZE.CFG"), "10\r\n");
  EXPECT_EQ(Media(), "na_number-10_4.125x9.5in");
  EXPECT_EQ(rig.fs.ReadWhole("TORB.CFG"), "1\r\n");

  // A file that names no size is passed over for TORB.CFG's.
  rig.fs.WriteWhole("ENVSIZE.CFG", "A3\r\n");
  ASSERT_EQ(rig.Run({"envelopes", "--all"}), kExitOk) << rig.err.str();
  EXPECT_EQ(Media(), "na_personal_3.625x6.5in");
  // A measured size is kept as typed, in small letters.
  ASSERT_EQ(rig.Run({"envelopes", "--size", "162X114MM", "--save"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.fs.ReadWhole("ENVSIZE.CFG"), "162x114mm\r\n");
  ASSERT_EQ(rig.Run({"envelopes", "--all"}), kExitOk) << rig.err.str();
  EXPECT_EQ(Media(), "custom_envelope_4.488x6.378in");
  // Well formed, but the limits that --size enforces hold for the kept file too.
  rig.fs.WriteWhole("ENVSIZE.CFG", "4x3in\r\n");  // too small: passed over
  ASSERT_EQ(rig.Run({"envelopes", "--all"}), kExitOk) << rig.err.str();
  EXPECT_EQ(Media(), "na_personal_3.625x6.5in");
  // A very long line with no line end must not fail the run either; it counts as naming no size.
  rig.fs.WriteWhole("ENVSIZE.CFG", std::string(100000, 'A'));
  ASSERT_EQ(rig.Run({"envelopes", "--all"}), kExitOk) << rig.err.str();
  EXPECT_EQ(Media(), "na_personal_3.625x6.5in");
}

// The size 10 is one that LPT1 takes, so the failed save is what stops the run. Saving comes
// before printing, hence no job.
TEST_F(EnvelopeSizeOptionTest, AFailedSaveKeepsTheOldFileAndPrintsNothing) {
  rig.fs.WriteWhole("ENVSIZE.CFG", "C6\r\n");
  // The old C6 must survive a failure at each of the three stages. A save that emptied ENVSIZE.CFG
  // before writing the new size would lose it when the write fails.
  for (testing::FsOp op : {testing::FsOp::kCreate, testing::FsOp::kWrite, testing::FsOp::kRename}) {
    rig.fs.Fail(op);
    EXPECT_EQ(rig.Run({"envelopes", "--all", "--size", "10", "--save"}), kExitFailed);
    EXPECT_EQ(rig.err.str(), "torb envelopes: cannot save ENVSIZE.CFG: access denied\n");
    EXPECT_EQ(rig.fs.ReadWhole("ENVSIZE.CFG"), "C6\r\n");
    EXPECT_TRUE(rig.ports.jobs.empty());
  }
}

}  // namespace
}  // namespace torb::cli
