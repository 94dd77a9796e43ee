// What the sync needs of an address-book collection on a CardDAV server:
// the cards it holds (each an href and an ETag), their bodies, and a card
// written or removed only if it is still the version last seen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/errors/result.h"

namespace torb::sync {

// Why a request to the server failed. kConflict: an If-Match or
// If-None-Match precondition failed (412): the card is not the version the
// caller saw. kGone: the card is not there (404/410). kAuth: 401/403.
// kServer: another HTTP status. kNetwork: no answer (refused, timed out,
// name unknown, TLS failed).
enum class ServerFault { kConflict, kGone, kAuth, kServer, kNetwork, kProtocol };

struct ServerError {
  ServerFault fault = ServerFault::kServer;
  std::string text;  // for the report: "the server answered 500 Internal Server Error", ...
};

template <typename T>
using ServerResult = platform::Result<T, ServerError>;

struct CardRef {
  std::string href;  // as the server names it: a path ("/user/book/abc.vcf")
  std::string etag;  // as the server gives it, quotes and all
};

struct Card {
  std::string href;
  std::string etag;
  std::string body;  // the vCard text as the server sent it
};

// The cards of the collection. complete: `present` is every card there is.
// Otherwise (a sync-collection answer to a token) `present` holds only the
// cards added or changed since that token and `removed` the hrefs gone
// since; every other card is as it was.
struct Listing {
  bool complete = true;
  std::vector<CardRef> present;
  std::vector<std::string> removed;
  std::string sync_token;  // to pass to the next List; "" when the server has none
};

enum class VcardVersion { k3, k4 };

class CardServer {
 public:
  virtual ~CardServer() = default;
  // The collection's cards: with `since` "" or a token the server no longer
  // takes, every card (complete); else the changes since that token.
  virtual ServerResult<Listing> List(const std::string& since) = 0;
  // The cards of these hrefs (an addressbook-multiget, in batches); an href
  // the server no longer has is left out of the answer.
  virtual ServerResult<std::vector<Card>> Fetch(const std::vector<std::string>& hrefs) = 0;
  // Writes a card: with `if_match` an ETag, only over that version (else
  // kConflict); without, only where no card is (If-None-Match: *). The
  // card's new ETag, or "" when the server gave none.
  virtual ServerResult<std::string> Put(const std::string& href, const std::string& body,
                                        const std::optional<std::string>& if_match) = 0;
  // Removes a card, only if it is still the version `etag` (else kConflict).
  virtual ServerResult<void> Delete(const std::string& href, const std::string& etag) = 0;
  // The href of a new card with this UID in the collection.
  virtual std::string NewHref(const std::string& uid) const = 0;
  // The vCard version the server takes best (4.0 when it lists it among
  // its supported address data, else 3.0).
  virtual VcardVersion PreferredVersion() const = 0;
};

}  // namespace torb::sync
