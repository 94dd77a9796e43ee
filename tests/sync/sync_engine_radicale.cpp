// The sync against a real radicale, started by radicale_test.sh
// (TORB_TEST_DAV_URL, user alice, password secret): runs stopped where a
// kill would stop them, after the cards were written and before the book
// and the state were, and the runs after them. Each test has an address
// book of its own on the server and a book in a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "addressbook/address_record.h"
#include "fake_file_system.h"
#include "platform/net/http_client.h"
#include "sync/dav_client.h"
#include "sync/sync_engine.h"
#include "sync/sync_state.h"
#include "sync_records.h"

namespace torb::sync {
namespace {

using addressbook::AddressRecord;
using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Passes requests on and counts them by method.
class Counted : public HttpClient {
 public:
  explicit Counted(HttpClient& inner) : inner_(inner) {}
  platform::Result<HttpResponse, platform::ErrorMessage> Send(const HttpRequest& r) override {
    ++count[r.method];
    return inner_.Send(r);
  }
  std::map<std::string, int> count;

 private:
  HttpClient& inner_;
};

// A run stopped as a kill stops it: the checkpoint throws, and nothing
// after it runs.
struct Killed {};

class SyncRadicale : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = Env("TORB_TEST_DAV_URL");
    if (base_.empty()) {
      GTEST_SKIP() << "no server: run through radicale_test.sh";
    }
    platform::HttpOptions options;
    options.user = "alice";
    options.password = "secret";
    options.connect_timeout_s = 5;
    options.timeout_s = 30;
    http_ = platform::MakeCurlClient(options);
    counted_ = std::make_unique<Counted>(*http_);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    url_ = base_ + "/alice/" + std::string(info->test_suite_name()) + "-" + info->name() + "/";
    auto made = http_->Send({.method = "MKCOL",
                             .url = url_,
                             .headers = {{"Content-Type", "application/xml; charset=utf-8"}},
                             .body = R"(<?xml version="1.0" encoding="utf-8"?>
<D:mkcol xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><D:set><D:prop>
<D:resourcetype><D:collection/><C:addressbook/></D:resourcetype></D:prop></D:set></D:mkcol>)"});
    ASSERT_TRUE(made.ok()) << made.error().text;
    ASSERT_EQ(made->status, 201);
    server_ = MakeDavServer(*counted_, url_);
  }

  // One run; a run that stops at `kill_at` throws Killed.
  platform::Result<SyncSummary, platform::ErrorMessage> Sync(std::string kill_at = "") {
    said.clear();
    counted_->count.clear();
    SyncOptions options{url_, "alice", false, checkpoint_};
    if (!kill_at.empty()) {
      options.checkpoint = [kill_at](std::string_view point) {
        if (point == kill_at) {
          throw Killed{};
        }
      };
    }
    // A fresh client each run, as each `torb sync` is.
    server_ = MakeDavServer(*counted_, url_);
    return Synchronize(fs, fs.root(), *server_, options,
                       [&](const std::string& line) { said.push_back(line); });
  }
  std::string Report() const {
    std::string all;
    for (const auto& l : said) {
      all += l + "\n";
    }
    return all;
  }
  // A card put straight onto the server, as another client would.
  void PutCard(const std::string& name, const std::string& text) {
    const std::string href = server_->NewHref(name);
    auto put = server_->Put(href, text, std::nullopt);
    ASSERT_TRUE(put.ok()) << put.error().text;
  }
  // The server's cards, href -> body, read afresh.
  std::map<std::string, std::string> Cards() {
    auto fresh = MakeDavServer(*http_, url_);
    auto listed = fresh->List("");
    EXPECT_TRUE(listed.ok()) << listed.error().text;
    if (!listed.ok()) {
      return {};
    }
    std::vector<std::string> hrefs;
    for (const CardRef& r : listed->present) {
      hrefs.push_back(r.href);
    }
    std::map<std::string, std::string> out;
    if (hrefs.empty()) {
      return out;
    }
    auto fetched = fresh->Fetch(hrefs);
    EXPECT_TRUE(fetched.ok()) << fetched.error().text;
    if (fetched.ok()) {
      for (const Card& c : *fetched) {
        out[c.href] = c.body;
      }
    }
    return out;
  }
  std::map<std::string, std::string> Etags() {
    auto fresh = MakeDavServer(*http_, url_);
    auto listed = fresh->List("");
    EXPECT_TRUE(listed.ok());
    std::map<std::string, std::string> out;
    if (listed.ok()) {
      for (const CardRef& r : listed->present) {
        out[r.href] = r.etag;
      }
    }
    return out;
  }
  std::vector<AddressRecord> Records() const {
    const std::string bytes = fs.ReadWhole("ENV.DAT").value_or("");
    std::vector<AddressRecord> records;
    for (size_t at = 0; at + 450 <= bytes.size(); at += 450) {
      records.push_back(addressbook::DecodeRecord(bytes.substr(at, 450)));
    }
    return records;
  }
  // The active records' names, each as often as it is in the book.
  std::multiset<std::string> Names() const {
    std::multiset<std::string> names;
    for (const AddressRecord& r : Records()) {
      if (!addressbook::IsDeleted(r)) {
        names.insert(Trimmed(r.name));
      }
    }
    return names;
  }
  SyncState State() const {
    auto state = DecodeState(fs.ReadWhole("ENVSYNC.DAT").value_or(""));
    EXPECT_TRUE(state.ok());
    return state.ok() ? *state : SyncState{};
  }
  template <typename F>
  void ChangeRecord(size_t n, F change) {
    std::string bytes = fs.ReadWhole("ENV.DAT").value_or("");
    AddressRecord r = addressbook::DecodeRecord(bytes.substr((n - 1) * 450, 450));
    change(r);
    bytes.replace((n - 1) * 450, 450, addressbook::EncodeRecord(r));
    fs.WriteWhole("ENV.DAT", bytes);
  }
  // Every link whole: not pending, its card on the server at the ETag the
  // state holds, its record in the book with the link's key, each card
  // and each record linked once.
  void ExpectLinksComplete(size_t links) {
    const SyncState state = State();
    const auto etags = Etags();
    EXPECT_EQ(state.links.size(), links);
    std::set<std::string> hrefs;
    std::set<std::string> keys;
    std::set<std::string> in_book;
    for (const AddressRecord& r : Records()) {
      if (!addressbook::IsDeleted(r)) {
        in_book.insert(LinkKeyOf(r));
      }
    }
    for (const CardLink& link : state.links) {
      SCOPED_TRACE(link.href);
      EXPECT_FALSE(link.pending);
      EXPECT_FALSE(link.base.empty());
      ASSERT_EQ(etags.count(link.href), 1u);
      EXPECT_EQ(etags.at(link.href), link.etag);
      EXPECT_EQ(in_book.count(link.key), 1u);
      EXPECT_TRUE(hrefs.insert(link.href).second);
      EXPECT_TRUE(keys.insert(link.key).second);
    }
  }
  // No change of either side: nothing said, nothing written.
  void ExpectQuiet() {
    const auto book = fs.ReadWhole("ENV.DAT");
    const auto run = Sync();
    ASSERT_TRUE(run.ok()) << run.error().text;
    EXPECT_TRUE(said.empty()) << Report();
    EXPECT_EQ(counted_->count["PUT"], 0);
    EXPECT_EQ(counted_->count["DELETE"], 0);
    EXPECT_EQ(fs.ReadWhole("ENV.DAT"), book);
  }

  std::string base_;
  std::string url_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<Counted> counted_;
  std::unique_ptr<DavServer> server_;
  std::function<void(std::string_view)> checkpoint_;  // for a run not killed
  testing::FakeFileSystem fs;
  std::vector<std::string> said;
};

const char* const kDana =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:dana-lee\r\nFN:Dana Lee\r\nN:Lee;Dana;;;\r\n"
    "ADR;TYPE=home:;;12 Main St;Springfield;IL;62701;USA\r\nEND:VCARD\r\n";
const char* const kEve =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:eve-ng\r\nFN:Eve Ng\r\nN:Ng;Eve;;;\r\n"
    "ADR;TYPE=home:;;3 Pine Rd;Denver;CO;80202;USA\r\nEND:VCARD\r\n";

TEST_F(SyncRadicale, ARunKilledAfterSendingNewAndChangedCardsIsFinishedWithoutDoubles) {
  fs.WriteWhole("ENV.DAT", Record("Ann Adams", "1 Elm St", "Boston", "MA", "02108", 1));
  PutCard("dana-lee", kDana);
  ASSERT_TRUE(Sync().ok());
  ASSERT_EQ(Names(), (std::multiset<std::string>{"Ann Adams", "Dana Lee"}));
  // Two new records and a changed one (Dana, record 2) go to the server;
  // a card new on the server waits for the book. Killed before the book
  // and the state are written.
  fs.WriteWhole("ENV.DAT", *fs.ReadWhole("ENV.DAT") +
                               Record("Cy Park", "5 Bay St", "Miami", "FL", "33101", 3) +
                               Record("Bo Diaz", "8 Elm Ct", "Tulsa", "OK", "74103", 4));
  ChangeRecord(2, [](AddressRecord& r) { r.street1 = "13 Main St"; });
  PutCard("eve-ng", kEve);
  EXPECT_THROW((void)Sync("uploaded"), Killed);
  auto cards = Cards();
  EXPECT_EQ(cards.size(), 5u);
  std::string all;
  for (const auto& [href, body] : cards) {
    all += body;
  }
  EXPECT_NE(all.find("13 Main St"), std::string::npos) << all;
  EXPECT_EQ(all.find("12 Main St"), std::string::npos) << all;

  const auto run = Sync();
  ASSERT_TRUE(run.ok()) << run.error().text;
  EXPECT_EQ(said, std::vector<std::string>{"torb sync: to the book: Eve Ng: stored"}) << Report();
  EXPECT_EQ(counted_->count["PUT"], 0);
  EXPECT_EQ(run->conflicts, 0);
  EXPECT_FALSE(fs.ReadWhole("ENVSYNC.VCF").has_value());
  EXPECT_EQ(Cards().size(), 5u);
  EXPECT_EQ(Names(),
            (std::multiset<std::string>{"Ann Adams", "Bo Diaz", "Cy Park", "Dana Lee", "Eve Ng"}));
  EXPECT_EQ(Trimmed(Records()[1].street1), "13 Main St");
  ExpectLinksComplete(5);
  ExpectQuiet();
}

TEST_F(SyncRadicale, ARunKilledAfterDeletingACardIsFinishedWithoutRestoringIt) {
  PutCard("dana-lee", kDana);
  PutCard("eve-ng", kEve);
  ASSERT_TRUE(Sync().ok());
  ASSERT_EQ(Names(), (std::multiset<std::string>{"Dana Lee", "Eve Ng"}));
  const auto records = Records();
  const size_t eve = Trimmed(records[0].name) == "Eve Ng" ? 1 : 2;
  ChangeRecord(eve, [](AddressRecord& r) { r.name = "\xFF" + r.name.substr(0, 30); });
  EXPECT_THROW((void)Sync("uploaded"), Killed);
  auto cards = Cards();
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_NE(cards.begin()->second.find("Dana Lee"), std::string::npos);

  const auto run = Sync();
  ASSERT_TRUE(run.ok()) << run.error().text;
  EXPECT_TRUE(said.empty()) << Report();
  EXPECT_EQ(counted_->count["PUT"], 0);
  EXPECT_EQ(counted_->count["DELETE"], 0);
  EXPECT_EQ(Names(), (std::multiset<std::string>{"Dana Lee"}));
  EXPECT_EQ(Cards().size(), 1u);
  ExpectLinksComplete(1);
  ExpectQuiet();
}

// Killed twice over the same new cards: the second run sends again what
// the first did not, the third finds all of them there.
TEST_F(SyncRadicale, NewCardsOfAKilledFirstSyncAreSentOnce) {
  fs.WriteWhole("ENV.DAT", Record("Ann Adams", "1 Elm St", "Boston", "MA", "02108", 1) +
                               Record("Bob Brown", "2 Oak Ave", "Austin", "TX", "78701", 2));
  EXPECT_THROW((void)Sync("uploaded"), Killed);
  EXPECT_EQ(Cards().size(), 2u);
  EXPECT_THROW((void)Sync("uploaded"), Killed);
  EXPECT_EQ(Cards().size(), 2u);
  const auto run = Sync();
  ASSERT_TRUE(run.ok()) << run.error().text;
  EXPECT_TRUE(said.empty()) << Report();
  EXPECT_EQ(Cards().size(), 2u);
  EXPECT_EQ(Names(), (std::multiset<std::string>{"Ann Adams", "Bob Brown"}));
  ExpectLinksComplete(2);
  ExpectQuiet();
}

// A record changed in each of its fields, the card updated and the run
// killed before the state was written: the next run finds the card saying
// what the record says (no conflict, nothing sent), whatever the server
// made of the text.
TEST_F(SyncRadicale, EachFieldChangedThenKilledAgreesOnTheNextRun) {
  const struct {
    const char* what;
    void (*change)(AddressRecord&);
  } cases[] = {
      {"name", [](AddressRecord& r) { r.name = "Ann B. Adams-Smith"; }},
      {"street 1", [](AddressRecord& r) { r.street1 = "12 O'Hare Ct; Unit 5"; }},
      {"street 2", [](AddressRecord& r) { r.street2 = "Apt. 4, rear"; }},
      {"city", [](AddressRecord& r) { r.city = "Cambridge"; }},
      {"state", [](AddressRecord& r) { r.state = "NH"; }},
      {"ZIP+4", [](AddressRecord& r) { r.zip = "021081234"; }},
      {"attention", [](AddressRecord& r) { r.attention = "Attn: Billing"; }},
      {"phone", [](AddressRecord& r) { r.phone = "(617) 555-0123"; }},
      {"comments",
       [](AddressRecord& r) {
         r.comments1 = "likes blue envelopes";
         r.comments2 = "back, slash \\ and more";
       }},
      {"name with a comma", [](AddressRecord& r) { r.name = "Adams, Ann"; }},
      {"street 2 only",
       [](AddressRecord& r) {
         r.street1 = "";
         r.street2 = "PO Box 7";
       }},
      {"accented name", [](AddressRecord& r) { r.name = "Jos\x82 M\x81ller"; }},
  };
  fs.WriteWhole("ENV.DAT", Record("Ann Adams", "1 Elm St", "Boston", "MA", "02108", 1));
  ASSERT_TRUE(Sync().ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChangeRecord(1, c.change);
    const std::string book = *fs.ReadWhole("ENV.DAT");
    EXPECT_THROW((void)Sync("uploaded"), Killed);
    const auto run = Sync();
    ASSERT_TRUE(run.ok()) << run.error().text;
    EXPECT_TRUE(said.empty()) << Report();
    EXPECT_EQ(counted_->count["PUT"], 0);
    EXPECT_EQ(*fs.ReadWhole("ENV.DAT"), book);
    EXPECT_FALSE(fs.ReadWhole("ENVSYNC.VCF").has_value());
    ExpectLinksComplete(1);
    ExpectQuiet();
  }
}

// Rounds of changes on both sides, each round's sync killed after its
// writes to the server one time in three, after its write of the book
// (before the state's) one in three, and then run again: after every run
// that ends, the book and the server hold the same people at the same
// streets, and the next run changes nothing.
TEST_F(SyncRadicale, KilledAndFinishedRunsKeepBothSidesTheSame) {
  std::mt19937 random(30);
  int next = 0;
  const auto card = [](const std::string& name, const std::string& street) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + name + "\r\nFN:" + name + "\r\nN:" + name +
           ";;;;\r\nADR;TYPE=home:;;" + street + ";Springfield;IL;62701;USA\r\nEND:VCARD\r\n";
  };
  // name -> street on each side.
  const auto book_side = [&] {
    std::map<std::string, std::string> out;
    for (const AddressRecord& r : Records()) {
      if (!addressbook::IsDeleted(r)) {
        EXPECT_TRUE(out.emplace(Trimmed(r.name), Trimmed(r.street1)).second) << r.name;
      }
    }
    return out;
  };
  // A card's name, and where its street is in the body.
  const auto name_of = [](const std::string& body) {
    const size_t fn = body.find("FN:");
    if (fn == std::string::npos) {
      return std::string();
    }
    const size_t end = body.find_first_of("\r\n", fn);
    return body.substr(fn + 3, end - fn - 3);
  };
  const auto street_at = [](const std::string& body) {
    const size_t adr = body.find(";;", body.find("ADR"));
    return std::make_pair(adr + 2, body.find(';', adr + 2) - adr - 2);
  };
  const auto server_side = [&] {
    std::map<std::string, std::string> out;
    for (const auto& [href, body] : Cards()) {
      const auto [at, length] = street_at(body);
      EXPECT_TRUE(out.emplace(name_of(body), body.substr(at, length)).second) << body;
    }
    return out;
  };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // In torb: a new record, a changed one, a deleted one.
    std::vector<size_t> active;
    const auto records = Records();
    for (size_t i = 0; i < records.size(); ++i) {
      if (!addressbook::IsDeleted(records[i])) {
        active.push_back(i + 1);
      }
    }
    if (random() % 2 == 0 || active.empty()) {
      const std::string name = "Torb " + std::to_string(next++);
      fs.WriteWhole("ENV.DAT", fs.ReadWhole("ENV.DAT").value_or("") +
                                   Record(name, std::to_string(round) + " Elm St", "Springfield",
                                          "IL", "62701", static_cast<int>(records.size()) + 1));
    }
    if (!active.empty() && random() % 2 == 0) {
      ChangeRecord(active[random() % active.size()],
                   [&](AddressRecord& r) { r.street1 = std::to_string(round) + " Torb Way"; });
    }
    if (active.size() > 2 && random() % 3 == 0) {
      ChangeRecord(active[random() % active.size()],
                   [](AddressRecord& r) { r.name = "\xFF" + r.name.substr(0, 30); });
    }
    // On the server: a new card, a changed one, a deleted one.
    auto cards = Cards();
    std::vector<std::string> hrefs;
    for (const auto& [href, body] : cards) {
      hrefs.push_back(href);
    }
    if (random() % 2 == 0) {
      const std::string name = "Server " + std::to_string(next++);
      PutCard(name, card(name, std::to_string(round) + " Oak Ave"));
    }
    if (!hrefs.empty() && random() % 2 == 0) {
      const std::string href = hrefs[random() % hrefs.size()];
      std::string body = cards[href];
      const auto [at, length] = street_at(body);
      body.replace(at, length, std::to_string(round) + " Server Sq");
      auto put = server_->Put(href, body, Etags()[href]);
      ASSERT_TRUE(put.ok()) << put.error().text;
    }
    if (hrefs.size() > 2 && random() % 3 == 0) {
      const std::string href = hrefs[random() % hrefs.size()];
      ASSERT_TRUE(server_->Delete(href, Etags()[href]).ok());
    }
    const unsigned stop = random() % 3;
    if (stop == 0) {
      EXPECT_THROW((void)Sync("uploaded"), Killed);
    } else if (stop == 1) {
      // Killed after the book was written, before the state was: the
      // state is left as the run had it when it sent its changes.
      std::optional<std::string> state;
      checkpoint_ = [&](std::string_view) { state = fs.ReadWhole("ENVSYNC.DAT"); };
      const auto lost = Sync();
      checkpoint_ = nullptr;
      ASSERT_TRUE(lost.ok()) << lost.error().text;
      ASSERT_TRUE(state.has_value());
      fs.WriteWhole("ENVSYNC.DAT", *state);
    }
    const auto run = Sync();
    ASSERT_TRUE(run.ok()) << run.error().text;
    const std::string report = Report();
    EXPECT_EQ(book_side(), server_side()) << report;
    ExpectLinksComplete(book_side().size());
    ExpectQuiet();
  }
}

}  // namespace
}  // namespace torb::sync
