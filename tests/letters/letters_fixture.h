// A whole program's worth of fakes for the letter functions: the console,
// a temporary file system, the printer ports, an address book and the
// letter state, with the main window open as the shell leaves it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addressbook/address_book.h"
#include "addressbook/address_record.h"
#include "entry/address_draft.h"
#include "entry/screen_context.h"
#include "fake_console.h"
#include "fake_file_system.h"
#include "fake_printer_ports.h"
#include "letters/correspondence.h"
#include "letters/letter_record.h"
#include "printing/output_channel.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/window_store.h"

namespace torb::letters {

// A letter record written out by hand: Name (8), Number (3), 68 lines of 80.
inline std::string LetterBytes(const std::string& name, const std::string& number,
                               const std::vector<std::string>& lines) {
  std::string bytes = name + std::string(8 - name.size(), ' ');
  bytes += number + std::string(3 - number.size(), ' ');
  for (int i = 0; i < 68; ++i) {
    std::string line = i < static_cast<int>(lines.size()) ? lines[i] : "";
    bytes += line + std::string(80 - line.size(), ' ');
  }
  return bytes;
}

inline std::string Deleted(std::string record) {
  record[0] = '\xFF';
  return record;
}

class LettersTest : public ::testing::Test {
 protected:
  static constexpr screen::Rect kMain{6, 16, 23, 62};

  void SetUp() override {
    context.home_path = fs.root();
    fs.WriteWhole("ENV.DAT", "");  // an empty address book
    context.list_frame_style = 1;
    screen::ResetWindows(screen);
    screen::OpenWindow(screen, kMain);
  }

  // Writes ENV.DAT with one record per address and loads the book.
  void WriteAddressBook(const std::vector<addressbook::AddressRecord>& records) {
    std::string bytes;
    int n = 1;
    for (addressbook::AddressRecord r : records) {
      r.number = addressbook::RecordNumberField(n++);
      bytes += addressbook::EncodeRecord(r);
    }
    fs.WriteWhole("ENV.DAT", bytes);
    ASSERT_EQ(addressbook::LoadAddressBook(book, fs, screen, context.home_path),
              addressbook::LoadResult::kLoaded);
  }

  static addressbook::AddressRecord Address(std::string name, std::string city) {
    addressbook::AddressRecord r;
    r.name = std::move(name);
    r.street1 = "9 Elm Rd";
    r.city = std::move(city);
    r.state = "CO";
    r.zip = "803011234";
    r.attention = "Billing";
    r.phone = "3035551234";
    r.comments1 = "note one";
    r.comments2 = "note two";
    return r;
  }

  std::string LetterFile() { return fs.ReadWhole("ENVLTR.DAT").value_or("<missing>"); }
  std::string Record(const std::string& file, int n) {
    return file.substr(static_cast<size_t>(n - 1) * kLetterRecordSize, kLetterRecordSize);
  }
  std::string Printed() { return ports.lpt(1).bytes; }

  testing::FakeConsole console;
  screen::Screen screen{console};
  testing::FakeFileSystem fs;
  testing::FakeClock clock;
  testing::FakePrinterPorts ports;
  entry::AddressDraft draft;
  entry::ScreenContext context;
  addressbook::AddressBook book;
  printing::OutputChannel channel{screen, ports, clock, {}};
  models::Printer printer = models::PrinterOf(17, 1);
  models::PrinterType& printer_type = printer.type;
  models::PrinterPort& port = printer.port;
  int setups = 0;
  Correspondence letters;
  LetterDesk desk{screen, fs, clock, draft, context, book, channel, printer, [this] { ++setups; },
                  letters};
};

}  // namespace torb::letters
