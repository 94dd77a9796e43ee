// The password for the address-book server: a netrc file's entries read as
// curl reads them, and the order of the places it comes from.
#include "cli/sync_password.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli_rig.h"

namespace torb::cli {
namespace {

// Checks how a password is found: first the choice of an entry within netrc text, then the choice
// between the environment, the netrc file and the terminal. The early tests hand text straight to
// NetrcPassword and FindNetrcEntry. The FindPasswordTest fixture sets up a home directory,
// variables and terminal input in a rig, and Find() runs FindPassword against whatever the rig
// holds at that moment. An empty optional means that no source gave a password.
// ExpectNothingWritten then searches the outputs for the secrets the test planted.
TEST(NetrcPasswordTest, EntriesAreFoundAsCurlFindsThem) {
  struct Case {
    const char* what;
    std::string text;
    const char* host;
    // Empty stands for no user given: the first entry of the host is then taken whatever its
    // login, even one without a login.
    const char* user;
    // nullopt expects that no entry gives a password for this host and user.
    std::optional<std::string> password;
  } cases[] = {
      {"one entry", "machine dav.test login alice password s3cret\n", "dav.test", "alice",
       "s3cret"},
      {"the host in any case", "machine DAV.Test login alice password p", "dav.test", "alice", "p"},
      {"the login in its own case only", "machine dav.test login alice password p", "dav.test",
       "Alice", std::nullopt},
      {"another host", "machine dav.test.example login alice password p", "dav.test", "alice",
       std::nullopt},
      {"keywords in any case", "MACHINE dav.test LOGIN alice PASSWORD p", "dav.test", "alice", "p"},
      {"the first of two entries",
       "machine dav.test login alice password one\n"
       "machine dav.test login alice password two\n",
       "dav.test", "alice", "one"},
      {"the entry of the user",
       "machine dav.test login bob password b\n"
       "machine dav.test login alice password a\n",
       "dav.test", "alice", "a"},
      {"no user: the first entry of the host",
       "machine other.test login carl password c\n"
       "machine dav.test login bob password b\n"
       "machine dav.test login alice password a\n",
       "dav.test", "", "b"},
      {"an entry without a password is passed over",
       "machine dav.test login alice\n"
       "machine dav.test login alice password p2",
       "dav.test", "alice", "p2"},
      {"an entry without a login is not the user's", "machine dav.test password p", "dav.test",
       "alice", std::nullopt},
      {"an entry without a login, no user", "machine dav.test password p", "dav.test", "", "p"},
      {"password before login", "machine dav.test password p login alice", "dav.test", "alice",
       "p"},
      {"default after a machine entry",
       "machine dav.test login alice password m\n"
       "default login alice password d\n",
       "other.test", "alice", "d"},
      {"a machine entry wins over an earlier default",
       "default login alice password d\n"
       "machine dav.test login alice password m\n",
       "dav.test", "alice", "m"},
      {"a default of another login", "default login bob password d", "dav.test", "alice",
       std::nullopt},
      {"blanks, tabs and CRLF between tokens",
       "machine\tdav.test\r\n  login\nalice\r\n\n password\t\tp\r\n", "dav.test", "alice", "p"},
      {"quoted, with escapes",
       "machine dav.test login \"alice\" password \"two words \\\"q\\\" back\\\\slash\\ttab\\n"
       "nl\\x\"",
       "dav.test", "alice", "two words \"q\" back\\slash\ttab\nnlx"},
      {"a quote left open runs to the end", "machine dav.test login alice password \"open end",
       "dav.test", "alice", "open end"},
      {"a quote inside a bare token is a character", "machine dav.test login alice password a\"b",
       "dav.test", "alice", "a\"b"},
      {"account takes the next token, whatever it is",
       "machine dav.test account login login alice account password password p", "dav.test",
       "alice", "p"},
      {"a macro's body up to the blank line is skipped",
       "macdef init\nmachine dav.test login alice password fake\n  \n"
       "machine dav.test login alice password real\n",
       "dav.test", "alice", "real"},
      {"a macro to the end of the file", "machine dav.test login alice\nmacdef m\npassword x\n",
       "dav.test", "alice", std::nullopt},
      {"a comment where a keyword is due",
       "# machine dav.test login alice password commented\n"
       "machine dav.test login alice password p # the office\n",
       "dav.test", "alice", "p"},
      {"a password that begins with #", "machine dav.test login alice password #hash", "dav.test",
       "alice", "#hash"},
      {"tokens before any machine", "login alice password p", "dav.test", "alice", std::nullopt},
      {"a machine without its name", "machine", "dav.test", "alice", std::nullopt},
      {"an empty file", "", "dav.test", "alice", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two cases traced. In "account login login alice account password password p" each account
    // swallows the word after it, which leaves login alice and password p. In the first macro case
    // the line of two blanks ends the body, so the fake entry is skipped and "real" is found; in
    // the second no blank line follows, so "password x" belongs to the macro and alice's entry has
    // no password.
    EXPECT_EQ(NetrcPassword(c.text, {.host = c.host, .user = c.user}), c.password);
  }
}

TEST(NetrcPasswordTest, WithoutAUserTheEntryNamesTheLogin) {
  const std::string text =
      "machine other.test login carl password c\nmachine dav.test login bob password b\n";
  // FindNetrcEntry gives the whole entry where NetrcPassword gives the password alone, so a caller
  // without a user can learn the login from it.
  const std::optional<NetrcEntry> entry = FindNetrcEntry(text, {.host = "dav.test", .user = ""});
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->login, "bob");
  EXPECT_EQ(entry->password, "b");
}

// Gives each test its own rig with HOME set to a directory inside it, so the netrc that is looked
// up is the one the test wrote.
class FindPasswordTest : public ::testing::Test {
 protected:
  FindPasswordTest() {
    rig.fs.MakeDirectory("home");
    rig.fs.env["HOME"] = rig.fs.Path("home");
  }
  // The mode is set after the text is written, so the file has exactly the permissions under test
  // when FindPassword meets it.
  void Netrc(const std::string& text, uint32_t mode) {
    rig.fs.WriteWhole("home/.netrc", text);
    rig.fs.SetMode("home/.netrc", mode);
  }
  // The context is made anew on each call, so changes to rig.interactive, rig.secret or the
  // environment between two calls take effect.
  std::optional<FoundPassword> Find(std::string_view user = "alice") {
    Context context = rig.MakeContext();
    return FindPassword(context, {.host = "dav.test", .user = user});
  }
  // Nothing of any password was written anywhere: not on either stream,
  // not into a file.
  void ExpectNothingWritten() {
    // These are the secrets the fixture's tests expect to find or plant as rivals; a test that
    // uses another one must add it here, or a leak of it goes unnoticed.
    for (const char* secret : {"from-env", "from-netrc", "typed"}) {
      EXPECT_EQ(rig.out.str().find(secret), std::string::npos);
      EXPECT_EQ(rig.err.str().find(secret), std::string::npos);
    }
    // The tests write their own netrc through rig.fs before this check, so it holds only as long
    // as that setup stays out of the log.
    EXPECT_TRUE(rig.fs.log.empty());
  }

  CliRig rig;
};

TEST_F(FindPasswordTest, TheEnvironmentComesFirst) {
  // All three sources are filled, each with a different secret, so the result shows their order
  // and not merely which one was there.
  rig.fs.env[kPasswordVariable] = "from-env";
  Netrc("machine dav.test login alice password from-netrc\n", 0600);
  rig.interactive = true;
  rig.secret = "typed";
  const auto found = Find();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->password, "from-env");
  EXPECT_EQ(found->user, "alice");
  EXPECT_EQ(found->source, PasswordSource::kEnvironment);
  // The rig is interactive, so an empty list shows that the terminal was not asked although it
  // could have been.
  EXPECT_TRUE(rig.secret_prompts.empty());
  EXPECT_EQ(rig.err.str(), "");
  ExpectNothingWritten();
}

TEST_F(FindPasswordTest, APrivateNetrcIsReadWhenTheEnvironmentHasNone) {
  // Only the read bits of group and others count: 0602 lets others write, yet 0602 & 0044 is 0, so
  // the file is used, while 0604 & 0044 is 4 and is refused in a later test.
  for (uint32_t mode : {0600u, 0400u, 0700u, 0602u}) {
    SCOPED_TRACE(mode);
    rig.fs.env[kPasswordVariable] = "";  // set but empty: as not set
    Netrc(
        "machine other.test login alice password no\n"
        "machine dav.test login alice password from-netrc\n",
        mode);
    rig.interactive = true;
    rig.secret = "typed";
    const auto found = Find();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->password, "from-netrc");
    EXPECT_EQ(found->source, PasswordSource::kNetrc);
    EXPECT_TRUE(rig.secret_prompts.empty());
    // Silence matters as well as the password: a file that is accepted must not bring up the
    // message about its mode.
    EXPECT_EQ(rig.err.str(), "");
  }
  ExpectNothingWritten();
}

TEST_F(FindPasswordTest, TheNetrcNamesTheLoginWhenNoUserIsGiven) {
  Netrc("machine dav.test login bob password from-netrc\n", 0600);
  // The empty user makes the netrc entry supply the login, which comes back in found->user.
  const auto found = Find("");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->user, "bob");
  EXPECT_EQ(found->password, "from-netrc");
}

// A netrc that its group or others may read is not used, and the user is
// told how to mend it; the terminal is asked next.
TEST_F(FindPasswordTest, ANetrcOthersMayReadIsRefusedWithAMessage) {
  // Each mode has at least one read bit for group or others: 0640 & 0044 is 0040, 0604 & 0044 is
  // 0004.
  for (uint32_t mode : {0644u, 0640u, 0604u, 0660u, 0666u}) {
    SCOPED_TRACE(mode);
    // The rig is shared by all the modes, and the exact comparisons below would otherwise see the
    // text and prompts of the mode before.
    rig.err.clear();
    rig.secret_prompts.clear();
    Netrc("machine dav.test login alice password from-netrc\n", mode);
    // Without a terminal nothing comes after the refused file, so the result is empty and the
    // message stands alone.
    rig.interactive = false;
    EXPECT_FALSE(Find());
    EXPECT_EQ(rig.err.str(),
              "torb sync: ~/.netrc is readable by others: chmod 600 it; its passwords are not "
              "used\n");
    rig.err.clear();
    rig.interactive = true;
    rig.secret = "typed";
    const auto found = Find();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->password, "typed");
    EXPECT_EQ(found->source, PasswordSource::kTerminal);
    // One element in the list: the user is asked exactly once.
    EXPECT_EQ(rig.secret_prompts, std::vector<std::string>{"Password for alice at dav.test: "});
  }
  ExpectNothingWritten();
}

// A .netrc that is a pipe, a directory or a link to nothing is passed over
// without reading (a pipe would never end), and so is a missing one or a
// missing HOME.
TEST_F(FindPasswordTest, ANetrcThatIsNoPlainFileIsPassedOver) {
  // Mode 0600 would pass the permission check, so it is the kind of file that rules the pipe out.
  ASSERT_EQ(::mkfifo(rig.fs.Path("home/.netrc").c_str(), 0600), 0);
  EXPECT_FALSE(Find());
  // Each kind of file takes the same name in turn, so the one before has to go first.
  ASSERT_TRUE(rig.fs.Remove("home/.netrc").ok());
  rig.fs.MakeDirectory("home/.netrc");
  EXPECT_FALSE(Find());
  std::filesystem::remove(rig.fs.Path("home/.netrc"));
  rig.fs.MakeLink("home/.netrc", "nowhere");
  EXPECT_FALSE(Find());
  // The dangling link is still in home, but HOME now names a directory that does not exist.
  rig.fs.env["HOME"] = rig.fs.Path("missing");
  EXPECT_FALSE(Find());
  rig.fs.env.erase("HOME");
  EXPECT_FALSE(Find());
  // One check for all five calls above: a netrc that is passed over brings no message, unlike one
  // with the wrong mode.
  EXPECT_EQ(rig.err.str(), "");
}

TEST_F(FindPasswordTest, AHomeWithATrailingSlashAndALinkedNetrc) {
  rig.fs.WriteWhole("private", "machine dav.test login alice password from-netrc\n");
  // On Linux a symbolic link's own mode reads as 0777, so this passes only if the mode examined is
  // that of the file it leads to.
  rig.fs.SetMode("private", 0600);
  // The target is relative to the directory of the link, so ../private is the file written above,
  // beside home.
  rig.fs.MakeLink("home/.netrc", "../private");
  rig.fs.env["HOME"] = rig.fs.Path("home") + "/";
  const auto found = Find();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->password, "from-netrc");
}

TEST_F(FindPasswordTest, TheTerminalIsAskedLastAndOnlyWhenThereIsOne) {
  // A private file with an entry for another host only: it is read, gives nothing and draws no
  // message, so the search moves on.
  Netrc("machine other.test login alice password no\n", 0600);
  rig.secret = "typed";
  // The secret is ready but there is no terminal, so it must not be asked for.
  rig.interactive = false;
  EXPECT_FALSE(Find());
  EXPECT_TRUE(rig.secret_prompts.empty());

  rig.interactive = true;
  const auto found = Find();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->password, "typed");
  EXPECT_EQ(found->source, PasswordSource::kTerminal);
  EXPECT_EQ(rig.secret_prompts, std::vector<std::string>{"Password for alice at dav.test: "});

  // Nothing typed (the end of the input, an interrupt): none.
  rig.secret.reset();
  EXPECT_FALSE(Find());
  // No user to name: not asked.
  rig.secret_prompts.clear();
  // The secret is back in place, so an empty result now comes from the missing user and not from
  // missing input.
  rig.secret = "typed";
  EXPECT_FALSE(Find(""));
  EXPECT_TRUE(rig.secret_prompts.empty());
  EXPECT_EQ(rig.err.str(), "");
  ExpectNothingWritten();
}

TEST(NoPasswordTextTest, SaysWhereAPasswordMayBePut) {
  EXPECT_EQ(NoPasswordText({.host = "dav.test", .user = "alice"}),
            "no password for alice at dav.test: set TORB_CARDDAV_PASSWORD, put it in ~/.netrc "
            "(mode 600) or run torb sync on a terminal");
  // Without a user the text names the host alone, with no empty name before "at".
  EXPECT_EQ(NoPasswordText({.host = "dav.test", .user = ""}),
            "no password for dav.test: set TORB_CARDDAV_PASSWORD, put it in ~/.netrc (mode 600) "
            "or run torb sync on a terminal");
}

}  // namespace
}  // namespace torb::cli
