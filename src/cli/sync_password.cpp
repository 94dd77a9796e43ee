#include "cli/sync_password.h"

#include <algorithm>
#include <array>
#include <span>

namespace torb::cli {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// The tokens of a netrc file, with what the file's lines mean to a macro
// and a comment.
class NetrcTokens {
 public:
  explicit NetrcTokens(std::string_view text) : text_(text) {}

  // Passes over a comment where a keyword is due: true when there was one.
  bool SkipComment() {
    SkipBlanks();
    if (at_ < text_.size() && text_[at_] == '#') {
      SkipLine();
      return true;
    }
    return false;
  }

  // The next token, quoted or not; nothing at the end of the text.
  std::optional<std::string> Next() {
    SkipBlanks();
    if (at_ >= text_.size()) {
      return std::nullopt;
    }
    std::string token;
    if (text_[at_] != '"') {
      while (at_ < text_.size() && !IsBlank(text_[at_])) {
        token += text_[at_++];
      }
      return token;
    }
    ++at_;  // the opening quote; the closing one ends it, or the end of the text
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c == '\\' && at_ < text_.size()) {
        c = text_[at_++];
        c = c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
      }
      token += c;
    }
    if (at_ < text_.size()) {
      ++at_;
    }
    return token;
  }

  // A macro's body: the lines after this one up to the first blank line.
  void SkipMacro() {
    SkipLine();
    while (at_ < text_.size()) {
      const size_t end = std::min(text_.find('\n', at_), text_.size());
      const std::string_view line = text_.substr(at_, end - at_);
      at_ = std::min(end + 1, text_.size());
      if (std::all_of(line.begin(), line.end(), IsBlank)) {
        return;
      }
    }
  }

 private:
  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) {
      ++at_;
    }
  }
  void SkipLine() {
    const size_t end = text_.find('\n', at_);
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
  }

  std::string_view text_;
  size_t at_ = 0;
};

// An entry as it is read: its host matched (or it is the default), and what
// it named.
struct OpenEntry {
  bool is_default = false;
  bool matches = false;
  std::optional<std::string> login;
  std::optional<std::string> password;
};

std::optional<NetrcEntry> Fitting(const std::optional<OpenEntry>& entry, PasswordFor who) {
  if (!entry || !entry->matches || !entry->password) {
    return std::nullopt;
  }
  if (!who.user.empty() && entry->login != who.user) {
    return std::nullopt;
  }
  return NetrcEntry{entry->login.value_or(std::string()), *entry->password};
}

// The home directory's netrc file, when only its owner may read it; a file
// others may read is refused, and so is one that is no plain file (a pipe
// would never end).
std::optional<std::string> ReadPrivateNetrc(Context& context) {
  const std::optional<std::string> home = context.fs.GetEnv("HOME");
  if (!home || home->empty()) {
    return std::nullopt;
  }
  std::string path = *home;
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  path += "/.netrc";
  const platform::Result<platform::FileInfo> named = context.fs.Stat(path);
  if (!named.ok() || !named->exists || !named->plain) {
    return std::nullopt;
  }
  const platform::Result<platform::FileHandle> handle =
      context.fs.Open(path, platform::OpenMode::kRead);
  if (!handle.ok()) {
    context.err << "torb sync: ~/.netrc cannot be read - " << platform::DosErrorText(handle.error())
                << "; its passwords are not used\n";
    return std::nullopt;
  }
  // The file as it is open: the one that is read.
  const platform::Result<platform::FileInfo> info = context.fs.StatOpen(*handle);
  std::optional<std::string> text;
  if (info.ok() && info->plain && (info->mode & 044U) != 0) {
    context.err << "torb sync: ~/.netrc is readable by others: chmod 600 it; its passwords are "
                   "not used\n";
  } else if (info.ok() && info->plain) {
    text.emplace();
    std::array<char, 4096> chunk{};
    for (;;) {
      const platform::Result<size_t> got = context.fs.Read(*handle, chunk);
      if (!got.ok()) {
        context.err << "torb sync: ~/.netrc cannot be read - "
                    << platform::DosErrorText(got.error()) << "; its passwords are not used\n";
        text.reset();
        break;
      }
      if (*got == 0) {
        break;
      }
      text->append(chunk.data(), *got);
    }
  }
  (void)context.fs.Close(*handle);
  return text;
}

}  // namespace

std::optional<NetrcEntry> FindNetrcEntry(std::string_view netrc_text, PasswordFor who) {
  NetrcTokens tokens(netrc_text);
  std::optional<NetrcEntry> by_default;
  std::optional<OpenEntry> entry;
  // The entry read so far is complete: a machine entry that fits is the
  // answer; a default entry that fits is kept for when none does.
  auto close_entry = [&]() -> std::optional<NetrcEntry> {
    std::optional<NetrcEntry> fits = Fitting(entry, who);
    const bool is_default = entry && entry->is_default;
    entry.reset();
    if (fits && is_default) {
      if (!by_default) {
        by_default = std::move(fits);
      }
      return std::nullopt;
    }
    return fits;
  };
  for (;;) {
    while (tokens.SkipComment()) {
    }
    const std::optional<std::string> word = tokens.Next();
    if (!word) {
      break;
    }
    if (EqualIgnoringCase(*word, "machine") || EqualIgnoringCase(*word, "default")) {
      if (std::optional<NetrcEntry> found = close_entry()) {
        return found;
      }
      entry.emplace();
      entry->is_default = EqualIgnoringCase(*word, "default");
      if (entry->is_default) {
        entry->matches = true;
      } else {
        const std::optional<std::string> host = tokens.Next();
        entry->matches = host && EqualIgnoringCase(*host, who.host);
      }
    } else if (EqualIgnoringCase(*word, "login") || EqualIgnoringCase(*word, "password") ||
               EqualIgnoringCase(*word, "account")) {
      std::optional<std::string> value = tokens.Next();
      if (entry && EqualIgnoringCase(*word, "login")) {
        entry->login = std::move(value);
      } else if (entry && EqualIgnoringCase(*word, "password")) {
        entry->password = std::move(value);
      }
    } else if (EqualIgnoringCase(*word, "macdef")) {
      (void)tokens.Next();  // its name
      tokens.SkipMacro();
    }
    // Any other word is passed over.
  }
  if (std::optional<NetrcEntry> found = close_entry()) {
    return found;
  }
  return by_default;
}

std::optional<std::string> NetrcPassword(std::string_view netrc_text, PasswordFor who) {
  std::optional<NetrcEntry> entry = FindNetrcEntry(netrc_text, who);
  if (!entry) {
    return std::nullopt;
  }
  return std::move(entry->password);
}

std::optional<FoundPassword> FindPassword(Context& context, PasswordFor who) {
  const std::string user(who.user);
  // Set but empty counts as not set: a stray export does not hide the rest.
  if (std::optional<std::string> set = context.fs.GetEnv(kPasswordVariable); set && !set->empty()) {
    return FoundPassword{std::move(*set), user, PasswordSource::kEnvironment};
  }
  if (const std::optional<std::string> netrc = ReadPrivateNetrc(context)) {
    if (std::optional<NetrcEntry> entry = FindNetrcEntry(*netrc, who)) {
      return FoundPassword{std::move(entry->password), user.empty() ? entry->login : user,
                           PasswordSource::kNetrc};
    }
  }
  if (!user.empty() && context.interactive && context.interactive() && context.read_secret) {
    const std::string prompt = "Password for " + user + " at " + std::string(who.host) + ": ";
    if (std::optional<std::string> typed = context.read_secret(prompt)) {
      return FoundPassword{std::move(*typed), user, PasswordSource::kTerminal};
    }
  }
  return std::nullopt;
}

std::string NoPasswordText(PasswordFor who) {
  const std::string whose = who.user.empty()
                                ? std::string(who.host)
                                : std::string(who.user) + " at " + std::string(who.host);
  return "no password for " + whose + ": set " + kPasswordVariable +
         ", put it in ~/.netrc (mode 600) or run torb sync on a terminal";
}

}  // namespace torb::cli
