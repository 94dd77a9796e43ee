// torb sync [URL] [--user NAME] [--dry-run]: the address book and one
// CardDAV address-book collection made to agree (sync/sync_engine.h). The
// URL and user are kept in the sync's state after a run, so that `torb
// sync` alone repeats the last one. The password never comes from the
// command line (sync_password.h).
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/sync_password.h"
#include "platform/net/http_client.h"
#include "sync/dav_client.h"
#include "sync/sync_engine.h"

namespace torb::cli {
namespace {

// Names the environment variable whose value becomes the HTTP client's ca_file; unset, that option
// is empty.
constexpr std::string_view kCaFileVariable = "TORB_CA_FILE";

// The command line as typed. An empty url means the stored one is to be used; user_given keeps a
// typed user from being replaced by the stored one.
struct SyncArguments {
  std::string url;
  std::string user;
  bool user_given = false;
  bool dry_run = false;
};

// Judges the host by its text alone, without looking it up. The answer only decides whether the
// plain HTTP warning is shown.
bool IsLoopback(std::string_view host) {
  return host == "localhost" || host == "[::1]" || host.starts_with("127.");
}

std::string Plural(int n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

int RunSync(std::span<const std::string> args, Context& context) {
  SyncArguments a;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--dry-run") {
      a.dry_run = true;
    } else if (arg == "--user" || arg.starts_with("--user=")) {
      if (arg == "--user" && i + 1 >= args.size()) {
        return UsageError(context, "sync", "--user needs a name");
      }
      // The two-word form takes the next argument and steps over it; "--user=" is 7 characters
      // long, so "--user=ann" gives "ann".
      a.user = arg == "--user" ? args[++i] : arg.substr(7);
      if (a.user.empty()) {
        return UsageError(context, "sync", "--user needs a name");
      }
      a.user_given = true;
    } else if (arg == "--password" || arg.starts_with("--password=")) {
      // Stands before the general test for options, whose message repeats the argument and would
      // print the password with it.
      return UsageError(context, "sync",
                        "a password is never given on the command line: set "
                        "TORB_CARDDAV_PASSWORD or put it in ~/.netrc (mode 600)");
    } else if (arg.starts_with("-")) {
      return UsageError(context, "sync", "unknown option " + arg);
    } else if (!a.url.empty()) {
      return UsageError(context, "sync", "name one address book URL");
    } else {
      a.url = arg;
    }
  }
  Output& err = context.err;
  // Read even when a URL was typed, since the stored user may still apply. A state that cannot be
  // read ends the run before the server is contacted.
  auto stored = sync::ReadSyncState(context.fs, context.home);
  if (!stored.ok()) {
    err << "torb sync: " << stored.error().text << "; move it away to match the book afresh\n";
    return kExitFailed;
  }
  if (a.url.empty()) {
    if (stored->url.empty()) {
      return UsageError(context, "sync",
                        "name the address book's URL the first time: torb sync URL");
    }
    a.url = stored->url;
  }
  const platform::Origin origin = platform::OriginOf(a.url);
  const std::string& host = origin.host;
  if ((origin.scheme != "http" && origin.scheme != "https") || host.empty()) {
    return UsageError(context, "sync", "the URL must begin with http:// or https://");
  }
  if (a.url.substr(0, a.url.find_first_of("/?#", a.url.find("//") + 2)).find('@') !=
      std::string::npos) {
    return UsageError(context, "sync",
                      "give the user with --user and the password in TORB_CARDDAV_PASSWORD or "
                      "~/.netrc, not in the URL");
  }
  if (a.url.back() != '/') {
    a.url += '/';  // a collection, as servers name it
  }
  // The stored user belongs to the stored URL and is not carried over to another address book.
  if (!a.user_given && a.url == stored->url) {
    a.user = stored->user;
  }
  platform::HttpOptions options;
  options.user = a.user;
  // The user is taken from the result too, because a netrc entry can supply the login when none
  // was named. With neither password nor user the run goes on without credentials; a named user
  // without a password fails.
  if (const std::optional<FoundPassword> found = FindPassword(context, {host, a.user})) {
    options.user = found->user;
    options.password = found->password;
  } else if (!a.user.empty()) {
    err << "torb sync: " << NoPasswordText({host, a.user}) << "\n";
    return kExitFailed;
  }
  // Reached when the environment, or a netrc entry without a login, gave a password but no user is
  // known.
  if (!options.password.empty() && options.user.empty()) {
    return UsageError(context, "sync", "name the user with --user");
  }
  if (!options.password.empty() && origin.scheme == "http" && !IsLoopback(host)) {
    // Basic authentication over plain HTTP: anyone on the way reads it.
    err << "torb sync: warning: the password goes to " << host
        << " unencrypted (http://); use https:// where the server offers it\n";
  }
  options.ca_file = context.fs.GetEnv(kCaFileVariable).value_or("");
  const std::unique_ptr<platform::HttpClient> http = platform::MakeCurlClient(options);
  // The server is built on *http, so http is declared first and therefore destroyed last.
  const std::unique_ptr<sync::DavServer> server = sync::MakeDavServer(*http, a.url);
  if (const sync::ServerResult<void> connected = server->Connect(); !connected.ok()) {
    err << "torb sync: " << connected.error().text << "; nothing was changed\n";
    return kExitFailed;
  }
  // Passes options.user rather than a.user, so a login found in netrc is the one the sync is
  // given.
  sync::SyncOptions sync_options{a.url, options.user, a.dry_run, nullptr};
  const auto run = sync::Synchronize(context.fs, context.home, *server, sync_options,
                                     [&](const std::string& line) { err << line << "\n"; });
  if (!run.ok()) {
    err << "torb sync: " << run.error().text << "\n";
    return kExitFailed;
  }
  const sync::SyncSummary& s = *run;
  // The counts are worded alike for a dry run; only the book's total changes to "would hold", with
  // a closing remark that nothing was changed.
  err << "torb sync: " << s.stored << " stored, " << s.updated << " updated, " << s.deleted
      << " deleted in the book; " << s.created << " new, " << s.changed << " updated, " << s.removed
      << " deleted on the server; " << Plural(s.conflicts, "conflict", "conflicts") << "; the book "
      << (a.dry_run ? "would hold " : "holds ") << Plural(s.active, "address", "addresses")
      << (a.dry_run ? " (nothing was changed)" : "") << "\n";
  return kExitOk;
}

}  // namespace torb::cli
