// The CardDAV client over libcurl against a real radicale, started by
// radicale_test.sh: TORB_TEST_DAV_URL is the server (user alice, password
// secret), TORB_TEST_CLOSED_PORT a loopback port nothing listens on, and
// for the DavTls cases TORB_TEST_DAV_CA the CA that signed the server's
// certificate. Each test makes an address book of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/net/http_client.h"
#include "sync/dav_client.h"

namespace torb::sync {
namespace {

using platform::HttpClient;
using platform::HttpOptions;
using platform::HttpRequest;
using platform::HttpResponse;

// An unset variable reads as an empty string, so callers need only test for empty(); building a
// std::string from a null pointer would be undefined.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Options for the test user. Where TORB_TEST_DAV_CA is unset, `ca_file` stays empty, the same
// setting that the DavTls test uses for a client not told of the test CA. The timeouts keep a
// server that does not answer from hanging the run.
HttpOptions Alice(std::string password = "secret") {
  HttpOptions options;
  options.user = "alice";
  options.password = std::move(password);
  options.ca_file = Env("TORB_TEST_DAV_CA");
  options.connect_timeout_s = 5;
  options.timeout_s = 30;
  return options;
}

// A small vCard 3.0 with CR LF line ends. `uid` and `name` go in unescaped, so they must hold no
// line break, comma, semicolon or backslash. Equal arguments give equal text, so a change of a
// card needs another name.
std::string CardText(const std::string& uid, const std::string& name) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\nN:" + name +
         ";;;;\r\nEMAIL:" + uid + "@example.org\r\nEND:VCARD\r\n";
}

// Passes requests on, counting them by method; with `hide_sync`, the
// server's answers no longer offer sync-collection, so the client must
// list with PROPFIND.
class Watched : public HttpClient {
 public:
  Watched(HttpClient& inner, bool hide_sync) : inner_(inner), hide_sync_(hide_sync) {}
  platform::Result<HttpResponse, platform::ErrorMessage> Send(const HttpRequest& r) override {
    // Counted before it is sent, so requests that fail count as well.
    ++count[r.method];
    auto answer = inner_.Send(r);
    // Only a successful result has a body to change.
    if (answer.ok() && hide_sync_) {
      std::string& body = answer->body;
      // Each search starts again at the front. That ends, because the replacement does not contain
      // the text searched for.
      for (size_t at = body.find("<sync-collection />"); at != std::string::npos;
           at = body.find("<sync-collection />")) {
        // 19 is the length of "<sync-collection />", and the replacement is just as long, so the
        // size of the body does not change. It is another report name, which leaves the XML well
        // formed. The match needs the element spelled exactly this way, with no prefix and a space
        // before the slash.
        body.replace(at, 19, "<expand-property />");
      }
    }
    return answer;
  }
  // Reading a method never sent with [] adds it with 0, so a test can compare that count directly.
  std::map<std::string, int> count;

 private:
  // Borrowed, so the wrapped client must outlive this one. In the tests it is the fixture's
  // `http_`.
  HttpClient& inner_;
  bool hide_sync_;
};

class DavRadicale : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = Env("TORB_TEST_DAV_URL");
    // A skip in SetUp also keeps the test body from running, so the tests can count on `http_` and
    // `book_` being set.
    if (base_.empty()) {
      GTEST_SKIP() << "no server: run through radicale_test.sh";
    }
    http_ = platform::MakeCurlClient(Alice());
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test names are unique within a suite, so no two tests share a book: FetchesInBatches works
    // in "/alice/DavRadicale-FetchesInBatches/".
    book_ = "/alice/" + std::string(info->test_suite_name()) + "-" + info->name() + "/";
    // 201 means newly created. A book left on the server by an earlier run would fail here, and
    // the test body would not run.
    ASSERT_EQ(Make(book_, true), 201);
  }

  // Makes a collection (an address book, or a calendar); its status.
  int Make(const std::string& path, bool address_book) {
    // The calendar is for the test that such a collection is refused as an address book.
    const std::string type =
        address_book ? "<D:collection/><C:addressbook/>" : "<D:collection/><K:calendar/>";
    auto answer = http_->Send({.method = "MKCOL",
                               .url = base_ + path,
                               .headers = {{"Content-Type", "application/xml; charset=utf-8"}},
                               .body = R"(<?xml version="1.0" encoding="utf-8"?>
<D:mkcol xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"
 xmlns:K="urn:ietf:params:xml:ns:caldav"><D:set><D:prop><D:resourcetype>)" +
                                       type + R"(</D:resourcetype></D:prop></D:set></D:mkcol>)"});
    EXPECT_TRUE(answer.ok()) << answer.error().text;
    // A transport failure gives 0, which is no HTTP status, so a caller's check for 201 fails too.
    return answer.ok() ? answer->status : 0;
  }

  // Puts a new card; its href and ETag.
  CardRef Add(CardServer& server, const std::string& uid) {
    // `server` must be for a book that has no card with this `uid` yet: the missing ETag below
    // makes it a create, which fails on an existing card.
    const std::string href = server.NewHref(uid);
    auto etag = server.Put(href, CardText(uid, "Person " + uid), std::nullopt);
    EXPECT_TRUE(etag.ok()) << etag.error().text;
    // The ETag is looked at only when the `Put` succeeded; a failed result has none to read.
    EXPECT_FALSE(etag.ok() && etag->empty());
    return {.href = href, .etag = etag.ok() ? *etag : ""};
  }

  // Scheme, host and port with no slash at the end, since the paths appended to it begin with one.
  std::string base_;
  std::string book_;
  std::unique_ptr<HttpClient> http_;
};

// Makes listings comparable whatever order the server gives them in. Each href is paired with its
// ETag, so an outdated version shows as a difference. Equal pairs fall together into one.
std::set<std::pair<std::string, std::string>> Refs(const std::vector<CardRef>& refs) {
  std::set<std::pair<std::string, std::string>> out;
  for (const CardRef& r : refs) {
    out.emplace(r.href, r.etag);
  }
  return out;
}

TEST_F(DavRadicale, ListsWithSyncCollectionAndItsTokens) {
  Watched watched(*http_, false);
  auto server = MakeDavServer(watched, base_ + book_);
  // The first `Add` also makes the client check the collection, which is the one PROPFIND counted
  // further down.
  const CardRef a = Add(*server, "a");
  const CardRef b = Add(*server, "b");
  const CardRef c = Add(*server, "c");
  EXPECT_EQ(a.href, book_ + "a.vcf");

  auto first = server->List("");
  ASSERT_TRUE(first.ok()) << first.error().text;
  EXPECT_TRUE(first->complete);
  EXPECT_EQ(Refs(first->present), Refs({a, b, c}));
  EXPECT_TRUE(first->removed.empty());
  // An empty token would turn the next `List` into a full listing, and the check for changes would
  // prove nothing.
  ASSERT_FALSE(first->sync_token.empty());
  EXPECT_EQ(watched.count["REPORT"], 1);
  // This also shows that the three puts got their ETags from the answers: the client asks for a
  // missing one with another PROPFIND.
  EXPECT_EQ(watched.count["PROPFIND"], 1) << "only the first check of the collection";

  // Nothing changed: nothing listed.
  auto same = server->List(first->sync_token);
  ASSERT_TRUE(same.ok()) << same.error().text;
  EXPECT_FALSE(same->complete);
  EXPECT_TRUE(same->present.empty());
  EXPECT_TRUE(same->removed.empty());

  // A change, a deletion and a new card.
  auto b2 = server->Put(b.href, CardText("b", "Changed B"), b.etag);
  ASSERT_TRUE(b2.ok()) << b2.error().text;
  EXPECT_NE(*b2, b.etag);
  ASSERT_TRUE(server->Delete(c.href, c.etag).ok());
  const CardRef d = Add(*server, "d");
  // Asks from the first token again, so the update, the deletion and the new card all fall after
  // it.
  auto changes = server->List(first->sync_token);
  ASSERT_TRUE(changes.ok()) << changes.error().text;
  EXPECT_FALSE(changes->complete);
  // A changed card and a new one both stand in `present`; only the ETag of b tells that it is
  // another version.
  EXPECT_EQ(Refs(changes->present), Refs({{b.href, *b2}, d}));
  EXPECT_EQ(changes->removed, std::vector<std::string>{c.href});
  EXPECT_NE(changes->sync_token, first->sync_token);

  // A token the server does not know: everything, as a full listing.
  auto again = server->List("http://radicale.org/ns/sync/0000");
  ASSERT_TRUE(again.ok()) << again.error().text;
  // The refused token led the client to list anew with an empty one, which makes the listing
  // complete. The deleted card c is simply absent from it.
  EXPECT_TRUE(again->complete);
  EXPECT_EQ(Refs(again->present), Refs({a, {b.href, *b2}, d}));
  EXPECT_TRUE(again->removed.empty());
}

TEST_F(DavRadicale, ListsWithPropfindWhereSyncCollectionIsNotOffered) {
  // The real server offers sync-collection, so its answer is altered on the way to force the other
  // kind of listing.
  Watched watched(*http_, true);
  auto server = MakeDavServer(watched, base_ + book_);
  const CardRef a = Add(*server, "a");
  const CardRef b = Add(*server, "b b@x");
  // The space in the UID is encoded and "@" is not. The listing must give the same form, or the
  // comparison of refs below would fail.
  EXPECT_EQ(b.href, book_ + "b%20b@x.vcf");
  auto listed = server->List("some-token");
  ASSERT_TRUE(listed.ok()) << listed.error().text;
  EXPECT_EQ(watched.count["REPORT"], 0);
  EXPECT_TRUE(listed->complete);
  EXPECT_EQ(Refs(listed->present), Refs({a, b}));
  EXPECT_EQ(listed->sync_token, "");
}

TEST_F(DavRadicale, FetchesInBatches) {
  Watched watched(*http_, false);
  auto server = MakeDavServer(watched, base_ + book_);
  std::vector<std::string> hrefs;
  std::map<std::string, std::string> etags;
  for (int i = 0; i < 250; ++i) {
    const CardRef ref = Add(*server, "card" + std::to_string(i));
    hrefs.push_back(ref.href);
    etags[ref.href] = ref.etag;
  }
  // Position 120 puts the missing card in the second batch, with real cards around it. The 251
  // hrefs make batches of 100, 100 and 51.
  hrefs.insert(hrefs.begin() + 120, book_ + "never-there.vcf");
  // Drops the counts of the setup, 250 PUTs and the first PROPFIND.
  watched.count.clear();
  auto cards = server->Fetch(hrefs);
  ASSERT_TRUE(cards.ok()) << cards.error().text;
  EXPECT_EQ(watched.count["REPORT"], 3);
  ASSERT_EQ(cards->size(), 250u);
  std::set<std::string> seen;
  for (const Card& card : *cards) {
    seen.insert(card.href);
    // The server may answer in any order, so the ETag is looked up by href. An href that was not
    // added finds an empty string here and fails the comparison.
    EXPECT_EQ(card.etag, etags[card.href]) << card.href;
    // Cuts the book's path from the front and the four characters of ".vcf" from the end, which
    // leaves the UID, such as card7.
    const std::string uid = card.href.substr(book_.size(), card.href.size() - book_.size() - 4);
    // XML reads the card's line ends as "\n".
    EXPECT_NE(card.body.find("\nUID:" + uid + "\n"), std::string::npos) << card.body;
  }
  // Together with the size of 250, this shows that no card came twice in place of another.
  EXPECT_EQ(seen.size(), 250u);
}

TEST_F(DavRadicale, WritesAndRemovesOnlyTheVersionSeen) {
  auto server = MakeDavServer(*http_, base_ + book_);
  const CardRef a = Add(*server, "a");

  // Without an ETag this is a create, and the card exists, so the server answers 412.
  auto exists = server->Put(a.href, CardText("a", "Again"), std::nullopt);
  ASSERT_FALSE(exists.ok());
  EXPECT_EQ(exists.error().fault, ServerFault::kConflict);
  EXPECT_EQ(exists.error().text, "the card was changed on the server (412 Precondition Failed)");

  auto updated = server->Put(a.href, CardText("a", "Updated"), a.etag);
  ASSERT_TRUE(updated.ok()) << updated.error().text;
  // `a.etag` names the version before the update, so from here on it is stale for both `Put` and
  // `Delete`.
  auto stale = server->Put(a.href, CardText("a", "Stale"), a.etag);
  ASSERT_FALSE(stale.ok());
  EXPECT_EQ(stale.error().fault, ServerFault::kConflict);

  auto stale_delete = server->Delete(a.href, a.etag);
  ASSERT_FALSE(stale_delete.ok());
  EXPECT_EQ(stale_delete.error().fault, ServerFault::kConflict);

  // Reads the card back to show that the refused writes and the refused delete left the update in
  // place.
  auto fetched = server->Fetch({a.href});
  ASSERT_TRUE(fetched.ok());
  ASSERT_EQ(fetched->size(), 1u);
  EXPECT_NE((*fetched)[0].body.find("\nFN:Updated\n"), std::string::npos) << (*fetched)[0].body;
  EXPECT_EQ((*fetched)[0].etag, *updated);

  ASSERT_TRUE(server->Delete(a.href, *updated).ok());
  // The same ETag again, but now there is no card: this must be kGone and not kConflict.
  auto gone = server->Delete(a.href, *updated);
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error().fault, ServerFault::kGone);
  // Fetching a card that is gone is no error; it is only left out of the result.
  auto none = server->Fetch({a.href});
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
}

TEST_F(DavRadicale, RefusesAWrongPassword) {
  // A client of its own, since `http_` needs the right password to make the book in SetUp.
  auto wrong = platform::MakeCurlClient(Alice("not-the-password"));
  auto server = MakeDavServer(*wrong, base_ + book_);
  auto listed = server->List("");
  ASSERT_FALSE(listed.ok());
  EXPECT_EQ(listed.error().fault, ServerFault::kAuth);
  EXPECT_EQ(listed.error().text, "the server refused the user name or password (401)");
}

TEST_F(DavRadicale, RefusesWhatIsNotAnAddressBook) {
  // A fixed path, apart from the book that SetUp made for this test.
  ASSERT_EQ(Make("/alice/calendar/", false), 201);
  // A calendar, and the user's own collection (a plain WebDAV one).
  for (const std::string& path : {std::string("/alice/calendar/"), std::string("/alice/")}) {
    auto server = MakeDavServer(*http_, base_ + path);
    auto connected = server->Connect();
    ASSERT_FALSE(connected.ok()) << path;
    EXPECT_EQ(connected.error().fault, ServerFault::kProtocol);
    EXPECT_EQ(connected.error().text,
              base_ + path + " is not an address book (no CardDAV addressbook resource type)");
  }
}

TEST_F(DavRadicale, ReportsAServerThatIsDown) {
  const std::string port = Env("TORB_TEST_CLOSED_PORT");
  // With an empty port the URL would mean the default port, where something may be listening.
  ASSERT_FALSE(port.empty());
  auto server = MakeDavServer(*http_, "http://127.0.0.1:" + port + "/alice/book/");
  auto listed = server->List("");
  ASSERT_FALSE(listed.ok());
  EXPECT_EQ(listed.error().fault, ServerFault::kNetwork);
  EXPECT_EQ(listed.error().text, "cannot reach 127.0.0.1:" + port + " - Connection refused");
}

TEST(DavTls, TrustsTheTestCaOnlyWhenToldTo) {
  const std::string base = Env("TORB_TEST_DAV_URL");
  if (base.empty()) {
    GTEST_SKIP() << "no server: run through radicale_test.sh";
  }
  // Over plain HTTP no certificate is checked, and the test would say nothing about trust.
  ASSERT_EQ(base.substr(0, 8), "https://");
  // Without a CA file both clients below would have the same options.
  ASSERT_FALSE(Env("TORB_TEST_DAV_CA").empty());

  auto trusted = platform::MakeCurlClient(Alice());
  // The collection is made by hand, as this test has no fixture. The client that knows the CA does
  // it, so the refusal further down cannot come from a missing book.
  auto made =
      trusted->Send({.method = "MKCOL",
                     .url = base + "/alice/tls/",
                     .headers = {{"Content-Type", "application/xml"}},
                     .body = R"(<D:mkcol xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">
<D:set><D:prop><D:resourcetype><D:collection/><C:addressbook/></D:resourcetype></D:prop></D:set></D:mkcol>)"});
  ASSERT_TRUE(made.ok()) << made.error().text;
  ASSERT_EQ(made->status, 201);
  auto server = MakeDavServer(*trusted, base + "/alice/tls/");
  const std::string href = server->NewHref("t");
  ASSERT_TRUE(server->Put(href, CardText("t", "Secure"), std::nullopt).ok());
  auto listed = server->List("");
  ASSERT_TRUE(listed.ok()) << listed.error().text;
  EXPECT_EQ(listed->present.size(), 1u);

  // The same user and password; only the CA file differs, so the certificate is the one reason
  // left for a refusal.
  HttpOptions system_only = Alice();
  system_only.ca_file = "";
  auto untrusting = platform::MakeCurlClient(system_only);
  auto refused = MakeDavServer(*untrusting, base + "/alice/tls/")->List("");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().fault, ServerFault::kNetwork);
  // The first 43 characters are exactly the expected sentence; what follows it is left open but
  // must stay on the same line, as checked next.
  EXPECT_EQ(refused.error().text.substr(0, 43), "the certificate of 127.0.0.1 is not trusted")
      << refused.error().text;
  EXPECT_EQ(refused.error().text.find('\n'), std::string::npos);
}

// ---- the HTTP client against http_test_server.py ----

class HttpServed : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = Env("TORB_TEST_HTTP_URL");
    if (base_.empty()) {
      GTEST_SKIP() << "no server: run through radicale_test.sh";
    }
  }
  // Gives the result back unchecked, since several tests expect it to fail. Each request carries a
  // Content-Type, also those with an empty body.
  platform::Result<HttpResponse, platform::ErrorMessage> Send(HttpClient& client,
                                                              std::string method,
                                                              const std::string& path,
                                                              std::string body = "") {
    return client.Send({.method = std::move(method),
                        .url = base_ + path,
                        .headers = {{"Content-Type", "text/plain"}},
                        .body = std::move(body)});
  }
  std::string base_;
};

TEST_F(HttpServed, FollowsRedirectsOnTheSameServerOnly) {
  auto client = platform::MakeCurlClient(HttpOptions());
  auto same = Send(*client, "PUT", "/to/target", "card");
  ASSERT_TRUE(same.ok()) << same.error().text;
  EXPECT_EQ(same->status, 200);
  EXPECT_EQ(same->reason, "OK");
  // The server answers with the method, a space and the body it received, so this text shows what
  // arrived after the redirect.
  EXPECT_EQ(same->body, "PUT card") << "the method and body go on to the new place";

  auto other = Send(*client, "GET", "/see-other");
  ASSERT_TRUE(other.ok()) << other.error().text;
  EXPECT_EQ(other->body, "GET ");

  const std::string port = base_.substr(base_.rfind(':') + 1);
  auto away = Send(*client, "GET", "/away");
  ASSERT_FALSE(away.ok());
  EXPECT_EQ(away.error().text, "127.0.0.1:" + port +
                                   " sent the request on to another server (http://localhost:" +
                                   port + "/target), which is not followed");

  // A redirect without end must come back as an error and not keep the client busy for ever.
  auto loop = Send(*client, "GET", "/loop");
  ASSERT_FALSE(loop.ok());
  EXPECT_EQ(loop.error().text, "127.0.0.1:" + port + " redirected the request too often");
}

TEST_F(HttpServed, KeepsOneConnectionForManyRequests) {
  auto client = platform::MakeCurlClient(HttpOptions());
  // This request itself opens the client's connection, so the number it reads already includes it.
  // If the number is the same at the end, the requests between opened none.
  auto before = Send(*client, "GET", "/connections");
  ASSERT_TRUE(before.ok()) << before.error().text;
  for (int i = 0; i < 20; ++i) {
    // Alternates a REPORT with a body and a GET without one, so the connection must be kept across
    // changes of method and body.
    auto answer = Send(*client, i % 2 == 0 ? "REPORT" : "GET", "/target", i % 2 == 0 ? "x" : "");
    ASSERT_TRUE(answer.ok()) << answer.error().text;
    EXPECT_EQ(answer->status, 200);
  }
  auto after = Send(*client, "GET", "/connections");
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(after->body, before->body) << "no new connection";
  // A 404 is an answer like others here: the result is ok, and judging the status is left to the
  // caller. Errors are for requests that got no usable answer.
  auto missing = Send(*client, "DELETE", "/nothing");
  ASSERT_TRUE(missing.ok());
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->reason, "Not Found");
}

}  // namespace
}  // namespace torb::sync
