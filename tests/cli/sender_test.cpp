// torb sender through the fakes: the fields kept in SENDER.CFG as the
// RETURN ADDRESS window would take them, shown and removed; and the sender
// on the envelopes of torb envelopes --return.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_rig.h"

namespace torb::cli {
namespace {

using testing::FsOp;

// Drives the sender command in a rig of fakes and compares exit status, output text and the exact
// bytes of SENDER.CFG. That file is seven lines in a fixed order: name, two streets, city, state,
// ZIP and attention, an unused one left empty. The first tests build command lines from kAnn
// through AnnWith; a later group seeds ENV.DAT with two records and compares the print job of the
// envelopes command with whole expected strings. SENDER.CFG is the only link between the two
// commands, so the file's form and the refusal of a damaged one are checked on both sides.
const std::vector<std::string> kAnn = {"sender",    "--name", "Ann Adams", "--street",
                                       "12 Elm St", "--city", "Boulder",   "--state",
                                       "co",        "--zip",  "803011234"};

// Ann's sender as the file keeps it.
constexpr std::string_view kAnnFile =
    "Ann Adams\r\n12 Elm St\r\n\r\nBoulder\r\nCO\r\n803011234\r\n\r\n";

// kAnn with `option` set to `value` (added when it is not there).
std::vector<std::string> AnnWith(const std::string& option, const std::string& value) {
  std::vector<std::string> args = kAnn;
  // kAnn holds the command at index 0 and then option and value pairs, so options sit at odd
  // indexes and the step of 2 never takes a value for an option. The bound i + 1 guarantees that a
  // value follows. A new entry in kAnn must keep the pairing.
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == option) {
      args[i + 1] = value;
      return args;
    }
  }
  // Only options that kAnn leaves out, such as --street2 and --attention, get here; a pair added
  // at the end keeps the options at odd indexes.
  args.push_back(option);
  args.push_back(value);
  return args;
}

TEST(SenderTest, KeepsTheFieldsInTheirOwnFile) {
  CliRig rig;
  std::vector<std::string> args = AnnWith("--street2", "  Apt 4  ");
  args.insert(args.end(), {"--attention", "Sales"});
  ASSERT_EQ(rig.Run(args), kExitOk) << rig.err.str();
  // The blanks around "  Apt 4  " are gone and "co" has become "CO", so the file holds the cleaned
  // fields and not the arguments as typed.
  EXPECT_EQ(rig.fs.ReadWhole("SENDER.CFG"),
            "Ann Adams\r\n12 Elm St\r\nApt 4\r\nBoulder\r\nCO\r\n803011234\r\nSales\r\n");
  EXPECT_EQ(rig.err.str(), "torb sender: the sender is kept in SENDER.CFG\n");
  EXPECT_FALSE(rig.fs.Exists("ENV.DAT"));
  EXPECT_FALSE(rig.fs.Exists("TORB.CFG"));
  // A new sender replaces the old one whole.
  ASSERT_EQ(rig.Run(kAnn), kExitOk) << rig.err.str();
  // kAnn names neither --street2 nor --attention, so "Apt 4" and "Sales" from the first run must
  // give way to empty lines; merging with the old file would leave them there.
  EXPECT_EQ(rig.fs.ReadWhole("SENDER.CFG"), std::string(kAnnFile));
}

TEST(SenderTest, KeepsTextInTheBooksCodePage) {
  CliRig rig;
  ASSERT_EQ(rig.Run(AnnWith("--name", "Zoë Łukasz")), kExitOk) << rig.err.str();
  // ë has its own CP437 byte, 0x89, and goes in without a word; Ł has none and is stored as L,
  // which is why only that letter is reported below.
  EXPECT_EQ(rig.fs.ReadWhole("SENDER.CFG"),
            "Zo\x89 Lukasz\r\n12 Elm St\r\n\r\nBoulder\r\nCO\r\n803011234\r\n\r\n");
  EXPECT_EQ(rig.err.str(),
            "torb sender: --name: \xC5\x81 as L\n"
            "torb sender: the sender is kept in SENDER.CFG\n");
}

// A field the RETURN ADDRESS window would not take: refused, naming the
// field, and nothing is written.
TEST(SenderTest, RefusesAFieldThatBreaksTheWindowsRules) {
  struct Case {
    std::string option;
    std::string value;
    std::string message;
  };
  // One character over the 31 that a name may have; TakesWhatTheWindowTakes holds the other side
  // of the limit with 31.
  const std::string name32(32, 'N');
  // The messages also fix the order of the checks: length comes before form. "80301-12345" has 11
  // characters and is called too long, while "80301-1234" and "8030112345" have just 10 and fail
  // on the digits. Likewise "COL" is too long, but "C" and "PR" are not state codes. A value of
  // blanks alone counts as no text and gets the message with the help hint.
  const std::vector<Case> cases = {
      {"--name", name32, "torb sender: --name is longer than 31 characters\n"},
      {"--street", std::string(32, 'S'), "torb sender: --street is longer than 31 characters\n"},
      {"--street2", std::string(32, 'T'), "torb sender: --street2 is longer than 31 characters\n"},
      {"--city", std::string(32, 'C'), "torb sender: --city is longer than 31 characters\n"},
      {"--attention", std::string(32, 'A'),
       "torb sender: --attention is longer than 31 characters\n"},
      {"--state", "PR",
       "torb sender: --state must be a state's two-letter code (CO, NY, DC, ...)\n"},
      {"--state", "C",
       "torb sender: --state must be a state's two-letter code (CO, NY, DC, ...)\n"},
      {"--state", "COL", "torb sender: --state is longer than 2 characters\n"},
      {"--zip", "8030", "torb sender: --zip must be 5 or 9 digits, as 80301 or 803011234\n"},
      {"--zip", "80301-1234", "torb sender: --zip must be 5 or 9 digits, as 80301 or 803011234\n"},
      {"--zip", "80301-12345", "torb sender: --zip is longer than 10 characters\n"},
      {"--zip", "8030a", "torb sender: --zip must be 5 or 9 digits, as 80301 or 803011234\n"},
      {"--zip", "803 01", "torb sender: --zip must be 5 or 9 digits, as 80301 or 803011234\n"},
      {"--zip", "8030112345", "torb sender: --zip must be 5 or 9 digits, as 80301 or 803011234\n"},
      {"--name", "王小明", "torb sender: --name cannot be written in the book's character set\n"},
      {"--name", "   ", "torb sender: --name needs a text (torb --help tells more)\n"},
      {"--city", "", "torb sender: --city needs a text (torb --help tells more)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + " " + c.value);
    // A new rig for each case, so that a SENDER.CFG wrongly written by one case cannot upset the
    // check of the next.
    CliRig rig;
    EXPECT_EQ(rig.Run(AnnWith(c.option, c.value)), kExitUsage);
    EXPECT_EQ(rig.err.str(), c.message);
    EXPECT_FALSE(rig.fs.Exists("SENDER.CFG"));
  }
}

// What the window takes is taken: a 31-character name, the ZIP of 5
// digits, a state in small letters, a 9-character ZIP with a dash.
TEST(SenderTest, TakesWhatTheWindowTakes) {
  struct Case {
    std::string option;
    std::string value;
    std::string file;
  };
  const std::string name31(31, 'N');
  // " 80301-123 " is 11 characters as typed and 9 once its outer blanks are dropped. Since a ZIP
  // over 10 characters is refused, the blanks must go before the length is measured.
  const std::vector<Case> cases = {
      {"--name", name31, name31 + "\r\n12 Elm St\r\n\r\nBoulder\r\nCO\r\n803011234\r\n\r\n"},
      {"--zip", "80301", "Ann Adams\r\n12 Elm St\r\n\r\nBoulder\r\nCO\r\n80301\r\n\r\n"},
      {"--zip", " 80301-123 ", "Ann Adams\r\n12 Elm St\r\n\r\nBoulder\r\nCO\r\n80301-123\r\n\r\n"},
      {"--state", "dc", "Ann Adams\r\n12 Elm St\r\n\r\nBoulder\r\nDC\r\n803011234\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + " " + c.value);
    CliRig rig;
    EXPECT_EQ(rig.Run(AnnWith(c.option, c.value)), kExitOk) << rig.err.str();
    EXPECT_EQ(rig.fs.ReadWhole("SENDER.CFG"), c.file);
  }
}

TEST(SenderTest, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // These are whole command lines because AnnWith can only set or add an option, not leave one
  // out. The first lacks only --zip among the options that kAnn gives, so --street2 and
  // --attention are not asked for. A missing option and an option without its value share one
  // message.
  const std::vector<Case> cases = {
      {{"sender", "--name", "Ann", "--street", "1 Elm", "--city", "Troy", "--state", "NY"},
       "torb sender: --zip needs a text (torb --help tells more)\n"},
      {{"sender", "--name"}, "torb sender: --name needs a text (torb --help tells more)\n"},
      {{"sender", "--phone", "5551234"},
       "torb sender: unexpected --phone (torb --help tells more)\n"},
      {{"sender", "--clear", "--name", "Ann"},
       "torb sender: --clear takes no other option (torb --help tells more)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    CliRig rig;
    EXPECT_EQ(rig.Run(c.args), kExitUsage);
    EXPECT_EQ(rig.err.str(), c.message);
    EXPECT_FALSE(rig.fs.Exists("SENDER.CFG"));
  }
}

TEST(SenderTest, ShowsAndClears) {
  CliRig rig;
  // Having no sender is an ordinary state and not a failure: the status is kExitOk, and the hint
  // goes to the error stream so that standard output stays empty.
  ASSERT_EQ(rig.Run({"sender"}), kExitOk);
  EXPECT_EQ(rig.out.str(), "");
  EXPECT_EQ(rig.err.str(), "torb sender: no sender is kept (torb sender --name ... keeps one)\n");

  rig.fs.WriteWhole("SENDER.CFG",
                    "Zo\x89 Adams\r\n12 Elm St\r\n\r\nBoulder\r\nCO\r\n803011234\r\n"
                    "Sales\r\n");
  ASSERT_EQ(rig.Run({"sender"}), kExitOk) << rig.err.str();
  // Display differs from storage in two ways: byte 0x89 comes out as the UTF-8 pair C3 AB, and the
  // nine digits 803011234 are shown as 80301-1234. An empty field keeps its label with no blanks
  // after it.
  EXPECT_EQ(rig.out.str(),
            "Name:        Zo\xC3\xAB Adams\n"
            "Street (1):  12 Elm St\n"
            "Street (2):\n"
            "City:        Boulder\n"
            "State:       CO\n"
            "Zip Code:    80301-1234\n"
            "Attn:        Sales\n");
  EXPECT_EQ(rig.err.str(), "");

  ASSERT_EQ(rig.Run({"sender", "--clear"}), kExitOk);
  EXPECT_EQ(rig.err.str(), "torb sender: the sender is removed\n");
  EXPECT_FALSE(rig.fs.Exists("SENDER.CFG"));
  // Removing a sender that is already gone still succeeds; only the wording tells the two cases
  // apart.
  ASSERT_EQ(rig.Run({"sender", "--clear"}), kExitOk);
  EXPECT_EQ(rig.err.str(), "torb sender: no sender was kept\n");
}

// A file that is not seven lines of fields the window would take is no
// sender: shown as damaged, used nowhere.
TEST(SenderTest, ADamagedFileIsNoSender) {
  // After the six-line file, the next four have seven lines but one bad field each: a state not
  // taken, a ZIP of 4 digits, a control character, a name of 32 characters. The last has no line
  // ends at all. The literal is split after \x1B because E is a hex digit and would otherwise be
  // read as part of the escape.
  const std::vector<std::string> damaged = {
      "Ann Adams\r\n12 Elm St\r\n\r\nBoulder\r\nCO\r\n803011234\r\n",  // six lines
      "Ann Adams\r\n12 Elm St\r\n\r\nBoulder\r\nPR\r\n803011234\r\n\r\n",
      "Ann Adams\r\n12 Elm St\r\n\r\nBoulder\r\nCO\r\n8030\r\n\r\n",
      "Ann\x1B"
      "E\r\n12 Elm St\r\n\r\nBoulder\r\nCO\r\n80301\r\n\r\n",
      std::string(32, 'N') + "\r\n12 Elm St\r\n\r\nBoulder\r\nCO\r\n80301\r\n\r\n",
      std::string(2000, 'x'),
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text.substr(0, 40));
    CliRig rig;
    rig.fs.WriteWhole("SENDER.CFG", text);
    EXPECT_EQ(rig.Run({"sender"}), kExitFailed);
    EXPECT_EQ(rig.out.str(), "");
    EXPECT_EQ(rig.err.str(), "torb sender: " + rig.fs.Path("SENDER.CFG") +
                                 " is damaged; torb sender --clear removes it\n");
    // The envelopes command must stop at the damaged file instead of printing without a return
    // address. No ENV.DAT was written in this rig, yet the message is about the sender.
    EXPECT_EQ(rig.Run({"envelopes", "--all", "--return"}), kExitFailed);
    EXPECT_EQ(rig.err.str(), "torb envelopes: " + rig.fs.Path("SENDER.CFG") +
                                 " is damaged (torb sender tells more)\n");
  }
  // Lines ended by LF alone read as well.
  CliRig rig;
  // The last of the two closing line ends belongs to the empty attention line; without it the file
  // would have six lines and count as damaged.
  rig.fs.WriteWhole("SENDER.CFG", "Ann\n1 Elm\n\nTroy\nNY\n12180\n\n");
  ASSERT_EQ(rig.Run({"sender"}), kExitOk) << rig.err.str();
  EXPECT_EQ(rig.out.str(),
            "Name:        Ann\nStreet (1):  1 Elm\nStreet (2):\nCity:        Troy\n"
            "State:       NY\nZip Code:    12180\nAttn:\n");
}

// A failed write leaves the sender that was kept; a failed removal too.
TEST(SenderTest, AFailedWriteKeepsTheOldSender) {
  // Whichever step fails, the old file must keep its bytes and no half-made SENDER.NEW may stay
  // behind.
  for (const FsOp op : {FsOp::kCreate, FsOp::kWrite, FsOp::kSync, FsOp::kRename, FsOp::kLock}) {
    SCOPED_TRACE(static_cast<int>(op));
    CliRig rig;
    rig.fs.WriteWhole("SENDER.CFG", kAnnFile);
    rig.fs.Fail(op, platform::DosError::kDiskFull);
    EXPECT_EQ(rig.Run(AnnWith("--name", "Bob Baker")), kExitFailed);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // reason after the colon open.
    EXPECT_EQ(rig.err.str().rfind("torb sender: the sender was not kept: ", 0), 0U)
        << rig.err.str();
    EXPECT_EQ(rig.fs.ReadWhole("SENDER.CFG"), std::string(kAnnFile));
    EXPECT_FALSE(rig.fs.Exists("SENDER.NEW"));
  }
  // Clearing writes no new file, so only the lock and the removal itself are made to fail.
  for (const FsOp op : {FsOp::kRemove, FsOp::kLock}) {
    CliRig rig;
    rig.fs.WriteWhole("SENDER.CFG", kAnnFile);
    rig.fs.Fail(op);
    EXPECT_EQ(rig.Run({"sender", "--clear"}), kExitFailed);
    EXPECT_EQ(rig.err.str().rfind("torb sender: the sender was not removed: ", 0), 0U)
        << rig.err.str();
    EXPECT_EQ(rig.fs.ReadWhole("SENDER.CFG"), std::string(kAnnFile));
  }
}

}  // namespace
}  // namespace torb::cli

namespace torb::cli {
namespace {

// Smith has no return address, Adams has his own; printed on the Standard
// Printer, where each envelope is its lines from the top of the sheet.
class SenderEnvelopesTest : public ::testing::Test {
 protected:
  // Offsets follow the 450-byte record: name at 0, city at 93, return flag at 167, return name at
  // 169, return city, state and ZIP at 262, 293 and 295, record number at 336. Each replace puts
  // in as many characters as it takes out; a different count would shift the later fields and, in
  // Smith's record, move Adams off offset 450.
  SenderEnvelopesTest() {
    std::string smith(450, ' ');
    smith.replace(0, 5, "Smith");
    smith.replace(93, 6, "Boston");
    smith.replace(336, 1, "1");
    std::string adams(450, ' ');
    adams.replace(0, 5, "Adams");
    adams.replace(93, 4, "Troy");
    adams.replace(167, 2, "XX");
    adams.replace(169, 10, "Own Sender");
    adams.replace(262, 4, "Troy");
    adams.replace(293, 2, "NY");
    adams.replace(295, 5, "12180");
    adams.replace(336, 1, "2");
    rig.fs.WriteWhole("ENV.DAT", smith + adams);
    rig.fs.WriteWhole("PRNT.SET", "17\r\n1\r\n");
    rig.ports.counts = {1, 0};
  }
  CliRig rig;
};

// Two return lines and 7 line feeds put the name after 9 line feeds in all. Ann's return address
// below has three lines and 6 more, again 9, so the name stays on the same line whatever the
// return address takes. Without a return address there are 10.
const std::string kAdamsOwnReturn = " Own Sender\r\n Troy, NY  12180\r\n" + std::string(7, '\n') +
                                    std::string(58, ' ') + "Adams\r\n" + std::string(58, ' ') +
                                    "Troy,   \r\f\r";
const std::string kAdamsNoReturn = std::string(10, '\n') + std::string(58, ' ') + "Adams\r\n" +
                                   std::string(58, ' ') + "Troy,   \r\f\r";
// The envelope carries the ZIP as the file stores it, 803011234, without the dash that the sender
// command shows.
const std::string kSmithAnnReturn = " Ann Adams\r\n 12 Elm St\r\n Boulder, CO  803011234\r\n" +
                                    std::string(6, '\n') + std::string(57, ' ') + "Smith\r\n" +
                                    std::string(57, ' ') + "Boston,   \r\f\r";
const std::string kSmithNoReturn = std::string(10, '\n') + std::string(57, ' ') + "Smith\r\n" +
                                   std::string(57, ' ') + "Boston,   \r\f\r";

TEST_F(SenderEnvelopesTest, ReturnPrintsTheSenderWhereAnAddressHasNone) {
  rig.fs.WriteWhole("SENDER.CFG", kAnnFile);
  ASSERT_EQ(rig.Run({"envelopes", "--all", "--return"}), kExitOk) << rig.err.str();
  ASSERT_EQ(rig.ports.jobs.size(), 1U);
  // Adams comes first although Smith is record 1, and both envelopes go out in a single job. Adams
  // keeps his own return address; the sender fills in for Smith alone.
  EXPECT_EQ(rig.ports.jobs[0], kAdamsOwnReturn + kSmithAnnReturn);
  // The book keeps what it held: no record took the sender.
  const std::string book = rig.Book();
  // Adams is the second record, so his flag is at 450 + 167. The next check covers Smith's 2 flag
  // bytes and 31 name bytes, which must still be blank after the sender was printed for him.
  EXPECT_EQ(book.substr(450 + 167, 12), "XXOwn Sender");
  EXPECT_EQ(book.substr(167, 2 + 31), std::string(33, ' '));
}

TEST_F(SenderEnvelopesTest, NoReturnPrintsNoneAndNeitherPrintsAsStored) {
  rig.fs.WriteWhole("SENDER.CFG", kAnnFile);
  ASSERT_EQ(rig.Run({"envelopes", "--all", "--no-return"}), kExitOk) << rig.err.str();
  ASSERT_EQ(rig.ports.jobs.size(), 1U);
  // --no-return also holds back the return address that Adams has in his record, not just the
  // sender.
  EXPECT_EQ(rig.ports.jobs[0], kAdamsNoReturn + kSmithNoReturn);
  // Emptied so that the next run's job is again number 0 and the size check counts that run alone.
  rig.ports.jobs.clear();
  ASSERT_EQ(rig.Run({"envelopes", "--all"}), kExitOk) << rig.err.str();
  ASSERT_EQ(rig.ports.jobs.size(), 1U);
  // A kept sender has no effect until --return asks for it: Smith's envelope stays without one.
  EXPECT_EQ(rig.ports.jobs[0], kAdamsOwnReturn + kSmithNoReturn);
}

// A record marked for a return address whose fields are all blank has
// none of its own: --return gives it the sender.
TEST_F(SenderEnvelopesTest, AMarkedButBlankReturnAddressTakesTheSender) {
  std::string book = rig.Book();
  // Smith is the first record, so offset 167 is his flag; his return fields stay blank.
  book.replace(167, 2, "XX");
  rig.fs.WriteWhole("ENV.DAT", book);
  rig.fs.WriteWhole("SENDER.CFG", kAnnFile);
  ASSERT_EQ(rig.Run({"envelopes", "--match", "smith", "--return"}), kExitOk) << rig.err.str();
  ASSERT_EQ(rig.ports.jobs.size(), 1U);
  EXPECT_EQ(rig.ports.jobs[0], kSmithAnnReturn);
}

TEST_F(SenderEnvelopesTest, ReturnWithoutASenderOrWithBothOptionsIsRefused) {
  EXPECT_EQ(rig.Run({"envelopes", "--all", "--return"}), kExitFailed);
  EXPECT_EQ(rig.err.str(),
            "torb envelopes: --return needs a sender (torb sender --name ... keeps one)\n");
  // There is still no sender here, yet the clash of options is what gets reported, as a usage
  // error: the options are checked before the sender is looked for.
  EXPECT_EQ(rig.Run({"envelopes", "--all", "--return", "--no-return"}), kExitUsage);
  EXPECT_EQ(rig.err.str(),
            "torb envelopes: give either --return or --no-return (torb --help tells more)\n");
  EXPECT_TRUE(rig.ports.jobs.empty());
}

}  // namespace
}  // namespace torb::cli
