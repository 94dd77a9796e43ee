// The sync of the book with a collection, against a server in memory and
// a book in a temporary folder: what comes into the book, what goes to the
// server, what the state remembers, and runs that stop half-way.
#include "sync/sync_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addressbook/address_record.h"
#include "fake_card_server.h"
#include "fake_file_system.h"
#include "sync/sync_state.h"
#include "sync_records.h"

namespace torb::sync {
namespace {

using addressbook::AddressRecord;

// Each test sets up a book and a fake server, calls Synchronize, and compares the report lines,
// the counters, the files and the server's cards with what the changes should lead to. The
// SyncTest fixture keeps one file system and one server through a test, so consecutive runs see
// what the earlier ones left. Changes made in torb are written straight into ENV.DAT, whose
// records are 450 bytes each, and changes by another client go through the fake's Add and Remove.
// Many tests end with one more run that must say nothing, which shows that both sides and the
// state have settled. The last tests check the state's text form and the link key without a
// server.
constexpr const char* kUrl = "https://dav.example.com/book/";

// A vCard 3.0 card with a home address; `extra` lines go before END.
std::string Card(const std::string& name, const std::string& street, const std::string& city,
                 const std::string& state, const std::string& zip, const std::string& extra = "") {
  // The name serves as the UID too, and the values go in unescaped, so a semicolon in a street or
  // city would shift the address parts after it.
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + name + "\r\nFN:" + name + "\r\nADR;TYPE=home:;;" +
         street + ";" + city + ";" + state + ";" + zip + ";USA\r\n" + extra + "END:VCARD\r\n";
}

// Holds what one test's runs share. GoogleTest builds a new fixture for each test, so no book,
// state or server history passes from one test to another.
class SyncTest : public ::testing::Test {
 protected:
  // One run; its report lines in `said`.
  platform::Result<SyncSummary, platform::ErrorMessage> Sync(bool dry_run = false) {
    // Without this, lines of an earlier run would still be there, and the checks that a repeated
    // run says nothing would fail.
    said.clear();
    SyncOptions options{kUrl, "ann", dry_run, checkpoint};
    return Synchronize(fs, fs.root(), server, options,
                       [&](const std::string& line) { said.push_back(line); });
  }
  // The book's records, decoded.
  std::vector<AddressRecord> Records() const {
    const std::string bytes = fs.ReadWhole("ENV.DAT").value_or("");
    std::vector<AddressRecord> records;
    // Takes whole records only: 900 bytes give two, and a shorter rest at the end is left out. A
    // missing book reads as no records.
    for (size_t at = 0; at + 450 <= bytes.size(); at += 450) {
      records.push_back(addressbook::DecodeRecord(bytes.substr(at, 450)));
    }
    return records;
  }
  SyncState State() const {
    auto state = DecodeState(fs.ReadWhole("ENVSYNC.DAT").value_or(""));
    EXPECT_TRUE(state.ok());
    // A state that cannot be decoded has already failed the test above; the empty one returned
    // lets the remaining checks run without reading a value that is not there.
    return state.ok() ? *state : SyncState{};
  }
  bool Said(const std::string& line) const {
    // Compares whole lines, prefix included, so a line with any extra text does not count as said.
    return std::find(said.begin(), said.end(), "torb sync: " + line) != said.end();
  }
  std::string Report() const {
    std::string all;
    for (const auto& l : said) {
      all += l + "\n";
    }
    return all;
  }
  // Rewrites record n (1-based) of the book through `change`.
  template <typename F>
  void ChangeRecord(size_t n, F change) {
    // Record n must exist: n = 2 takes the bytes from 450 to 899. Going through DecodeRecord and
    // EncodeRecord leaves the neighbouring records byte for byte as they were.
    std::string bytes = fs.ReadWhole("ENV.DAT").value_or("");
    AddressRecord r = addressbook::DecodeRecord(bytes.substr((n - 1) * 450, 450));
    change(r);
    bytes.replace((n - 1) * 450, 450, addressbook::EncodeRecord(r));
    fs.WriteWhole("ENV.DAT", bytes);
  }

  testing::FakeFileSystem fs;
  testing::FakeCardServer server;
  std::function<void(std::string_view)> checkpoint;
  std::vector<std::string> said;
};

// Of the three cards one has a US address, one a German address and one none at all. Only the
// first may become a record; the other two are reported once and then remembered, so that they are
// not reported at each sync.
TEST_F(SyncTest, FirstSyncStoresTheCardsWithUsAddressesAndSkipsTheOthers) {
  server.Add("/book/a.vcf", Card("Dana Lee", "12 Main St", "Springfield", "IL", "62701"));
  server.Add("/book/b.vcf",
             "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Kurt Weber\r\nADR:;;Hauptstr. "
             "1;Berlin;;10115;Germany\r\nEND:VCARD\r\n");
  server.Add("/book/c.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:No Address\r\nEND:VCARD\r\n");
  const auto run = Sync();
  ASSERT_TRUE(run.ok()) << run.error().text;
  EXPECT_TRUE(Said("to the book: Dana Lee: stored")) << Report();
  EXPECT_EQ(run->stored, 1);
  EXPECT_EQ(run->active, 1);
  const auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(Trimmed(records[0].name), "Dana Lee");
  EXPECT_EQ(Trimmed(records[0].street1), "12 Main St");
  EXPECT_EQ(Trimmed(records[0].zip), "62701");
  EXPECT_EQ(Trimmed(records[0].number), "1");
  EXPECT_FALSE(LinkKeyOf(records[0]).empty());
  // Two skipped lines, each naming its card.
  EXPECT_EQ(std::count_if(said.begin(), said.end(),
                          [](const std::string& l) { return l.find(": skipped - ") != l.npos; }),
            2)
      << Report();
  const SyncState state = State();
  EXPECT_EQ(state.url, kUrl);
  EXPECT_EQ(state.user, "ann");
  ASSERT_EQ(state.links.size(), 1u);
  EXPECT_EQ(state.links[0].href, "/book/a.vcf");
  // The two skipped cards are kept in the state as seen, apart from the links, because no record
  // stands for them.
  EXPECT_EQ(state.seen.size(), 2u);
  // Nothing was written to the server.
  EXPECT_EQ(server.puts, 0);

  // A second sync finds nothing to do and says nothing of the skipped cards.
  const auto again = Sync();
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(said.empty()) << Report();
  EXPECT_EQ(Records().size(), 1u);
  EXPECT_EQ(server.puts, 0);
  EXPECT_EQ(server.fetched, 3);  // the three cards once, never again
}

// Two records with no cards beside them must each be sent exactly once. The second run is the real
// check: it finds both records linked and creates nothing more.
TEST_F(SyncTest, RecordsWithoutCardsBecomeNewCardsOnce) {
  fs.WriteWhole("ENV.DAT", Record("Ann Adams", "1 Elm St", "Boston", "MA", "02108", 1) +
                               Record("Bob Brown", "2 Oak Ave", "Austin", "TX", "78701", 2));
  const auto run = Sync();
  ASSERT_TRUE(run.ok()) << run.error().text;
  EXPECT_TRUE(Said("to the server: Ann Adams: new card")) << Report();
  EXPECT_TRUE(Said("to the server: Bob Brown: new card"));
  EXPECT_EQ(run->created, 2);
  ASSERT_EQ(server.cards.size(), 2u);
  std::string bodies;
  for (const auto& [href, card] : server.cards) {
    bodies += card.body;
  }
  EXPECT_NE(bodies.find("Boston"), std::string::npos) << bodies;
  EXPECT_NE(bodies.find("Austin"), std::string::npos);
  const SyncState state = State();
  ASSERT_EQ(state.links.size(), 2u);
  for (const CardLink& link : state.links) {
    EXPECT_FALSE(link.pending);
    // The link must hold the ETag the server gave for the new card. With another value the next
    // run would take the card for one changed on the server.
    EXPECT_EQ(link.etag, server.cards.at(link.href).etag);
  }
  const auto again = Sync();
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(said.empty()) << Report();
  EXPECT_EQ(server.cards.size(), 2u);
  EXPECT_EQ(Records().size(), 2u);
}

TEST_F(SyncTest, ChangesAndDeletionsOnTheServerComeIntoTheBookInPlace) {
  server.Add("/book/a.vcf", Card("Dana Lee", "12 Main St", "Springfield", "IL", "62701"));
  server.Add("/book/b.vcf", Card("Eve Ng", "3 Pine Rd", "Denver", "CO", "80202"));
  ASSERT_TRUE(Sync().ok());
  // The key ties the record to its card, so it is noted here to show below that an update from the
  // server rewrites the record without giving it a new one.
  const std::string key = LinkKeyOf(Records()[0]);
  server.Add("/book/a.vcf", Card("Dana Lee", "99 New St", "Springfield", "IL", "62702"));
  server.Remove("/book/b.vcf");
  const auto run = Sync();
  ASSERT_TRUE(run.ok()) << run.error().text;
  EXPECT_TRUE(Said("to the book: Dana Lee: updated")) << Report();
  EXPECT_TRUE(Said("to the book: Eve Ng: deleted (its card was deleted on the server)"));
  const auto records = Records();
  // Still two: the deletion marks Eve's record and leaves it in its place, so the records keep
  // their positions.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(Trimmed(records[0].street1), "99 New St");
  EXPECT_EQ(Trimmed(records[0].number), "1");
  EXPECT_EQ(LinkKeyOf(records[0]), key);
  EXPECT_TRUE(addressbook::IsDeleted(records[1]));
  // What came from the server must not be sent back as if it were a change made in torb.
  EXPECT_EQ(server.puts, 0);
  EXPECT_EQ(server.deletes, 0);
}

TEST_F(SyncTest, ChangesAndDeletionsInTheBookGoToTheServerWithTheirEtags) {
  server.Add("/book/a.vcf", Card("Dana Lee", "12 Main St", "Springfield", "IL", "62701"));
  server.Add("/book/b.vcf", Card("Eve Ng", "3 Pine Rd", "Denver", "CO", "80202"));
  ASSERT_TRUE(Sync().ok());
  ChangeRecord(1, [](AddressRecord& r) { r.street1 = "77 Lake Dr"; });
  // A first byte of 0xFF in the name marks a record as deleted. Cutting the old name to 30
  // characters makes room for the mark, so the result has at most 31.
  ChangeRecord(2, [](AddressRecord& r) { r.name = "\xFF" + r.name.substr(0, 30); });
  const auto run = Sync();
  ASSERT_TRUE(run.ok()) << run.error().text;
  EXPECT_TRUE(Said("to the server: Dana Lee: updated")) << Report();
  EXPECT_TRUE(Said("to the server: Eve Ng: deleted"));
  // The fake accepts an update or a deletion only with the card's current ETag, so these two
  // results also show that the sync passed the right ones.
  EXPECT_NE(server.cards.at("/book/a.vcf").body.find("77 Lake Dr"), std::string::npos);
  EXPECT_EQ(server.cards.count("/book/b.vcf"), 0u);
  const auto again = Sync();
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(said.empty()) << Report();
}

// A link must follow the key stored in the record, not its position or number. Otherwise Bob,
// moved to the first place, would be taken for Ann or for a new record.
TEST_F(SyncTest, ACleanUpThatRenumbersTheRecordsChangesNothing) {
  fs.WriteWhole("ENV.DAT", Record("Ann Adams", "1 Elm St", "Boston", "MA", "02108", 1) +
                               Record("Bob Brown", "2 Oak Ave", "Austin", "TX", "78701", 2));
  ASSERT_TRUE(Sync().ok());
  // Ann deleted in torb (pushed), then the file cleaned up: Bob is record 1.
  ChangeRecord(1, [](AddressRecord& r) { r.name = "\xFF" + r.name.substr(0, 30); });
  ASSERT_TRUE(Sync().ok());
  // Leaves out the first 450 bytes, Ann's deleted record, and keeps Bob's. His number, three
  // characters at offset 336, is then changed from 2 to 1 to match his new place.
  std::string bob = fs.ReadWhole("ENV.DAT")->substr(450, 450);
  bob.replace(336, 3, "1  ");
  fs.WriteWhole("ENV.DAT", bob);
  const auto run = Sync();
  ASSERT_TRUE(run.ok()) << run.error().text;
  EXPECT_TRUE(said.empty()) << Report();
  EXPECT_EQ(server.cards.size(), 1u);
}

// The two sides are changed after a run that left them equal, so neither can be taken for the
// older version. The server's wins in the book, and torb's must still be found in the side file.
TEST_F(SyncTest, AChangeOnBothSidesKeepsTheServersVersionAndSavesTorbs) {
  server.Add("/book/a.vcf", Card("Dana Lee", "12 Main St", "Springfield", "IL", "62701"));
  ASSERT_TRUE(Sync().ok());
  ChangeRecord(1, [](AddressRecord& r) { r.street1 = "1 Torb Way"; });
  server.Add("/book/a.vcf", Card("Dana Lee", "2 Server Sq", "Springfield", "IL", "62701"));
  const auto run = Sync();
  ASSERT_TRUE(run.ok()) << run.error().text;
  EXPECT_TRUE(
      Said("Dana Lee: changed in torb and on the server - the server's version is kept; "
           "torb's is saved in ENVSYNC.VCF"))
      << Report();
  EXPECT_EQ(run->conflicts, 1);
  EXPECT_EQ(Trimmed(Records()[0].street1), "2 Server Sq");
  EXPECT_NE(server.cards.at("/book/a.vcf").body.find("2 Server Sq"), std::string::npos);
  const std::string side = fs.ReadWhole("ENVSYNC.VCF").value_or("");
  EXPECT_NE(side.find("1 Torb Way"), std::string::npos) << side;
  // The server's version is already on the server, so settling the conflict sends nothing.
  EXPECT_EQ(server.puts, 0);
  const auto again = Sync();
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(said.empty()) << Report();
}

// A book with no records at all beside a state that linked some is a book
// moved away, lost or cut short, not every address deleted in torb: the
// run stops before anything is sent, the server's cards stay, a dry run
// too. Records marked deleted still count as deletions.
TEST_F(SyncTest, ABookWithNoRecordsNeverEmptiesTheServer) {
  server.Add("/book/a.vcf", Card("Dana Lee", "12 Main St", "Springfield", "IL", "62701"));
  server.Add("/book/b.vcf", Card("Eve Ng", "3 Bay Rd", "Austin", "TX", "78701"));
  ASSERT_TRUE(Sync().ok());
  const std::string synced = fs.ReadWhole("ENV.DAT").value_or("");
  // Two records of 450 bytes. The refusals below must name this number of synced addresses, and
  // the same bytes are put back for the last part.
  ASSERT_EQ(synced.size(), 900u);
  const std::string state = fs.ReadWhole("ENVSYNC.DAT").value_or("");
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "ENV.DAT missing" : "ENV.DAT empty");
    if (missing) {
      ASSERT_TRUE(fs.Remove(fs.Path("ENV.DAT")).ok());
    } else {
      fs.WriteWhole("ENV.DAT", "");
    }
    // The refused runs must leave the state as it was, so each pass starts from the same two links
    // and can expect the same error.
    for (const bool dry_run : {true, false}) {
      const auto run = Sync(dry_run);
      ASSERT_FALSE(run.ok());
      EXPECT_EQ(run.error().text,
                "ENV.DAT holds no addresses but 2 were synced before - nothing was changed; move "
                "ENVSYNC.DAT away to match the book afresh");
      EXPECT_EQ(server.cards.size(), 2u);
      EXPECT_EQ(server.deletes, 0);
      EXPECT_EQ(fs.ReadWhole("ENVSYNC.DAT").value_or(""), state);
      // Holds for both cases: a missing book and an empty one both read as an empty string here,
      // and a refused run must not put records into either.
      EXPECT_EQ(fs.ReadWhole("ENV.DAT").value_or(""), "");
    }
  }
  // Both deleted with F3: the server's cards go.
  fs.WriteWhole("ENV.DAT", synced);
  // The records are there again, now marked as deleted. That is a deletion made in torb, unlike a
  // book without records, so both cards are to be removed.
  ChangeRecord(1, [](AddressRecord& r) { r.name = "\xFF" + r.name.substr(0, 30); });
  ChangeRecord(2, [](AddressRecord& r) { r.name = "\xFF" + r.name.substr(0, 30); });
  const auto run = Sync();
  ASSERT_TRUE(run.ok()) << run.error().text;
  EXPECT_EQ(run->removed, 2) << Report();
  EXPECT_TRUE(server.cards.empty());
}

// A run stopped as a kill stops it: the test's checkpoint throws, and
// nothing after it runs.
struct Killed {};

TEST_F(SyncTest, ARunKilledAfterUploadingIsFinishedByTheNextWithoutDoubles) {
  fs.WriteWhole("ENV.DAT", Record("Ann Adams", "1 Elm St", "Boston", "MA", "02108", 1));
  server.Add("/book/a.vcf", Card("Dana Lee", "12 Main St", "Springfield", "IL", "62701"));
  ASSERT_TRUE(Sync().ok());
  // A new record and a changed one, both sent; then the run is killed
  // before the state is written.
  std::string bytes = *fs.ReadWhole("ENV.DAT");
  // The first run stored Dana as record 2 behind Ann, so the new record is number 3 and the change
  // below goes to Dana.
  fs.WriteWhole("ENV.DAT", bytes + Record("Cy Park", "5 Bay St", "Miami", "FL", "33101", 3));
  ChangeRecord(2, [](AddressRecord& r) { r.street1 = "13 Main St"; });
  // Throws only at the point named "uploaded", when the cards have been sent but the book and the
  // final state have not been written. Other points pass.
  checkpoint = [](std::string_view point) {
    if (point == "uploaded") {
      throw Killed{};
    }
  };
  EXPECT_THROW((void)Sync(), Killed);
  // Dana's card, Ann's from the first run and Cy's from the killed one: the upload was complete,
  // so the next run has nothing left to send.
  EXPECT_EQ(server.cards.size(), 3u);
  checkpoint = nullptr;
  const auto run = Sync();
  ASSERT_TRUE(run.ok()) << run.error().text;
  // An empty report means that the run recognised its predecessor's cards: Cy was not created a
  // second time and Dana's change was not taken for a conflict.
  EXPECT_TRUE(said.empty()) << Report();
  EXPECT_EQ(server.cards.size(), 3u);
  EXPECT_EQ(Records().size(), 3u);
  for (const CardLink& link : State().links) {
    EXPECT_FALSE(link.pending);
  }
  EXPECT_EQ(State().links.size(), 3u);
}

// The listing fails before there is anything to compare, so the run must end with the server's own
// message and leave both files byte for byte as they were.
TEST_F(SyncTest, AServerThatFailsLeavesTheBookAsItWas) {
  fs.WriteWhole("ENV.DAT", Record("Ann Adams", "1 Elm St", "Boston", "MA", "02108", 1));
  ASSERT_TRUE(Sync().ok());
  const std::string book = *fs.ReadWhole("ENV.DAT");
  const std::string state = *fs.ReadWhole("ENVSYNC.DAT");
  const struct {
    ServerFault fault;
    std::string text;
  } cases[] = {
      {ServerFault::kNetwork, "cannot reach dav.example.com - Connection refused"},
      {ServerFault::kAuth, "the server refused the user name or password (401)"},
      {ServerFault::kServer, "the server answered 500 Internal Server Error"},
  };
  for (const auto& c : cases) {
    server.list_fault = ServerError{c.fault, c.text};
    const auto run = Sync();
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error().text, c.text);
    EXPECT_EQ(*fs.ReadWhole("ENV.DAT"), book);
    EXPECT_EQ(*fs.ReadWhole("ENVSYNC.DAT"), state);
  }
}

TEST_F(SyncTest, AServerLostHalfWayKeepsWhatWasDoneAndTheNextRunFinishes) {
  fs.WriteWhole("ENV.DAT", Record("Ann Adams", "1 Elm St", "Boston", "MA", "02108", 1) +
                               Record("Bob Brown", "2 Oak Ave", "Austin", "TX", "78701", 2));
  server.put_fault = ServerError{ServerFault::kNetwork, "cannot reach dav.example.com - gone"};
  // One put passes, the next one fails. The run thus ends with one record on the server and the
  // other still to send.
  server.put_fault_after = 1;
  const auto run = Sync();
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error().text, "cannot reach dav.example.com - gone");
  EXPECT_EQ(server.cards.size(), 1u);
  server.put_fault.reset();
  const auto again = Sync();
  ASSERT_TRUE(again.ok()) << again.error().text;
  EXPECT_EQ(server.cards.size(), 2u);
  // Only the record that was not sent counts as created. A 2 here would mean that the first had
  // been sent again.
  EXPECT_EQ(again->created, 1) << Report();
  const auto third = Sync();
  ASSERT_TRUE(third.ok());
  EXPECT_TRUE(said.empty()) << Report();
}

// One change in each direction is waiting, so both kinds of line must appear as "would be". The
// counters still say what a real run would do, while the book, the server and the state stay
// untouched.
TEST_F(SyncTest, ADryRunSaysWhatWouldChangeAndChangesNothing) {
  fs.WriteWhole("ENV.DAT", Record("Ann Adams", "1 Elm St", "Boston", "MA", "02108", 1));
  server.Add("/book/a.vcf", Card("Dana Lee", "12 Main St", "Springfield", "IL", "62701"));
  const std::string book = *fs.ReadWhole("ENV.DAT");
  const auto run = Sync(true);
  ASSERT_TRUE(run.ok()) << run.error().text;
  EXPECT_TRUE(Said("to the book: Dana Lee: would be stored")) << Report();
  EXPECT_TRUE(Said("to the server: Ann Adams: would be a new card"));
  EXPECT_EQ(run->stored, 1);
  EXPECT_EQ(run->created, 1);
  EXPECT_EQ(*fs.ReadWhole("ENV.DAT"), book);
  // A state written by a dry run would claim links that were never made, and the real run after it
  // would go by them.
  EXPECT_FALSE(fs.ReadWhole("ENVSYNC.DAT").has_value());
  EXPECT_EQ(server.cards.size(), 1u);
  EXPECT_EQ(server.puts, 0);
}

TEST_F(SyncTest, CardsBeyondTwoHundredAreReportedNotStored) {
  // Counting from 1000 gives the names four digits each, so the 230 cards differ in name, street
  // and href and none can be matched with another.
  for (int i = 0; i < 230; ++i) {
    const std::string n = std::to_string(1000 + i);
    server.Add("/book/" + n + ".vcf",
               Card("Person " + n, n + " Main St", "Springfield", "IL", "62701"));
  }
  const auto run = Sync();
  ASSERT_TRUE(run.ok()) << run.error().text;
  EXPECT_EQ(run->stored, 200);
  // 230 cards less the 200 the book takes leave 30. They are counted and reported in one line, not
  // dropped in silence.
  EXPECT_EQ(run->left_over, 30);
  EXPECT_EQ(Records().size(), 200u);
  EXPECT_TRUE(Said("30 cards are not in the book: the book is full (200 addresses)")) << Report();
  // Another sync stores nothing more and sends nothing.
  const auto again = Sync();
  ASSERT_TRUE(again.ok());
  // The cards left over stay out while the book is full, and a repeated run must not mistake them
  // for something to store or to send.
  EXPECT_EQ(again->stored, 0);
  EXPECT_EQ(Records().size(), 200u);
  EXPECT_EQ(server.puts, 0);
}

// After 20 cards the fake's token is "t20". The two changes that follow are entries 20 and 21 of
// its history, so a listing since that token names card 3 as present and card 4 as removed.
TEST_F(SyncTest, ASecondSyncWithTokensAsksOnlyForTheChanges) {
  for (int i = 0; i < 20; ++i) {
    const std::string n = std::to_string(i);
    server.Add("/book/" + n + ".vcf",
               Card("Person " + n, n + " Main St", "Springfield", "IL", "62701"));
  }
  ASSERT_TRUE(Sync().ok());
  const int fetched = server.fetched;
  server.Add("/book/3.vcf", Card("Person 3", "3 Other St", "Springfield", "IL", "62701"));
  server.Remove("/book/4.vcf");
  const auto run = Sync();
  ASSERT_TRUE(run.ok());
  // Only card 3 has a new body to read. A deleted card needs no fetch, and the 18 unchanged ones
  // must not be asked for.
  EXPECT_EQ(server.fetched - fetched, 1);
  EXPECT_TRUE(Said("to the book: Person 3: updated")) << Report();
  EXPECT_TRUE(Said("to the book: Person 4: deleted (its card was deleted on the server)"));
}

TEST_F(SyncTest, ABookAndAServerOfTheSameContactsAreLinkedNotDoubled) {
  server.Add("/book/a.vcf", Card("Dana Lee", "12 Main St", "Springfield", "IL", "62701"));
  ASSERT_TRUE(Sync().ok());
  // The state is lost: the record and the card are matched again by name
  // and city.
  ASSERT_TRUE(fs.Remove(fs.Path("ENVSYNC.DAT")).ok());
  const auto run = Sync();
  ASSERT_TRUE(run.ok()) << run.error().text;
  EXPECT_TRUE(said.empty()) << Report();
  // One card, one record and one link: had the two not been matched, the record would have been
  // sent as a new card and the card stored as a second record.
  EXPECT_EQ(server.cards.size(), 1u);
  EXPECT_EQ(Records().size(), 1u);
  EXPECT_EQ(State().links.size(), 1u);
}

TEST_F(SyncTest, ADamagedStateIsRefused) {
  fs.WriteWhole("ENV.DAT", Record("Ann Adams", "1 Elm St", "Boston", "MA", "02108", 1));
  fs.WriteWhole("ENVSYNC.DAT", "TORB SYNC 1\ncard\tk\t/h\te\tu\tzz\n");
  const auto run = Sync();
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error().text,
            "ENVSYNC.DAT is damaged at line 2 (a bad card); move it away to match the book "
            "afresh");
  EXPECT_EQ(server.puts, 0);
}

// Each way a record and its card can part, one side at a time and both.
TEST_F(SyncTest, EachSideChangedOrDeletedAgainstTheOther) {
  // An empty `line` means that the run must say nothing, and `street` is compared only when the
  // record is to be active. Changes on both sides have a test of their own above.
  const struct {
    const char* what;
    bool torb_changes, torb_deletes, server_changes, server_deletes;
    const char* line;
    bool record_active;
    const char* street;  // the record's, when active
    bool card_left;
  } cases[] = {
      {"torb changes, server deletes", true, false, false, true,
       "Dana Lee: changed in torb, its card deleted on the server - the server's version is kept; "
       "torb's is saved in ENVSYNC.VCF",
       false, "", false},
      {"torb deletes, server changes", false, true, true, false, "to the book: Dana Lee: restored",
       true, "2 Server Sq", true},
      {"both delete", false, true, false, true, "", false, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so what the last one left has to go first. A file may be
    // absent, ENVSYNC.VCF when no conflict was saved, and so the results are ignored.
    for (const char* name : {"ENV.DAT", "ENVSYNC.DAT", "ENVSYNC.VCF"}) {
      (void)fs.Remove(fs.Path(name));
    }
    // A new fake also starts its history, ETags and counters again, in step with the state file
    // just removed.
    server = testing::FakeCardServer{};
    server.Add("/book/a.vcf", Card("Dana Lee", "12 Main St", "Springfield", "IL", "62701"));
    ASSERT_TRUE(Sync().ok());
    if (c.torb_changes) {
      ChangeRecord(1, [](AddressRecord& r) { r.street1 = "1 Torb Way"; });
    }
    if (c.torb_deletes) {
      ChangeRecord(1, [](AddressRecord& r) { r.name = "\xFF" + r.name.substr(0, 30); });
    }
    if (c.server_changes) {
      server.Add("/book/a.vcf", Card("Dana Lee", "2 Server Sq", "Springfield", "IL", "62701"));
    }
    if (c.server_deletes) {
      server.Remove("/book/a.vcf");
    }
    const auto run = Sync();
    ASSERT_TRUE(run.ok()) << run.error().text;
    if (*c.line != 0) {
      EXPECT_TRUE(Said(c.line)) << Report();
    } else {
      EXPECT_TRUE(said.empty()) << Report();
    }
    const auto records = Records();
    // One record in each case: a deleted record stays in the file with its mark, and a restored
    // one takes its old place instead of being added behind it.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(!addressbook::IsDeleted(records[0]), c.record_active);
    if (c.record_active) {
      EXPECT_EQ(Trimmed(records[0].street1), c.street);
    }
    EXPECT_EQ(server.cards.count("/book/a.vcf") == 1, c.card_left);
    if (c.torb_changes) {
      EXPECT_NE(fs.ReadWhole("ENVSYNC.VCF").value_or("").find("1 Torb Way"), std::string::npos);
    }
    const auto again = Sync();
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(said.empty()) << Report();
  }
}

// The checkpoint plays the other torb: it rewrites the record after the run has read the book and
// before it stores the server's version. The run must notice that the record is no longer what it
// read and leave it alone.
TEST_F(SyncTest, ARecordChangedByAnotherTorbDuringTheSyncIsNotOverwritten) {
  server.Add("/book/a.vcf", Card("Dana Lee", "12 Main St", "Springfield", "IL", "62701"));
  ASSERT_TRUE(Sync().ok());
  server.Add("/book/a.vcf", Card("Dana Lee", "2 Server Sq", "Springfield", "IL", "62701"));
  checkpoint = [&](std::string_view) {
    ChangeRecord(1, [](AddressRecord& r) { r.street1 = "1 Torb Way"; });
  };
  const auto run = Sync();
  ASSERT_TRUE(run.ok()) << run.error().text;
  EXPECT_TRUE(Said("Dana Lee: changed by another torb during the sync: the next sync takes it"))
      << Report();
  EXPECT_EQ(Trimmed(Records()[0].street1), "1 Torb Way");
  // The next run must meet the book as the other torb left it, without a further change in its
  // middle.
  checkpoint = nullptr;
  const auto again = Sync();
  ASSERT_TRUE(again.ok());
  // The skipped update is not lost: the record and the card have both changed since the last
  // agreed version, so this run settles them as an ordinary conflict.
  EXPECT_EQ(again->conflicts, 1) << Report();
  EXPECT_EQ(Trimmed(Records()[0].street1), "2 Server Sq");
  EXPECT_NE(fs.ReadWhole("ENVSYNC.VCF").value_or("").find("1 Torb Way"), std::string::npos);
}

// The versions earlier conflicts saved in ENVSYNC.VCF stay there whatever
// open or read fails in a run that saves another: a side file that cannot
// be read stops the run before anything is written, rather than being
// replaced by the new version alone.
TEST(SyncSideFileTest, EarlierSavedVersionsSurviveEveryOpenAndReadFault) {
  const std::string earlier =
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Old Saved\r\nADR:;;9 Kept Rd;Troy;NY;12180;\r\n"
      "END:VCARD\r\n";
  for (const testing::FsOp op : {testing::FsOp::kOpen, testing::FsOp::kRead}) {
    // Moves the fault one call further each time: skip = 0 fails the first call, skip = 1 the
    // second, and so on until a run makes too few calls to reach it.
    for (int skip = 0;; ++skip) {
      SCOPED_TRACE(std::string(op == testing::FsOp::kOpen ? "open" : "read") + " fault after " +
                   std::to_string(skip) + " calls");
      // A new file system and server for each position, so that the number of calls and the saved
      // versions do not depend on the faults before.
      testing::FakeFileSystem fs;
      testing::FakeCardServer server;
      const auto sync = [&] {
        SyncOptions options{kUrl, "ann", false, nullptr};
        return Synchronize(fs, fs.root(), server, options, [](const std::string&) {});
      };
      fs.WriteWhole("ENVSYNC.VCF", earlier);
      server.Add("/book/a.vcf", Card("Dana Lee", "12 Main St", "Springfield", "IL", "62701"));
      ASSERT_TRUE(sync().ok());
      std::string bytes = fs.ReadWhole("ENV.DAT").value_or("");
      ASSERT_EQ(bytes.size(), 450u);
      AddressRecord dana = addressbook::DecodeRecord(bytes);
      // Together with the server's change below this makes a conflict, the case in which a run has
      // to add to the side file.
      dana.street1 = "1 Torb Way";
      fs.WriteWhole("ENV.DAT", addressbook::EncodeRecord(dana));
      server.Add("/book/a.vcf", Card("Dana Lee", "2 Server Sq", "Springfield", "IL", "62701"));

      // The setup has made calls of its own, so the count is taken just before the run under test
      // and subtracted afterwards.
      const int before = fs.Calls(op);
      fs.Fail(op, platform::DosError::kGeneralFailure, skip);
      const auto run = sync();
      const std::string side = fs.ReadWhole("ENVSYNC.VCF").value_or("");
      // Checked straight after the faulty run, before a later one could hide a loss: the old text
      // must still stand whole at the beginning.
      EXPECT_TRUE(side.starts_with(earlier)) << side;
      // The fault comes at call number skip + 1: with skip at 2, it takes at least three calls to
      // reach it.
      const bool hit = fs.Calls(op) - before > skip;
      if (!run.ok()) {
        // The next run, without the fault, saves torb's version after them.
        ASSERT_TRUE(sync().ok());
      }
      const std::string after = fs.ReadWhole("ENVSYNC.VCF").value_or("");
      EXPECT_TRUE(after.starts_with(earlier)) << after;
      // The search begins behind the earlier text, so torb's version must have been appended to
      // it.
      EXPECT_NE(after.find("1 Torb Way", earlier.size()), std::string::npos) << after;
      // The first and the last find are the same place only if the version is there once; a failed
      // run and its repeat must not both save it.
      EXPECT_EQ(after.find("1 Torb Way"), after.rfind("1 Torb Way")) << after;
      if (!hit) {
        break;  // the run made fewer calls: every one of them has failed once
      }
    }
  }
}

// One sync of a book at a time, for the whole run: also after the run has
// replaced ENVSYNC.DAT with the new cards it is about to send, and after
// it has written the book and the state.
TEST_F(SyncTest, ASecondSyncOfTheBookIsRefusedWhileOneRuns) {
  fs.WriteWhole("ENV.DAT", Record("Ann Adams", "1 Elm St", "Boston", "MA", "02108", 1));
  server.Add("/book/a.vcf", Card("Dana Lee", "12 Main St", "Springfield", "IL", "62701"));
  std::vector<std::string> refused;
  // Starts a second sync on the same book and server from inside the first. Its own options carry
  // no checkpoint, or it would call itself again without end.
  const auto other = [&] {
    SyncOptions options{kUrl, "ann", false, nullptr};
    const auto run = Synchronize(fs, fs.root(), server, options, [](const std::string&) {});
    refused.push_back(run.ok() ? "ran" : run.error().text);
  };
  checkpoint = [&](std::string_view) { other(); };
  const auto run = Sync();
  ASSERT_TRUE(run.ok()) << run.error().text;
  // Exactly one entry: the checkpoint came once in this run, and the sync started there was turned
  // away.
  EXPECT_EQ(refused, std::vector<std::string>{"another torb sync is working on this book"});
  EXPECT_EQ(server.cards.size(), 2u);
  // Ann's card was sent by the outer run alone; a second put would mean that the refused sync had
  // reached the server.
  EXPECT_EQ(server.puts, 1);
  EXPECT_EQ(Records().size(), 2u);
  // Once it is done, the next one runs.
  checkpoint = nullptr;
  other();
  // The refusal must end with the run that caused it, or the book could not be synced again.
  EXPECT_EQ(refused.back(), "ran");
}

TEST(SyncStateTest, EncodesAndDecodesEveryItem) {
  SyncState state;
  // A percent sign and a tab would break the tab-separated lines if written as they are. They
  // become %25 and %09, while the space stays.
  state.url = "https://h/a b/%x\t";
  state.user = "ann";
  state.token = "http://radicale.org/ns/sync/abc";
  state.links.push_back(
      {"00112233aabbccdd", "/b/1.vcf", "\"e1\"", "u1", std::string(450, 'x'), false});
  // A link still pending, with neither ETag nor base: the empty fields must keep their places in
  // the line for the ones after them to be read correctly.
  state.links.push_back({"ffeeddccbbaa9988", "/b/2.vcf", "", "u2", "", true});
  state.seen.push_back({"/b/3.vcf", "\"e3\"", true});
  const std::string text = EncodeState(state);
  // The first 53 characters end right after "token" and its tab, so the order and the escaping are
  // pinned while the token's value is left to the round trip.
  EXPECT_EQ(text.substr(0, 53), "TORB SYNC 1\nurl\thttps://h/a b/%25x%09\nuser\tann\ntoken\t");
  const auto back = DecodeState(text);
  ASSERT_TRUE(back.ok()) << back.error().text;
  EXPECT_EQ(back->url, state.url);
  ASSERT_EQ(back->links.size(), 2u);
  EXPECT_EQ(back->links[0].base, state.links[0].base);
  EXPECT_TRUE(back->links[1].pending);
  ASSERT_EQ(back->seen.size(), 1u);
  EXPECT_TRUE(back->seen[0].book_full);
  // Another version in the header, a last line without its newline, an unknown item, a broken
  // escape and a malformed card: each must be refused as a whole, not read in part.
  for (const char* bad : {"TORB SYNC 2\n", "TORB SYNC 1\nurl\tx", "TORB SYNC 1\nwhat\tx\n",
                          "TORB SYNC 1\nurl\t%zz\n", "TORB SYNC 1\ncard\tk\th\te\tu\tabc\n"}) {
    EXPECT_FALSE(DecodeState(bad).ok()) << bad;
  }
}

TEST(SyncStateTest, TheLinkKeyLivesInTheUnusedBytes) {
  AddressRecord r;
  r.name = "Ann";
  EXPECT_EQ(LinkKeyOf(r), "");
  SetLinkKey(r, "0123456789abcdef");
  const std::string bytes = addressbook::EncodeRecord(r);
  // The marker, 16 key characters and 13 blanks fill the 34 bytes from offset 416 to the end of
  // the 450-byte record.
  EXPECT_EQ(bytes.substr(416, 34), "SYNC:0123456789abcdef             ");
  EXPECT_EQ(LinkKeyOf(addressbook::DecodeRecord(bytes)), "0123456789abcdef");
  // Has the right length, but "g" is not a hexadecimal digit. Other text in these bytes must not
  // pass for a key, so the record counts as unlinked.
  r.unused = "SYNC:0123456789abcdeg";  // not a key
  EXPECT_EQ(LinkKeyOf(r), "");
  EXPECT_NE(NewLinkKey(), NewLinkKey());
}

}  // namespace
}  // namespace torb::sync
