// What the address book tests share: a fake console and file system, a
// screen context whose start-up directory is the fake's root, an address
// draft, and records written
// out byte by byte at the offsets of the record layout.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addressbook/address_book.h"
#include "entry/address_draft.h"
#include "entry/screen_context.h"
#include "fake_console.h"
#include "fake_file_system.h"
#include "platform/codepage/cp437.h"
#include "screen/screen.h"
#include "screen/window_store.h"

namespace torb::addressbook {

// Puts `text` into `record` at `offset`, as the test's own copy of the layout.
inline void Place(std::string& record, int offset, std::string_view text) {
  record.replace(static_cast<size_t>(offset), text.size(), text);
}

// A 450-byte record: Name at 0, Street 1 at 31, City at 93, record number
// at 336, Phone at 339; all else blanks.
inline std::string Rec(std::string_view name, std::string_view city, std::string_view number,
                       std::string_view street = "", std::string_view phone = "") {
  std::string r(450, ' ');
  Place(r, 0, name);
  Place(r, 31, street);
  Place(r, 93, city);
  Place(r, 336, number);
  Place(r, 339, phone);
  return r;
}

// The same record marked deleted: byte 255 in front of the name.
inline std::string Deleted(std::string_view name, std::string_view city, std::string_view number) {
  std::string r = Rec(std::string("\xFF") + std::string(name), city, number);
  return r;
}

inline std::string Num(int n) {
  std::string s = std::to_string(n);
  s.resize(3, ' ');
  return s;
}

// A copy of page 0's rows (CP437, 80 cells each) taken at every key wait
// of the console, so that a test can see what a dialog showed while it
// waited.
struct ScreenWatch {
  explicit ScreenWatch(testing::FakeConsole& console) {
    console.on_wait = [this, &console] {
      std::vector<std::string> rows{std::string()};
      for (int r = 1; r <= platform::kRows; ++r) {
        std::string row;
        for (int c = 1; c <= platform::kColumns; ++c) {
          row += static_cast<char>(testing::CharAt(console, r, c));
        }
        rows.push_back(row);
      }
      seen.push_back(rows);
    };
  }
  ScreenWatch(const ScreenWatch&) = delete;  // the console calls back into this one
  ScreenWatch& operator=(const ScreenWatch&) = delete;

  // seen[k][r]: row r at the k-th key wait.
  std::vector<std::vector<std::string>> seen;
};

// Cells `from` to `from + count - 1` of a row seen by ScreenWatch, as UTF-8.
inline std::string Cells(const std::string& row, int from, int count) {
  return platform::Utf8(row.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count)));
}

class BookTest : public ::testing::Test {
 protected:
  BookTest() {
    screen::ResetWindows(screen);
    context.home_path = fs.root();
  }

  LoadResult Load() { return LoadAddressBook(book, fs, screen, context.home_path); }
  std::string File(std::string_view name = "ENV.DAT") {
    return fs.ReadWhole(name).value_or("<missing>");
  }
  // The record at place n of the address file.
  std::string RecordAt(int n, std::string_view name = "ENV.DAT") {
    return File(name).substr(static_cast<size_t>(n - 1) * 450, 450);
  }
  void Typed(std::string_view name, std::string_view city, std::string_view street = "") {
    draft.Clear();
    draft.address[entry::kName] = std::string(name);
    draft.address[entry::kCity] = std::string(city);
    draft.address[entry::kStreet1] = std::string(street);
  }
  // The rows of the error screens shown so far (those waiting on a key with
  // "ERROR HANDLER" on row 8): message row 10 and location row 12, trimmed.
  std::vector<std::pair<std::string, std::string>> Errors() {
    std::vector<std::pair<std::string, std::string>> errors;
    for (const auto& rows : watched.seen) {
      if (rows[8].find("ERROR HANDLER") != std::string::npos) {
        // Between the box's corners on row 7, trimmed.
        const size_t left = rows[7].find('\xDA');
        const size_t right = rows[7].rfind('\xBF');
        auto inside = [&](const std::string& row) {
          std::string t = left < right ? row.substr(left + 1, right - left - 1) : row;
          size_t a = t.find_first_not_of(' ');
          size_t b = t.find_last_not_of(' ');
          return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
        };
        std::pair<std::string, std::string> e{inside(rows[10]), inside(rows[12])};
        if (errors.empty() || errors.back() != e) {
          errors.push_back(e);
        }
      }
    }
    return errors;
  }

  testing::FakeConsole console;
  ScreenWatch watched{console};
  screen::Screen screen{console};
  testing::FakeFileSystem fs;
  entry::ScreenContext context;
  entry::AddressDraft draft;
  AddressBook book;
};

}  // namespace torb::addressbook
