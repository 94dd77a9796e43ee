// "ENVLTR.DAT" with any bytes fed on to what uses its letters: the editor on
// each record's 68 lines, driven by a few keys; the whole letter printed
// with its mail merge for a fixed address, on any printer type and port,
// the printer in any state; and the correspondence menu with its letter
// lists over the file, driven by a few more keys. Each ends with no window
// left open; the editor leaves every line within the 80 columns a record
// keeps.
//
// Input: a byte that picks the printer type and port, a byte of the
// printer's state and the answers at its prompts, the editor's keys and the
// menu's keys (each a length byte, at most kMaxKeys, and one byte a key),
// then the file's bytes (at most three records).
#include <cstdint>
#include <string>
#include <string_view>

#include "addressbook/address_book.h"
#include "addressbook/address_record.h"
#include "entry/text.h"
#include "fuzz_rig.h"
#include "letters/catalogue.h"
#include "letters/correspondence.h"
#include "letters/letter_file.h"
#include "letters/letter_functions.h"
#include "letters/letter_list.h"
#include "letters/letter_print.h"
#include "letters/letter_record.h"
#include "letters/mail_merge.h"
#include "letters/print_wrap.h"
#include "printing/output_channel.h"

namespace torb::fuzz {
namespace {

using namespace letters;

constexpr size_t kMaxKeys = 48;
constexpr int kMaxRecords = 3;
constexpr int kEscapes = 64;

// The addressee every letter is printed for, and a second one for the
// lists of the menu.
addressbook::AddressRecord Addressee(int n) {
  addressbook::AddressRecord r =
      addressbook::DecodeRecord(std::string(addressbook::kRecordSize, ' '));
  r.name = n == 1 ? "Ada Lovelace" : "Bob Brown";
  r.street1 = "12 Analytical Way";
  r.city = "Boulder";
  r.state = "CO";
  r.zip = "803021234";
  r.attention = "Engines";
  r.phone = "3035550110";
  r.return_flag = "XX";
  r.return_address[1] = "Me Myself";
  r.return_address[4] = "Aspen";
  r.number = addressbook::RecordNumberField(n);
  return r;
}

std::string RawRecord(const std::string& file, int r) {
  const size_t at = static_cast<size_t>(r - 1) * kLetterRecordSize;
  return at < file.size() ? file.substr(at, kLetterRecordSize) : std::string();
}

// The scripted keys: those of the input, then Esc enough to leave every
// screen they may have opened.
void QueueKeys(Rig& rig, std::string_view bytes) {
  rig.console.keys.clear();
  for (char b : bytes) {
    rig.console.keys.push_back(KeyOfByte(static_cast<uint8_t>(b)));
  }
  for (int i = 0; i < kEscapes; ++i) {
    rig.console.Key(27);
  }
}

// Trimmed, no line is longer than a record keeps.
bool LinesFit(const LetterLines& lines) {
  for (const std::string& line : lines) {
    const size_t end = line.find_last_not_of(' ');
    if (end != std::string::npos && end + 1 > static_cast<size_t>(kLetterLineWidth)) {
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace torb::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torb;
  using namespace torb::fuzz;
  using namespace torb::letters;
  Rig& rig = TheRig();
  rig.Reset();
  Bytes in(data, size);
  const uint8_t pick = in.Byte();
  const uint8_t state = in.Byte();
  const std::string edit_keys = in.Text(kMaxKeys);
  const std::string menu_keys = in.Text(kMaxKeys);
  const std::string file(in.Rest().substr(0, kMaxRecords * kLetterRecordSize));
  rig.fs.WriteWhole(kLetterFileName, file);
  (void)rig.fs.Remove(rig.fs.Path(kLetterCleanFileName));
  const std::string address_file =
      addressbook::EncodeRecord(Addressee(1)) + addressbook::EncodeRecord(Addressee(2));
  rig.fs.WriteWhole(addressbook::kAddressFileName, address_file);

  static constexpr int kPorts[] = {1, 257, 2, 3};
  models::Printer printer = models::PrinterOf(1 + (pick & 31) % 18, kPorts[(pick >> 5) & 3]);
  models::PrinterType& printer_type = printer.type;
  models::PrinterPort& port = printer.port;
  static constexpr uint8_t kParallel[] = {platform::kPrinterReady, platform::kPrinterAbsent,
                                          platform::kPrinterReady | platform::kPrinterOutOfPaper,
                                          platform::kPrinterSelected};
  const bool ready = (state & 3) == 0;
  rig.ports.lpt(1).status = kParallel[state & 3];
  if ((state >> 2) & 1) {
    rig.ports.com(1).reply = platform::kLineTransmitEmpty | platform::kLineDataReady;
  }

  addressbook::AddressBook book;
  printing::OutputChannel channel{rig.screen, rig.ports, rig.clock, {}};
  Correspondence letters;
  LetterDesk desk{rig.screen, rig.fs,  rig.clock, rig.draft, rig.context,
                  book,       channel, printer,   {},        letters};
  const int stored = StoredRecordCount(static_cast<int64_t>(file.size()));

  // The editor on every record's text, as "Modify a letter" runs it.
  for (int r = 1; r <= stored; ++r) {
    letters.current_name = UnpackLetter(RawRecord(file, r), letters.lines);
    QueueKeys(rig, edit_keys);
    const screen::Key exit_key = EditLetter(desk);
    Check(exit_key == screen::Key::Extended(screen::KeyF10) ||
              exit_key == screen::Key::Char(screen::KeyEsc),
          "the editor ends with F10 or Esc");
    Check(rig.screen.windows.depth == 0, "the editor leaves no window open");
    Check(LinesFit(letters.lines), "the edited lines fit a record");
    // What F10 would store reads back as the same text.
    LetterRecord record = BlankLetterRecord();
    PackLetter(record, letters.current_name, letters.lines);
    LetterLines again;
    UnpackLetter(record, again);  // its name is the one just packed
    for (int i = 0; i < kLetterLineCount; ++i) {
      Check(again[i] == entry::TrimBoth(letters.lines[i]),
            "an edited letter is stored as it was edited");
    }
  }

  // The first record printed for the fixed address: the prompt answered
  // with Enter or Esc, the next sheets with Enter.
  book.buffer = Addressee(1);
  letters.current_name = UnpackLetter(RawRecord(file, 1), letters.lines);
  rig.console.keys.clear();
  rig.console.Key((state >> 3) & 1 ? 27 : 13);
  for (int i = 0; i < 4; ++i) {
    rig.console.Key(13);
  }
  for (int i = 0; i < kEscapes; ++i) {
    rig.console.Key(27);
  }
  const bool page_printer = IsPagePrinter(printer_type);
  PrintLetterText(desk, page_printer);
  Check(rig.screen.windows.depth == 0, "printing leaves no window open");
  if (ready && port == models::PrinterPort::Parallel(1) && (page_printer || !((state >> 3) & 1))) {
    // Every piece of the first line in use reaches the printer, merged.
    const MergeValues values = MergeValuesOf(book.buffer, rig.clock.Today());
    const std::string& printed = rig.ports.lpt(1).bytes;
    for (const std::string& line : letters.lines) {
      if (line.empty()) {
        continue;
      }
      for (const std::string& piece : WrapForPrint(MergeLine(entry::TrimBoth(line), values))) {
        Check(piece.empty() || printed.find(piece) != std::string::npos,
              "the letter's first line is printed");
      }
      break;
    }
  }
  rig.ResetPorts();
  rig.ports.lpt(1).status = kParallel[state & 3];

  // The correspondence menu over the file, with the book of two addresses.
  rig.fs.WriteWhole(kLetterFileName, file);
  QueueKeys(rig, menu_keys);
  CorrespondenceMenu(desk);
  Check(rig.screen.windows.depth == 0, "the menu leaves no window open");
  Check(!letters.file.is_open(), "the menu closes the letter file");
  Check(letters.count() <= kMaxListedLetters, "at most 39 letters listed");
  Check(rig.fs.ReadWhole(addressbook::kAddressFileName) == address_file,
        "the letters leave the address file as it was");
  Check(!rig.fs.Exists(kLetterCleanFileName), "no ENVLTR.NEW is left");
  rig.console.keys.clear();
  for (int i = 0; i < kEscapes; ++i) {
    rig.console.Key(27);
  }
  Check(LoadLetterIndex(desk) != ListLoad::kNoFile, "the letter file loads again");
  (void)letters.file.Close();
  return 0;
}
