// torb letters list | import | export: a text file stored as a letter
// record through the letter editor's limits, the record written out again
// as the text, and the letter file's lock, damage and name rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_rig.h"

namespace torb::cli {
namespace {

using testing::FsOp;

// A letter record of ENVLTR.DAT: Name (8), Number (3), then 68 lines of 80
// characters, each blank-filled; `text` holds the first lines, in CP437.
std::string LetterRecord(const std::string& name, const std::string& number,
                         const std::vector<std::string>& text) {
  std::string r =
      name + std::string(8 - name.size(), ' ') + number + std::string(3 - number.size(), ' ');
  for (size_t i = 0; i < 68; ++i) {
    const std::string line = i < text.size() ? text[i] : std::string();
    r += line + std::string(80 - line.size(), ' ');
  }
  return r;
}

// A deleted record: byte 255, then the first 7 characters of the name.
std::string DeletedRecord(const std::string& name7, const std::string& number) {
  std::string r = LetterRecord("x" + name7, number, {"gone"});
  r[0] = '\xFF';
  return r;
}

// The letter of the round trip, in UTF-8 as a text editor writes it.
const char* const kXmasText =
    "Dear ^TO_NAME^,\n"
    "\n"
    "Merry Christmas, José!\n"
    "      ^MY_NAME^\n";

class LettersTest : public ::testing::Test {
 protected:
  std::string Letters() const { return rig.fs.ReadWhole("ENVLTR.DAT").value_or("(none)"); }

  CliRig rig;
};

TEST_F(LettersTest, ImportStoresTheTextAsTheEditorsRecordAndExportGivesItBack) {
  rig.fs.WriteWhole("xmas.txt", kXmasText);
  ASSERT_EQ(rig.Run({"letters", "import", "xmas.txt", "--name", "XMAS"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.err.str(), "torb letters import: \"XMAS\" stored, 4 lines\n");
  // Written out: the name, record number 1, é as CP437 byte 0x82, the
  // blanks at the start of line 4 as the editor keeps them.
  const std::string expected = LetterRecord(
      "XMAS", "1", {"Dear ^TO_NAME^,", "", "Merry Christmas, Jos\x82!", "      ^MY_NAME^"});
  ASSERT_EQ(Letters().size(), 5451u);
  EXPECT_EQ(Letters().substr(0, 11 + 80), "XMAS    1  Dear ^TO_NAME^," + std::string(65, ' '));
  EXPECT_EQ(Letters(), expected);

  ASSERT_EQ(rig.Run({"letters", "export", "XMAS"}), kExitOk) << rig.err.str();
  // The letter as the full-screen program reads it: a line's leading
  // blanks are not kept.
  EXPECT_EQ(rig.out.str(), "Dear ^TO_NAME^,\n\nMerry Christmas, José!\n^MY_NAME^\n");
  EXPECT_EQ(rig.err.str(), "torb letters export: XMAS, 4 lines written\n");

  // Exported to a file and imported again under another name: the same
  // text, as record 2.
  ASSERT_EQ(rig.Run({"letters", "export", "XMAS", "-o", "back.txt"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.fs.ReadWhole("back.txt"), "Dear ^TO_NAME^,\n\nMerry Christmas, José!\n^MY_NAME^\n");
  ASSERT_EQ(rig.Run({"letters", "import", "back.txt", "--name", "XMAS2"}), kExitOk)
      << rig.err.str();
  EXPECT_EQ(Letters(), expected + LetterRecord("XMAS2", "2",
                                               {"Dear ^TO_NAME^,", "", "Merry Christmas, Jos\x82!",
                                                "^MY_NAME^"}));
}

TEST_F(LettersTest, StandardInputAndWindowsTextAreImportedToo) {
  // CR LF line ends, a Windows-1252 é (0xE9), a tab as the editor's Tab
  // key puts it in (5 blanks), blanks at a line's end dropped.
  rig.fs.WriteWhole("in.txt", "Hello Ren\xE9\r\na\tb   \r\n");
  rig.fs.standard_input = "in.txt";
  ASSERT_EQ(rig.Run({"letters", "import", "-", "--name", "HELLO"}), kExitOk) << rig.err.str();
  EXPECT_EQ(Letters(), LetterRecord("HELLO", "1", {"Hello Ren\x82", "a     b"}));
}

TEST_F(LettersTest, TheEditorsLimitsRefuseTheFileWithTheLineNumber) {
  const std::string line70(70, 'x');
  std::string lines68;
  for (int i = 0; i < 68; ++i) {
    lines68 += "line\n";
  }
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // "" when stored
  } cases[] = {
      {"70 characters", "a\n" + line70 + "\n", ""},
      {"71 characters on line 2", "a\n" + line70 + "y\n",
       "t.txt line 2 has 71 characters; a letter's line holds at most 70"},
      // Characters, not bytes: 70 é are 140 bytes of UTF-8 and 70 of CP437.
      {"70 accented letters",
       [] {
         std::string s;
         for (int i = 0; i < 70; ++i) {
           s += "é";
         }
         return s + "\n";
       }(),
       ""},
      // œ is written oe: 36 of them are 72 characters in the letter.
      {"36 oe ligatures",
       [] {
         std::string s;
         for (int i = 0; i < 36; ++i) {
           s += "œ";
         }
         return s + "\n";
       }(),
       "t.txt line 1 has 72 characters; a letter's line holds at most 70"},
      {"blanks past column 70", line70 + "     \n", ""},
      {"a tab past column 70", std::string(66, 'x') + "\tz\n",
       "t.txt line 1 has 72 characters; a letter's line holds at most 70"},
      {"a line of 5000 characters", std::string(5000, 'x') + "\n",
       "t.txt line 1 has more than 70 characters; a letter's line holds at most 70"},
      {"68 lines", lines68, ""},
      {"68 lines and empty ones after", lines68 + "\n\n  \n", ""},
      {"69 lines", lines68 + "one more\n", "t.txt line 69 is past the 68 lines a letter holds"},
      {"nothing", "\n \n", "t.txt holds no text"},
      {"binary", std::string("\x01\x02\x03\x00\x05\x06\x07\x08", 8) + "abc",
       "t.txt holds binary data, not a letter's text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.fs.WriteWhole("ENVLTR.DAT", LetterRecord("OLD", "1", {"kept"}));
    rig.fs.WriteWhole("t.txt", c.text);
    const int status = rig.Run({"letters", "import", "t.txt", "--name", "NEW"});
    if (c.message.empty()) {
      EXPECT_EQ(status, kExitOk) << rig.err.str();
      EXPECT_EQ(Letters().size(), 2u * 5451);
    } else {
      EXPECT_EQ(status, kExitUsage);
      EXPECT_EQ(rig.err.str(), "torb letters import: " + c.message + "; nothing stored\n");
      EXPECT_EQ(Letters(), LetterRecord("OLD", "1", {"kept"}));
    }
  }
}

TEST_F(LettersTest, CharactersOutsideTheCodePageAreReplacedOrRefused) {
  // ł has a close form and is noted; an escape is a blank, never a
  // printer command.
  rig.fs.WriteWhole("pl.txt", "Łódź\nSee you soon\x1b[1m, with love from all of us\n");
  ASSERT_EQ(rig.Run({"letters", "import", "pl.txt", "--name", "PL"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.err.str(),
            "torb letters import: line 1: Ł as L\n"
            "torb letters import: line 1: ź as z\n"
            "torb letters import: line 2: control character U+001B as a blank\n"
            "torb letters import: \"PL\" stored, 2 lines\n");
  EXPECT_EQ(Letters(), LetterRecord("PL", "1",
                                    {"L\xA2"
                                     "dz",
                                     "See you soon [1m, with love from all of us"}));

  // Letters that no rule writes refuse the file: the letter would be
  // printed with words missing.
  rig.fs.WriteWhole("cn.txt", "Dear friend,\n王小明 says hello\n");
  EXPECT_EQ(rig.Run({"letters", "import", "cn.txt", "--name", "CN"}), kExitUsage);
  EXPECT_EQ(rig.err.str(),
            "torb letters import: cn.txt line 2: 王小明 cannot be written in the letter file's "
            "character set; nothing stored\n");
  EXPECT_EQ(Letters(), LetterRecord("PL", "1",
                                    {"L\xA2"
                                     "dz",
                                     "See you soon [1m, with love from all of us"}));
}

TEST_F(LettersTest, TheNameFollowsTheNameFieldsRules) {
  rig.fs.WriteWhole("t.txt", "hi\n");
  struct Case {
    const char* name;
    std::string message;  // "" when stored under `stored`
    const char* stored;
  } cases[] = {
      {"  ab  ", "", "ab"},
      {"AB", "", "AB"},  // upper and lower case are two letters
      {"EIGHTCHR", "", "EIGHTCHR"},
      {"NINECHARS", "the letter name \"NINECHARS\" is 9 characters long; a name holds at most 8",
       nullptr},
      {"   ", "a letter needs a name", nullptr},
      {"王", "the letter name \"王\" cannot be written in the letter file's character set",
       nullptr},
      {"\xC2\xA0X", "a letter name cannot begin with a no-break space", nullptr},
  };
  std::string file;
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = rig.Run({"letters", "import", "t.txt", "--name", c.name});
    if (c.message.empty()) {
      ASSERT_EQ(status, kExitOk) << rig.err.str();
      file += LetterRecord(c.stored, std::to_string(++number), {"hi"});
    } else {
      EXPECT_EQ(status, kExitUsage);
      EXPECT_EQ(rig.err.str(), "torb letters import: " + c.message + " (torb --help tells more)\n");
    }
    EXPECT_EQ(Letters(), file.empty() ? "(none)" : file);
  }
}

TEST_F(LettersTest, ANameInUseIsRefusedUnlessReplaced) {
  const std::string first = LetterRecord("XMAS", "1", {"old text"});
  const std::string other = LetterRecord("NOTE", "2", {"a note"});
  rig.fs.WriteWhole("ENVLTR.DAT", first + other);
  rig.fs.WriteWhole("t.txt", "new text\n");
  EXPECT_EQ(rig.Run({"letters", "import", "t.txt", "--name", "XMAS"}), kExitFailed);
  EXPECT_EQ(rig.err.str(),
            "torb letters import: a letter named \"XMAS\" exists (--replace writes over it); "
            "nothing stored\n");
  EXPECT_EQ(Letters(), first + other);

  // Replaced in its own record; the other letter stays as it was.
  ASSERT_EQ(rig.Run({"letters", "import", "t.txt", "--name", "XMAS", "--replace"}), kExitOk)
      << rig.err.str();
  EXPECT_EQ(rig.err.str(), "torb letters import: \"XMAS\" replaced, 1 line\n");
  EXPECT_EQ(Letters(), LetterRecord("XMAS", "1", {"new text"}) + other);

  // A deleted letter of the name is no letter in use: the new one is
  // appended after it.
  const std::string gone = DeletedRecord("GONE", "1");
  rig.fs.WriteWhole("ENVLTR.DAT", gone + other);
  ASSERT_EQ(rig.Run({"letters", "import", "t.txt", "--name", "GONE"}), kExitOk) << rig.err.str();
  EXPECT_EQ(Letters(), gone + other + LetterRecord("GONE", "3", {"new text"}));
}

TEST_F(LettersTest, ListNamesTheLettersInTheListsOrder) {
  rig.fs.WriteWhole("ENVLTR.DAT", LetterRecord("ZED", "1", {"one"}) + DeletedRecord("DEL", "2") +
                                      LetterRecord("ABC", "3", {"one", "", "three"}) +
                                      LetterRecord("EMPTY", "4", {}));
  ASSERT_EQ(rig.Run({"letters", "list"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.out.str(),
            "ABC        3 lines\n"
            "EMPTY      0 lines\n"
            "ZED        1 line\n");
  EXPECT_EQ(rig.err.str(), "torb letters list: 3 letters\n");

  // No letter file: no letters, and none is made.
  ASSERT_TRUE(std::filesystem::remove(rig.fs.Path("ENVLTR.DAT")));
  ASSERT_EQ(rig.Run({"letters", "list"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.out.str(), "");
  EXPECT_EQ(rig.err.str(), "torb letters list: 0 letters\n");
  EXPECT_FALSE(rig.fs.Exists("ENVLTR.DAT"));
}

TEST_F(LettersTest, ALetterTheFullScreenListWouldNotShowIsMarkedAndNotAdded) {
  std::string file;
  for (int n = 1; n <= 39; ++n) {
    file += LetterRecord("L" + std::to_string(n + 10), std::to_string(n), {"x"});
  }
  file += LetterRecord("ZZ", "40", {"x"});  // a 40th letter: not listed
  rig.fs.WriteWhole("ENVLTR.DAT", file);
  ASSERT_EQ(rig.Run({"letters", "list"}), kExitOk) << rig.err.str();
  EXPECT_TRUE(
      rig.out.str().ends_with("L49        1 line\n"
                              "ZZ         1 line  (not in F7's list)\n"))
      << rig.out.str();
  rig.fs.WriteWhole("t.txt", "hi\n");
  EXPECT_EQ(rig.Run({"letters", "import", "t.txt", "--name", "NEW"}), kExitFailed);
  EXPECT_EQ(rig.err.str(),
            "torb letters import: F7's letter list takes no more (39 letters, in the first 40 "
            "records); nothing stored\n");
  EXPECT_EQ(Letters(), file);
}

TEST_F(LettersTest, ALockedOrDamagedLetterFileIsLeftAsItWas) {
  const std::string sound = LetterRecord("XMAS", "1", {"text"});
  rig.fs.WriteWhole("t.txt", "hi\n");
  struct Case {
    const char* what;
    std::string file;
    std::string message;
  } cases[] = {
      {"a cut-off record", sound + std::string(100, ' '),
       "ENVLTR.DAT is damaged: its last letter record is cut off after 100 of 5451 bytes"},
      {"a record number not its own", sound + LetterRecord("NOTE", "7", {"x"}),
       "ENVLTR.DAT is damaged: record 2 does not hold its own number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.fs.WriteWhole("ENVLTR.DAT", c.file);
    EXPECT_EQ(rig.Run({"letters", "import", "t.txt", "--name", "NEW"}), kExitFailed);
    EXPECT_EQ(rig.err.str(), "torb letters import: " + c.message +
                                 "; nothing stored (F7's Clean Letter File mends it)\n");
    EXPECT_EQ(Letters(), c.file);
    // Read all the same, as the full-screen program reads it, and said.
    ASSERT_EQ(rig.Run({"letters", "export", "XMAS"}), kExitOk) << rig.err.str();
    EXPECT_EQ(rig.out.str(), "text\n");
    EXPECT_EQ(rig.err.str(), "torb letters export: " + c.message +
                                 "; read as F7 reads it\ntorb letters export: XMAS, 1 line "
                                 "written\n");
  }

  // Another torb holds the lock at the first try and past the wait.
  rig.fs.WriteWhole("ENVLTR.DAT", sound);
  rig.fs.Fail(FsOp::kLock, platform::DosError::kSharingViolation);
  rig.fs.Fail(FsOp::kLock, platform::DosError::kSharingViolation);
  EXPECT_EQ(rig.Run({"letters", "import", "t.txt", "--name", "NEW"}), kExitFailed);
  EXPECT_EQ(rig.err.str(),
            "torb letters import: another torb is changing ENVLTR.DAT, try again; nothing "
            "stored\n");
  EXPECT_EQ(Letters(), sound);
  EXPECT_EQ(rig.fs.locks_held, 0);

  // A lock that cannot be taken for another reason names the file.
  rig.fs.Fail(FsOp::kLock, platform::DosError::kAccessDenied);
  EXPECT_EQ(rig.Run({"letters", "import", "t.txt", "--name", "NEW"}), kExitFailed);
  EXPECT_EQ(rig.err.str(),
            "torb letters import: ENVLTR.DAT cannot be changed - access denied; nothing stored\n");
  EXPECT_EQ(Letters(), sound);

  // A write that fails leaves the file as it was.
  rig.fs.Fail(FsOp::kWrite, platform::DosError::kDiskFull);
  EXPECT_EQ(rig.Run({"letters", "import", "t.txt", "--name", "NEW"}), kExitFailed);
  EXPECT_TRUE(rig.err.str().starts_with("torb letters import: ENVLTR.DAT was not changed - "))
      << rig.err.str();
  EXPECT_EQ(Letters(), sound);
  EXPECT_EQ(rig.fs.locks_held, 0);

  // Then it is stored.
  ASSERT_EQ(rig.Run({"letters", "import", "t.txt", "--name", "NEW"}), kExitOk) << rig.err.str();
  EXPECT_EQ(Letters(), sound + LetterRecord("NEW", "2", {"hi"}));
}

TEST_F(LettersTest, ExportFindsTheLetterByItsNameAndNeverWritesOverTorbsFiles) {
  const std::string file = LetterRecord("ab", "1", {"lower"}) + LetterRecord("AB", "2", {"upper"});
  rig.fs.WriteWhole("ENVLTR.DAT", file);
  ASSERT_EQ(rig.Run({"letters", "export", "AB"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.out.str(), "upper\n");
  EXPECT_EQ(rig.Run({"letters", "export", "A"}), kExitFailed);
  EXPECT_EQ(rig.err.str(),
            "torb letters export: there is no letter named \"A\" (torb letters list names them)\n");
  EXPECT_EQ(rig.out.str(), "");
  for (const char* own : {"ENVLTR.DAT", "ENV.DAT", "ENVLTR.NEW"}) {
    SCOPED_TRACE(own);
    EXPECT_EQ(rig.Run({"letters", "export", "ab", "-o", own}), kExitFailed);
    EXPECT_EQ(rig.err.str(), std::string("torb letters export: ") + own + " is torb's own " + own +
                                 "; nothing written\n");
  }
  EXPECT_EQ(Letters(), file);
  EXPECT_FALSE(rig.fs.Exists("ENV.DAT"));
}

TEST_F(LettersTest, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"letters"}, "torb letters: name what to do: list, import, export or print"},
      {{"letters", "frob"}, "torb letters: unknown subcommand frob"},
      {{"letters", "list", "x"}, "torb letters list: unexpected x"},
      {{"letters", "import", "--name", "A"},
       "torb letters import: name the text file to import (- reads standard input)"},
      {{"letters", "import", "t.txt"},
       "torb letters import: give the letter a name with --name NAME"},
      {{"letters", "import", "t.txt", "--name"}, "torb letters import: --name needs a letter name"},
      {{"letters", "export"}, "torb letters export: name the letter to export"},
      {{"letters", "export", "A", "-o"}, "torb letters export: -o needs a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(rig.Run(c.args), kExitUsage);
    EXPECT_EQ(rig.err.str(), std::string(c.message) + " (torb --help tells more)\n");
  }
  EXPECT_FALSE(rig.fs.Exists("ENVLTR.DAT"));
}

}  // namespace
}  // namespace torb::cli
