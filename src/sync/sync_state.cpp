/*
 * Turns the state of a sync into lines of text and back, and ties a book record to its card by a
 * key kept in the record's unused bytes. Encoding writes a header, three settings, then one line
 * for each link and seen card, with fields escaped and joined by tabs. Decoding undoes those steps
 * in reverse and stops with an error at the first line it can't take. The two must change
 * together, since a line kind or field count known to one alone makes the state unreadable.
 */
#include "sync/sync_state.h"

#include <random>

#include "contacts/text_encoding.h"

namespace torb::sync {
namespace {

constexpr std::string_view kFirstLine = "TORB SYNC 1";
constexpr std::string_view kKeyPrefix = "SYNC:";
constexpr size_t kKeyDigits = 16;

// Tab and line feed separate fields and lines, and the percent sign starts an escape, so none may
// stand raw in a value. A tab is written as %09, a percent sign as %25.
bool NeedsEscape(char c) { return c == '\t' || c == '\n' || c == '\r' || c == '%'; }

std::string Escaped(std::string_view field) {
  std::string out;
  for (const char c : field) {
    if (NeedsEscape(c)) {
      out += '%';
      cli::AppendHexByte(out, static_cast<unsigned char>(c));
    } else {
      out += c;
    }
  }
  return out;
}

bool Unescaped(std::string_view field, std::string& out) {
  out.clear();
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out += field[i];
      continue;
    }
    // Both digits must lie inside the field: "%41" passes with i = 0 and size 3, "%4" fails.
    if (i + 2 >= field.size()) {
      return false;
    }
    const int high = cli::HexDigitValue(field[i + 1]);
    const int low = cli::HexDigitValue(field[i + 2]);
    if (high < 0 || low < 0) {
      return false;
    }
    out += static_cast<char>(high * 16 + low);
    // Skips the two digits; the loop's own step passes the percent sign.
    i += 2;
  }
  return true;
}

bool IsHexDigits(std::string_view text) {
  for (const char c : text) {
    if (cli::HexDigitValue(c) < 0) {
      return false;
    }
  }
  return true;
}

std::string Hex(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    cli::AppendHexByte(out, static_cast<unsigned char>(c), cli::HexCase::kLower);
  }
  return out;
}

bool FromHex(std::string_view hex, std::string& out) {
  out.clear();
  if (hex.size() % 2 != 0 || !IsHexDigits(hex)) {
    return false;
  }
  for (size_t i = 0; i < hex.size(); i += 2) {
    out += static_cast<char>(cli::HexDigitValue(hex[i]) * 16 + cli::HexDigitValue(hex[i + 1]));
  }
  return true;
}

// Empty fields are kept and an empty line gives one empty field, so the result is never empty and
// DecodeState can read f[0] unchecked. The views point into the line and last only as long as it
// does.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t from = 0;
  while (true) {
    const size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
    if (tab == std::string_view::npos) {
      return fields;
    }
    from = tab + 1;
  }
}

void Line(std::string& out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (const std::string_view f : fields) {
    out += first ? "" : "\t";
    out += Escaped(f);
    first = false;
  }
  out += '\n';
}

}  // namespace

std::string EncodeState(const SyncState& state) {
  std::string out(kFirstLine);
  out += '\n';
  Line(out, {"url", state.url});
  Line(out, {"user", state.user});
  Line(out, {"token", state.token});
  for (const CardLink& link : state.links) {
    // A pending link carries no etag or base, so its line has four fields where a card has six.
    if (link.pending) {
      Line(out, {"pending", link.key, link.href, link.uid});
    } else {
      // The base is raw record bytes, so it goes out as hex, two digits a byte.
      Line(out, {"card", link.key, link.href, link.etag, link.uid, Hex(link.base)});
    }
  }
  for (const SeenCard& seen : state.seen) {
    Line(out, {"seen", seen.href, seen.etag, seen.book_full ? "full" : "other"});
  }
  return out;
}

platform::Result<SyncState, platform::ErrorMessage> DecodeState(std::string_view bytes) {
  SyncState state;
  // No bytes means no earlier sync, which is an empty state and not damage.
  if (bytes.empty()) {
    return state;
  }
  int number = 0;
  auto damaged = [&](std::string_view what) {
    return platform::Fail(platform::ErrorMessage{std::string(kStateFileName) +
                                                 " is damaged at line " + std::to_string(number) +
                                                 " (" + std::string(what) + ")"});
  };
  size_t from = 0;
  while (from < bytes.size()) {
    ++number;
    const size_t end = bytes.find('\n', from);
    // Every line is written with its line feed, so a last line without one was only partly stored.
    if (end == std::string_view::npos) {
      return damaged("it is cut off");
    }
    const std::string_view line = bytes.substr(from, end - from);
    from = end + 1;
    if (number == 1) {
      if (line != kFirstLine) {
        return damaged("not a sync state");
      }
      continue;
    }
    std::vector<std::string> f;
    // Splitting comes before unescaping, so a tab inside a value can't be taken for a separator.
    for (const std::string_view raw : SplitTabs(line)) {
      std::string value;
      if (!Unescaped(raw, value)) {
        return damaged("a bad escape");
      }
      f.push_back(std::move(value));
    }
    const std::string& kind = f[0];
    if ((kind == "url" || kind == "user" || kind == "token") && f.size() == 2) {
      (kind == "url" ? state.url : kind == "user" ? state.user : state.token) = f[1];
    } else if (kind == "card" && f.size() == 6) {
      // The etag and uid may be empty, but key, href and a base of exactly one record's size are
      // required.
      CardLink link{f[1], f[2], f[3], f[4], {}, false};
      if (!FromHex(f[5], link.base) || link.base.size() != addressbook::kRecordSize ||
          link.key.empty() || link.href.empty()) {
        return damaged("a bad card");
      }
      state.links.push_back(std::move(link));
    } else if (kind == "pending" && f.size() == 4 && !f[1].empty() && !f[2].empty()) {
      state.links.push_back(CardLink{f[1], f[2], {}, f[3], {}, true});
    } else if (kind == "seen" && f.size() == 4 && !f[1].empty() &&
               (f[3] == "full" || f[3] == "other")) {
      state.seen.push_back(SeenCard{f[1], f[2], f[3] == "full"});
    } else {
      return damaged("an unknown line");
    }
  }
  return state;
}

std::string LinkKeyOf(const addressbook::AddressRecord& record) {
  const std::string_view unused = record.unused;
  // Prefix and key take 5 + 16 = 21 characters; anything after them is ignored. An empty result
  // means the record has no link.
  if (!unused.starts_with(kKeyPrefix) || unused.size() < kKeyPrefix.size() + kKeyDigits) {
    return {};
  }
  const std::string_view key = unused.substr(kKeyPrefix.size(), kKeyDigits);
  if (!IsHexDigits(key)) {
    return {};
  }
  return std::string(key);
}

// Replaces the whole unused field, so whatever it held before is lost.
void SetLinkKey(addressbook::AddressRecord& record, std::string_view key) {
  record.unused = std::string(kKeyPrefix) + std::string(key);
}

std::string NewLinkKey() {
  std::random_device random;
  std::uniform_int_distribution<int> digit(0, 15);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (size_t i = 0; i < kKeyDigits; ++i) {
    key += kHex[digit(random)];
  }
  return key;
}

// Number and link key are cleared on a copy, so giving a record either one doesn't make its
// content look changed.
std::string ContentOf(const addressbook::AddressRecord& record) {
  addressbook::AddressRecord r = record;
  r.number.clear();
  r.unused.clear();
  return addressbook::EncodeRecord(r);
}

}  // namespace torb::sync
