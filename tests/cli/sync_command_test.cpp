// torb sync before it reaches a server: the arguments, the URL and user
// kept from the last sync, and the password that must be found first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_rig.h"

namespace torb::cli {
namespace {

// Drives the sync command line through CliRig and checks the exit code, the error text and the
// files left behind. Each test builds its own rig, seeds ENVSYNC.DAT or the environment where the
// case needs it, then runs the command and reads rig.err. Arguments that cannot be used end with
// kExitUsage; a missing password, a damaged state or a refused connection ends with kExitFailed.
// No run here completes a sync, so the tests need no server.
TEST(SyncCommandTest, RefusesWhatItCannotUse) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"sync"}, "name the address book's URL the first time: torb sync URL"},
      {{"sync", "--bogus"}, "unknown option --bogus"},
      {{"sync", "https://a/b/", "https://c/d/"}, "name one address book URL"},
      {{"sync", "https://a/b/", "--user"}, "--user needs a name"},
      {{"sync", "https://a/b/", "--user="}, "--user needs a name"},
      {{"sync", "https://a/b/", "--password", "x"},
       "a password is never given on the command line: set TORB_CARDDAV_PASSWORD or put it in "
       "~/.netrc (mode 600)"},
      {{"sync", "ftp://a/b/"}, "the URL must begin with http:// or https://"},
      {{"sync", "dav.example.com/book/"}, "the URL must begin with http:// or https://"},
      {{"sync", "https://ann:pw@dav.example.com/book/"},
       "give the user with --user and the password in TORB_CARDDAV_PASSWORD or ~/.netrc, not in "
       "the URL"},
  };
  // A new rig for each case, so that neither error text nor files of an earlier case can decide a
  // later one.
  for (const auto& c : cases) {
    CliRig rig;
    EXPECT_EQ(rig.Run(c.args), kExitUsage) << c.args.back();
    EXPECT_NE(rig.err.str().find(c.message), std::string::npos)
        << c.args.back() << ": " << rig.err.str();
    EXPECT_FALSE(rig.fs.Exists("ENVSYNC.DAT"));
    EXPECT_FALSE(rig.fs.Exists("ENV.DAT"));
  }
}

TEST(SyncCommandTest, AUserWithoutAPasswordIsToldWhereToPutIt) {
  CliRig rig;
  // The arguments are well formed, so this is kExitFailed and not the kExitUsage of the table
  // above.
  EXPECT_EQ(rig.Run({"sync", "https://dav.example.com/book/", "--user", "ann"}), kExitFailed);
  EXPECT_EQ(rig.err.str(),
            "torb sync: no password for ann at dav.example.com: set TORB_CARDDAV_PASSWORD, put it "
            "in ~/.netrc (mode 600) or run torb sync on a terminal\n");
  // A run that fails here must not leave its URL and user behind for a later bare "torb sync" to
  // pick up.
  EXPECT_FALSE(rig.fs.Exists("ENVSYNC.DAT"));
}

TEST(SyncCommandTest, TheUrlAndUserOfTheLastSyncAreUsedWhenNoneIsGiven) {
  CliRig rig;
  // A header line, then a key, a tab and a value on each line; the token is left empty.
  rig.fs.WriteWhole("ENVSYNC.DAT",
                    "TORB SYNC 1\nurl\thttps://dav.example.com/book/\nuser\tbob\ntoken\t\n");
  // The stored user is asked for its password: none is there.
  EXPECT_EQ(rig.Run({"sync"}), kExitFailed);
  // The command line gave neither name, so bob and the host can only have come from the stored
  // state.
  EXPECT_NE(rig.err.str().find("no password for bob at dav.example.com"), std::string::npos)
      << rig.err.str();
}

TEST(SyncCommandTest, ADamagedStateIsNamedAndNothingIsTried) {
  CliRig rig;
  rig.fs.WriteWhole("ENVSYNC.DAT", "not a state\n");
  EXPECT_EQ(rig.Run({"sync"}), kExitFailed);
  EXPECT_EQ(rig.err.str(),
            "torb sync: ENVSYNC.DAT is damaged at line 1 (not a sync state); move it away to "
            "match the book afresh\n");
}

TEST(SyncCommandTest, APasswordForPlainHttpToAnotherMachineIsWarnedOf) {
  CliRig rig;
  rig.fs.env["TORB_CARDDAV_PASSWORD"] = "pw";
  // 0.0.0.0 is this machine to Linux, but not a loopback name: the
  // connection is refused at once, after the warning.
  EXPECT_EQ(rig.Run({"sync", "http://0.0.0.0:1/book/", "--user", "ann"}), kExitFailed);
  EXPECT_NE(rig.err.str().find("torb sync: warning: the password goes to 0.0.0.0 unencrypted "
                               "(http://); use https:// where the server offers it\n"),
            std::string::npos)
      << rig.err.str();
  // The word "password" has no p directly before a w, so this search can match only the secret
  // itself.
  EXPECT_EQ(rig.err.str().find("pw"), std::string::npos);
  // Loopback is not warned of.
  EXPECT_EQ(rig.Run({"sync", "http://127.0.0.1:1/book/", "--user", "ann"}), kExitFailed);
  // The same rig ran before and did warn, so this check relies on Run beginning with an empty
  // rig.err.
  EXPECT_EQ(rig.err.str().find("warning"), std::string::npos) << rig.err.str();
}

}  // namespace
}  // namespace torb::cli
