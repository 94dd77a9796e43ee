// torb labels --list through the fakes, over a small template database of
// the test's own: a line per sheet, filtered by any text; its usage and a
// missing database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_rig.h"

namespace torb::cli {
namespace {

// Runs the labels command against a two-file database in a fake file system and compares exit
// codes and both output streams word for word. WriteDatabase puts the XML below in place and
// points the environment at it, so it has to come before Run. The listing cases go from the XML to
// printed lines and then through the text filter, while the last test takes the same templates on
// to a dry run and a refusal.
constexpr std::string_view kPapers = R"(<?xml version="1.0"?>
<Glabels-paper-sizes>
  <Paper-size id="A4" _name="A4" pwg_size="iso_a4" width="210mm" height="297mm"/>
  <Paper-size id="US-Letter" _name="US Letter" pwg_size="na_letter" width="8.5in" height="11in"/>
</Glabels-paper-sizes>
)";

// Each size has to be an id in kPapers. Part 101 has only an equiv, so everything but its number
// has to come from part 100.
constexpr std::string_view kTemplates = R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Acme" part="100" size="US-Letter" _description="Inch labels">
    <Label-rectangle id="0" width="4in" height="2in" round="0.125in">
      <Layout nx="2" ny="5" x0="0.25in" y0="0.5in" dx="4.25in" dy="2in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="101" equiv="100"/>
  <Template brand="Acme" part="200" size="A4" _description="Metric labels">
    <Label-rectangle id="0" width="7cm" height="36mm">
      <Layout nx="3" ny="8" x0="0" y0="4.5mm" dx="70mm" dy="36mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="400" size="US-Letter" _description="Round labels">
    <Label-round id="0" radius="0.75in">
      <Layout nx="4" ny="5" x0="36" y0="36" dx="144" dy="144"/>
    </Label-round>
  </Template>
</Glabels-templates>
)";

void WriteDatabase(CliRig& rig) {
  rig.fs.MakeDirectory("db");
  rig.fs.WriteWhole("db/paper-sizes.xml", kPapers);
  rig.fs.WriteWhole("db/acme-templates.xml", kTemplates);
  // The command finds the database through this variable; a later test redirects it to a directory
  // that was never made.
  rig.fs.env["TORB_LABEL_TEMPLATES"] = rig.fs.Path("db");
}

TEST(LabelsListTest, ListsEverySheetOrThoseThatHoldTheText) {
  const std::string inch = "Acme 100  US-Letter  4 x 2 in  10 a sheet  Inch labels\n";
  const std::string same = "Acme 101  US-Letter  4 x 2 in  10 a sheet  Inch labels\n";
  // The width is written as 7cm but listed as 70 mm, and the count is nx times ny: 3 x 8 = 24.
  const std::string metric = "Acme 200  A4  70 x 36 mm  24 a sheet  Metric labels\n";
  // A round label is listed by its diameter: a radius of 0.75in gives 1.5 x 1.5 in.
  const std::string round =
      "Acme 400  US-Letter  1.5 x 1.5 in  20 a sheet  Round labels (a round label, not printed)\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  // Case is ignored, and a text may span columns: "ACME 10" runs from brand into part. "24 a
  // sheet" stands nowhere in the XML, so the filter has to see computed text too. A text without a
  // match still exits with 0 and leaves its message on the error stream.
  const std::vector<Case> cases = {
      {{"labels", "--list"}, inch + same + metric + round, ""},
      {{"labels", "--list", "a4"}, metric, ""},
      {{"labels", "--list", "ACME 10"}, inch + same, ""},
      {{"labels", "--list", "201"}, "", "torb labels: no label template matches \"201\"\n"},
      {{"labels", "--list", "round"}, round, ""},
      {{"labels", "--list", "24 a sheet"}, metric, ""},
      {{"labels", "--list", "x 2 in"}, inch + same, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    CliRig rig;
    WriteDatabase(rig);
    EXPECT_EQ(rig.Run(c.args), 0);
    EXPECT_EQ(rig.out.str(), c.out);
    EXPECT_EQ(rig.err.str(), c.err);
  }
}

TEST(LabelsListTest, BadUsageAndAMissingDatabase) {
  CliRig rig;
  WriteDatabase(rig);
  // The database is in place here, so only the second text can cause the usage exit code 2; a
  // missing database gives 1.
  EXPECT_EQ(rig.Run({"labels", "--list", "a4", "avery"}), 2);
  EXPECT_EQ(rig.err.str(), "torb labels: --list takes one TEXT at most (torb --help tells more)\n");
  EXPECT_EQ(rig.out.str(), "");

  rig.fs.env["TORB_LABEL_TEMPLATES"] = rig.fs.Path("none");
  EXPECT_EQ(rig.Run({"labels", "--list"}), 1);
  // Only the second run's message is expected although the rig is reused, so this relies on Run
  // starting with empty streams.
  EXPECT_EQ(rig.err.str(), "torb labels: label templates not found in " + rig.fs.Path("none") +
                               " (install the glabels-data package)\n");
  EXPECT_EQ(rig.out.str(), "");
}

// The sheet printed is the database's: a part named as another's sheet
// (equiv) prints on that sheet, and a label that is not a rectangle is
// refused by its name.
TEST(LabelsListTest, TheTemplateOfAPrintedSheetComesFromTheDatabase) {
  CliRig rig;
  WriteDatabase(rig);
  rig.fs.WriteWhole("ENV.DAT", BookRecord("Ann Adams", "Boulder", 1));
  rig.fs.WriteWhole("PRNT.SET", "10\r\n1\r\n");  // a PCL printer, which prints labels
  // The name is typed in lower case, but the report spells it as the database does.
  EXPECT_EQ(rig.Run({"labels", "--template", "acme 101", "--all", "--dry-run"}), kExitOk)
      << rig.err.str();
  EXPECT_EQ(rig.err.str(),
            "label 1 of 1 (sheet 1, row 1, column 1): Ann Adams\n"
            "torb labels: 1 label on 1 sheet of Acme 101 would be printed (nothing was printed)\n");
  CliRig round;
  WriteDatabase(round);
  round.fs.WriteWhole("ENV.DAT", BookRecord("Ann Adams", "Boulder", 1));
  round.fs.WriteWhole("PRNT.SET", "10\r\n1\r\n");
  // The printer is the same as above and there is no dry run, so the shape alone causes the
  // refusal.
  EXPECT_EQ(round.Run({"labels", "--template", "Acme 400", "--all"}), kExitUsage);
  EXPECT_EQ(round.err.str(),
            "torb labels: Acme 400 is a round label; torb prints rectangular labels only (torb "
            "--help tells more)\n");
}

}  // namespace
}  // namespace torb::cli
