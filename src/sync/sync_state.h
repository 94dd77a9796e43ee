// What the sync remembers between runs, in ENVSYNC.DAT beside ENV.DAT: the
// collection and user it syncs with, the server's sync token, and for each
// record that is linked to a card the card's href, ETag and UID and the
// record as it was when the two last agreed. A record carries its link key
// in its unused bytes (416..449), which nothing else reads and every
// change of a record keeps; the key finds the record again after a
// modification or a clean-up has moved or renumbered it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "addressbook/address_record.h"
#include "platform/errors/result.h"

namespace torb::sync {

inline constexpr std::string_view kStateFileName = "ENVSYNC.DAT";
inline constexpr std::string_view kStateTempName = "ENVSYNC.NEW";
// torb's version of each card changed on both sides, as torb's own export
// writes cards: `torb import ENVSYNC.VCF` brings one back.
inline constexpr std::string_view kSideFileName = "ENVSYNC.VCF";
inline constexpr std::string_view kSideTempName = "ENVSYNC.NVC";

struct CardLink {
  std::string key;   // the link key in the record's unused bytes
  std::string href;  // the card on the server
  std::string etag;  // its version when the two last agreed
  std::string uid;
  // The record's content when the two last agreed (ContentOf); "" while
  // pending.
  std::string base;
  // A new card is being written: it may or may not be on the server yet.
  bool pending = false;
};

// A card of the collection that is not in the book, and why: it has no US
// postal address, or the book had no place for it (then it is tried again).
struct SeenCard {
  std::string href;
  std::string etag;
  bool book_full = false;
};

struct SyncState {
  std::string url;
  std::string user;
  std::string token;
  std::vector<CardLink> links;
  std::vector<SeenCard> seen;
};

// The state as its file holds it: a first line "TORB SYNC 1", then a line
// an item, its fields separated by tabs, a tab, line feed, carriage return
// or per cent sign in a field written as %XX.
std::string EncodeState(const SyncState& state);
// The state of a file's bytes; an empty file is no state at all. A file
// that is not such a state says at which line it goes wrong.
platform::Result<SyncState, platform::ErrorMessage> DecodeState(std::string_view bytes);

// A record's link key: "" when its unused bytes hold none.
std::string LinkKeyOf(const addressbook::AddressRecord& record);
// Puts the key into the record's unused bytes.
void SetLinkKey(addressbook::AddressRecord& record, std::string_view key);
// A new key, random: 16 hexadecimal digits.
std::string NewLinkKey();

// What the sync compares of a record: its 450 bytes with the record number
// and the unused bytes blank, so that renumbering and the key do not count
// as changes.
std::string ContentOf(const addressbook::AddressRecord& record);

}  // namespace torb::sync
