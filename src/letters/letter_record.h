// The letter record of "ENVLTR.DAT": one fixed-length record per letter.
//
//   offset  width  field
//        0      8  Name    the letter name, blank-filled or cut; in a deleted
//                          record byte 0 is 255 and bytes 1-7 hold the first
//                          7 characters of the name
//        8      3  Number  the record's own position in the file, decimal
//                          digits, left-justified, blank-filled ("1  ")
//       11   5440  Text    68 lines of exactly 80 characters; line i starts
//                          at 11 + (i - 1) * 80, blank-filled or cut
//
// Record n occupies bytes (n - 1) * 5451 to n * 5451 - 1. Only the functions
// of this header know the offsets.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace torb::letters {

inline constexpr int kLetterRecordSize = 5451;
inline constexpr int kLetterNameOffset = 0;
inline constexpr int kLetterNameWidth = 8;
inline constexpr int kLetterNumberOffset = 8;
inline constexpr int kLetterNumberWidth = 3;
inline constexpr int kLetterTextOffset = 11;
inline constexpr int kLetterLineWidth = 80;
inline constexpr int kLetterLineCount = 68;
inline constexpr int kLetterKeyWidth = kLetterNameWidth + kLetterNumberWidth;  // 11
inline constexpr uint8_t kDeletedMark = 255;

// The text of a letter: line k is element k - 1; each a line without its
// line end, of any length.
using LetterLines = std::array<std::string, kLetterLineCount>;

// A record buffer: always exactly kLetterRecordSize bytes.
using LetterRecord = std::string;

// A record of blanks.
LetterRecord BlankLetterRecord();

// Name field = `name` blank-filled or cut to 8; Text field = every line
// blank-filled or cut to 80. The Number field is left as it is. A record
// of the wrong size is first made a blank one.
void PackLetter(LetterRecord& record, std::string_view name, std::span<const std::string> lines);

// Returns the Name field, all 8 characters, and sets line i to the 80
// characters of line i without leading and trailing blanks. Lines past the
// span's end are not read; a short record reads as blanks where bytes are
// missing.
std::string UnpackLetter(std::string_view record, std::span<std::string> lines);

// Number field = n as decimal digits, left-justified, blank-filled.
void SetLetterNumber(LetterRecord& record, int n);

// Byte 0 is not 255.
bool IsActiveLetter(std::string_view record);

// The 11-character list key of the record at position `n`: the Name field
// as stored followed by n as a Number field. In a sound file this is the
// first 11 bytes of the record; taking the position instead of the stored
// digits means a damaged Number field can never point at another record.
std::string LetterKeyAt(std::string_view record, int n);

// The name part of a key (its first 8 characters) without trailing blanks.
std::string KeyName(std::string_view key);
// The record number of a key: its last 3 characters as a decimal number
// (0 when they hold no digits).
int KeyRecordNumber(std::string_view key);

}  // namespace torb::letters
