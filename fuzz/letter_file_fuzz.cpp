// "ENVLTR.DAT" with any bytes: loading the letter list, choosing a letter,
// unpacking every record, storing a new letter after the last record, and
// "Clean Letter File" of whatever was loaded.
//
// Input: the file's bytes; or, when the first byte is 'L', a compact form
// for long files: a record count (next byte) and one record that every
// record is made from (every third one deleted), so that lists of 39 and
// more letters are reached with small inputs.
#include <cstdint>
#include <string>
#include <vector>

#include "addressbook/address_book.h"
#include "fuzz_rig.h"
#include "letters/correspondence.h"
#include "letters/letter_cleanup.h"
#include "letters/letter_file.h"
#include "letters/letter_list.h"
#include "letters/letter_record.h"
#include "letters/letter_screens.h"
#include "printing/output_channel.h"

namespace torb::fuzz {
namespace {

using namespace letters;

std::string FileBytes(const uint8_t* data, size_t size) {
  if (size < 2 || data[0] != 'L') {
    return std::string(reinterpret_cast<const char*>(data), size);
  }
  const int count = data[1];
  std::string model(reinterpret_cast<const char*>(data + 2), size - 2);
  model.resize(kLetterRecordSize, ' ');
  std::string file;
  for (int i = 1; i <= count; ++i) {
    std::string r = model;
    r[1] = static_cast<char>('A' + (i * 7) % 26);
    if (i % 3 == 0) {
      r[0] = static_cast<char>(kDeletedMark);
    }
    file += r;
  }
  return file;
}

std::string RawRecord(const std::string& file, int r) {
  const size_t at = static_cast<size_t>(r - 1) * kLetterRecordSize;
  std::string bytes = at < file.size() ? file.substr(at, kLetterRecordSize) : std::string();
  bytes.resize(kLetterRecordSize, ' ');
  return bytes;
}

std::string NumberField(int n) {
  std::string s = std::to_string(n);
  s.resize(3, ' ');
  return s;
}

}  // namespace
}  // namespace torb::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torb;
  using namespace torb::fuzz;
  using namespace torb::letters;
  Rig& rig = TheRig();
  rig.Reset();
  std::string file = FileBytes(data, size);
  rig.fs.WriteWhole(kLetterFileName, file);
  (void)rig.fs.Remove(rig.fs.Path(kLetterCleanFileName));
  rig.fs.WriteWhole(addressbook::kAddressFileName, "");

  addressbook::AddressBook book;
  printing::OutputChannel channel{rig.screen, rig.ports, rig.clock, {}};
  models::Printer printer = models::PrinterOf(17, 1);
  models::PrinterType& printer_type = printer.type;
  models::PrinterPort& port = printer.port;
  Correspondence letters;
  LetterDesk desk{rig.screen, rig.fs,  rig.clock, rig.draft, rig.context,
                  book,       channel, printer,   {},        letters};

  const ListLoad loaded = LoadLetterIndex(desk);
  Check(loaded != ListLoad::kNoFile, "a readable letter file loads");
  Check(letters.count() <= kMaxListedLetters, "at most 39 letters listed");
  for (size_t i = 0; i < letters.index.size(); ++i) {
    const std::string& key = letters.index[i];
    Check(key.size() == static_cast<size_t>(kLetterKeyWidth), "keys are 11 characters");
    const int n = KeyRecordNumber(key);
    Check(n >= 1 && n <= kLetterRecordsRead, "a key names one of the first 40 records");
    if (i > 0) {
      Check(letters.index[i - 1].compare(0, kLetterNameWidth, key, 0, kLetterNameWidth) <= 0,
            "list in order");
    }
    LetterRecord record;
    Check(letters.file.Read(n, record).ok(), "a listed letter reads");
    Check(IsActiveLetter(record), "a listed letter is active");
  }

  // Every record of the file unpacks into a name of 8 and lines of at most 80.
  int stored = StoredRecordCount(static_cast<int64_t>(file.size()));
  int active = 0;
  for (int r = 1; r <= stored; ++r) {
    const std::string raw = RawRecord(file, r);
    LetterLines lines;
    const std::string name = UnpackLetter(raw, lines);
    Check(name.size() == static_cast<size_t>(kLetterNameWidth), "names are 8 characters");
    for (const std::string& line : lines) {
      Check(line.size() <= static_cast<size_t>(kLetterLineWidth), "lines fit 80 columns");
      Check(line.empty() || (line.front() != ' ' && line.back() != ' '), "lines are trimmed");
    }
    // Unpacked and packed again, the text is what the record held.
    LetterRecord again = raw;
    PackLetter(again, name, lines);
    LetterLines lines2;
    const std::string name2 = UnpackLetter(again, lines2);
    Check(name2 == name && lines2 == lines, "a letter packs back to the same text");
    if (IsActiveLetter(raw)) {
      ++active;
    }
  }

  // Choose a letter: a few Down keys, then Enter.
  rig.console.keys.clear();
  const int downs = size > 0 ? data[size - 1] % 8 : 0;
  for (int i = 0; i < downs; ++i) {
    rig.console.Press({80});
  }
  rig.console.Key(13);
  for (int i = 0; i < 64; ++i) {
    rig.console.Key(27);
  }
  screen::OpenWindow(rig.screen, kLetterWindow);
  (void)ChooseLetter(desk);
  screen::CloseWindow(rig.screen, kLetterWindow);
  (void)letters.file.Close();

  // A new letter goes after every record of the file (as "Create a letter"
  // stores it) and changes no other record.
  if (stored < kMaxLetterRecords) {
    Check(LoadLetterIndex(desk) != ListLoad::kNoFile, "the file loads again");
    LetterRecord record = BlankLetterRecord();
    std::vector<std::string> text = {"Dear ^TO_NAME^,", "", "A new letter."};
    PackLetter(record, "NEWONE", text);
    SetLetterNumber(record, stored + 1);
    Check(letters.file.Write(stored + 1, record).ok(), "a new letter is stored");
    (void)letters.file.Close();
    const std::string after = rig.fs.ReadWhole(kLetterFileName).value_or("");
    Check(after.size() == static_cast<size_t>(stored + 1) * kLetterRecordSize,
          "the file ends with the new letter");
    for (int r = 1; r <= stored; ++r) {
      Check(RawRecord(after, r) == RawRecord(file, r), "storing keeps the other letters");
    }
    Check(RawRecord(after, stored + 1) == record, "the new letter is stored whole");
    file = after;
    ++stored;
    ++active;
  }

  // The clean-up keeps exactly the active records, renumbered.
  rig.console.keys.clear();
  for (int i = 0; i < 64; ++i) {
    rig.console.Key(27);
  }
  Check(CleanLetterFile(desk), "a readable letter file is cleaned up");
  Check(rig.screen.windows.depth == 0, "the clean-up closed its windows");
  std::string expected;
  int n = 0;
  for (int r = 1; r <= stored; ++r) {
    std::string raw = RawRecord(file, r);
    if (!IsActiveLetter(raw)) {
      continue;
    }
    raw.replace(kLetterNumberOffset, kLetterNumberWidth, NumberField(++n));
    expected += raw;
  }
  Check(n == active, "active letters counted");
  Check(rig.fs.ReadWhole(kLetterFileName) == expected, "the clean-up keeps every active letter");
  Check(!rig.fs.Exists(kLetterCleanFileName), "no ENVLTR.NEW is left");
  return 0;
}
