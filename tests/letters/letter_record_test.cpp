/*
 * Checks the fixed-length letter record against bytes spelled out by hand rather than built by the
 * functions under test. Packing, numbering and unpacking come first, including a record cut short,
 * then the deleted mark in the name's first byte. The last test covers the eleven-character key
 * made of a name and a record position.
 */
#include "letters/letter_record.h"

#include <gtest/gtest.h>

#include <string>

namespace torb::letters {
namespace {

// The record of a letter named THANKS, record 1, two lines of text, written
// out field by field.
std::string ThanksRecordBytes() {
  std::string bytes = "THANKS  ";  // Name, 8
  bytes += "1  ";                  // Number, 3
  std::string line1 = "Dear ^to_name^,";
  bytes += line1 + std::string(80 - line1.size(), ' ');
  bytes += std::string(80, ' ');  // an empty line between paragraphs
  std::string line3 = "Thank you.";
  bytes += line3 + std::string(80 - line3.size(), ' ');
  // Three of the 68 lines are written above, so 65 blank ones remain: 11 + 68 * 80 = 5451 bytes in
  // all.
  bytes += std::string(65 * 80, ' ');
  return bytes;
}

TEST(LetterRecord, PackWritesNameNumberAndSixtyEightLinesOfEighty) {
  LetterLines lines;
  lines[0] = "Dear ^to_name^,";
  lines[2] = "Thank you.";
  LetterRecord record = BlankLetterRecord();
  PackLetter(record, "THANKS", lines);
  SetLetterNumber(record, 1);

  std::string expected = ThanksRecordBytes();
  ASSERT_EQ(expected.size(), 5451u);
  ASSERT_EQ(record.size(), 5451u);
  EXPECT_EQ(record, expected);
}

TEST(LetterRecord, PackCutsLongNameAndLongLinesAndKeepsLeadingBlanks) {
  LetterLines lines;
  lines[0] = std::string(85, 'x');
  lines[67] = "   indented";
  LetterRecord record = BlankLetterRecord();
  PackLetter(record, "LONGNAME9", lines);

  EXPECT_EQ(record.substr(0, 8), "LONGNAME");
  EXPECT_EQ(record.substr(11, 80), std::string(80, 'x'));
  EXPECT_EQ(record[91], ' ');  // line 2 starts right after line 1's 80 characters
  // Line 68 starts at 11 + 67 * 80 = 5371.
  EXPECT_EQ(record.substr(5371, 80), "   indented" + std::string(69, ' '));
}

TEST(LetterRecord, NumberFieldIsLeftJustifiedAndBlankFilled) {
  struct Case {
    int n;
    const char* field;
  } cases[] = {{1, "1  "}, {12, "12 "}, {200, "200"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    LetterRecord record = BlankLetterRecord();
    SetLetterNumber(record, c.n);
    EXPECT_EQ(record.substr(8, 3), c.field);
  }
}

TEST(LetterRecord, UnpackTrimsLinesAndKeepsAllEightNameCharacters) {
  std::string bytes = ThanksRecordBytes();
  // The replacement is exactly 12 bytes (3 blanks, 8 letters, 1 blank), so the lines after it keep
  // their offsets.
  bytes.replace(11 + 3 * 80, 12, "   indented ");  // line 4
  LetterLines lines;
  // Old text in the array shows that unpacking overwrites blank lines too, not only those with
  // text.
  lines.fill("stale");
  const std::string name = UnpackLetter(bytes, lines);

  EXPECT_EQ(name, "THANKS  ");
  EXPECT_EQ(lines[0], "Dear ^to_name^,");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "Thank you.");
  EXPECT_EQ(lines[3], "indented");
  EXPECT_EQ(lines[67], "");
}

TEST(LetterRecord, ShortRecordFromDamagedFileUnpacksWithBlanks) {
  std::string bytes = ThanksRecordBytes().substr(0, 20);  // 9 bytes of line 1
  LetterLines lines;
  EXPECT_EQ(UnpackLetter(bytes, lines), "THANKS  ");
  EXPECT_EQ(lines[0], "Dear ^to_");
  EXPECT_EQ(lines[1], "");
}

TEST(LetterRecord, DeletedNameHoldsMarkAndFirstSevenCharacters) {
  LetterLines lines;
  LetterRecord record = BlankLetterRecord();
  // The mark is a literal of its own because a hex escape takes in the hex digits that follow it,
  // and A to F are such digits. Mark and letters make nine characters, so the H is cut off.
  PackLetter(record, std::string("\xFF") + "ABCDEFGH", lines);
  EXPECT_EQ(record.substr(0, 8),
            "\xFF"
            "ABCDEFG");
  EXPECT_FALSE(IsActiveLetter(record));
  record[0] = 'A';
  EXPECT_TRUE(IsActiveLetter(record));
}

TEST(LetterRecord, KeysCarryNameAndPosition) {
  LetterRecord record = ThanksRecordBytes();
  record.replace(8, 3, "9x?");  // a damaged Number field
  // The key takes its number from the position passed in, 14, so the damaged field has no effect.
  std::string key = LetterKeyAt(record, 14);
  EXPECT_EQ(key, "THANKS  14 ");
  EXPECT_EQ(KeyName(key), "THANKS");
  EXPECT_EQ(KeyRecordNumber(key), 14);
  EXPECT_EQ(KeyRecordNumber("AB      1  "), 1);
  EXPECT_EQ(KeyRecordNumber("AB      200"), 200);
  // Only trailing blanks are trimmed; a leading or inner blank belongs to the name.
  EXPECT_EQ(KeyName(" A B    1  "), " A B");
}

}  // namespace
}  // namespace torb::letters
