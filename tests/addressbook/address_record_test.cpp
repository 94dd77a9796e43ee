/*
 * Checks how a 450-byte record is turned into an AddressRecord and back, and the helpers for
 * record numbers, file lengths, list keys and the deleted mark. The table kLayout is written by
 * hand and drives both directions: the encoded Sample is compared with it, and bytes built from it
 * are decoded. Further tests use random, overlong and short input, where nothing may shift a field
 * or change the record size.
 */
#include "addressbook/address_record.h"

#include <gtest/gtest.h>

#include <random>

namespace torb::addressbook {
namespace {

// One field of the record. `text` is given without its filling blanks; the tests pad it to `width`
// or lay it over a blank record.
struct Expected {
  int offset;
  int width;
  const char* text;
};

// The layout of the address file, written out from its table.
constexpr Expected kLayout[] = {
    {0, 31, "Jane Q. Public"},
    {31, 31, "12 Main Street"},
    {62, 31, "Apt 4"},
    {93, 31, "Springfield"},
    {124, 2, "IL"},
    {126, 10, "627011234"},
    {136, 31, "Attn: Billing"},
    {167, 2, "XX"},
    {169, 31, "Acme Corp"},
    {200, 31, "1 Road"},
    {231, 31, "Suite 9"},
    {262, 31, "Chicago"},
    {293, 2, "NY"},
    {295, 10, "60601"},
    {305, 31, "Mail room"},
    {336, 3, "12"},
    {339, 15, "2175551234"},
    {354, 31, "first comment"},
    {385, 31, "second comment"},
    {416, 34, ""},
};

// Holds the same texts as kLayout, so the two must be changed together.
AddressRecord Sample() {
  AddressRecord r;
  r.name = "Jane Q. Public";
  r.street1 = "12 Main Street";
  r.street2 = "Apt 4";
  r.city = "Springfield";
  r.state = "IL";
  r.zip = "627011234";
  r.attention = "Attn: Billing";
  r.return_flag = "XX";
  // Entry 0 stays empty and has no place in the table; entries 1 to 7 are the fields at 169 to
  // 305.
  r.return_address = {"", "Acme Corp", "1 Road", "Suite 9", "Chicago", "NY", "60601", "Mail room"};
  r.number = "12";
  r.phone = "2175551234";
  r.comments1 = "first comment";
  r.comments2 = "second comment";
  return r;
}

TEST(AddressRecordTest, EveryFieldSitsAtItsOffsetBlankFilled) {
  const std::string bytes = EncodeRecord(Sample());
  ASSERT_EQ(bytes.size(), 450u);
  int covered = 0;
  for (const Expected& e : kLayout) {
    SCOPED_TRACE(e.offset);
    std::string field(e.text);
    field.resize(static_cast<size_t>(e.width), ' ');
    EXPECT_EQ(bytes.substr(static_cast<size_t>(e.offset), static_cast<size_t>(e.width)), field);
    // `covered` is the sum of the widths so far: after four fields of 31 it is 124, where the
    // state has to start.
    EXPECT_EQ(e.offset, covered);  // the table leaves no gap
    covered += e.width;
  }
  // The last entry, 416 + 34, is the unused tail. Sample does not set it, and it must come out as
  // blanks.
  EXPECT_EQ(covered, 450);
}

TEST(AddressRecordTest, DecodingHandWrittenBytesGivesFullWidthFields) {
  std::string bytes(450, ' ');
  for (const Expected& e : kLayout) {
    std::string_view text(e.text);
    bytes.replace(static_cast<size_t>(e.offset), text.size(), text);
  }
  AddressRecord r = DecodeRecord(bytes);
  EXPECT_EQ(r.name, "Jane Q. Public" + std::string(17, ' '));
  EXPECT_EQ(r.state, "IL");
  EXPECT_EQ(r.zip, "627011234 ");
  EXPECT_EQ(r.return_address[7], "Mail room" + std::string(22, ' '));
  EXPECT_EQ(r.number, "12 ");
  EXPECT_EQ(r.phone, "2175551234     ");
  EXPECT_EQ(EncodeRecord(r), bytes);
}

TEST(AddressRecordTest, AnyBytesSurviveDecodeAndEncode) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::string bytes(450, '\0');
    for (char& c : bytes) {
      c = static_cast<char>(random() % 256);
    }
    // This holds just if the record carries the unused tail along and leaves zero bytes and blanks
    // as they are.
    EXPECT_EQ(EncodeRecord(DecodeRecord(bytes)), bytes);
  }
}

TEST(AddressRecordTest, LongTextsAreCutAndShortBytesReadAsBlanks) {
  AddressRecord r;
  r.name = std::string(40, 'N');
  r.state = "ILL";
  r.street1 = "S";
  const std::string bytes = EncodeRecord(r);
  // Byte 31 is the first of street1: the 40 letters stop at 31 and do not run into it.
  EXPECT_EQ(bytes.substr(0, 32), std::string(31, 'N') + "S");
  EXPECT_EQ(bytes.substr(124, 3), "IL ");

  AddressRecord cut = DecodeRecord(std::string(100, 'x'));
  EXPECT_EQ(cut.street2, std::string(31, 'x'));
  EXPECT_EQ(cut.city, "xxxxxxx" + std::string(24, ' '));  // bytes 93..99, then blanks
  // The state starts at 124, past the 100 bytes given, so it reads as blanks.
  EXPECT_EQ(cut.state, "  ");
  EXPECT_EQ(EncodeRecord(cut).size(), 450u);
}

TEST(AddressRecordTest, RecordNumberFields) {
  EXPECT_EQ(RecordNumberField(1), "1  ");
  EXPECT_EQ(RecordNumberField(12), "12 ");
  EXPECT_EQ(RecordNumberField(200), "200");
  struct Case {
    const char* field;
    // 0 means no valid number. Blanks around the digits are accepted, as in " 7 ", but not between
    // them, as in "1 2".
    int n;
  } cases[] = {{"1  ", 1}, {"12 ", 12}, {"200", 200},        {" 7 ", 7}, {"   ", 0},
               {"1 2", 0}, {"ab ", 0},  {"\xFF\xFF\xFF", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(ParseRecordNumber(c.field), c.n);
  }
  // An index key: the last three characters count.
  EXPECT_EQ(ParseRecordNumber(std::string(62, 'k') + "34 "), 34);
}

TEST(AddressRecordTest, RecordsInALengthRoundHalfToEven) {
  struct Case {
    int64_t length;
    int records;
  } cases[] = {{0, 0},         {450, 1},       {449, 1},        {224, 0},
               {226, 1},       {225, 0},       {450 + 224, 1},  {450 + 225, 2},
               {900 + 225, 2}, {900 + 226, 3}, {1350 + 225, 4}, {90000, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(RecordsInLength(c.length), c.records);
  }
}

TEST(AddressRecordTest, IndexKeyAndDeletedMark) {
  AddressRecord r = Sample();
  // The number in the key is the argument 7, not the record's own field, which says 12. The key is
  // 31 + 31 + 3 characters long.
  EXPECT_EQ(IndexKey(r, 7),
            "Jane Q. Public" + std::string(17, ' ') + "Springfield" + std::string(20, ' ') + "7  ");
  EXPECT_FALSE(IsDeleted(r));
  // J is no hex digit, so the escape ends before it and the literal needs no split.
  r.name = "\xFFJane";
  EXPECT_TRUE(IsDeleted(r));
}

}  // namespace
}  // namespace torb::addressbook
