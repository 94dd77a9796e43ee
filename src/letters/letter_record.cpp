/*
 * Converts a letter to and from its fixed-length record and builds and reads the list keys.
 * PutField and GetField pad or cut to the field width, so the other functions can rely on fixed
 * offsets. PackLetter leaves the number alone; SetLetterNumber writes it separately.
 */
#include "letters/letter_record.h"

#include <algorithm>

#include "entry/text.h"

namespace torb::letters {
namespace {

// `text` blank-filled or cut to `width`, written at `offset`.
void PutField(LetterRecord& record, int offset, int width, std::string_view text) {
  std::string field(text.substr(0, std::min<size_t>(text.size(), width)));
  field.resize(width, ' ');
  // Exactly `width` bytes replace `width` bytes, so the record keeps its length and the later
  // fields stay in place.
  record.replace(offset, width, field);
}

// The bytes of a field; missing bytes of a short record read as blanks.
std::string GetField(std::string_view record, int offset, int width) {
  std::string field;
  // substr throws when the offset lies past the end, so a record that stops before the field is
  // not cut at all.
  if (static_cast<int>(record.size()) > offset) {
    field = std::string(record.substr(offset, width));
  }
  field.resize(width, ' ');
  return field;
}

std::string NumberField(int n) {
  std::string digits = std::to_string(n);
  // Pads or cuts to three characters: 7 becomes "7" and two blanks, while a number above 999 would
  // lose its last digits.
  digits.resize(kLetterNumberWidth, ' ');
  return digits;
}

}  // namespace

LetterRecord BlankLetterRecord() { return LetterRecord(kLetterRecordSize, ' '); }

void PackLetter(LetterRecord& record, std::string_view name, std::span<const std::string> lines) {
  if (record.size() != kLetterRecordSize) {
    record = BlankLetterRecord();
  }
  PutField(record, kLetterNameOffset, kLetterNameWidth, name);
  for (int i = 0; i < kLetterLineCount; ++i) {
    std::string_view line = i < static_cast<int>(lines.size()) ? lines[i] : std::string_view{};
    // With i = 2 the third line goes to offset 11 + 2 * 80 = 171.
    PutField(record, kLetterTextOffset + i * kLetterLineWidth, kLetterLineWidth, line);
  }
}

std::string UnpackLetter(std::string_view record, std::span<std::string> lines) {
  const int count = std::min<int>(kLetterLineCount, static_cast<int>(lines.size()));
  for (int i = 0; i < count; ++i) {
    lines[i] = entry::TrimBoth(
        GetField(record, kLetterTextOffset + i * kLetterLineWidth, kLetterLineWidth));
  }
  return GetField(record, kLetterNameOffset, kLetterNameWidth);
}

void SetLetterNumber(LetterRecord& record, int n) {
  if (record.size() != kLetterRecordSize) {
    record.resize(kLetterRecordSize, ' ');
  }
  record.replace(kLetterNumberOffset, kLetterNumberWidth, NumberField(n));
}

bool IsActiveLetter(std::string_view record) {
  // The cast is needed because char may be signed, and byte 255 would then compare as -1. An empty
  // record counts as active.
  return record.empty() || static_cast<uint8_t>(record[0]) != kDeletedMark;
}

std::string LetterKeyAt(std::string_view record, int n) {
  return GetField(record, kLetterNameOffset, kLetterNameWidth) + NumberField(n);
}

std::string KeyName(std::string_view key) {
  std::string name(key.substr(0, std::min<size_t>(key.size(), kLetterNameWidth)));
  // For a name of blanks only, the search gives npos, and npos + 1 wraps to 0, so the whole name
  // is erased.
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

int KeyRecordNumber(std::string_view key) {
  if (key.size() < kLetterNumberWidth) {
    return 0;
  }
  std::string_view digits = key.substr(key.size() - kLetterNumberWidth);
  size_t i = digits.find_first_not_of(' ');
  int n = 0;
  // If the field is all blank, i is npos, the loop does not start and the result is 0. "12 " gives
  // 1, then 1 * 10 + 2 = 12, and stops at the blank.
  for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
    n = n * 10 + (digits[i] - '0');
  }
  return n;
}

}  // namespace torb::letters
