#include "sync/sync_engine.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "addressbook/address_book.h"
#include "addressbook/book_file.h"
#include "contacts/contact_record.h"
#include "contacts/text_encoding.h"
#include "contacts/vcard.h"
#include "contacts/vcard_edit.h"
#include "entry/text.h"
#include "files/data_file.h"
#include "files/file_services.h"
#include "platform/codepage/cp437.h"

namespace torb::sync {
namespace {

using addressbook::AddressRecord;
using platform::ErrorMessage;

constexpr std::string_view kSay = "torb sync: ";
constexpr std::string_view kFull = "the book is full (200 addresses)";

platform::Failure<ErrorMessage> Stopped(std::string why) {
  return platform::Fail(ErrorMessage{std::move(why)});
}

// A record's name as the report shows it.
std::string NameOf(const AddressRecord& record) {
  std::string name = record.name;
  if (addressbook::IsDeleted(record)) {
    name.erase(0, 1);
  }
  name = entry::TrimBoth(name);
  return name.empty() ? std::string("(no name)") : platform::Utf8(name);
}

// A card through the rules of an import: the record it gives, or why it
// cannot be one.
struct Mapped {
  bool ok = false;
  AddressRecord record;
  std::string name;  // for the report
  std::string why;
};

Mapped MapCard(std::string_view body) {
  Mapped m;
  const cli::ReadResult read = cli::ReadVcards(body);
  if (!read.ok()) {
    m.why = "the card cannot be read: " + read.error().text;
    m.name = "(a card)";
    return m;
  }
  const cli::Contact& contact = read->front();
  m.name = contact.name.empty() ? std::string("(no name)") : cli::VisibleText(contact.name);
  const cli::ContactRecord c = cli::RecordOfContact(contact);
  if (!c.skipped.empty()) {
    m.why = cli::VisibleText(c.skipped);
    return m;
  }
  m.ok = true;
  m.record = c.record;
  return m;
}

std::string ChangeText(std::string_view file, platform::DosError error) {
  return files::ChangeErrorText(file, error);
}

// The book as one run reads it: its records decoded, each record's place
// by its link key.
struct Book {
  addressbook::BookFile file;
  std::vector<AddressRecord> records;
  std::map<std::string, size_t> by_key;  // key -> index into records
  int active = 0;

  void Index() {
    by_key.clear();
    active = 0;
    for (size_t i = 0; i < records.size(); ++i) {
      if (!addressbook::IsDeleted(records[i])) {
        ++active;
      }
      const std::string key = LinkKeyOf(records[i]);
      if (!key.empty()) {
        by_key.emplace(key, i);
      }
    }
  }
  const AddressRecord* Find(const std::string& key) const {
    const auto it = by_key.find(key);
    return it == by_key.end() ? nullptr : &records[it->second];
  }
  std::vector<std::string> Encoded() const {
    std::vector<std::string> out;
    out.reserve(records.size());
    for (const AddressRecord& r : records) {
      out.push_back(addressbook::EncodeRecord(r));
    }
    return out;
  }
};

platform::Result<Book, ErrorMessage> ReadBook(platform::FileSystem& fs, const std::string& home) {
  auto read = addressbook::ReadBookFile(fs, home);
  if (!read.ok()) {
    return platform::Fail(read.error());
  }
  Book book;
  book.file = std::move(read).value();
  for (const std::string& raw : book.file.records) {
    book.records.push_back(addressbook::DecodeRecord(raw));
  }
  book.Index();
  return book;
}

platform::Result<SyncState, ErrorMessage> ReadStateAt(platform::FileSystem& fs,
                                                      const std::string& path) {
  const platform::Result<std::string> bytes = addressbook::ReadWholeFile(fs, path);
  if (!bytes.ok() && bytes.error() == platform::DosError::kFileNotFound) {
    return SyncState{};
  }
  if (!bytes.ok()) {
    return Stopped(std::string(kStateFileName) + " cannot be read - " +
                   platform::DosErrorText(bytes.error()));
  }
  return DecodeState(*bytes);
}

enum class Side { kSame, kChanged, kGone };

// What the book is to get once the server has been written.
struct BookChange {
  enum Kind { kStore, kUpdate, kDelete, kRestore } kind = kStore;
  std::string key;
  AddressRecord record;  // the card's record (kStore, kUpdate, kRestore)
  // The record's content as this run found it: a record changed meanwhile
  // by another torb is left alone. "" for a new record.
  std::string expect;
  std::string href;  // its link, "" for none
};

struct Upload {
  std::string key;
  std::string href;
  std::optional<std::string> if_match;  // none: a new card
  std::string body;
  std::string content;  // the record's content that the card now carries
  std::string uid;
  std::string name;
};

struct Removal {
  std::string key;
  std::string href;
  std::string etag;
  std::string name;
};

class Run {
 public:
  Run(platform::FileSystem& fs, const std::string& home, CardServer& server,
      const SyncOptions& options, const std::function<void(const std::string&)>& say)
      : fs_(fs), home_(home), server_(server), options_(options), say_(say) {}

  platform::Result<SyncSummary, ErrorMessage> Go() {
    book_path_ = files::LocateDataFile(fs_, home_, addressbook::kAddressFileName);
    const std::string dir = files::DirectoryOf(book_path_);
    state_path_ = files::JoinPath(dir, kStateFileName);
    side_path_ = files::JoinPath(dir, kSideFileName);
    dry_ = options_.dry_run;

    // One sync of a book at a time; the book itself is locked only while
    // it is read or written, never while the server is asked.
    if (!dry_) {
      auto locked = fs_.LockFile(state_path_, platform::LockMissing::kCreateEmpty, 0);
      if (!locked.ok()) {
        return Stopped(locked.error() == platform::DosError::kSharingViolation
                           ? "another torb sync is working on this book"
                           : ChangeText(kStateFileName, locked.error()));
      }
      run_lock_ = std::move(locked).value();
    }
    if (auto read = Snapshot(); !read.ok()) {
      return platform::Fail(read.error());
    }
    if (!state_.url.empty() && state_.url != options_.url) {
      Say(options_.url + " is not the address book of the last sync (" + state_.url +
          "): the book is matched to it afresh");
      state_ = SyncState{};
    }
    // No records at all where the last sync linked some is a book moved
    // away, lost or cut short, not every address deleted in torb (those
    // stay as deleted records until F6): taken for deletions it would
    // empty the server, which may hold the only copy left.
    if (book_.records.empty() && !state_.links.empty()) {
      const size_t n = state_.links.size();
      return Stopped(std::string(addressbook::kAddressFileName) + " holds no addresses but " +
                     std::to_string(n) + (n == 1 ? " was" : " were") +
                     " synced before - nothing was changed; move " + std::string(kStateFileName) +
                     " away to match the book afresh");
    }
    auto listed = server_.List(state_.token);
    if (!listed.ok()) {
      return Stopped(listed.error().text);
    }
    listing_ = std::move(listed).value();
    View();
    if (auto fetched = FetchNeeded(); !fetched.ok()) {
      return platform::Fail(fetched.error());
    }
    Decide();
    if (dry_) {
      summary_.active = active_after_ - summary_.deleted;
      return summary_;
    }
    if (auto pending = WritePending(); !pending.ok()) {
      return platform::Fail(pending.error());
    }
    std::optional<std::string> stopped = WriteServer();
    if (options_.checkpoint) {
      options_.checkpoint("uploaded");
    }
    if (auto applied = Apply(); !applied.ok()) {
      return platform::Fail(applied.error());
    }
    if (stopped) {
      return Stopped(*stopped);
    }
    return summary_;
  }

 private:
  void Say(const std::string& line) { say_(std::string(kSay) + line); }
  std::string Would(std::string_view done, std::string_view would) const {
    return std::string(dry_ ? would : done);
  }

  std::unique_ptr<platform::FileLock> LockBook(platform::Result<void>& failed) {
    auto locked = fs_.LockFile(book_path_, platform::LockMissing::kCreateEmpty, files::kLockWaitMs);
    if (!locked.ok()) {
      failed = platform::Fail(locked.error());
      return nullptr;
    }
    return std::move(locked).value();
  }

  // The book and the state as they are now; every active record gets a
  // link key, so that the run can find it again however it moves.
  platform::Result<void, ErrorMessage> Snapshot() {
    platform::Result<void> failed;
    std::unique_ptr<platform::FileLock> lock;
    if (!dry_) {
      lock = LockBook(failed);
      if (!lock) {
        return Stopped(ChangeText(addressbook::kAddressFileName, failed.error()));
      }
    }
    auto book = ReadBook(fs_, home_);
    if (!book.ok()) {
      return Stopped(book.error().text);
    }
    book_ = std::move(book).value();
    if (book_.active > addressbook::kMaxAddresses) {
      return Stopped("ENV.DAT holds more than 200 addresses");
    }
    auto state = ReadStateAt(fs_, state_path_);
    if (!state.ok()) {
      return Stopped(state.error().text + "; move it away to match the book afresh");
    }
    state_ = std::move(state).value();
    bool keyed = false;
    std::set<std::string> keys;
    for (AddressRecord& r : book_.records) {
      std::string key = LinkKeyOf(r);
      if (key.empty() || keys.count(key) != 0) {
        if (addressbook::IsDeleted(r)) {
          continue;
        }
        key = NewLinkKey();
        SetLinkKey(r, key);
        keyed = true;
      }
      keys.insert(key);
    }
    book_.Index();
    if (keyed && !dry_) {
      if (auto written = addressbook::ReplaceAddressFile(fs_, book_path_, book_.Encoded());
          !written.ok()) {
        return Stopped("the book was not changed - " +
                       ChangeText(addressbook::kAddressFileName, written.error()));
      }
    }
    return {};
  }

  // The server's cards as href -> ETag: a complete listing as it is, a
  // list of changes on top of what the state knows.
  void View() {
    if (!listing_.complete) {
      for (const CardLink& link : state_.links) {
        if (!link.pending) {
          view_[link.href] = link.etag;
        }
      }
      for (const SeenCard& seen : state_.seen) {
        view_[seen.href] = seen.etag;
      }
      for (const std::string& href : listing_.removed) {
        view_.erase(href);
      }
    }
    for (const CardRef& card : listing_.present) {
      view_[card.href] = card.etag;
    }
  }

  static Side LocalSide(const AddressRecord* record, const CardLink& link) {
    if (record == nullptr || addressbook::IsDeleted(*record)) {
      return Side::kGone;
    }
    return ContentOf(*record) == link.base ? Side::kSame : Side::kChanged;
  }
  Side RemoteSide(const CardLink& link) const {
    const auto it = view_.find(link.href);
    if (it == view_.end()) {
      return Side::kGone;
    }
    return it->second == link.etag ? Side::kSame : Side::kChanged;
  }
  bool Room() const {
    return active_after_ < addressbook::kMaxAddresses &&
           addressbook::NewRecordNumber(active_after_, records_after_) != 0;
  }

  platform::Result<void, ErrorMessage> FetchNeeded() {
    std::vector<std::string> hrefs;
    std::set<std::string> linked;
    for (const CardLink& link : state_.links) {
      linked.insert(link.href);
      if (link.pending) {
        if (view_.count(link.href) != 0) {
          hrefs.push_back(link.href);
        }
        continue;
      }
      const Side local = LocalSide(book_.Find(link.key), link);
      const Side remote = RemoteSide(link);
      if (remote == Side::kChanged || (remote == Side::kSame && local == Side::kChanged)) {
        hrefs.push_back(link.href);
      }
    }
    std::map<std::string, const SeenCard*> seen;
    for (const SeenCard& s : state_.seen) {
      seen[s.href] = &s;
    }
    const bool room = book_.active < addressbook::kMaxAddresses;
    for (const auto& [href, etag] : view_) {
      if (linked.count(href) != 0) {
        continue;
      }
      if (const auto it = seen.find(href); it != seen.end() && it->second->etag == etag) {
        if (!it->second->book_full || !room) {
          continue;
        }
      }
      hrefs.push_back(href);
    }
    if (hrefs.empty()) {
      return {};
    }
    auto fetched = server_.Fetch(hrefs);
    if (!fetched.ok()) {
      return Stopped(fetched.error().text);
    }
    for (Card& card : *fetched) {
      std::string href = card.href;
      cards_.emplace(std::move(href), std::move(card));
    }
    return {};
  }

  const Card* CardAt(const std::string& href) const {
    const auto it = cards_.find(href);
    return it == cards_.end() ? nullptr : &it->second;
  }

  void Conflict(const AddressRecord& torb, const std::string& what) {
    ++summary_.conflicts;
    side_.push_back(torb);
    Say(NameOf(torb) + ": " + what + " - the server's version " +
        Would("is kept; torb's is saved in ", "would be kept; torb's saved in ") +
        std::string(kSideFileName));
  }

  void ToBook(BookChange change, const std::string& name, std::string_view done,
              std::string_view would) {
    Say("to the book: " + name + ": " + Would(done, would));
    book_changes_.push_back(std::move(change));
  }

  // A linked card's new version: its record comes into the book.
  void TakeCard(const CardLink& link, const Card& card, const AddressRecord& current,
                BookChange::Kind kind) {
    const Mapped m = MapCard(card.body);
    if (!m.ok && kind == BookChange::kRestore) {
      seen_.push_back({card.href, card.etag, false});
      return;
    }
    if (!m.ok) {
      Say("to the book: " + NameOf(current) + ": " + Would("deleted", "would be deleted") +
          " - the card has no address the book takes (" + m.why + ")");
      book_changes_.push_back({BookChange::kDelete, link.key, {}, ContentOf(current), ""});
      ++summary_.deleted;
      seen_.push_back({card.href, card.etag, false});
      return;
    }
    CardLink updated = link;
    updated.etag = card.etag;
    updated.base = ContentOf(m.record);
    links_.push_back(updated);
    old_links_[link.key] = link;
    if (kind == BookChange::kRestore) {
      ToBook({kind, link.key, m.record, "", link.href}, NameOf(m.record), "restored",
             "would be restored");
      ++summary_.stored;
    } else {
      ToBook({kind, link.key, m.record, ContentOf(current), link.href}, NameOf(m.record), "updated",
             "would be updated");
      ++summary_.updated;
    }
  }

  void Decide() {
    active_after_ = book_.active;
    records_after_ = static_cast<int>(book_.records.size());
    std::set<std::string> linked_keys;
    std::set<std::string> linked_hrefs;
    for (CardLink link : state_.links) {
      const AddressRecord* record = book_.Find(link.key);
      linked_hrefs.insert(link.href);
      if (link.pending) {
        // A new card of an earlier run: on the server it was written
        // (then it is taken as agreed), else it is written again.
        const Card* card = CardAt(link.href);
        if (card == nullptr) {
          if (record != nullptr && !addressbook::IsDeleted(*record)) {
            linked_keys.insert(link.key);
            NewCard(*record, link.key, link.uid, link.href);
          }
          continue;
        }
        const Mapped m = MapCard(card->body);
        link.pending = false;
        link.etag = card->etag;
        link.base = m.ok ? ContentOf(m.record) : std::string();
      }
      linked_keys.insert(link.key);
      Decide(link, record);
    }
    Unlinked(linked_keys, linked_hrefs);
  }

  void Decide(const CardLink& link, const AddressRecord* record) {
    const Side local = LocalSide(record, link);
    const Side remote = RemoteSide(link);
    const Card* card = CardAt(link.href);
    const AddressRecord before = addressbook::DecodeRecord(link.base);
    if (remote == Side::kChanged && card == nullptr) {
      // Gone between the listing and the fetch: the next run sees it gone.
      links_.push_back(link);
      return;
    }
    if (local == Side::kSame && remote == Side::kSame) {
      links_.push_back(link);
    } else if (local == Side::kChanged && remote == Side::kSame) {
      if (card == nullptr) {
        links_.push_back(link);
        return;
      }
      Say("to the server: " + NameOf(*record) + ": " + Would("updated", "would be updated"));
      ++summary_.changed;
      uploads_.push_back({link.key, link.href, link.etag,
                          cli::UpdateCard(card->body, before, *record), ContentOf(*record),
                          link.uid, NameOf(*record)});
      links_.push_back(link);
    } else if (local == Side::kGone && remote == Side::kSame) {
      Say("to the server: " + NameOf(before) + ": " + Would("deleted", "would be deleted"));
      ++summary_.removed;
      removals_.push_back({link.key, link.href, link.etag, NameOf(before)});
      old_links_[link.key] = link;
    } else if (local == Side::kSame && remote == Side::kChanged) {
      TakeCard(link, *card, *record, BookChange::kUpdate);
    } else if (local == Side::kSame && remote == Side::kGone) {
      ToBook({BookChange::kDelete, link.key, {}, ContentOf(*record), ""}, NameOf(*record),
             "deleted (its card was deleted on the server)",
             "would be deleted (its card was deleted on the server)");
      ++summary_.deleted;
    } else if (local == Side::kGone && remote == Side::kGone) {
      // Deleted on both sides: nothing is left to do.
    } else if (local == Side::kChanged && remote == Side::kGone) {
      Conflict(*record, "changed in torb, its card deleted on the server");
      book_changes_.push_back({BookChange::kDelete, link.key, {}, ContentOf(*record), ""});
      ++summary_.deleted;
    } else if (local == Side::kGone && remote == Side::kChanged) {
      TakeCard(link, *card, before, BookChange::kRestore);
    } else {  // changed on both sides
      const Mapped m = MapCard(card->body);
      if (m.ok && ContentOf(m.record) == ContentOf(*record)) {
        // Both sides say the same (also what a run stopped after writing
        // the card leaves): agreed.
        CardLink agreed = link;
        agreed.etag = card->etag;
        agreed.base = ContentOf(*record);
        links_.push_back(agreed);
        return;
      }
      Conflict(*record, "changed in torb and on the server");
      TakeCard(link, *card, *record, BookChange::kUpdate);
    }
  }

  void NewCard(const AddressRecord& record, const std::string& key, std::string uid,
               std::string href) {
    if (uid.empty()) {
      uid = cli::NewCardUid();
      href = server_.NewHref(uid);
    }
    Say("to the server: " + NameOf(record) + ": " + Would("new card", "would be a new card"));
    ++summary_.created;
    uploads_.push_back({key, href, std::nullopt,
                        cli::NewCard(record, server_.PreferredVersion() == VcardVersion::k4, uid),
                        ContentOf(record), uid, NameOf(record)});
    CardLink pending{key, href, {}, uid, {}, true};
    links_.push_back(pending);
    pending_.push_back(pending);
  }

  // The cards no record is linked to, and the records no card is.
  void Unlinked(std::set<std::string>& linked_keys, const std::set<std::string>& linked_hrefs) {
    // Unlinked records by name and city, which a card of the same name
    // and city is taken to be (a first sync of a book imported from the
    // same contacts, or one whose state was lost).
    std::map<std::string, std::string> unlinked;  // name and city -> key
    std::set<std::string> on_file;
    for (const AddressRecord& r : book_.records) {
      if (addressbook::IsDeleted(r)) {
        continue;
      }
      on_file.insert(addressbook::NameAndCity(r));
      const std::string key = LinkKeyOf(r);
      if (linked_keys.count(key) == 0) {
        unlinked.emplace(addressbook::NameAndCity(r), key);
      }
    }
    std::map<std::string, const SeenCard*> seen;
    for (const SeenCard& s : state_.seen) {
      seen[s.href] = &s;
    }
    for (const auto& [href, etag] : view_) {
      if (linked_hrefs.count(href) != 0) {
        continue;
      }
      const Card* card = CardAt(href);
      const auto was = seen.find(href);
      if (card == nullptr) {
        if (was != seen.end()) {
          seen_.push_back(*was->second);
          summary_.left_over += was->second->book_full ? 1 : 0;
        }
        continue;
      }
      const Mapped m = MapCard(card->body);
      const bool told = was != seen.end() && was->second->etag == card->etag;
      if (!m.ok) {
        seen_.push_back({href, card->etag, false});
        if (!told) {
          Say("to the book: " + m.name + ": skipped - " + m.why);
        }
        continue;
      }
      const std::string name_and_city = addressbook::NameAndCity(m.record);
      if (const auto match = unlinked.find(name_and_city); match != unlinked.end()) {
        const std::string key = match->second;
        unlinked.erase(match);
        linked_keys.insert(key);
        const AddressRecord& current = *book_.Find(key);
        CardLink link{key, href, card->etag, cli::CardUid(card->body), ContentOf(m.record), false};
        if (ContentOf(current) != link.base) {
          Conflict(current, "in the book and on the server, not the same");
          book_changes_.push_back({BookChange::kUpdate, key, m.record, ContentOf(current), href});
          old_links_[key] = CardLink{key, href, "", link.uid, ContentOf(current), false};
        }
        links_.push_back(link);
        continue;
      }
      if (on_file.count(name_and_city) != 0) {
        seen_.push_back({href, card->etag, false});
        if (!told) {
          Say("to the book: " + m.name + ": skipped - its name and city are in the book already");
        }
        continue;
      }
      if (!Room()) {
        seen_.push_back({href, card->etag, true});
        ++summary_.left_over;
        if (!told) {
          Say("to the book: " + m.name + ": not stored - " + std::string(kFull));
        }
        continue;
      }
      on_file.insert(name_and_city);
      const std::string key = NewLinkKey();
      records_after_ =
          std::max(records_after_, addressbook::NewRecordNumber(active_after_, records_after_));
      ++active_after_;
      ++summary_.stored;
      links_.push_back(
          {key, href, card->etag, cli::CardUid(card->body), ContentOf(m.record), false});
      ToBook({BookChange::kStore, key, m.record, "", href}, NameOf(m.record), "stored",
             "would be stored");
    }
    for (const AddressRecord& r : book_.records) {
      const std::string key = LinkKeyOf(r);
      if (!addressbook::IsDeleted(r) && linked_keys.count(key) == 0) {
        NewCard(r, key, "", "");
      }
    }
    if (summary_.left_over > 0) {
      Say(std::to_string(summary_.left_over) +
          (summary_.left_over == 1 ? " card is" : " cards are") +
          " not in the book: " + std::string(kFull));
    }
  }

  // New cards are written down before they are sent: a run stopped after
  // sending one then finds it on the server, never sends it twice.
  platform::Result<void, ErrorMessage> WritePending() {
    if (pending_.empty()) {
      return {};
    }
    platform::Result<void> failed;
    const auto lock = LockBook(failed);
    if (!lock) {
      return Stopped(ChangeText(kStateFileName, failed.error()));
    }
    SyncState state = state_;
    state.url = options_.url;
    state.user = options_.user;
    for (const CardLink& p : pending_) {
      std::erase_if(state.links, [&](const CardLink& l) { return l.key == p.key; });
      state.links.push_back(p);
    }
    if (auto written = WriteState(state); !written.ok()) {
      return Stopped("nothing was sent - " + ChangeText(kStateFileName, written.error()));
    }
    return {};
  }

  // The state replaced, the run's lock kept on the new file: the lock is
  // the file's, and the rename puts another file at the name.
  platform::Result<void> WriteState(const SyncState& state) {
    return files::ReplaceLockedFile(fs_, state_path_, kStateTempName, EncodeState(state),
                                    run_lock_);
  }

  CardLink* LinkOf(const std::string& key) {
    for (CardLink& l : links_) {
      if (l.key == key) {
        return &l;
      }
    }
    return nullptr;
  }

  // Sends the book's changes; what the server refuses is left for the
  // next run, which finds the card changed and decides again. The reason
  // the run stopped, if it did.
  std::optional<std::string> WriteServer() {
    for (const Removal& r : removals_) {
      const ServerResult<void> done = server_.Delete(r.href, r.etag);
      if (done.ok() || done.error().fault == ServerFault::kGone) {
        continue;
      }
      if (done.error().fault == ServerFault::kConflict) {
        Say(r.name + ": its card changed on the server meanwhile: the next sync takes it");
        links_.push_back(old_links_[r.key]);
        keep_token_ = true;
        continue;
      }
      links_.push_back(old_links_[r.key]);
      return done.error().text;
    }
    for (const Upload& u : uploads_) {
      const ServerResult<std::string> put = server_.Put(u.href, u.body, u.if_match);
      CardLink* link = LinkOf(u.key);
      if (put.ok() && link != nullptr) {
        link->etag = *put;
        link->base = u.content;
        link->pending = false;
        continue;
      }
      if (put.error().fault == ServerFault::kConflict) {
        Say(u.name + ": its card changed on the server meanwhile: the next sync takes it");
        keep_token_ = true;
        continue;
      }
      return put.error().text;
    }
    return std::nullopt;
  }

  // The changes from the server into the book, the conflicts into the side
  // file, and the state: all under the book's lock, the book read afresh.
  platform::Result<void, ErrorMessage> Apply() {
    platform::Result<void> failed;
    const auto lock = LockBook(failed);
    if (!lock) {
      return Stopped("the book was not changed - " +
                     ChangeText(addressbook::kAddressFileName, failed.error()));
    }
    auto reread = ReadBook(fs_, home_);
    if (!reread.ok()) {
      return Stopped("the book was not changed - " + reread.error().text);
    }
    Book book = std::move(reread).value();
    if (!side_.empty()) {
      // The versions earlier conflicts saved stay: a side file that cannot
      // be read stops the run rather than being replaced by this run's alone.
      std::string text;
      if (const auto old = addressbook::ReadWholeFile(fs_, side_path_); old.ok()) {
        text = *old;
      } else if (old.error() != platform::DosError::kFileNotFound) {
        return Stopped("the book was not changed - " + std::string(kSideFileName) +
                       " cannot be read - " + platform::DosErrorText(old.error()));
      }
      for (const AddressRecord& r : side_) {
        text += cli::WriteVcard(r);
      }
      if (auto written = files::ReplaceWholeFile(fs_, side_path_, kSideTempName, text);
          !written.ok()) {
        return Stopped("the book was not changed - " + ChangeText(kSideFileName, written.error()));
      }
    }
    bool changed = false;
    for (const BookChange& c : book_changes_) {
      changed = ApplyOne(book, c) || changed;
    }
    if (changed) {
      if (auto written = addressbook::ReplaceAddressFile(fs_, book_path_, book.Encoded());
          !written.ok()) {
        return Stopped("the book was not changed - " +
                       ChangeText(addressbook::kAddressFileName, written.error()));
      }
    }
    summary_.active = book.active;
    SyncState state;
    state.url = options_.url;
    state.user = options_.user;
    state.token = keep_token_ ? state_.token : listing_.sync_token;
    state.links = links_;
    state.seen = seen_;
    if (auto written = WriteState(state); !written.ok()) {
      return Stopped(ChangeText(kStateFileName, written.error()));
    }
    return {};
  }

  // A change another torb made meanwhile wins over the server's for this
  // run: the link goes back to what it was, and the next run decides.
  void Deferred(const std::string& key, const std::string& name) {
    keep_token_ = true;
    std::erase_if(links_, [&](const CardLink& l) { return l.key == key; });
    if (const auto old = old_links_.find(key); old != old_links_.end()) {
      links_.push_back(old->second);
    }
    Say(name + ": changed by another torb during the sync: the next sync takes it");
  }

  bool ApplyOne(Book& book, const BookChange& c) {
    const auto at = book.by_key.find(c.key);
    AddressRecord* current = at == book.by_key.end() ? nullptr : &book.records[at->second];
    if (c.kind == BookChange::kDelete) {
      if (current == nullptr || addressbook::IsDeleted(*current)) {
        return false;
      }
      if (ContentOf(*current) != c.expect) {
        return false;  // changed meanwhile: unlinked now, it goes to the server as new
      }
      current->name = std::string(1, addressbook::kDeletedMark) + current->name.substr(0, 30);
      book.Index();
      return true;
    }
    AddressRecord record = c.record;
    SetLinkKey(record, c.key);
    if (c.kind == BookChange::kUpdate) {
      if (current == nullptr || addressbook::IsDeleted(*current) ||
          ContentOf(*current) != c.expect) {
        Deferred(c.key, NameOf(record));
        return false;
      }
      record.number = current->number;
      *current = record;
      return true;
    }
    if (c.kind == BookChange::kRestore && current != nullptr) {
      record.number = current->number;
      *current = record;
      book.Index();
      return true;
    }
    // A new record, where a typed address would go.
    for (const AddressRecord& r : book.records) {
      if (!addressbook::IsDeleted(r) &&
          addressbook::NameAndCity(r) == addressbook::NameAndCity(record)) {
        std::erase_if(links_, [&](const CardLink& l) { return l.key == c.key; });
        return false;  // stored meanwhile: the next run links the two
      }
    }
    const int n = addressbook::NewRecordNumber(book.active, static_cast<int>(book.records.size()));
    if (n == 0) {
      std::erase_if(links_, [&](const CardLink& l) { return l.key == c.key; });
      return false;
    }
    record.number = addressbook::RecordNumberField(n);
    if (static_cast<size_t>(n) <= book.records.size()) {
      book.records[static_cast<size_t>(n - 1)] = record;
    } else {
      book.records.push_back(record);
    }
    book.Index();
    return true;
  }

  platform::FileSystem& fs_;
  const std::string& home_;
  CardServer& server_;
  const SyncOptions& options_;
  const std::function<void(const std::string&)>& say_;
  bool dry_ = false;
  // One sync of a book at a time: the lock of ENVSYNC.DAT for the whole
  // run (none in a dry run).
  std::unique_ptr<platform::FileLock> run_lock_;
  std::string book_path_;
  std::string state_path_;
  std::string side_path_;

  Book book_;
  SyncState state_;
  Listing listing_;
  std::map<std::string, std::string> view_;  // href -> ETag
  std::map<std::string, Card> cards_;        // fetched, by href

  std::vector<CardLink> links_;                // the state's links after this run
  std::map<std::string, CardLink> old_links_;  // key -> the link before this run
  std::vector<CardLink> pending_;
  std::vector<SeenCard> seen_;
  std::vector<BookChange> book_changes_;
  std::vector<Upload> uploads_;
  std::vector<Removal> removals_;
  std::vector<AddressRecord> side_;
  bool keep_token_ = false;
  int active_after_ = 0;
  int records_after_ = 0;
  SyncSummary summary_;
};

}  // namespace

platform::Result<SyncSummary, ErrorMessage> Synchronize(
    platform::FileSystem& fs, const std::string& home, CardServer& server,
    const SyncOptions& options, const std::function<void(const std::string&)>& say) {
  Run run(fs, home, server, options, say);
  return run.Go();
}

platform::Result<SyncState, ErrorMessage> ReadSyncState(platform::FileSystem& fs,
                                                        const std::string& home) {
  const std::string book = files::LocateDataFile(fs, home, addressbook::kAddressFileName);
  return ReadStateAt(fs, files::JoinPath(files::DirectoryOf(book), kStateFileName));
}

}  // namespace torb::sync
