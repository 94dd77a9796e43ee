// The label template database read from a small database of the test's
// own (units, equivalent parts, a paper of the template's own size, a
// round label, broken files) and, when glabels-data is installed, from the
// real one; and a template found by the name a user gives it.
#include "labels/template_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_file_system.h"

namespace torb::labels {
namespace {

using testing::FakeFileSystem;

// One metric and one inch paper, because the unit has to carry over into the media name: the
// loader adds the measurements to pwg_size, so "na_letter" becomes "na_letter_8.5x11in".
constexpr std::string_view kPapers = R"(<?xml version="1.0"?>
<Glabels-paper-sizes>
  <Paper-size id="A4" _name="A4" pwg_size="iso_a4" width="210mm" height="297mm"/>
  <Paper-size id="US-Letter" _name="US Letter" pwg_size="na_letter" width="8.5in" height="11in"/>
</Glabels-paper-sizes>
)";

// Each entry covers something different. Part 100 uses inches and points; 101 has no sheet of its
// own and refers to 100; 200 mixes centimetres, millimetres, picas and bare numbers in two
// layouts; 300 gives its own paper size and writes description without the underscore; 400 is
// round.
constexpr std::string_view kTemplates = R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Acme" part="100" size="US-Letter" _description="Inch labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="4in" height="2in" round="0.125in">
      <Markup-margin size="9pt"/>
      <Layout nx="2" ny="5" x0="0.25in" y0="0.5in" dx="4.25in" dy="2in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="101" equiv="100"/>
  <Template brand="Acme" part="200" size="A4" _description="Metric labels">
    <Label-rectangle id="0" width="7cm" height="36mm">
      <Markup-margin size="1pc"/>
      <Layout nx="3" ny="8" x0="0" y0="4.5mm" dx="70mm" dy="36mm"/>
      <Layout nx="1" ny="1" x0="10" y0="800" dx="0" dy="0"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="300" size="Other" width="4in" height="6in" description="Shipping">
    <Label-rectangle id="0" width="288" height="432">
      <Layout nx="1" ny="1" x0="0" y0="0" dx="288" dy="432"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="400" size="US-Letter" _description="Round labels">
    <Label-round id="0" radius="0.75in">
      <Layout nx="4" ny="5" x0="36" y0="36" dx="144" dy="144"/>
    </Label-round>
  </Template>
</Glabels-templates>
)";

// Repeats part 100 under another brand, so that the bare part "100" is ambiguous while "200" is
// not.
constexpr std::string_view kOtherBrand = R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Zeta" part="100" size="A4" _description="Same part, other maker">
    <Label-rectangle id="0" width="100mm" height="50mm">
      <Layout nx="2" ny="5" x0="5mm" y0="20mm" dx="100mm" dy="50mm"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>
)";

// The fixture database in the folder "db" of the fake file system.
void WriteDatabase(FakeFileSystem& fs) {
  // The file names matter: the test of a failing read counts on the papers being read first and
  // the acme file right after them.
  fs.MakeDirectory("db");
  fs.WriteWhole("db/paper-sizes.xml", kPapers);
  fs.WriteWhole("db/acme-templates.xml", kTemplates);
  fs.WriteWhole("db/zeta-templates.xml", kOtherBrand);
}

// A function that returns a value can't use ASSERT, so a failed load is recorded with its message
// and an empty list is returned. Named then finds nothing, and the caller stops at its null check.
std::vector<LabelTemplate> Load(FakeFileSystem& fs) {
  auto loaded = LoadTemplates(fs, fs.Path("db"));
  EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().text);
  return loaded.ok() ? *loaded : std::vector<LabelTemplate>{};
}

// The pointer leads into the caller's vector, so that vector must outlive it and stay unchanged.
// Null means there is no such pair; the comparison is exact, case included, unlike FindTemplate.
const LabelTemplate* Named(const std::vector<LabelTemplate>& templates, std::string_view brand,
                           std::string_view part) {
  for (const LabelTemplate& t : templates) {
    if (t.brand == brand && t.part == part) {
      return &t;
    }
  }
  return nullptr;
}

// Counts must match exactly. Lengths get a hundredth of a point of slack, because a millimetre is
// 72 / 25.4 points and the expected values are rounded to two decimals.
void ExpectLayout(const LabelLayout& got, const LabelLayout& want) {
  EXPECT_EQ(got.nx, want.nx);
  EXPECT_EQ(got.ny, want.ny);
  EXPECT_NEAR(got.x0, want.x0, 0.01);
  EXPECT_NEAR(got.y0, want.y0, 0.01);
  EXPECT_NEAR(got.dx, want.dx, 0.01);
  EXPECT_NEAR(got.dy, want.dy, 0.01);
}

TEST(TemplateDatabaseTest, ReadsEveryUnitIntoPoints) {
  FakeFileSystem fs;
  WriteDatabase(fs);
  const std::vector<LabelTemplate> templates = Load(fs);
  // Five entries from the acme file and one from the other brand: the equivalent counts as a
  // template, and the round one is loaded too, although FindTemplate refuses it later.
  ASSERT_EQ(templates.size(), 6u);

  const LabelTemplate* inch = Named(templates, "Acme", "100");
  ASSERT_NE(inch, nullptr);
  EXPECT_EQ(inch->description, "Inch labels");
  EXPECT_EQ(inch->paper_name, "US-Letter");
  EXPECT_EQ(inch->pwg_media, "na_letter_8.5x11in");
  EXPECT_NEAR(inch->paper_width, 612, 0.01);
  EXPECT_NEAR(inch->paper_height, 792, 0.01);
  // An inch is 72 points, so 4in gives 288 and the corner of 0.125in gives 9.
  EXPECT_NEAR(inch->label_width, 288, 0.01);
  EXPECT_NEAR(inch->label_height, 144, 0.01);
  EXPECT_NEAR(inch->corner_radius, 9, 0.01);
  EXPECT_NEAR(inch->markup_margin, 9, 0.01);
  ASSERT_EQ(inch->layouts.size(), 1u);
  // From 0.25in, 0.5in, 4.25in and 2in, each times 72.
  ExpectLayout(inch->layouts[0], {2, 5, 18, 36, 306, 144});
  EXPECT_EQ(inch->LabelCount(), 10);
  // The link works both ways: part 100 lists 101, though only the entry of 101 mentions the other.
  EXPECT_EQ(inch->equivalents, std::vector<std::string>{"101"});

  const LabelTemplate* metric = Named(templates, "Acme", "200");
  ASSERT_NE(metric, nullptr);
  EXPECT_EQ(metric->pwg_media, "iso_a4_210x297mm");
  // 210 / 25.4 * 72 = 595.28, and 297 mm gives 841.89 in the same way.
  EXPECT_NEAR(metric->paper_width, 595.28, 0.01);
  EXPECT_NEAR(metric->paper_height, 841.89, 0.01);
  EXPECT_NEAR(metric->label_width, 198.43, 0.01);   // 7 cm
  EXPECT_NEAR(metric->label_height, 102.05, 0.01);  // 36 mm
  // The template has no round attribute, which means square corners.
  EXPECT_NEAR(metric->corner_radius, 0, 0.001);
  EXPECT_NEAR(metric->markup_margin, 12, 0.01);  // 1 pica
  ASSERT_EQ(metric->layouts.size(), 2u);
  // The start of 4.5mm becomes 12.76 points. The steps of 70mm and 36mm equal the label's own
  // size, so these labels touch.
  ExpectLayout(metric->layouts[0], {3, 8, 0, 12.76, 198.43, 102.05});
  // The second layout is written in bare numbers, which pass through as points. Its steps are 0,
  // which is fine for a single label.
  ExpectLayout(metric->layouts[1], {1, 1, 10, 800, 0, 0});
  // The count adds up the layouts: 3 * 8 + 1 * 1 = 25.
  EXPECT_EQ(metric->LabelCount(), 25);
}

TEST(TemplateDatabaseTest, AnEquivalentIsTheSheetUnderItsOwnPart) {
  FakeFileSystem fs;
  WriteDatabase(fs);
  const std::vector<LabelTemplate> templates = Load(fs);
  // The entry for 101 holds only a brand, a part and the reference, so the description, media and
  // layout checked here can only come from part 100.
  const LabelTemplate* same = Named(templates, "Acme", "101");
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->description, "Inch labels");
  EXPECT_EQ(same->pwg_media, "na_letter_8.5x11in");
  EXPECT_NEAR(same->label_width, 288, 0.01);
  EXPECT_NEAR(same->label_height, 144, 0.01);
  ASSERT_EQ(same->layouts.size(), 1u);
  ExpectLayout(same->layouts[0], {2, 5, 18, 36, 306, 144});
  // The list names the other part, not the template's own, so it can't simply be copied along with
  // the sheet.
  EXPECT_EQ(same->equivalents, std::vector<std::string>{"100"});
}

TEST(TemplateDatabaseTest, APaperOfItsOwnSizeIsACustomMedia) {
  FakeFileSystem fs;
  WriteDatabase(fs);
  const std::vector<LabelTemplate> templates = Load(fs);
  const LabelTemplate* shipping = Named(templates, "Acme", "300");
  ASSERT_NE(shipping, nullptr);
  EXPECT_EQ(shipping->description, "Shipping");
  EXPECT_EQ(shipping->paper_name, "Other");
  // A paper of size "Other" has no entry in the paper list, so its name is built from the
  // template's own width and height, once as the name and once as the measurements.
  EXPECT_EQ(shipping->pwg_media, "custom_4x6in_4x6in");
  EXPECT_NEAR(shipping->paper_width, 288, 0.01);
  EXPECT_NEAR(shipping->paper_height, 432, 0.01);
  EXPECT_NEAR(shipping->label_width, 288, 0.01);  // a bare number is points
  EXPECT_NEAR(shipping->label_height, 432, 0.01);
}

TEST(TemplateDatabaseTest, TheFolderComesFromTheEnvironment) {
  FakeFileSystem fs;
  WriteDatabase(fs);
  // Read before the variable is set, to pin the default folder.
  EXPECT_EQ(TemplateFolder(fs), "/usr/share/libglabels-3.0/templates");
  fs.env["TORB_LABEL_TEMPLATES"] = fs.Path("db");
  EXPECT_EQ(TemplateFolder(fs), fs.Path("db"));
  // Without a folder argument the loader uses the one from the environment; 6 templates show that
  // it read the fixture.
  auto loaded = LoadTemplates(fs);
  ASSERT_TRUE(loaded.ok()) << loaded.error().text;
  EXPECT_EQ(loaded->size(), 6u);
}

// What loading a damaged or missing database says.
TEST(TemplateDatabaseTest, ABrokenDatabaseIsAMessage) {
  struct Case {
    std::string file;  // written into db/ besides the papers, "" for none
    std::string bytes;
    std::string message;  // after the folder's name and "/"
  };
  const std::vector<Case> cases = {
      {"bad-templates.xml",
       "<?xml version=\"1.0\"?>\n<Glabels-templates>\n  <Template brand=\"B\" part=\"1\" "
       "size=\"A4\">\n  </Label-rectangle>\n</Glabels-templates>\n",
       "bad-templates.xml line 4: the XML is broken (mismatched tag)"},
      {"cut-templates.xml", "<Glabels-templates>\n  <Template brand=\"B\"",
       "cut-templates.xml line 2: the XML is broken (unclosed token)"},
      {"unit-templates.xml",
       "<Glabels-templates>\n<Template brand=\"B\" part=\"1\" size=\"A4\">\n"
       "<Label-rectangle width=\"2 furlongs\" height=\"1in\"/>\n</Template>\n"
       "</Glabels-templates>\n",
       "unit-templates.xml line 3: the length width=\"2 furlongs\" is not understood"},
      {"paper-templates.xml",
       "<Glabels-templates>\n<Template brand=\"B\" part=\"1\" size=\"A99\">\n"
       "<Label-rectangle width=\"2in\" height=\"1in\"/>\n</Template>\n</Glabels-templates>\n",
       "paper-templates.xml line 2: the paper \"A99\" is not one of paper-sizes.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A new file system for each case, so that only one broken file is in the folder and the
    // message can't come from another case.
    FakeFileSystem fs;
    fs.MakeDirectory("db");
    fs.WriteWhole("db/paper-sizes.xml", kPapers);
    fs.WriteWhole("db/" + c.file, c.bytes);
    auto loaded = LoadTemplates(fs, fs.Path("db"));
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().text, fs.Path("db") + "/" + c.message);
  }
}

TEST(TemplateDatabaseTest, AMissingDatabaseNamesThePackage) {
  FakeFileSystem fs;
  auto none = LoadTemplates(fs, fs.Path("none"));
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().text, "label templates not found in " + fs.Path("none") +
                                   " (install the glabels-data package)");

  // A folder without paper-sizes.xml gives the same message as no folder at all, even though a
  // good template file is in it.
  fs.MakeDirectory("empty");
  fs.WriteWhole("empty/acme-templates.xml", kTemplates);  // no paper sizes
  auto empty = LoadTemplates(fs, fs.Path("empty"));
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().text, "label templates not found in " + fs.Path("empty") +
                                    " (install the glabels-data package)");
}

TEST(TemplateDatabaseTest, AFileThatCannotBeReadIsAMessage) {
  FakeFileSystem fs;
  WriteDatabase(fs);
  // The papers take two reads (their bytes, then the end); the third is
  // the first template file's.
  fs.Fail(testing::FsOp::kRead, platform::DosError::kAccessDenied, 2);
  auto loaded = LoadTemplates(fs, fs.Path("db"));
  // One unreadable file fails the whole load instead of giving a shorter list.
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error().text,
            "cannot read " + fs.Path("db") + "/acme-templates.xml: access denied");
}

TEST(FindTemplateTest, NamesMatchBrandAndPartInAnyCase) {
  FakeFileSystem fs;
  WriteDatabase(fs);
  const std::vector<LabelTemplate> templates = Load(fs);
  struct Case {
    std::string name;
    std::string found;    // "Brand part" of the template found, or ""
    std::string message;  // the error otherwise
  };
  // Case and extra spaces don't matter, and a part alone is enough when only one brand has it.
  // "100" has two owners, so the message lists both. A brand alone matches nothing. The round
  // label is found by either name but refused with its own message, so the user learns why and
  // isn't told that it doesn't exist.
  const std::vector<Case> cases = {
      {"Acme 100", "Acme 100", ""},
      {"acme 100", "Acme 100", ""},
      {"  ACME   100 ", "Acme 100", ""},
      {"Zeta 100", "Zeta 100", ""},
      {"200", "Acme 200", ""},
      {"101", "Acme 101", ""},
      {"acme 300", "Acme 300", ""},
      {"100", "", "\"100\" is the part of 2 templates: Acme 100, Zeta 100; give the brand too"},
      {"Acme 999", "", "no label template is named \"Acme 999\" (torb labels --list shows them)"},
      {"Acme", "", "no label template is named \"Acme\" (torb labels --list shows them)"},
      {"", "", "name a label template (torb labels --list shows them)"},
      {"Acme 400", "", "Acme 400 is a round label; torb prints rectangular labels only"},
      {"400", "", "Acme 400 is a round label; torb prints rectangular labels only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto found = FindTemplate(templates, c.name);
    // An empty found marks a case that must fail, and only then is the message compared.
    if (c.found.empty()) {
      ASSERT_FALSE(found.ok());
      EXPECT_EQ(found.error().text, c.message);
    } else {
      ASSERT_TRUE(found.ok()) << found.error().text;
      EXPECT_EQ(found->brand + " " + found->part, c.found);
    }
  }
}

// The real database, when the glabels-data package is installed.
class InstalledDatabaseTest : public ::testing::Test {
 protected:
  // Skipping or failing here keeps the test body from running, so the tests can use templates_
  // without checking it. The skip lets the suite pass on machines without the package.
  void SetUp() override {
    auto info = fs_.Stat("/usr/share/libglabels-3.0/templates/paper-sizes.xml");
    // Both parts are needed: Stat can succeed for a missing file and say so in exists.
    if (!info.ok() || !info->exists) {
      GTEST_SKIP() << "glabels-data is not installed";
    }
    auto loaded = LoadTemplates(fs_, "/usr/share/libglabels-3.0/templates");
    ASSERT_TRUE(loaded.ok()) << loaded.error().text;
    templates_ = *loaded;
  }
  FakeFileSystem fs_;
  std::vector<LabelTemplate> templates_;
};

TEST_F(InstalledDatabaseTest, Avery5160Has30OnALetterSheet) {
  // A lower bound and not an exact count, since the number of templates depends on the installed
  // package.
  EXPECT_GT(templates_.size(), 1500u);
  // The part is given alone, so this also needs it to belong to a single brand in the whole
  // database.
  auto found = FindTemplate(templates_, "5160");
  ASSERT_TRUE(found.ok()) << found.error().text;
  EXPECT_EQ(found->brand, "Avery");
  EXPECT_EQ(found->part, "5160");
  EXPECT_EQ(found->paper_name, "US-Letter");
  EXPECT_EQ(found->pwg_media, "na_letter_8.5x11in");
  EXPECT_NEAR(found->paper_width, 612, 0.01);
  EXPECT_NEAR(found->paper_height, 792, 0.01);
  EXPECT_NEAR(found->label_width, 189, 0.01);  // 2.625 in
  EXPECT_NEAR(found->label_height, 72, 0.01);
  EXPECT_NEAR(found->corner_radius, 4.5, 0.01);
  EXPECT_NEAR(found->markup_margin, 4.5, 0.01);
  ASSERT_EQ(found->layouts.size(), 1u);
  // The numbers fit the sheet: the last column starts at 11.25 + 2 * 200.25 = 411.75 and ends 189
  // further on at 600.75, which leaves 11.25 on the right as on the left. Ten rows of 72 from 36
  // end at 756, with 36 left below.
  ExpectLayout(found->layouts[0], {3, 10, 11.25, 36, 200.25, 72});
  EXPECT_EQ(found->LabelCount(), 30);
  // Only membership is checked, so other equivalents and their order don't matter.
  EXPECT_NE(std::find(found->equivalents.begin(), found->equivalents.end(), "5260"),
            found->equivalents.end());
}

TEST_F(InstalledDatabaseTest, AveryL7160Has21OnAnA4Sheet) {
  // Lower case here, while the brand and part that come back are spelled as in the database.
  auto found = FindTemplate(templates_, "avery l7160");
  ASSERT_TRUE(found.ok()) << found.error().text;
  EXPECT_EQ(found->brand, "Avery");
  EXPECT_EQ(found->part, "L7160");
  EXPECT_EQ(found->description, "Mailing labels");
  EXPECT_EQ(found->paper_name, "A4");
  EXPECT_EQ(found->pwg_media, "iso_a4_210x297mm");
  EXPECT_NEAR(found->paper_width, 595.28, 0.01);
  EXPECT_NEAR(found->paper_height, 841.89, 0.01);
  EXPECT_NEAR(found->label_width, 181.4, 0.01);
  EXPECT_NEAR(found->label_height, 108, 0.01);
  EXPECT_NEAR(found->corner_radius, 5, 0.01);
  EXPECT_NEAR(found->markup_margin, 5, 0.01);
  ASSERT_EQ(found->layouts.size(), 1u);
  // The vertical step equals the label height of 108, so the rows touch, while the horizontal step
  // leaves 187.2 - 181.4 = 5.8 points between columns.
  ExpectLayout(found->layouts[0], {3, 7, 21.2, 43.9, 187.2, 108});
  EXPECT_EQ(found->LabelCount(), 21);
  EXPECT_NE(std::find(found->equivalents.begin(), found->equivalents.end(), "7160"),
            found->equivalents.end());
}

}  // namespace
}  // namespace torb::labels
