// The CardDAV client: an address-book collection on a WebDAV server, as a
// CardServer, over an HttpClient. It lists the collection with a
// sync-collection REPORT where the server offers one (else a PROPFIND of
// its members' ETags), fetches cards with addressbook-multiget REPORTs of
// at most 100 hrefs, and writes and removes cards under If-Match or
// If-None-Match. Every href it gives is a path, percent-encoded one way
// only, so the same card always has the same href.
#pragma once

#include <memory>
#include <string>

#include "platform/net/http_client.h"
#include "sync/card_server.h"

namespace torb::sync {

class DavServer : public CardServer {
 public:
  // Asks the server about the collection (a PROPFIND of depth 0): that it
  // is an address book, whether it offers sync-collection and whether it
  // takes vCard 4.0. Each other call does this first when it has not yet
  // succeeded.
  virtual ServerResult<void> Connect() = 0;
};

// The collection at `collection_url` ("https://host/alice/book/"), over
// `http`, which must outlive it. Nothing is sent until the first call.
std::unique_ptr<DavServer> MakeDavServer(platform::HttpClient& http,
                                         const std::string& collection_url);

// An href as a path: an absolute URL loses its scheme and server, and the
// percent-encoding is made the one this client uses (every byte outside
// the path's plain characters encoded, "%2F" kept as it is).
std::string NormalHref(const std::string& href);

}  // namespace torb::sync
