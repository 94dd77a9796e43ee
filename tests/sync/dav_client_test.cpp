// The CardDAV client on a scripted HTTP client: the requests it makes and
// how it reads the answers (multistatus of absolute or percent-encoded
// hrefs, members missing, sync tokens refused), without a server.
#include "sync/dav_client.h"

#include <gtest/gtest.h>

#include <deque>

namespace torb::sync {
namespace {

using platform::ErrorMessage;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::Result;

// Answers each request with the next scripted answer and keeps the requests.
class ScriptedHttp : public platform::HttpClient {
 public:
  // Queues one HTTP answer behind those already scripted. Tests must queue answers in the order
  // the client will ask for them, since nothing ties an answer to a method or URL. The reason
  // phrase is derived from the status, so a test gives only the number.
  void Answer(int status, std::string body, std::vector<platform::HttpHeader> headers = {}) {
    answers_.emplace_back(HttpResponse{.status = status,
                                       .reason = std::string(platform::StandardReason(status)),
                                       .headers = std::move(headers),
                                       .body = std::move(body)});
  }
  // Queues a failure of the transport itself, so `Send` gives an error and no HttpResponse at all.
  // A status such as 500 is different: it goes through `Answer` and is a successful `Send`.
  void FailWith(std::string text) {
    answers_.emplace_back(platform::Fail(ErrorMessage{std::move(text)}));
  }

  // The request is recorded before the queue is looked at, so a request beyond the script still
  // counts in `requests`. An empty queue gives an error result, because front() on an empty deque
  // would be undefined.
  Result<HttpResponse, ErrorMessage> Send(const HttpRequest& request) override {
    requests.push_back(request);
    if (answers_.empty()) {
      return platform::Fail(ErrorMessage{"no answer scripted"});
    }
    // The answer is moved out before pop_front destroys the element it came from.
    auto answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
  }

  // In the order sent. On a new server object, index 0 is the PROPFIND that checks the collection,
  // so a test's own first request stands at index 1.
  std::vector<HttpRequest> requests;

 private:
  // Answers and failures share one queue, which keeps their order relative to each other.
  std::deque<Result<HttpResponse, ErrorMessage>> answers_;
};

// Gives the value of the first header with exactly this name, compared with case. "(none)" marks
// an absent header and so differs from one sent with an empty value; the Put tests use it to show
// that a precondition was not sent.
std::string HeaderOf(const HttpRequest& r, const std::string& name) {
  for (const auto& h : r.headers) {
    if (h.name == name) {
      return h.value;
    }
  }
  return "(none)";
}

// Counts occurrences, moving on by one character after each hit, so overlapping ones count too:
// "aa" stands twice in "aaa". A tag such as "<d:href>" cannot overlap itself, so for tags the
// count is exact.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

constexpr const char* kUrl = "https://dav.example:8443/alice/book/";

// The collection's own answer to the first PROPFIND: an address book,
// with or without sync-collection and vCard 4.0.
std::string BookAnswer(bool sync, bool vcard4) {
  // The multiget report is offered in both variants; `sync` only decides whether sync-collection
  // joins it, and with that whether `List` goes by REPORT or by PROPFIND.
  std::string reports =
      R"(<D:supported-report><D:report><C:addressbook-multiget/></D:report></D:supported-report>)";
  if (sync) {
    reports +=
        R"(<D:supported-report><D:report><D:sync-collection/></D:report></D:supported-report>)";
  }
  // Version 3.0 is listed in both variants, so without `vcard4` it is the one version left to
  // choose.
  std::string data = R"(<C:address-data-type content-type="text/vcard" version="3.0"/>)";
  if (vcard4) {
    data += R"(<C:address-data-type content-type="text/vcard" version="4.0"/>)";
  }
  return R"(<?xml version="1.0"?>
<D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">
 <D:response><D:href>https://dav.example:8443/alice/book/</D:href>
  <D:propstat><D:prop>
   <D:resourcetype><D:collection/><C:addressbook/></D:resourcetype>
   <D:supported-report-set>)" +
         reports + R"(</D:supported-report-set>
   <C:supported-address-data>)" +
         data + R"(</C:supported-address-data>
  </D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>
 </D:response>
</D:multistatus>)";
}

TEST(DavConnect, AsksForTheCollectionsTypeReportsAndVersions) {
  ScriptedHttp http;
  http.Answer(207, BookAnswer(false, true));
  auto server = MakeDavServer(http, kUrl);
  ASSERT_TRUE(server->Connect().ok());
  // Fatal, because the lines below index requests[0].
  ASSERT_EQ(http.requests.size(), 1u);
  EXPECT_EQ(http.requests[0].method, "PROPFIND");
  EXPECT_EQ(http.requests[0].url, "https://dav.example:8443/alice/book/");
  EXPECT_EQ(HeaderOf(http.requests[0], "Depth"), "0");
  EXPECT_NE(http.requests[0].body.find("resourcetype"), std::string::npos);
  EXPECT_NE(http.requests[0].body.find("supported-report-set"), std::string::npos);
  EXPECT_NE(http.requests[0].body.find("supported-address-data"), std::string::npos);
  // The answer lists 3.0 first and 4.0 second, and 4.0 is chosen.
  EXPECT_EQ(server->PreferredVersion(), VcardVersion::k4);
  // Once is enough.
  ASSERT_TRUE(server->Connect().ok());
  EXPECT_EQ(http.requests.size(), 1u);
}

TEST(DavConnect, TakesVcard3WhenTheServerListsNo4) {
  ScriptedHttp http;
  http.Answer(207, BookAnswer(true, false));
  auto server = MakeDavServer(http, "https://dav.example:8443/alice/book");  // no final "/"
  ASSERT_TRUE(server->Connect().ok());
  // The slash missing from the given URL has been added before the first request, so hrefs are
  // built below the collection and not beside it.
  EXPECT_EQ(http.requests[0].url, "https://dav.example:8443/alice/book/");
  EXPECT_EQ(server->PreferredVersion(), VcardVersion::k3);
}

TEST(DavConnect, RefusesWhatIsNotAnAddressBook) {
  struct Case {
    const char* what;
    int status;  // 0: the transport fails
    // The body of the answer, or with status 0 the error text handed to `FailWith`.
    std::string body;
    ServerFault fault;
    std::string text;
  };
  // A multistatus that is valid and reports success, but whose resourcetype holds only
  // `collection`. It gets past the parsing and fails on the missing addressbook type.
  const std::string plain_collection = R"(<?xml version="1.0"?>
<multistatus xmlns="DAV:"><response><href>/alice/book/</href><propstat><prop>
<resourcetype><collection/></resourcetype></prop><status>HTTP/1.1 200 OK</status></propstat>
</response></multistatus>)";
  // The addressbook type only in a propstat of 404: not the collection's.
  const std::string type_not_found = R"(<?xml version="1.0"?>
<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><response><href>/alice/book/</href>
<propstat><prop><resourcetype><collection/><C:addressbook/></resourcetype></prop>
<status>HTTP/1.1 404 Not Found</status></propstat></response></multistatus>)";
  // Each row gives one answer to the first PROPFIND and the fault and exact text that must come of
  // it. The document type row has a proper multistatus root, so it is the DOCTYPE with its entity
  // that gets it refused. A 404 here concerns the whole collection and is kServer, whereas for a
  // single card it is kGone.
  const std::vector<Case> cases = {
      {"a plain WebDAV collection", 207, plain_collection, ServerFault::kProtocol,
       "https://dav.example:8443/alice/book/ is not an address book (no CardDAV addressbook "
       "resource type)"},
      {"the type in a 404 propstat", 207, type_not_found, ServerFault::kProtocol,
       "https://dav.example:8443/alice/book/ is not an address book (no CardDAV addressbook "
       "resource type)"},
      {"not XML", 207, "<html>hello", ServerFault::kProtocol,
       "the server's answer is not a WebDAV multistatus"},
      {"a document type", 207,
       "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY a \"aaaa\">]><multistatus xmlns=\"DAV:\"/>",
       ServerFault::kProtocol, "the server's answer is not a WebDAV multistatus"},
      {"a wrong password", 401, "", ServerFault::kAuth,
       "the server refused the user name or password (401)"},
      {"no rights", 403, "", ServerFault::kAuth, "the server refused access (403 Forbidden)"},
      {"no collection there", 404, "", ServerFault::kServer,
       "the server has no collection at https://dav.example:8443/alice/book/ (404)"},
      {"a server fault", 500, "", ServerFault::kServer,
       "the server answered 500 Internal Server Error"},
      {"no server", 0, "cannot reach dav.example:8443 - Connection refused", ServerFault::kNetwork,
       "cannot reach dav.example:8443 - Connection refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHttp http;
    if (c.status == 0) {
      http.FailWith(c.body);
    } else {
      http.Answer(c.status, c.body);
    }
    auto server = MakeDavServer(http, kUrl);
    // `List` is called without `Connect` before it: it checks the collection by itself, and a
    // refusal there comes out as the error of `List`.
    auto listed = server->List("");
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().fault, c.fault);
    EXPECT_EQ(listed.error().text, c.text);
    EXPECT_EQ(http.requests.size(), 1u) << "nothing more is asked of a collection refused";
  }
}

TEST(DavList, ReadsAPropfindOfAbsoluteAndEncodedHrefs) {
  ScriptedHttp http;
  // Without sync-collection on offer, `List` has to fall back to a PROPFIND of the members.
  http.Answer(207, BookAnswer(false, false));
  // Six responses, of which two are cards. Left out are the collection itself, although it claims
  // to be text/vcard, the calendar event by its content type, the subcollection by its resource
  // type, and noetag.vcf, whose ETag stands only in a 404 propstat. The card c%20d.vcf stays in
  // although its content type was not found: a missing type does not rule a member out.
  http.Answer(207, R"(<?xml version="1.0" encoding="utf-8"?>
<d:multistatus xmlns:d="DAV:">
 <d:response><d:href>/alice/book/</d:href><d:propstat><d:prop>
  <d:resourcetype><d:collection/></d:resourcetype><d:getetag>"book"</d:getetag>
  <d:getcontenttype>text/vcard</d:getcontenttype></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
 <d:response><d:href>https://dav.example:8443/alice/book/a%40b.vcf</d:href><d:propstat><d:prop>
  <d:resourcetype/><d:getetag>"1"</d:getetag><d:getcontenttype>text/vcard; charset=utf-8</d:getcontenttype>
  </d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
 <d:response><d:href>/alice/book/c%20d.vcf</d:href>
  <d:propstat><d:prop><d:getetag> W/"2" </d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>
  <d:propstat><d:prop><d:getcontenttype/><d:resourcetype/></d:prop><d:status>HTTP/1.1 404 Not Found</d:status></d:propstat>
 </d:response>
 <d:response><d:href>/alice/book/event.ics</d:href><d:propstat><d:prop><d:resourcetype/>
  <d:getetag>"3"</d:getetag><d:getcontenttype>text/calendar</d:getcontenttype></d:prop>
  <d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
 <d:response><d:href>/alice/book/sub/</d:href><d:propstat><d:prop>
  <d:resourcetype><d:collection/></d:resourcetype><d:getetag>"4"</d:getetag></d:prop>
  <d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
 <d:response><d:href>/alice/book/noetag.vcf</d:href><d:propstat><d:prop><d:getcontenttype>text/vcard</d:getcontenttype>
  </d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>
  <d:propstat><d:prop><d:getetag>"5"</d:getetag></d:prop><d:status>HTTP/1.1 404 Not Found</d:status></d:propstat></d:response>
</d:multistatus>)");
  auto server = MakeDavServer(http, kUrl);
  // The token has no use in a PROPFIND listing; the result is complete and carries an empty token,
  // as checked below.
  auto listed = server->List("token-ignored");
  ASSERT_TRUE(listed.ok()) << listed.error().text;
  ASSERT_EQ(http.requests.size(), 2u);
  EXPECT_EQ(http.requests[1].method, "PROPFIND");
  EXPECT_EQ(HeaderOf(http.requests[1], "Depth"), "1");
  EXPECT_TRUE(listed->complete);
  EXPECT_EQ(listed->sync_token, "");
  EXPECT_TRUE(listed->removed.empty());
  ASSERT_EQ(listed->present.size(), 2u);
  // The absolute URL is cut down to its path and %40 becomes "@", which may stand unencoded in a
  // path. The space in the next card may not, so its %20 stays.
  EXPECT_EQ(listed->present[0].href, "/alice/book/a@b.vcf");
  EXPECT_EQ(listed->present[0].etag, "\"1\"");
  EXPECT_EQ(listed->present[1].href, "/alice/book/c%20d.vcf");
  // The blanks around the ETag are trimmed, while the weak mark W/ and the quotes remain part of
  // it.
  EXPECT_EQ(listed->present[1].etag, "W/\"2\"");
}

// One card present and one gone, the latter shown by a status directly in the response with no
// propstat. Its href has the scheme http although the server is reached by https; only the path
// counts. Two tests use this answer, once as changes since a token and once as a full listing.
constexpr const char* kChanges = R"(<?xml version="1.0"?>
<multistatus xmlns="DAV:">
 <response><href>/alice/book/new.vcf</href><propstat><prop><getetag>"n1"</getetag>
  <getcontenttype>text/vcard</getcontenttype></prop><status>HTTP/1.1 200 OK</status></propstat></response>
 <response><href>http://dav.example:8443/alice/book/gone%2Bone.vcf</href><status>HTTP/1.1 404 Not Found</status></response>
 <sync-token>http://example/sync/2</sync-token>
</multistatus>)";

TEST(DavList, ReadsTheChangesSinceAToken) {
  ScriptedHttp http;
  http.Answer(207, BookAnswer(true, false));
  http.Answer(207, kChanges);
  auto server = MakeDavServer(http, kUrl);
  // The "&" and "<" at the end of the token must be escaped in the request, or its XML would be
  // broken.
  auto listed = server->List("http://example/sync/1&<");
  ASSERT_TRUE(listed.ok()) << listed.error().text;
  ASSERT_EQ(http.requests.size(), 2u);
  EXPECT_EQ(http.requests[1].method, "REPORT");
  EXPECT_EQ(HeaderOf(http.requests[1], "Depth"), "0");
  EXPECT_NE(
      http.requests[1].body.find("<d:sync-token>http://example/sync/1&amp;&lt;</d:sync-token>"),
      std::string::npos)
      << http.requests[1].body;
  EXPECT_NE(http.requests[1].body.find("sync-collection"), std::string::npos);
  // Not complete: `present` and `removed` hold only what changed since the token, so a card named
  // in neither is still there unchanged.
  EXPECT_FALSE(listed->complete);
  EXPECT_EQ(listed->sync_token, "http://example/sync/2");
  ASSERT_EQ(listed->present.size(), 1u);
  EXPECT_EQ(listed->present[0].href, "/alice/book/new.vcf");
  EXPECT_EQ(listed->present[0].etag, "\"n1\"");
  ASSERT_EQ(listed->removed.size(), 1u);
  // The escape %2B is decoded to "+", so the removed href has the same form as the hrefs in
  // `present`.
  EXPECT_EQ(listed->removed[0], "/alice/book/gone+one.vcf");
}

TEST(DavList, ListsEverythingAgainWhenTheTokenIsRefused) {
  // Both statuses count as a refused token when the body names valid-sync-token. The requests are
  // then the PROPFIND, the REPORT with the stale token and a REPORT with an empty one, three in
  // all.
  for (int status : {403, 409}) {
    SCOPED_TRACE(status);
    ScriptedHttp http;
    http.Answer(207, BookAnswer(true, false));
    http.Answer(status, R"(<?xml version="1.0"?><error xmlns="DAV:"><valid-sync-token/></error>)");
    // The same answer as to a list of changes, with its 404 entry. Now it answers an empty token,
    // so the result is complete and that entry is dropped.
    http.Answer(207, kChanges);
    auto server = MakeDavServer(http, kUrl);
    auto listed = server->List("stale");
    ASSERT_TRUE(listed.ok()) << listed.error().text;
    ASSERT_EQ(http.requests.size(), 3u);
    EXPECT_NE(http.requests[2].body.find("<d:sync-token></d:sync-token>"), std::string::npos);
    EXPECT_TRUE(listed->complete);
    EXPECT_EQ(listed->present.size(), 1u);
    EXPECT_TRUE(listed->removed.empty()) << "a full listing has nothing removed";
  }
  // A 403 for another reason is a refusal.
  ScriptedHttp http;
  http.Answer(207, BookAnswer(true, false));
  // Without valid-sync-token in the body, a 403 says nothing about the token. It must come out as
  // kAuth and not lead to a second listing.
  http.Answer(403, "");
  auto listed = MakeDavServer(http, kUrl)->List("stale");
  ASSERT_FALSE(listed.ok());
  EXPECT_EQ(listed.error().fault, ServerFault::kAuth);
}

// Builds a multiget answer with one card for each href, in the given order. The hrefs must begin
// with "/alice/book/".
std::string CardsAnswer(const std::vector<std::string>& hrefs) {
  std::string body =
      R"(<?xml version="1.0"?><multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">)";
  for (const std::string& href : hrefs) {
    // The prefix "/alice/book/" is 12 characters long, so substr(12) leaves the file name:
    // "/alice/book/7.vcf" gives the ETag "e7.vcf" and the UID 7.vcf. The carriage return is
    // written as &#13; because an XML parser turns a literal CR LF into a bare LF, while a
    // character reference survives.
    body += "<response><href>" + href + "</href><propstat><prop><getetag>\"e" + href.substr(12) +
            "\"</getetag><C:address-data>BEGIN:VCARD&#13;\nUID:" + href.substr(12) +
            "&#13;\nEND:VCARD&#13;\n</C:address-data></prop><status>HTTP/1.1 200 "
            "OK</status></propstat></response>";
  }
  // Every answer also reports a card as not found, which `Fetch` must leave out without failing.
  body +=
      "<response><href>/alice/book/missing.vcf</href><status>HTTP/1.1 404 Not "
      "Found</status></response>";
  return body + "</multistatus>";
}

TEST(DavFetch, AsksInBatchesOfAHundred) {
  ScriptedHttp http;
  http.Answer(207, BookAnswer(true, false));
  std::vector<std::string> hrefs;
  for (int i = 0; i < 250; ++i) {
    hrefs.push_back("/alice/book/" + std::to_string(i) + ".vcf");
  }
  // Scripts one answer for each expected batch, beginning at 0, 100 and 200. The min stops the
  // last one at 250, since an iterator at 300 would lie past the end.
  for (size_t first = 0; first < hrefs.size(); first += 100) {
    http.Answer(207, CardsAnswer(std::vector<std::string>(
                         hrefs.begin() + static_cast<long>(first),
                         hrefs.begin() + static_cast<long>(std::min(first + 100, hrefs.size())))));
  }
  auto server = MakeDavServer(http, kUrl);
  auto cards = server->Fetch(hrefs);
  ASSERT_TRUE(cards.ok()) << cards.error().text;
  // The PROPFIND that checks the collection and three batches.
  ASSERT_EQ(http.requests.size(), 4u);
  const size_t sizes[] = {100, 100, 50};
  for (size_t i = 0; i < 3; ++i) {
    // Index 0 is the PROPFIND, so batch i is request i + 1.
    const HttpRequest& r = http.requests[i + 1];
    EXPECT_EQ(r.method, "REPORT");
    EXPECT_EQ(HeaderOf(r, "Depth"), "1");
    EXPECT_NE(r.body.find("addressbook-multiget"), std::string::npos);
    EXPECT_EQ(Count(r.body, "<d:href>"), sizes[i]);
  }
  // The very last href is in the last batch, so the short batch is not cut off at its end.
  EXPECT_NE(http.requests[3].body.find("<d:href>/alice/book/249.vcf</d:href>"), std::string::npos);
  ASSERT_EQ(cards->size(), 250u);  // missing.vcf left out
  EXPECT_EQ((*cards)[7].href, "/alice/book/7.vcf");
  EXPECT_EQ((*cards)[7].etag, "\"e7.vcf\"");
  EXPECT_EQ((*cards)[7].body, "BEGIN:VCARD\r\nUID:7.vcf\r\nEND:VCARD\r\n");
}

TEST(DavPut, WritesUnderThePreconditionAndReadsTheEtag) {
  ScriptedHttp http;
  http.Answer(207, BookAnswer(true, false));
  // The header name is in lower case here and in mixed case in the next answer; both must be
  // found, as HTTP header names ignore case.
  http.Answer(201, "", {{"etag", "\"new\""}});
  http.Answer(204, "", {{"ETag", "\"next\""}});
  auto server = MakeDavServer(http, kUrl);
  // With no ETag the card must be new: the request carries If-None-Match: * and the server refuses
  // it where a card already exists. The %7e in the href goes out as "~".
  auto created = server->Put("/alice/book/x%7e.vcf", "BEGIN:VCARD\r\n", std::nullopt);
  ASSERT_TRUE(created.ok()) << created.error().text;
  EXPECT_EQ(*created, "\"new\"");
  // A reference into the vector of requests. The next `Put` adds to that vector and may move its
  // elements, so `put` is used only before it.
  const HttpRequest& put = http.requests[1];
  EXPECT_EQ(put.method, "PUT");
  EXPECT_EQ(put.url, "https://dav.example:8443/alice/book/x~.vcf");
  EXPECT_EQ(put.body, "BEGIN:VCARD\r\n");
  EXPECT_EQ(HeaderOf(put, "Content-Type"), "text/vcard; charset=utf-8");
  EXPECT_EQ(HeaderOf(put, "If-None-Match"), "*");
  EXPECT_EQ(HeaderOf(put, "If-Match"), "(none)");

  // With an ETag the write applies only to that version. The value is sent with its quotes, just
  // as the server gave it.
  auto updated = server->Put("/alice/book/x.vcf", "B", std::string("\"new\""));
  ASSERT_TRUE(updated.ok());
  EXPECT_EQ(*updated, "\"next\"");
  EXPECT_EQ(HeaderOf(http.requests[2], "If-Match"), "\"new\"");
  EXPECT_EQ(HeaderOf(http.requests[2], "If-None-Match"), "(none)");
}

TEST(DavPut, AsksForTheEtagWhenTheAnswerHasNone) {
  ScriptedHttp http;
  http.Answer(207, BookAnswer(true, false));
  // This answer has no ETag header, so `Put` must ask for it: a PROPFIND of depth 0 on the card
  // itself, answered by the next entry.
  http.Answer(201, "");
  http.Answer(207,
              R"(<multistatus xmlns="DAV:"><response><href>/alice/book/x.vcf</href><propstat><prop>
<getetag>"stored"</getetag></prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>)");
  auto server = MakeDavServer(http, kUrl);
  auto created = server->Put("/alice/book/x.vcf", "B", std::nullopt);
  ASSERT_TRUE(created.ok());
  EXPECT_EQ(*created, "\"stored\"");
  ASSERT_EQ(http.requests.size(), 3u);
  EXPECT_EQ(http.requests[2].method, "PROPFIND");
  EXPECT_EQ(http.requests[2].url, "https://dav.example:8443/alice/book/x.vcf");
  EXPECT_EQ(HeaderOf(http.requests[2], "Depth"), "0");
}

TEST(DavPutAndDelete, TellTheFaultsApart) {
  struct Case {
    int status;
    ServerFault fault;
    std::string text;
  };
  // A 404 or 410 on a card is kGone, and a 412 is kConflict, so that a caller can tell a deleted
  // card from a changed one. Other statuses keep the fault they have for the collection.
  const std::vector<Case> cases = {
      {412, ServerFault::kConflict, "the card was changed on the server (412 Precondition Failed)"},
      {404, ServerFault::kGone, "the card is no longer on the server (404 Not Found)"},
      {410, ServerFault::kGone, "the card is no longer on the server (410 Gone)"},
      {401, ServerFault::kAuth, "the server refused the user name or password (401)"},
      {403, ServerFault::kAuth, "the server refused access (403 Forbidden)"},
      {500, ServerFault::kServer, "the server answered 500 Internal Server Error"},
      {507, ServerFault::kServer, "the server answered 507 Insufficient Storage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    ScriptedHttp http;
    http.Answer(207, BookAnswer(true, false));
    // Queued twice, once for the `Put` and once for the `Delete`. The collection is checked only
    // before the first, so DELETE is request 2.
    http.Answer(c.status, "");
    http.Answer(c.status, "");
    auto server = MakeDavServer(http, kUrl);
    auto put = server->Put("/alice/book/x.vcf", "B", std::string("\"1\""));
    ASSERT_FALSE(put.ok());
    EXPECT_EQ(put.error().fault, c.fault);
    EXPECT_EQ(put.error().text, c.text);
    auto deleted = server->Delete("/alice/book/x.vcf", "\"1\"");
    ASSERT_FALSE(deleted.ok());
    EXPECT_EQ(deleted.error().fault, c.fault);
    EXPECT_EQ(deleted.error().text, c.text);
    EXPECT_EQ(http.requests[2].method, "DELETE");
    EXPECT_EQ(HeaderOf(http.requests[2], "If-Match"), "\"1\"");
  }
}

TEST(DavHref, IsAlwaysOnePath) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://h:1/a/b%40c.vcf", "/a/b@c.vcf"},
      {"HTTPS://h/a/b.vcf", "/a/b.vcf"},
      {"https://h", ""},
      {"/a/b c.vcf", "/a/b%20c.vcf"},
      {"/a/b%20c.vcf", "/a/b%20c.vcf"},
      {"/a/%2fx%2F", "/a/%2Fx%2F"},
      {"/a/%7e%7E", "/a/~~"},
      {"/a/%zz%4", "/a/%25zz%254"},
      {"/a/\xC3\xBC", "/a/%C3%BC"},
      {"/a/%c3%bc", "/a/%C3%BC"},
      {"/a/x?y#z", "/a/x%3Fy%23z"},
      {"/a/b://c", "/a/b://c"},
  };
  for (const auto& [href, path] : cases) {
    EXPECT_EQ(NormalHref(href), path) << href;
  }
}

TEST(DavHref, NewCardsAreNamedAfterTheirUid) {
  ScriptedHttp http;
  // The URL lacks its final slash and is already encoded; the hrefs below show the slash added and
  // %20 not encoded a second time.
  auto server = MakeDavServer(http, "http://h/alice/my%20book");
  EXPECT_EQ(server->NewHref("4f1c-9a.b_c"), "/alice/my%20book/4f1c-9a.b_c.vcf");
  // The "/" of the UID becomes %2F, so the card stays directly in the book and does not land in a
  // subcollection. "@" stays as it is, in the form `NormalHref` gives.
  EXPECT_EQ(server->NewHref("a/b c@d%"), "/alice/my%20book/a%2Fb%20c@d%25.vcf");
  // `NewHref` works from the URL alone and needs no `Connect` before it.
  EXPECT_TRUE(http.requests.empty());
}

}  // namespace
}  // namespace torb::sync
