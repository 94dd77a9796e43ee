// The address file "ENV.DAT": fixed records of 450 bytes, record n at byte
// (n - 1) * 450. Every field is a CP437 text, left-justified and blank-filled
// to its width (a longer text is cut):
//
//   offset width field
//        0    31 Name                (byte 0 is 255 in a deleted record)
//       31    31 Street 1
//       62    31 Street 2
//       93    31 City
//      124     2 State
//      126    10 ZIP code            (digits as typed, no dash)
//      136    31 Attention
//      167     2 Return-address flag ("XX" or blanks)
//      169    31 Return Name
//      200    31 Return Street 1
//      231    31 Return Street 2
//      262    31 Return City
//      293     2 Return State
//      295    10 Return ZIP code
//      305    31 Return Attention
//      336     3 Record number       (decimal, left-justified: "1  ")
//      339    15 Phone
//      354    31 Comments 1
//      385    31 Comments 2
//      416    34 (not used)
//
// Only EncodeRecord and DecodeRecord know these offsets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace torb::addressbook {

inline constexpr int kRecordSize = 450;
inline constexpr int kLongField = 31;  // width of the name, street, city, ... fields
inline constexpr int kRecordNumberWidth = 3;
inline constexpr int kMaxRecords = 200;  // records ever written to the file
inline constexpr char kDeletedMark = '\xFF';

// An index key: Name (31) + City (31) + record number (3), 65 characters.
// Keys are ordered by their first 62 characters.
inline constexpr int kKeyLength = 2 * kLongField + kRecordNumberWidth;
inline constexpr int kKeyOrderLength = 2 * kLongField;

// One record's fields. Decoding gives every field at its full width, exactly
// as stored; encoding fills or cuts each text to its width.
struct AddressRecord {
  std::string name;
  std::string street1;
  std::string street2;
  std::string city;
  std::string state;
  std::string zip;
  std::string attention;
  std::string return_flag;
  // 1..7: Name, Street 1, Street 2, City, State, ZIP code, Attention
  // (element 0 is unused, as in entry::AddressDraft::return_address).
  std::array<std::string, 8> return_address;
  std::string number;
  std::string phone;
  std::string comments1;
  std::string comments2;
  std::string unused;  // kept as read, blanks in a new record
};

// The 450 bytes of the record.
std::string EncodeRecord(const AddressRecord& record);
// The record in `bytes`; bytes missing at the end (a cut-off last record)
// read as blanks, bytes beyond 450 are ignored.
AddressRecord DecodeRecord(std::string_view bytes);

// A deleted record's Name field begins with byte 255.
bool IsDeleted(const AddressRecord& record);

// The name as an active record's Name field takes it: a leading byte 255
// (what a no-break space is in code page 437) would mark the record
// deleted and the address would vanish from the book, so it becomes a
// blank. Every path that stores a new or changed address passes its name
// through here.
std::string ActiveName(std::string name);

// The text blank-filled or cut to `width`, without trimming.
std::string FitField(std::string_view text, int width);

// The record-number field for record n: its decimal digits, blank-filled.
std::string RecordNumberField(int n);

// The record number a record-number field (or the last three characters of
// an index key) names: its digits between blanks; 0 when it holds anything
// else or nothing.
int ParseRecordNumber(std::string_view field);

// The number of records in a file of `length` bytes: length / 450 to the
// nearest whole number, a half to the even one (a cut-off last record counts
// when more than half of it is there).
int RecordsInLength(int64_t length);

// The index key of record n: its Name and City fields as stored, and n.
std::string IndexKey(const AddressRecord& record, int n);

}  // namespace torb::addressbook
