/*
 * Pins down the checks and formatters for address fields: state codes, number text, ZIP codes,
 * phone numbers and text clean-up. Each table test passes its rows to one function and compares
 * the result, with SCOPED_TRACE naming the failing row. The checks answer with an int, the
 * formatters with new text. The tests share no state and can run in any order.
 */
#include "address/checks.h"

#include <gtest/gtest.h>

namespace torb::entry {
namespace {

// The text is quoted in the trace message of the tests that use this, because many rows differ
// only in their blanks.
struct Verdict {
  std::string text;
  int error;  // 0 accepted, 1 refused
};

TEST(CheckStateCodeTest, AcceptsListedCodesInAnyCase) {
  // Blanks around a code are ignored, yet text of blanks alone is refused while empty text is
  // accepted. A match has to be one whole two-letter code: part of one ("C"), two joined ("AL%AK")
  // and a code with a blank inside ("C O") are refused.
  const Verdict cases[] = {
      {"", 0},      {"CO", 0},  {"co", 0}, {"cO", 0}, {"AL", 0},  {"WY", 0},  {"DC", 0},
      {" ny ", 0},  {"PR", 1},  {"C", 1},  {"A", 1},  {"L%", 1},  {"%", 1},   {"%%", 1},
      {"AL%AK", 1}, {"COL", 1}, {"XX", 1}, {"  ", 1}, {"LA%", 1}, {"C O", 1},
  };
  for (const Verdict& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    EXPECT_EQ(CheckStateCode(c.text), c.error);
  }
}

TEST(CheckStateCodeTest, KnowsAllFiftyStatesAndDc) {
  const char* codes[] = {"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA",
                         "HI", "ID", "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA",
                         "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY",
                         "NC", "ND", "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX",
                         "UT", "VT", "VA", "WA", "WV", "WI", "WY"};
  // 50 states and DC make 51; the count catches a code dropped from the list, which the loop alone
  // would not notice.
  ASSERT_EQ(std::size(codes), 51u);
  for (const char* code : codes) {
    EXPECT_EQ(CheckStateCode(code), 0) << code;
  }
}

// The state of an address from another program: its code in upper case,
// from the code in any case, the name in full, or a traditional
// abbreviation with or without its dots and blanks; any other text as it
// is, trimmed, for the state check to refuse.
TEST(StateCodeOfNameTest, CodesNamesAndTraditionalAbbreviations) {
  // Upper case is given to recognised states only, so "pr" keeps its small letters. Dots are not
  // simply removed before a code lookup: "wa" gives WA, but "W.A." is no traditional abbreviation
  // and stays. In the same way "Calif" is known without its dot and "Cal" is not.
  struct Case {
    const char* text;
    const char* code;
  } cases[] = {
      {"wa", "WA"},
      {" ct ", "CT"},
      {"Tx", "TX"},
      {"dc", "DC"},
      {"New York", "NY"},
      {"new york", "NY"},
      {"Washington, DC", "DC"},
      {"Calif.", "CA"},
      {"calif.", "CA"},
      {"Calif", "CA"},
      {"CALIF.", "CA"},
      {"Mass.", "MA"},
      {"Penn.", "PA"},
      {"Penna.", "PA"},
      {"Pa.", "PA"},
      {"N. Mex.", "NM"},
      {"N.Mex.", "NM"},
      {"N Mex", "NM"},
      {"N.M.", "NM"},
      {"W. Va.", "WV"},
      {"W.Va.", "WV"},
      {"N. Dak.", "ND"},
      {"S.D.", "SD"},
      {"D.C.", "DC"},
      {"Kans.", "KS"},
      {"Kan.", "KS"},
      {"Nebr.", "NE"},
      {"Neb.", "NE"},
      {"Oreg.", "OR"},
      {"Ore.", "OR"},
      {"Tex.", "TX"},
      {"Wis.", "WI"},
      {"Wyo.", "WY"},
      {"Ariz.", "AZ"},
      {"Fla.", "FL"},
      {"Tenn.", "TN"},
      // Not states: kept as they are.
      {"Bavaria", "Bavaria"},
      {"pr", "pr"},
      {"Cal", "Cal"},
      {"N. Y. C.", "N. Y. C."},
      {"W.A.", "W.A."},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StateCodeOfName(c.text), c.code);
  }
}

TEST(CheckNumberTextTest, DigitsAndSignsWithLeadingBlanksOnly) {
  // This is a check of characters, not of a value: signs may stand anywhere, so "1+2-" passes.
  // Blanks pass only in front of something else, and a tab does not count as a blank.
  const Verdict cases[] = {
      {"", 0},     {"12345", 0}, {"   123", 0}, {"-5", 0},   {"12-34", 0}, {"+", 0},
      {"1+2-", 0}, {"12 34", 1}, {"123 ", 1},   {"   ", 1},  {" ", 1},     {"12a", 1},
      {"a12", 1},  {"1.5", 1},   {"1\t2", 1},   {"\t12", 1},
  };
  for (const Verdict& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    EXPECT_EQ(CheckNumberText(c.text), c.error);
  }
}

TEST(CheckZipTest, NumberTextOfLengthZeroFiveOrNine) {
  // The length counts every character, the dash too: "8030-1234" has nine and passes, "80301-1234"
  // has ten and is refused. Five blanks have a permitted length but fail as number text.
  const Verdict cases[] = {
      {"", 0},       {"80301", 0},   {"803011234", 0},  {"8030-1234", 0},  {"8030", 1},
      {"803011", 1}, {"8030112", 1}, {"80301123", 1},   {"80301-1234", 1}, {"8030 1234", 1},
      {"8030A", 1},  {"     ", 1},   {"8030112345", 1},
  };
  for (const Verdict& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    EXPECT_EQ(CheckZip(c.text), c.error);
  }
}

struct Format {
  std::string in;
  std::string out;
};

TEST(FormatZipTest, FirstFiveDashLastFourWhenLonger) {
  // The text is trimmed first, then anything longer than five becomes its first five characters, a
  // dash and its last four. With six characters the two parts overlap: "123456" gives "12345" and
  // "3456". A dash already there counts as a character, so "8030-" and "1234" give "8030--1234".
  const Format cases[] = {
      {"", ""},
      {"80301", "80301"},
      {"  80301 ", "80301"},
      {"803011234", "80301-1234"},
      {"123456", "12345-3456"},  // characters repeat
      {"8030-1234", "8030--1234"},
      {"1234", "1234"},
  };
  for (const Format& c : cases) {
    SCOPED_TRACE("'" + c.in + "'");
    EXPECT_EQ(FormatZip(c.in), c.out);
  }
}

TEST(FormatPhoneTest, SevenTenAndElevenCharactersGetFormatted) {
  // The length alone picks the layout. With eleven characters the first is set apart before the
  // ten-character form; lengths such as 8 or 12 come back unchanged.
  const Format cases[] = {
      {"", ""},
      {"5551234", "555-1234"},
      {"3035551234", "(303) 555-1234"},
      {"13035551234", "1 (303) 555-1234"},
      {"55512345", "55512345"},
      {"123", "123"},
      {"303555123456", "303555123456"},
  };
  for (const Format& c : cases) {
    SCOPED_TRACE("'" + c.in + "'");
    EXPECT_EQ(FormatPhone(c.in), c.out);
  }
}

struct Clean {
  const char* name;
  std::string in;
  CleanRules rules;
  std::string out;
};

TEST(CleanTextTest, RulesAsCombined) {
  // Inputs holding a zero byte are built with an explicit length, since a plain literal would end
  // at that byte. Dropping controls removes the zero byte and the line feed but keeps byte 1 and
  // the tab. Squeezing turns a mixed run of blanks and tabs into one blank. "{" directly follows
  // "z" in ASCII and tests the upper end of the letter range.
  const Clean cases[] = {
      {"no rules", " a\tB \r", {}, " a\tB \r"},
      {"file name", "  my file .txt  ", kCleanFileName, "myfile.txt"},
      {"file name keeps case", "\tMy\rFile\x1b\n", kCleanFileName, "MyFile"},
      {"all rules", "  my file .txt  ", kCleanAll, "MYFILE.TXT"},
      {"all drops controls", std::string("a\0b\x7f\x0c", 5), kCleanAll, "AB"},
      {"drop blanks", " a b\tc ", {.drop_blanks = true}, "abc"},
      {"drop controls only", std::string("a\0 \nb", 5), {.drop_controls = true}, "a b"},
      {"other controls stay", "a\x01\tb", {.drop_controls = true}, "a\x01\tb"},
      {"leading", " \t a b ", {.drop_leading = true}, "a b "},
      {"trailing", " a b \t ", {.drop_trailing = true}, " a b"},
      {"leading and trailing", "  a  b  ", {.drop_leading = true, .drop_trailing = true}, "a  b"},
      {"squeeze", "a  \t b\t\tc", {.squeeze_blanks = true}, "a b c"},
      {"squeeze and trim",
       "  a   b  ",
       {.drop_leading = true, .squeeze_blanks = true, .drop_trailing = true},
       "a b"},
      {"upper", "abz AZ{", {.upper_case = true}, "ABZ AZ{"},
      {"all blank, trailing", "   ", {.drop_trailing = true}, ""},
  };
  for (const Clean& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CleanText(c.in, c.rules), c.out);
  }
}

TEST(CleanTextTest, NeverWritesPastTheRoom) {
  // The third argument limits the characters written, not those read: the second call passes over
  // the blanks and still delivers four letters.
  EXPECT_EQ(CleanText("abcdefgh", {}, 4), "abcd");
  EXPECT_EQ(CleanText(" a b c d e ", kCleanFileName, 4), "abcd");
  EXPECT_EQ(CleanText("abc", kCleanAll, 0), "");
}

TEST(CleanTextTest, TrailingCutAppliesToWhatFitInTheRoom) {
  // Cutting before the limit was applied would find no trailing blanks in "ab  cd" and leave "ab
  // ".
  EXPECT_EQ(CleanText("ab  cd", {.drop_trailing = true}, 4), "ab");  // "ab  " fits
}

}  // namespace
}  // namespace torb::entry
