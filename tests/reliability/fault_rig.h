// What the fault-injection tests share: one program's worth of fakes (the
// console with a watch for the error screen, the temporary file system that
// can be told to fail, an address book, the letter state), the data files
// as whole texts, and the check that runs an operation once cleanly and then
// once per call of each file operation with that call failing.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/address_book.h"
#include "entry/address_draft.h"
#include "entry/screen_context.h"
#include "fake_console.h"
#include "fake_file_system.h"
#include "fake_printer_ports.h"
#include "letters/correspondence.h"
#include "printing/output_channel.h"
#include "screen/screen.h"
#include "screen/window_store.h"

namespace torb::reliability {

using testing::FsOp;

// Counts the key waits of the console during which the error screen was up.
struct ErrorWatch {
  explicit ErrorWatch(testing::FakeConsole& console) {
    console.on_wait = [this, &console] {
      for (int row = 7; row <= 17; ++row) {
        if (testing::RowText(console, row).find("ERROR HANDLER") != std::string::npos) {
          ++error_screens;
          messages.push_back(testing::RowText(console, 10));
          break;
        }
      }
    };
  }
  ErrorWatch(const ErrorWatch&) = delete;  // the console calls back into this one
  ErrorWatch& operator=(const ErrorWatch&) = delete;

  int error_screens = 0;
  std::vector<std::string> messages;  // row 10 of each error screen seen
};

// The data files by name; nullopt for a file that is not there.
using Files = std::map<std::string, std::optional<std::string>>;

// Every file the program writes, and the temporary ones beside them.
inline const std::vector<std::string>& DataFileNames() {
  static const std::vector<std::string> names = {"ENV.DAT",  "ENV.NEW",  "ENVLTR.DAT", "ENVLTR.NEW",
                                                 "PRNT.SET", "PRNT.NEW", "TORB.CFG",   "TORB.NEW"};
  return names;
}

struct Rig {
  explicit Rig(const Files& files) {
    context.home_path = fs.root();
    context.list_frame_style = 1;
    screen::ResetWindows(screen);
    screen::OpenWindow(screen, screen::Rect{6, 16, 23, 62});
    for (const auto& [name, bytes] : files) {
      if (bytes) {
        fs.WriteWhole(name, *bytes);
      }
    }
  }
  // The files as stored. The address and letter files are created empty
  // wherever the program finds none, so for them no file and an empty one
  // hold the same: no records.
  Files Stored() const {
    Files files;
    for (const std::string& name : DataFileNames()) {
      files[name] = fs.ReadWhole(name);
      if ((name == "ENV.DAT" || name == "ENVLTR.DAT") && files[name] == std::string()) {
        files[name] = std::nullopt;
      }
    }
    return files;
  }

  testing::FakeConsole console;
  ErrorWatch watch{console};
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
  letters::Correspondence letters;
  letters::LetterDesk desk{screen, fs, clock, draft, context, book, channel, printer, {}, letters};
};

// One operation on the stored data, run on a fresh rig each time.
struct Scenario {
  std::string name;
  Files before;                    // the files it starts from
  std::function<void(Rig&)> keys;  // keys queued before it runs (may be empty)
  std::function<void(Rig&)> run;   // the operation
  // What the program has done before the operation (loading the address
  // book at start-up); no fault is injected into it. May be empty.
  std::function<void(Rig&)> prepare = {};
};

inline const char* OpName(FsOp op) {
  switch (op) {
    case FsOp::kWrite:
      return "write";
    case FsOp::kSync:
      return "sync";
    case FsOp::kRename:
      return "rename";
    case FsOp::kClose:
      return "close";
    case FsOp::kCreate:
      return "create";
    case FsOp::kTruncate:
      return "truncate";
    case FsOp::kRemove:
      return "remove";
    case FsOp::kOpen:
      return "open";
    case FsOp::kLock:
      return "lock";
    case FsOp::kRead:
      return "read";
  }
  return "?";
}

// The file operations a fault is injected into, each call in turn.
inline constexpr FsOp kFaultKinds[] = {FsOp::kWrite,  FsOp::kSync,   FsOp::kRename,
                                       FsOp::kClose,  FsOp::kCreate, FsOp::kTruncate,
                                       FsOp::kRemove, FsOp::kOpen,   FsOp::kLock};

// Runs the scenario once without faults (it must change the files), then
// once for every call of every kind in kFaultKinds with that call failing.
// After each the files must be as before or as after the clean run; when
// they are as before, the error screen must have told the user. Returns the
// number of faulty runs.
inline int ExpectEachFaultLeavesBeforeOrAfter(const Scenario& s);

// The same for a disk that fills up: for each budget in `budgets`, writes
// beyond it come up short.
inline void ExpectFullDiskLeavesBeforeOrAfter(const Scenario& s,
                                              const std::vector<int64_t>& budgets);

// Queues the scenario's keys, then enough Esc keys to leave any error
// screen, dialog, editor or list a failure brings up; running out means the
// program went round in circles.
inline void QueueKeys(const Scenario& s, Rig& rig) {
  if (s.keys) {
    s.keys(rig);
  }
  for (int i = 0; i < 40; ++i) {
    rig.console.Key(27);
  }
}

// What the program has done before the operation, then its keys.
inline void Prepare(const Scenario& s, Rig& rig) {
  if (s.prepare) {
    s.prepare(rig);
  }
  QueueKeys(s, rig);
}

namespace detail {

// A file for messages: its length and, when short, its bytes.
inline std::string Describe(const std::optional<std::string>& bytes) {
  if (!bytes) {
    return "(missing)";
  }
  std::string d = std::to_string(bytes->size()) + " bytes";
  if (bytes->size() <= 24) {
    d += " \"" + *bytes + "\"";
  }
  return d;
}

inline std::string Differences(const Files& got, const Files& before, const Files& after) {
  std::string out;
  for (const auto& [name, bytes] : got) {
    const auto& b = before.at(name);
    const auto& a = after.at(name);
    if (bytes != b || bytes != a) {
      out += "  " + name + ": " + Describe(bytes) + " (before " + Describe(b) + ", after " +
             Describe(a) + ")\n";
    }
  }
  return out;
}

// Runs the scenario on a fresh rig with `inject` applied first.
inline Files RunOnce(const Scenario& s, const std::function<void(testing::FakeFileSystem&)>& inject,
                     int* error_screens, std::map<FsOp, int>* calls) {
  Rig rig(s.before);
  if (s.prepare) {
    s.prepare(rig);
  }
  std::map<FsOp, int> base;
  for (FsOp op : kFaultKinds) {
    base[op] = rig.fs.Calls(op);
  }
  QueueKeys(s, rig);
  if (inject) {
    inject(rig.fs);
  }
  try {
    s.run(rig);
  } catch (const testing::OutOfKeys&) {
    ADD_FAILURE() << "the program kept waiting for keys";
  }
  addressbook::CloseAddressFile(rig.book, rig.fs);
  (void)rig.letters.file.Close();
  if (error_screens) {
    *error_screens = rig.watch.error_screens;
  }
  if (calls) {
    for (FsOp op : kFaultKinds) {
      (*calls)[op] = rig.fs.Calls(op) - base[op];
    }
  }
  return rig.Stored();
}

inline Files Normalised(const Scenario& s) {
  Files before;
  for (const std::string& name : DataFileNames()) {
    auto it = s.before.find(name);
    before[name] = it == s.before.end() ? std::nullopt : it->second;
    if ((name == "ENV.DAT" || name == "ENVLTR.DAT") && before[name] == std::string()) {
      before[name] = std::nullopt;
    }
  }
  return before;
}

inline void CheckOutcome(const Files& got, const Files& before, const Files& after,
                         int error_screens) {
  const bool as_before = got == before;
  const bool as_after = got == after;
  EXPECT_TRUE(as_before || as_after) << "stored data is neither as before nor as after:\n"
                                     << Differences(got, before, after);
  if (as_before && !as_after) {
    EXPECT_GT(error_screens, 0) << "the operation did not happen and nothing said so";
  }
}

}  // namespace detail

inline int ExpectEachFaultLeavesBeforeOrAfter(const Scenario& s) {
  SCOPED_TRACE(s.name);
  const Files before = detail::Normalised(s);
  std::map<FsOp, int> calls;
  int clean_errors = 0;
  const Files after = detail::RunOnce(s, {}, &clean_errors, &calls);
  EXPECT_EQ(clean_errors, 0) << "the clean run showed an error";
  EXPECT_NE(after, before) << "the clean run changed nothing";
  int runs = 0;
  for (FsOp op : kFaultKinds) {
    for (int i = 0; i < calls[op]; ++i) {
      SCOPED_TRACE(std::string(OpName(op)) + " call " + std::to_string(i + 1) + " of " +
                   std::to_string(calls[op]) + " fails");
      const platform::DosError error =
          op == FsOp::kWrite ? platform::DosError::kDiskFull : platform::DosError::kGeneralFailure;
      int shown = 0;
      const Files got = detail::RunOnce(
          s, [&](testing::FakeFileSystem& fs) { fs.Fail(op, error, i); }, &shown, nullptr);
      detail::CheckOutcome(got, before, after, shown);
      ++runs;
    }
  }
  return runs;
}

inline void ExpectFullDiskLeavesBeforeOrAfter(const Scenario& s,
                                              const std::vector<int64_t>& budgets) {
  SCOPED_TRACE(s.name);
  const Files before = detail::Normalised(s);
  const Files after = detail::RunOnce(s, {}, nullptr, nullptr);
  for (int64_t budget : budgets) {
    SCOPED_TRACE("disk space " + std::to_string(budget) + " bytes");
    int shown = 0;
    const Files got = detail::RunOnce(
        s, [&](testing::FakeFileSystem& fs) { fs.SetDiskSpace(budget); }, &shown, nullptr);
    detail::CheckOutcome(got, before, after, shown);
  }
}

}  // namespace torb::reliability
