/*
 * Tests MergeLine, which replaces a name between two ^ markers with the matching field of
 * MergeValues and leaves the rest of the line alone. The cases go from the list of variables,
 * through name matching and unpaired markers, to values that need trimming or contain markers
 * themselves.
 */
#include "letters/mail_merge.h"

#include <gtest/gtest.h>

#include <string>

namespace torb::letters {
namespace {

// No two fields hold the same text, so a variable tied to the wrong field shows up; the two states
// differ only in case, CO and co.
MergeValues Sample() {
  MergeValues v;
  v.date = "MARCH 1, 2024";
  v.my_name = "Ann Sender";
  v.my_street1 = "1 Main St";
  v.my_street2 = "Suite 2";
  v.my_city = "Denver";
  v.my_state = "CO";
  v.my_zip = "802021234";
  v.my_attn = "Sales";
  v.to_name = "Bob Smiths";
  v.to_street1 = "9 Elm Rd";
  v.to_street2 = "Apt 4";
  v.to_city = "Boulder";
  v.to_state = "co";
  v.to_zip = "80301";
  v.to_attn = "Billing";
  v.to_phone = "(303) 555-1234";
  v.comments1 = "first note";
  v.comments2 = "second note";
  return v;
}

TEST(MailMerge, EveryVariableMergesItsValue) {
  struct Case {
    const char* line;
    const char* merged;
  } cases[] = {
      {"^DATE^", "MARCH 1, 2024"},   {"^MY_NAME^", "Ann Sender"},
      {"^MY_STREET1^", "1 Main St"}, {"^MY_STREET2^", "Suite 2"},
      {"^MY_CITY^", "Denver"},       {"^MY_STATE^", "CO"},
      {"^MY_ZIP^", "802021234"},     {"^MY_ATTN^", "Sales"},
      {"^TO_NAME^", "Bob Smiths"},   {"^TO_STREET1^", "9 Elm Rd"},
      {"^TO_STREET2^", "Apt 4"},     {"^TO_CITY^", "Boulder"},
      {"^TO_STATE^", "co"},          {"^TO_ZIP^", "80301"},
      {"^TO_ATTN^", "Billing"},      {"^TO_PHONE^", "(303) 555-1234"},
      {"^COMMENTS1^", "first note"}, {"^COMMENTS2^", "second note"},
  };
  MergeValues v = Sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(MergeLine(c.line, v), c.merged);
  }
}

// An unknown or empty name between two markers merges to nothing, so x^^y gives xy, while a marker
// without a partner stays as text. Blanks are ignored only around a name: the one inside TO NAME
// makes it unknown.
TEST(MailMerge, NamesIgnoreCaseAndSurroundingBlanks) {
  struct Case {
    const char* line;
    const char* merged;
  } cases[] = {
      {"Dear ^to_name^,", "Dear Bob Smiths,"},
      {"Dear ^ TO_NAME ^,", "Dear Bob Smiths,"},
      {"^To_City^/^to_state^", "Boulder/co"},
      {"^FOO^ text", " text"},
      {"a^b", "a^b"},
      {"x^^y", "xy"},
      {"^", "^"},
      {"", ""},
      {"^TO_NAME", "^TO_NAME"},
      {"^TO NAME^!", "!"},
      {"On ^date^ in ^MY_CITY^ ^", "On MARCH 1, 2024 in Denver ^"},
  };
  MergeValues v = Sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(MergeLine(c.line, v), c.merged);
  }
}

TEST(MailMerge, ValuesAreTrimmed) {
  MergeValues v;
  v.to_name = "Bob Smiths" + std::string(21, ' ');  // as stored in a 31-byte field
  v.to_city = "  Boulder ";
  EXPECT_EQ(MergeLine("Dear ^to_name^,", v), "Dear Bob Smiths,");
  // The brackets show that blanks go at both ends of the value.
  EXPECT_EQ(MergeLine("[^TO_CITY^]", v), "[Boulder]");
}

TEST(MailMerge, ValueHoldingMarkersIsNotMergedAgain) {
  MergeValues v;
  v.to_name = "^TO_NAME^";  // would otherwise replace itself without end
  v.comments1 = "a ^TO_CITY^ b";
  v.to_city = "Boulder";
  v.to_attn = "x^";
  EXPECT_EQ(MergeLine("Dear ^to_name^,", v), "Dear ^TO_NAME^,");
  // The marker pair that came in with the comment stays as text; only the line's own ^to_city^
  // becomes Boulder.
  EXPECT_EQ(MergeLine("^COMMENTS1^ ^to_city^", v), "a ^TO_CITY^ b Boulder");
  // A lone marker inside a value does not pair with the line's markers.
  EXPECT_EQ(MergeLine("^TO_ATTN^ ^TO_CITY^", v), "x^ Boulder");
}

}  // namespace
}  // namespace torb::letters
