/*
 * Turns an address record into its fixed-size bytes and back. One table of offsets and widths
 * serves both directions: encoding lays each text over a blank record, and decoding cuts the same
 * ranges out again, so a layout change made in the table reaches both. The remaining functions
 * derive record numbers, record counts and index keys from plain values. Nothing here touches a
 * file or keeps state between calls.
 */
#include "addressbook/address_record.h"

#include <cstdint>
#include <string>

namespace torb::addressbook {

namespace {

struct Field {
  int offset;
  int width;
};

// The layout of address_record.h.
constexpr Field kName{0, 31};
constexpr Field kStreet1{31, 31};
constexpr Field kStreet2{62, 31};
constexpr Field kCity{93, 31};
constexpr Field kState{124, 2};
constexpr Field kZip{126, 10};
constexpr Field kAttention{136, 31};
constexpr Field kReturnFlag{167, 2};
// Element 0 has no width and only keeps the indexes equal to those of return_address, which is why
// both loops start at 1.
constexpr std::array<Field, 8> kReturn{{
    {0, 0},  // unused
    {169, 31},
    {200, 31},
    {231, 31},
    {262, 31},
    {293, 2},
    {295, 10},
    {305, 31},
}};
constexpr Field kNumber{336, 3};
constexpr Field kPhone{339, 15};
constexpr Field kComments1{354, 31};
constexpr Field kComments2{385, 31};
constexpr Field kUnused{416, 34};
// This checks only where the last field ends (416 + 34 = 450). When a width changes, the offsets
// of the fields after it must be moved by hand.
static_assert(kUnused.offset + kUnused.width == kRecordSize);

// Swaps exactly `width` bytes for `width` bytes, so the record keeps its length and the later
// offsets stay right.
void Put(std::string& bytes, Field field, std::string_view text) {
  bytes.replace(static_cast<size_t>(field.offset), static_cast<size_t>(field.width),
                FitField(text, field.width));
}

std::string Get(std::string_view bytes, Field field) {
  return std::string(
      bytes.substr(static_cast<size_t>(field.offset), static_cast<size_t>(field.width)));
}

}  // namespace

std::string FitField(std::string_view text, int width) {
  std::string field(text.substr(0, static_cast<size_t>(width)));
  field.resize(static_cast<size_t>(width), ' ');
  return field;
}

std::string EncodeRecord(const AddressRecord& r) {
  std::string bytes(kRecordSize, ' ');
  Put(bytes, kName, r.name);
  Put(bytes, kStreet1, r.street1);
  Put(bytes, kStreet2, r.street2);
  Put(bytes, kCity, r.city);
  Put(bytes, kState, r.state);
  Put(bytes, kZip, r.zip);
  Put(bytes, kAttention, r.attention);
  Put(bytes, kReturnFlag, r.return_flag);
  for (size_t i = 1; i < kReturn.size(); ++i) {
    Put(bytes, kReturn[i], r.return_address[i]);
  }
  Put(bytes, kNumber, r.number);
  Put(bytes, kPhone, r.phone);
  Put(bytes, kComments1, r.comments1);
  Put(bytes, kComments2, r.comments2);
  Put(bytes, kUnused, r.unused);
  return bytes;
}

AddressRecord DecodeRecord(std::string_view raw) {
  // Filled up first, because substr in Get throws when an offset lies beyond the end of a short
  // record.
  std::string bytes = FitField(raw, kRecordSize);
  AddressRecord r;
  r.name = Get(bytes, kName);
  r.street1 = Get(bytes, kStreet1);
  r.street2 = Get(bytes, kStreet2);
  r.city = Get(bytes, kCity);
  r.state = Get(bytes, kState);
  r.zip = Get(bytes, kZip);
  r.attention = Get(bytes, kAttention);
  r.return_flag = Get(bytes, kReturnFlag);
  for (size_t i = 1; i < kReturn.size(); ++i) {
    r.return_address[i] = Get(bytes, kReturn[i]);
  }
  r.number = Get(bytes, kNumber);
  r.phone = Get(bytes, kPhone);
  r.comments1 = Get(bytes, kComments1);
  r.comments2 = Get(bytes, kComments2);
  r.unused = Get(bytes, kUnused);
  return r;
}

bool IsDeleted(const AddressRecord& record) {
  return !record.name.empty() && record.name[0] == kDeletedMark;
}

std::string ActiveName(std::string name) {
  if (!name.empty() && name[0] == kDeletedMark) {
    name[0] = ' ';
  }
  return name;
}

std::string RecordNumberField(int n) { return FitField(std::to_string(n), kRecordNumberWidth); }

int ParseRecordNumber(std::string_view field) {
  // Keeps the last three characters, so a whole index key can be passed as it is.
  if (field.size() > static_cast<size_t>(kRecordNumberWidth)) {
    field = field.substr(field.size() - kRecordNumberWidth);
  }
  size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return 0;
  }
  size_t last = field.find_last_not_of(' ');
  int value = 0;
  // A blank between digits fails this test too: "1 2" gives 0, while " 12" gives 12.
  for (size_t i = first; i <= last; ++i) {
    if (field[i] < '0' || field[i] > '9') {
      return 0;
    }
    value = value * 10 + (field[i] - '0');
  }
  return value;
}

int RecordsInLength(int64_t length) {
  if (length <= 0) {
    return 0;
  }
  int64_t whole = length / kRecordSize;
  int64_t rest = length % kRecordSize;
  // With 675 bytes, whole is 1 and rest 225, exactly half; 1 is odd, so the count becomes 2. With
  // 1125 bytes, whole is already 2 and stays.
  if (2 * rest > kRecordSize || (2 * rest == kRecordSize && whole % 2 == 1)) {
    ++whole;
  }
  return whole > INT32_MAX ? INT32_MAX : static_cast<int>(whole);
}

std::string IndexKey(const AddressRecord& record, int n) {
  return FitField(record.name, kLongField) + FitField(record.city, kLongField) +
         RecordNumberField(n);
}

}  // namespace torb::addressbook
