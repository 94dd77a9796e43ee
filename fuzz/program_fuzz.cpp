// The whole program on the fakes: the main loop with every screen, dialog
// and list and the letter editor, driven by the fuzzer's bytes as keys,
// with the disk failing or filling up and the printer going busy or away
// between keys, from seeded data files. Once the keys run out, Esc and PgUp
// are pressed until the program ends; it must end within kDrainKeys of
// them. Then the address file must load again with at most 200 records and
// hold every record that was on file at the start, byte for byte, but for
// as many as the keys could have deleted or changed (one per F3 or F4; the
// clean-up of F6 renumbers, so after it the record number is not compared).
//
// Input: a byte that picks the seeded files (the number of addresses, a
// letter file or none, the printer and its port), then one byte a key
// (SpecialKeys below) or, from 0xF0, an event with a byte after it.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addressbook/address_book.h"
#include "addressbook/address_record.h"
#include "fuzz_rig.h"
#include "letters/letter_record.h"
#include "screen/keys.h"
#include "setup/printer_setup.h"
#include "shell/main_loop.h"

namespace {

using namespace torb;
using fuzz::Check;
using testing::FsOp;

// How many Esc and PgUp keys the program may take to end once the keys
// have run out.
constexpr int kDrainKeys = 400;
constexpr int kPollsPerKey = 64;

// Extended keys by scan code.
screen::Key Extended(int code) { return screen::Key::Extended(code); }

enum Event : uint8_t {
  kFail = 0xF0,        // the next file operation of a kind fails
  kDiskSpace = 0xF1,   // the disk takes this many more bytes (64 a step)
  kPrinter = 0xF2,     // the printer's status
  kRefusals = 0xF3,    // the printer refuses the next bytes
  kSerialByte = 0xF4,  // the serial printer sends a byte (XON, XOFF, ...)
  kTypeAhead = 0xF5,   // the next key is already waiting
  kLater = 0xF6,       // time passes
};

constexpr FsOp kFaultKinds[] = {FsOp::kWrite,  FsOp::kSync,   FsOp::kRename,
                                FsOp::kClose,  FsOp::kCreate, FsOp::kTruncate,
                                FsOp::kRemove, FsOp::kOpen,   FsOp::kLock};
constexpr platform::DosError kFaultErrors[] = {platform::DosError::kDiskFull,
                                               platform::DosError::kAccessDenied,
                                               platform::DosError::kGeneralFailure};
constexpr uint8_t kParallelStates[] = {
    platform::kPrinterReady, platform::kPrinterAbsent, platform::kPrinterSelected /* busy */,
    platform::kPrinterReady | platform::kPrinterOutOfPaper, platform::kPrinterTimeOut};
constexpr uint8_t kSerialStates[] = {platform::kLineTransmitEmpty, platform::kLineTimeOut, 0,
                                     platform::kLineTransmitEmpty | platform::kLineBreak};

// The seeded address file: `n` records, the third one (when there is one)
// deleted.
std::vector<std::string> SeedAddresses(int n) {
  std::vector<std::string> records;
  static const char* const kNames[] = {"Ann Arbor", "Bob Brown", "Cy Deleted", "Dee Eve",
                                       "Ed Fox",    "Flo Gray",  "Gus Hale",   "Hal Ives"};
  for (int i = 0; i < n; ++i) {
    addressbook::AddressRecord r =
        addressbook::DecodeRecord(std::string(addressbook::kRecordSize, ' '));
    r.name = kNames[i % 8];
    r.street1 = std::to_string(100 + i) + " Main St";
    r.city = i % 2 ? "Denver" : "Boulder";
    r.state = "CO";
    r.zip = "80302" + std::to_string(1000 + i);
    r.phone = "303-555-01" + std::to_string(10 + i);
    r.number = std::to_string(i + 1);
    if (i == 3) {
      r.return_flag = "XX";
      r.return_address[1] = "Me Myself";
      r.return_address[4] = "Aspen";
    }
    if (i == 2) {
      r.name = std::string(1, addressbook::kDeletedMark) + r.name;
    }
    records.push_back(addressbook::EncodeRecord(r));
  }
  return records;
}

std::string SeedLetters() {
  std::string file;
  const char* const names[] = {"THANKS", "INVITE"};
  for (int i = 0; i < 2; ++i) {
    letters::LetterRecord record = letters::BlankLetterRecord();
    std::vector<std::string> lines(letters::kLetterLineCount);
    lines[0] = "^1^";
    lines[2] = "Dear ^9^,";
    lines[4] = "Thank you for the lovely time we had in ^12^ last week; it was a joy.";
    lines[6] = "Yours, ^2^";
    letters::PackLetter(record, names[i], lines);
    letters::SetLetterNumber(record, i + 1);
    file += std::string(record.begin(), record.end());
  }
  return file;
}

// The record with its number field blanked.
std::string WithoutNumber(std::string record) {
  record.replace(336, addressbook::kRecordNumberWidth, addressbook::kRecordNumberWidth, ' ');
  return record;
}

struct Program {
  testing::FakeConsole console;
  screen::Screen screen{console};
  testing::FakeFileSystem fs;
  testing::FakeClock clock;
  testing::FakePrinterPorts ports;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Bytes in(data, size);
  const uint8_t pick = in.Byte();
  static constexpr int kCounts[] = {0, 1, 3, 5, 8, 8, 5, 3};
  const std::vector<std::string> seeded = SeedAddresses(kCounts[pick & 7]);
  auto p = std::make_unique<Program>();
  std::string address_file;
  for (const std::string& r : seeded) {
    address_file += r;
  }
  if (!seeded.empty()) {
    p->fs.WriteWhole("ENV.DAT", address_file);
  }
  if (pick & 8) {
    p->fs.WriteWhole("ENVLTR.DAT", SeedLetters());
  }
  static constexpr int kPorts[] = {1, 257, 2, 258};
  static constexpr int kTypes[] = {17, 1, 10, 5};
  p->fs.WriteWhole("PRNT.SET", setup::PrinterSetupFileText(models::PrinterOf(
                                   kTypes[(pick >> 6) & 3], kPorts[(pick >> 4) & 3])));
  p->ports.counts = {2, 2};

  // The keys come one at a time, as the program waits for them; events
  // between them take effect then.
  int touched = 0;          // F3 and F4 pressed
  bool renumbered = false;  // F6 pressed
  int drained = 0;
  auto next_key = [&]() -> std::optional<screen::Key> {
    bool ahead = false;
    while (!in.empty()) {
      const uint8_t b = in.Byte();
      if (b < kFail) {
        const screen::Key key = fuzz::KeyOfByte(b);
        if (key == Extended(screen::KeyF3) || key == Extended(screen::KeyF4)) {
          ++touched;
        }
        if (key == Extended(screen::KeyF6)) {
          renumbered = true;
        }
        if (ahead) {
          p->console.ahead.push_back(key);
          ahead = false;
          continue;
        }
        return key;
      }
      if (b == kTypeAhead) {
        ahead = true;
        continue;
      }
      const uint8_t arg = in.Byte();
      switch (b) {
        case kFail:
          p->fs.Fail(kFaultKinds[arg % 9], kFaultErrors[(arg / 9) % 3], (arg / 27) % 4);
          break;
        case kDiskSpace:
          p->fs.SetDiskSpace(static_cast<int64_t>(arg) * 64);
          break;
        case kPrinter:
          for (int n = 1; n <= 2; ++n) {
            p->ports.lpt(n).status = kParallelStates[arg % 5];
            p->ports.lpt(n).reply = kParallelStates[(arg / 5) % 5];
            p->ports.com(n).status = kSerialStates[arg % 4];
            p->ports.com(n).reply = kSerialStates[(arg / 4) % 4];
          }
          break;
        case kRefusals:
          for (int i = 0; i < (arg & 7); ++i) {
            p->ports.lpt(1).refusals.push_back(kParallelStates[1 + (arg >> 3) % 4]);
            p->ports.com(1).refusals.push_back(kSerialStates[1 + (arg >> 3) % 3]);
          }
          break;
        case kSerialByte: {
          static constexpr uint8_t kBytes[] = {0x13, 0x11, 0x13, 0x00, 0xFF};
          const uint8_t status = arg & 0x80 ? platform::kLineBreak : platform::kLineDataReady;
          for (int n = 1; n <= 2; ++n) {
            p->ports.com(n).incoming.push_back({kBytes[arg % 5], status});
          }
          break;
        }
        default:
          p->clock.ticks += static_cast<uint32_t>(arg) * 91;
          break;
      }
    }
    return std::nullopt;
  };
  // The next key, or once they have run out Esc and PgUp, up to kDrainKeys.
  auto press = [&](std::deque<screen::Key>& queue) {
    if (std::optional<screen::Key> key = next_key()) {
      queue.push_back(*key);
      return;
    }
    Check(++drained <= kDrainKeys, "the program ends once the keys run out");
    queue.push_back(drained % 3 == 2 ? Extended(screen::KeyPgUp)
                                     : screen::Key::Char(screen::KeyEsc));
  };
  p->console.on_wait = [&] {
    if (p->console.keys.empty() && p->console.ahead.empty()) {
      press(p->console.keys);
    }
  };
  // While the program works and looks for keys now and then (a printer that
  // takes nothing waits for an Esc), the user goes on typing: a key every
  // kPollsPerKey looks.
  int polls = 0;
  p->console.on_poll = [&] {
    if (p->console.ahead.empty() && ++polls % kPollsPerKey == 0) {
      press(p->console.ahead);
    }
  };

  {
    shell::MainLoop loop({p->screen, p->clock, p->fs, p->ports, p->fs.root()});
    (void)loop.Run();
    Check(loop.book().count() <= addressbook::kMaxRecords, "at most 200 addresses");
  }
  Check(p->screen.windows.depth == 0, "every window closed at the end");
  Check(p->fs.locks_held == 0, "every lock let go");

  // The address file loads again and keeps the records the keys left alone.
  const std::optional<std::string> stored = p->fs.ReadWhole("ENV.DAT");
  std::vector<std::string> records;
  if (stored) {
    for (size_t at = 0; at < stored->size(); at += addressbook::kRecordSize) {
      records.push_back(stored->substr(at, addressbook::kRecordSize));
    }
  }
  Check(records.size() <= static_cast<size_t>(addressbook::kMaxRecords),
        "the address file holds at most 200 records");
  int kept = 0;
  int active = 0;
  for (const std::string& original : seeded) {
    if (static_cast<uint8_t>(original[0]) == static_cast<uint8_t>(addressbook::kDeletedMark)) {
      continue;
    }
    ++active;
    const bool found = std::any_of(records.begin(), records.end(), [&](const std::string& r) {
      return renumbered ? WithoutNumber(r) == WithoutNumber(original) : r == original;
    });
    kept += found ? 1 : 0;
  }
  Check(kept >= active - touched, "every address the keys did not touch is still on file");
  // Loaded afresh, on a disk without the faults still due: a file of 200
  // records or fewer loads whole.
  testing::FakeFileSystem fresh;
  if (stored) {
    fresh.WriteWhole("ENV.DAT", *stored);
  }
  testing::FakeConsole console;
  screen::Screen screen{console};
  for (int i = 0; i < 8; ++i) {
    console.Key(27);
  }
  screen::ResetWindows(screen);
  addressbook::AddressBook book;
  const addressbook::LoadResult loaded =
      addressbook::LoadAddressBook(book, fresh, screen, fresh.root());
  Check(loaded == addressbook::LoadResult::kLoaded, "the address file loads again");
  Check(book.count() <= addressbook::kMaxRecords, "the book loads whole");
  addressbook::CloseAddressFile(book, fresh);
  return 0;
}
