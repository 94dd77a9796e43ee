#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include "fake_console.h"
#include "fake_file_system.h"
#include "fake_printer_ports.h"
#include "screen/keys.h"

namespace torb::shell {
namespace {

using testing::AttrAt;
using testing::FakeClock;
using testing::FakeConsole;
using testing::RowText;

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { ports.counts = {1, 0}; }
  Machine machine() { return {screen, clock, fs, ports, fs.root()}; }
  int Run() {
    MainLoop loop(machine());
    return loop.Run();
  }
  FakeConsole console;
  FakeClock clock;
  testing::FakeFileSystem fs;
  testing::FakePrinterPorts ports;
  screen::Screen screen{console};
};

// The main screen as it stands while the loop waits for a key: the script
// runs dry there, which stops the loop with the screen as the user sees it.
TEST_F(MainLoopTest, MainScreenFrameTitleAndStatusLine) {
  testing::FillPattern(console);
  MainLoop loop(machine());
  EXPECT_THROW(loop.Run(), testing::OutOfKeys);
  EXPECT_EQ(RowText(console, 6, 16, 47), "┌─────────────────────────────────────────────┐");
  EXPECT_EQ(RowText(console, 23, 16, 47), "└─────────────────────────────────────────────┘");
  EXPECT_EQ(RowText(console, 12, 16, 1), "│");
  EXPECT_EQ(RowText(console, 12, 62, 1), "│");
  EXPECT_EQ(RowText(console, 7, 32, 14), "PRINT ENVELOPE");
  EXPECT_EQ(AttrAt(console, 7, 32), 14);
  EXPECT_EQ(RowText(console, 21, 28, 22), "│[ESC]=Exit│[F1]=HELP│");
  EXPECT_EQ(AttrAt(console, 21, 28), 14);
  EXPECT_EQ(RowText(console, 22, 17, 45), "      │Printer Setup=Printer NOT Setup│      ");
  EXPECT_EQ(AttrAt(console, 22, 17), 48);
  EXPECT_EQ(AttrAt(console, 22, 61), 48);
  EXPECT_EQ(AttrAt(console, 22, 62), 11);        // the frame
  EXPECT_EQ(AttrAt(console, 12, 17), 0);         // the window's blank inside
  EXPECT_EQ(RowText(console, 5, 16, 3), "ZAB");  // outside the window: untouched
  EXPECT_EQ(screen.windows.depth, 1);
}

TEST_F(MainLoopTest, LeavingRestoresTheScreenUnderTheMainWindow) {
  testing::FillPattern(console);
  auto before = console.cells;
  console.Key(screen::KeyEsc);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(screen.windows.depth, 0);
  EXPECT_TRUE(console.cursor_visible);
}

TEST_F(MainLoopTest, KeysThatEndTheProgram) {
  struct Case {
    const char* name;
    std::vector<screen::Key> keys;
  } cases[] = {
      {"Esc", {testing::Ch('\x1b')}},
      {"PgUp", {testing::Ext(screen::KeyPgUp)}},
      // Enter through all eleven fields of an empty form; the return-address
      // field becomes yes on the way, which does not count as typed.
      {"Enter on an empty form", std::vector<screen::Key>(11, testing::Ch('\r'))},
      {"only Comments 2 typed",
       [] {
         std::vector<screen::Key> k(10, testing::Ch('\r'));
         k.push_back(testing::Ch('x'));
         k.push_back(testing::Ch('\r'));
         return k;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole fresh;
    screen::Screen s(fresh);
    for (const auto& k : c.keys) {
      fresh.keys.push_back(k);
    }
    MainLoop loop({s, clock, fs, ports, fs.root()});
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(fresh.KeysLeft(), 0u);
  }
}

TEST_F(MainLoopTest, HelpBoxReturnsToTheTypedAddress) {
  console.Type("Jane Doe");
  console.Press({screen::KeyF1});
  console.Key(screen::KeyEnter);  // ignored by the help box
  console.Key(screen::KeyEsc);
  MainLoop loop(machine());
  EXPECT_THROW(loop.Run(), testing::OutOfKeys);  // stops on the next pass's form
  EXPECT_EQ(loop.draft().address[entry::kName], "Jane Doe");
  EXPECT_EQ(RowText(console, 9, 30, 8), "Jane Doe");
  EXPECT_EQ(RowText(console, 4, 10, 10), "          ");  // the help box is gone
  EXPECT_EQ(screen.windows.depth, 1);
}

TEST_F(MainLoopTest, F10OnTheLastFieldEmptiesTheForm) {
  console.Type("Jane Doe");
  for (int i = 0; i < 7; ++i) {
    console.Key(screen::KeyEnter);  // to the return-address field
  }
  console.Type("N");
  for (int i = 0; i < 2; ++i) {
    console.Key(screen::KeyEnter);
  }
  console.Press({screen::KeyF10});  // on Comments 2
  MainLoop loop(machine());
  EXPECT_THROW(loop.Run(), testing::OutOfKeys);
  EXPECT_EQ(loop.draft().address[entry::kName], "");
  EXPECT_EQ(RowText(console, 9, 30, 8), "        ");
}

TEST_F(MainLoopTest, ReturnAddressWindowPgUpKeepsTheAddress) {
  console.Type("Jane Doe");
  for (int i = 0; i < 7; ++i) {
    console.Key(screen::KeyEnter);
  }
  console.Type("Y");
  for (int i = 0; i < 3; ++i) {
    console.Key(screen::KeyEnter);
  }
  console.Type("Home");  // Name of the return address
  console.Press({screen::KeyPgUp});
  MainLoop loop(machine());
  EXPECT_THROW(loop.Run(), testing::OutOfKeys);
  EXPECT_EQ(loop.draft().address[entry::kName], "Jane Doe");
  EXPECT_EQ(loop.draft().address[entry::kReturnFlag], "XX");
  EXPECT_EQ(loop.draft().return_address[entry::kName], "");
  EXPECT_EQ(RowText(console, 12, 35, 14), "              ");  // the window is gone
  EXPECT_EQ(RowText(console, 9, 30, 8), "Jane Doe");
}

TEST_F(MainLoopTest, EscOnTheReturnAddressEndsTheProgram) {
  console.Type("Jane Doe");
  for (int i = 0; i < 7; ++i) {
    console.Key(screen::KeyEnter);
  }
  console.Type("Y");
  for (int i = 0; i < 3; ++i) {
    console.Key(screen::KeyEnter);
  }
  console.Key(screen::KeyEsc);
  EXPECT_EQ(Run(), 0);
}

// Types a whole address without a return address and presses Enter on the
// last field.
void TypeAddress(FakeConsole& console, const std::string& name, const std::string& city) {
  console.Type(name);
  console.Key(screen::KeyEnter);
  console.Type("1 Main St");
  console.Key(screen::KeyEnter);
  console.Key(screen::KeyEnter);
  console.Type(city);
  console.Key(screen::KeyEnter);
  console.Type("IL");
  console.Key(screen::KeyEnter);
  console.Type("62701");
  console.Key(screen::KeyEnter);
  console.Key(screen::KeyEnter);
  console.Type("N");
  for (int i = 0; i < 3; ++i) {
    console.Key(screen::KeyEnter);
  }
}

// Types Jane Doe with "Y" for a return address, up to the RETURN ADDRESS
// window.
void TypeUpToTheReturnAddress(FakeConsole& console) {
  console.Type("Jane Doe");
  for (int i = 0; i < 7; ++i) {
    console.Key(screen::KeyEnter);
  }
  console.Type("Y");
  for (int i = 0; i < 3; ++i) {
    console.Key(screen::KeyEnter);
  }
}

constexpr std::string_view kSenderFile =
    "Ann Adams\r\n12 Elm St\r\nApt 4\r\nBoulder\r\nCO\r\n803011234\r\nSales\r\n";

TEST_F(MainLoopTest, TheReturnAddressWindowOpensWithTheSender) {
  fs.WriteWhole("SENDER.CFG", kSenderFile);
  TypeUpToTheReturnAddress(console);
  MainLoop loop(machine());
  EXPECT_THROW(loop.Run(), testing::OutOfKeys);  // waiting in the window's first field
  EXPECT_EQ(RowText(console, 12, 35, 14), "RETURN ADDRESS");
  EXPECT_EQ(RowText(console, 14, 32, 31), "Ann Adams" + std::string(22, ' '));
  EXPECT_EQ(RowText(console, 15, 32, 31), "12 Elm St" + std::string(22, ' '));
  EXPECT_EQ(RowText(console, 16, 32, 31), "Apt 4" + std::string(26, ' '));
  EXPECT_EQ(RowText(console, 17, 32, 31), "Boulder" + std::string(24, ' '));
  EXPECT_EQ(RowText(console, 18, 32, 2), "CO");
  EXPECT_EQ(RowText(console, 18, 53, 10), "80301-1234");
  EXPECT_EQ(RowText(console, 19, 32, 31), "Sales" + std::string(26, ' '));
}

// The record's return-address bytes (the "XX" mark and the seven fields)
// of the sender of kSenderFile under the name `name`.
std::string SendersReturnFields(const std::string& name) {
  return "XX" + name + std::string(31 - name.size(), ' ') + "12 Elm St" + std::string(22, ' ') +
         "Apt 4" + std::string(26, ' ') + "Boulder" + std::string(24, ' ') + "CO" + "803011234 " +
         "Sales" + std::string(26, ' ');
}

// F4, Enter on the one address (Jane Doe), Enter through the address
// screen to "Return Addr:", "Y" and on into the RETURN ADDRESS window.
void ModifyJaneUpToTheReturnAddress(FakeConsole& keys) {
  keys.Press({screen::KeyF4});
  keys.Key(screen::KeyEnter);
  for (int i = 0; i < 7; ++i) {
    keys.Key(screen::KeyEnter);
  }
  keys.Type("Y");
  for (int i = 0; i < 3; ++i) {
    keys.Key(screen::KeyEnter);
  }
}

// What the user leaves in the window is what is printed and stored: here
// the sender with its name typed over; the sender itself stays.
TEST_F(MainLoopTest, TheSenderInTheWindowCanBeChangedForTheAddress) {
  fs.WriteWhole("SENDER.CFG", kSenderFile);
  TypeUpToTheReturnAddress(console);
  console.Type("Bob");  // over "Ann"
  console.Press({screen::KeyPgDn});
  console.Key(screen::KeyEnter);  // the envelope is in
  MainLoop loop(machine());
  EXPECT_THROW(loop.Run(), testing::OutOfKeys);
  const std::string book = fs.ReadWhole("ENV.DAT").value_or("");
  ASSERT_EQ(book.size(), 450U);
  EXPECT_EQ(book.substr(167, 2 + 31 * 4 + 2 + 10 + 31), SendersReturnFields("Bob Adams"));
  const std::string& printed = ports.lpt(1).bytes;
  EXPECT_NE(printed.find(" Bob Adams\r\n 12 Elm St\r\n Apt 4\r\n Boulder, CO  803011234\r\n"),
            std::string::npos)
      << printed;
  EXPECT_EQ(fs.ReadWhole("SENDER.CFG"), std::string(kSenderFile));
}

// F4 on an address without a return address: "Y" opens the window with
// the sender, and PgDn there stores it in the record. One with its own
// return address shows its own.
TEST_F(MainLoopTest, ModifyOpensTheReturnAddressWithTheSenderWhereThereIsNone) {
  fs.WriteWhole("SENDER.CFG", kSenderFile);
  std::string jane(450, ' ');
  jane.replace(0, 8, "Jane Doe");
  jane.replace(93, 11, "Springfield");
  jane.replace(336, 1, "1");
  std::string own = jane;
  own.replace(167, 2 + 9, "XXOwn Place");
  struct Case {
    const char* name;
    std::string record;
    const char* shown;
  } cases[] = {
      {"none of its own", jane, "Ann Adams"},
      {"its own", own, "Own Place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole keys;
    screen::Screen shown{keys};
    fs.WriteWhole("ENV.DAT", c.record);
    ModifyJaneUpToTheReturnAddress(keys);
    MainLoop waiting({shown, clock, fs, ports, fs.root()});
    EXPECT_THROW(waiting.Run(), testing::OutOfKeys);  // in the window
    EXPECT_EQ(RowText(keys, 12, 35, 14), "RETURN ADDRESS");
    EXPECT_EQ(RowText(keys, 14, 32, 9), c.shown);
  }
  FakeConsole keys;
  screen::Screen shown{keys};
  fs.WriteWhole("ENV.DAT", jane);
  ModifyJaneUpToTheReturnAddress(keys);
  keys.Press({screen::KeyPgDn});
  MainLoop loop({shown, clock, fs, ports, fs.root()});
  EXPECT_THROW(loop.Run(), testing::OutOfKeys);
  const std::string book = fs.ReadWhole("ENV.DAT").value_or("");
  ASSERT_EQ(book.size(), 450U);
  EXPECT_EQ(book.substr(167, 2 + 31 * 4 + 2 + 10 + 31), SendersReturnFields("Ann Adams"));
}

// Without a sender kept the window opens empty, as it always did.
TEST_F(MainLoopTest, WithoutASenderTheReturnAddressWindowOpensEmpty) {
  TypeUpToTheReturnAddress(console);
  MainLoop loop(machine());
  EXPECT_THROW(loop.Run(), testing::OutOfKeys);
  EXPECT_EQ(RowText(console, 12, 35, 14), "RETURN ADDRESS");
  EXPECT_EQ(RowText(console, 14, 32, 31), std::string(31, ' '));
  EXPECT_EQ(RowText(console, 18, 53, 10), std::string(10, ' '));
}

TEST_F(MainLoopTest, EnterStoresTheAddressAndPrintsTheEnvelope) {
  TypeAddress(console, "Jane Doe", "Springfield");
  console.Key(screen::KeyEnter);  // the envelope is in
  MainLoop loop(machine());
  EXPECT_THROW(loop.Run(), testing::OutOfKeys);  // back on the empty form
  EXPECT_EQ(loop.book().count(), 1);
  const platform::Result<platform::FileInfo> info_read = fs.Stat(fs.Path("ENV.DAT"));
  ASSERT_TRUE(info_read.ok());
  const platform::FileInfo info = *info_read;
  EXPECT_EQ(info.size, 450);
  const std::string& printed = ports.lpt(1).bytes;
  EXPECT_NE(printed.find("Jane Doe"), std::string::npos);
  EXPECT_NE(printed.find("Springfield, IL  62701"), std::string::npos) << printed;
  EXPECT_EQ(loop.draft().address[entry::kName], "");
}

TEST_F(MainLoopTest, EscInTheEnvelopeWindowPrintsNothing) {
  TypeAddress(console, "Jane Doe", "Springfield");
  console.Key(screen::KeyEsc);
  MainLoop loop(machine());
  EXPECT_THROW(loop.Run(), testing::OutOfKeys);
  EXPECT_EQ(ports.lpt(1).bytes, "");
}

// F2, F3 and F4 on a book of one address, Jane Doe, stored by printing her
// envelope first: what the chosen address is used for, and that leaving
// the list uses none.
TEST_F(MainLoopTest, TheAddressChosenFromTheListIsTheOneUsed) {
  struct Case {
    const char* name;
    int key;
    bool pick;              // Enter on the list, else Esc
    int envelopes;          // envelopes printed with her name
    char first_byte;        // of her record afterwards
    const char* form_name;  // the address screen's Name where the keys run out
  } cases[] = {
      {"F2 prints her envelope", screen::KeyF2, true, 2, 'J', ""},
      {"F2 left with Esc", screen::KeyF2, false, 1, 'J', ""},
      {"F3 deletes her", screen::KeyF3, true, 1, '\xFF', ""},
      {"F3 left with Esc", screen::KeyF3, false, 1, 'J', ""},
      {"F4 shows her for a change", screen::KeyF4, true, 1, 'J', "Jane Doe"},
      {"F4 left with Esc", screen::KeyF4, false, 1, 'J', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole keys;
    testing::FakeFileSystem disk;
    testing::FakePrinterPorts printers;
    printers.counts = {1, 0};
    screen::Screen shown{keys};
    TypeAddress(keys, "Jane Doe", "Springfield");
    keys.Key(screen::KeyEnter);  // the envelope is in
    keys.Press({c.key});
    keys.Key(c.pick ? screen::KeyEnter : screen::KeyEsc);
    if (c.key == screen::KeyF2 && c.pick) {
      keys.Key(screen::KeyEnter);  // the envelope is in
    }
    MainLoop loop({shown, clock, disk, printers, disk.root()});
    EXPECT_THROW(loop.Run(), testing::OutOfKeys);
    const std::string& printed = printers.lpt(1).bytes;
    int envelopes = 0;
    for (size_t at = printed.find("Jane Doe"); at != std::string::npos;
         at = printed.find("Jane Doe", at + 1)) {
      ++envelopes;
    }
    EXPECT_EQ(envelopes, c.envelopes);
    const std::string file = disk.ReadWhole("ENV.DAT").value_or("");
    ASSERT_EQ(file.size(), 450u);
    EXPECT_EQ(file[0], c.first_byte);
    std::string form_name = c.form_name;
    form_name.resize(8, ' ');
    EXPECT_EQ(RowText(keys, 9, 30, 8), form_name);
    EXPECT_EQ(loop.draft().address[entry::kName], c.form_name);
  }
}

// The address file grows past 200 active addresses behind the program's
// back while the main form waits; the next call that loads the book shows
// the error screen (left with Esc) and the program ends.
class GrownBookTest : public MainLoopTest {
 protected:
  void GrowTheBookAtTheFirstWait() {
    console.on_wait = [this] {
      console.on_wait = nullptr;
      std::string file;
      for (int n = 1; n <= 201; ++n) {
        std::string record(450, ' ');
        const std::string name = "Name " + std::to_string(n);
        record.replace(0, name.size(), name);
        file += record;
      }
      fs.WriteWhole("ENV.DAT", file);
    };
  }
};

TEST_F(GrownBookTest, ChoosingAnAddressEndsTheProgram) {
  GrowTheBookAtTheFirstWait();
  console.Press({screen::KeyF2});
  console.Key(screen::KeyEsc);  // the error screen
  console.Key(screen::KeyEsc);  // the list, which still shows what was read
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST_F(GrownBookTest, CleaningUpEndsTheProgram) {
  GrowTheBookAtTheFirstWait();
  console.Press({screen::KeyF6});
  console.Key(screen::KeyEsc);  // the error screen
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST_F(MainLoopTest, SettingsLoadAtStartUpAndShowOnTheStatusLine) {
  const platform::Result<platform::FileHandle> h = fs.Create(fs.Path("PRNT.SET"));
  ASSERT_TRUE(h.ok());
  ASSERT_TRUE(fs.Write(*h, "10\r\n1\r\n").ok());
  ASSERT_TRUE(fs.Close(*h).ok());
  MainLoop loop(machine());
  EXPECT_THROW(loop.Run(), testing::OutOfKeys);
  EXPECT_EQ(models::Number(loop.printer().type), 10);
  EXPECT_EQ(RowText(console, 22, 17, 45), "     │Printer Setup=HP LaserJet II/III│      ");
}

}  // namespace
}  // namespace torb::shell
