// An address-book collection in memory, as a CardDAV server keeps one:
// cards by href with an ETag that changes with every write, a sync token
// that names a point in its history, preconditions checked as a server
// checks If-Match and If-None-Match, and faults to order.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sync/card_server.h"

namespace torb::testing {

// Answers a sync's requests from a map of cards and counts them, so a test can check what was
// asked for as well as the outcome. Add and Remove change the map and append to a history; Put and
// Delete check their preconditions, then go through the same two. The sync token is the length of
// that history, which lets List work out what changed since an earlier call. Tests order faults
// and read the counters through the public fields.
class FakeCardServer : public sync::CardServer {
 public:
  struct Stored {
    std::string etag;
    std::string body;
  };

  // Puts a card as another client would; its ETag.
  std::string Add(const std::string& href, const std::string& body) {
    Stored& s = cards[href];
    s.body = body;
    s.etag = "\"e" + std::to_string(++writes_) + "\"";
    history_.push_back({href, false});
    return s.etag;
  }
  void Remove(const std::string& href) {
    cards.erase(href);
    history_.push_back({href, true});
  }

  sync::ServerResult<sync::Listing> List(const std::string& since) override {
    ++lists;
    if (list_fault) {
      return platform::Fail(*list_fault);
    }
    sync::Listing listing;
    listing.sync_token = tokens ? "t" + std::to_string(history_.size()) : "";
    size_t from = 0;
    // A delta needs a token this history can reach: with five changes, "t3" starts at index 3 and
    // covers the last two, while "t9" or an empty token gets the full listing.
    const bool delta = tokens && since.size() > 1 && since[0] == 't' &&
                       (from = std::stoul(since.substr(1))) <= history_.size();
    listing.complete = !delta;
    if (!delta) {
      for (const auto& [href, s] : cards) {
        listing.present.push_back({href, s.etag});
      }
      return listing;
    }
    std::map<std::string, bool> touched;  // href -> removed
    for (size_t i = from; i < history_.size(); ++i) {
      // Whether the card exists now decides, not the change itself, so a card added and then
      // removed since the token is listed once, as removed.
      touched[history_[i].href] = cards.count(history_[i].href) == 0;
    }
    for (const auto& [href, removed] : touched) {
      if (removed) {
        listing.removed.push_back(href);
      } else {
        listing.present.push_back({href, cards.at(href).etag});
      }
    }
    return listing;
  }

  sync::ServerResult<std::vector<sync::Card>> Fetch(
      const std::vector<std::string>& hrefs) override {
    // Counts the hrefs asked for, before the fault check, so failed fetches and hrefs without a
    // card count too.
    fetched += static_cast<int>(hrefs.size());
    if (fetch_fault) {
      return platform::Fail(*fetch_fault);
    }
    std::vector<sync::Card> out;
    for (const std::string& href : hrefs) {
      if (const auto it = cards.find(href); it != cards.end()) {
        out.push_back({href, it->second.etag, it->second.body});
      }
    }
    return out;
  }

  sync::ServerResult<std::string> Put(const std::string& href, const std::string& body,
                                      const std::optional<std::string>& if_match) override {
    // A put refused here is not counted: with put_fault_after at 1, the first put passes and each
    // later one fails until the fault is cleared.
    if (put_fault && puts >= put_fault_after) {
      return platform::Fail(*put_fault);
    }
    ++puts;
    const auto it = cards.find(href);
    // With an ETag, the card must exist and still carry it; without one, the href must be free, so
    // a create cannot replace a card.
    if (if_match ? (it == cards.end() || it->second.etag != *if_match) : it != cards.end()) {
      return platform::Fail(sync::ServerError{sync::ServerFault::kConflict, "412"});
    }
    put_bodies[href] = body;
    return Add(href, body);
  }

  sync::ServerResult<void> Delete(const std::string& href, const std::string& etag) override {
    ++deletes;
    const auto it = cards.find(href);
    if (it == cards.end()) {
      return platform::Fail(sync::ServerError{sync::ServerFault::kGone, "404"});
    }
    if (it->second.etag != etag) {
      return platform::Fail(sync::ServerError{sync::ServerFault::kConflict, "412"});
    }
    Remove(href);
    return {};
  }

  std::string NewHref(const std::string& uid) const override { return "/book/" + uid + ".vcf"; }
  sync::VcardVersion PreferredVersion() const override { return version; }

  std::map<std::string, Stored> cards;
  std::map<std::string, std::string> put_bodies;  // what torb last wrote, by href
  bool tokens = true;
  sync::VcardVersion version = sync::VcardVersion::k4;
  std::optional<sync::ServerError> list_fault;
  std::optional<sync::ServerError> fetch_fault;
  std::optional<sync::ServerError> put_fault;  // from the put_fault_after'th put on
  int put_fault_after = 0;
  int lists = 0;
  int fetched = 0;
  int puts = 0;
  int deletes = 0;

 private:
  struct Change {
    std::string href;
    bool removed;
  };
  std::vector<Change> history_;
  int writes_ = 0;
};

}  // namespace torb::testing
