// Where the password for an address-book server comes from: the
// environment (TORB_CARDDAV_PASSWORD), else the user's ~/.netrc when no one
// else may read it, else the person at the terminal, asked without echo.
// Never the command line, never a file others may read. The password is
// handed to the caller only: never printed, logged or written anywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/command_line.h"

namespace torb::cli {

inline constexpr const char* kPasswordVariable = "TORB_CARDDAV_PASSWORD";

// Whose password is wanted: a login at a server's host name (no port,
// no scheme). An empty user is any login the netrc file names for the host.
struct PasswordFor {
  std::string_view host;
  std::string_view user;
};

// One entry of a netrc file: a login and its password.
struct NetrcEntry {
  std::string login;
  std::string password;
};

// The entry of a netrc file's text for `who`. The text is tokens between
// blanks, tabs and line ends, a token in double quotes holding any of them
// (\" \\ \n \r \t inside, a backslash before any other character keeping
// it); "machine HOST" begins an entry, "default" one for every host, and
// login, password and account each take the next token; "macdef NAME"
// skips its lines up to the first blank one; a '#' where a keyword is due
// begins a comment to the end of the line. The first "machine" entry of
// the host (whatever its case) that has a password and, for a user, that
// user's login wins; a "default" entry only when no machine entry does.
// Nothing when no entry fits.
std::optional<NetrcEntry> FindNetrcEntry(std::string_view netrc_text, PasswordFor who);

// The password of FindNetrcEntry's entry.
std::optional<std::string> NetrcPassword(std::string_view netrc_text, PasswordFor who);

enum class PasswordSource { kEnvironment, kNetrc, kTerminal };

struct FoundPassword {
  std::string password;
  std::string user;  // who.user, or the login the netrc entry names for an empty one
  PasswordSource source = PasswordSource::kEnvironment;
};

// The password for `who`, looked for in this order: TORB_CARDDAV_PASSWORD;
// $HOME/.netrc, a plain file only and only when neither its group nor
// others may read it (else context.err says so, and it is not read); the
// terminal, when standard input is one and there is a user to name
// ("Password for USER at HOST: ", without echo). Nothing when none gave
// one: the caller then says NoPasswordText.
std::optional<FoundPassword> FindPassword(Context& context, PasswordFor who);

// "no password for USER at HOST: set TORB_CARDDAV_PASSWORD, put it in
// ~/.netrc (mode 600) or run torb sync on a terminal".
std::string NoPasswordText(PasswordFor who);

}  // namespace torb::cli
