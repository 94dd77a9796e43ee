// torb's address book and one CardDAV address-book collection made to
// agree: what changed on the server since the last sync comes into the
// book through the rules of an import, what changed in the book goes to
// the server, each card written only over the version last seen. A card
// changed on both sides keeps the server's version; torb's goes into
// ENVSYNC.VCF. A run stopped at any point leaves the book, the server and
// the state consistent: the next run finishes the work.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/errors/result.h"
#include "platform/files/file_system.h"
#include "sync/card_server.h"
#include "sync/sync_state.h"

namespace torb::sync {

struct SyncOptions {
  std::string url;   // the collection, as the user named it
  std::string user;  // "" when none
  bool dry_run = false;
  // Called at named points of a run ("uploaded": every card is written,
  // the state not yet); a test stops the run there as a kill would.
  std::function<void(std::string_view)> checkpoint;
};

// What a run did (or, dry, would do).
struct SyncSummary {
  int stored = 0;   // records made from cards
  int updated = 0;  // records changed to their card
  int deleted = 0;  // records deleted for their card
  int created = 0;  // cards made from records
  int changed = 0;  // cards changed to their record
  int removed = 0;  // cards deleted for their record
  int conflicts = 0;
  int left_over = 0;  // cards the book had no place for
  int active = 0;     // the book's addresses afterwards
};

// Runs one sync against `server`, each change told to `say` as one line
// as it is decided ("torb sync: to the book: Dana Lee: stored"). The error
// says why the run stopped; what was done before stays done and is in the
// state.
platform::Result<SyncSummary, platform::ErrorMessage> Synchronize(
    platform::FileSystem& fs, const std::string& home, CardServer& server,
    const SyncOptions& options, const std::function<void(const std::string&)>& say);

// The state of the last sync beside the book of `home`: none when there
// was none.
platform::Result<SyncState, platform::ErrorMessage> ReadSyncState(platform::FileSystem& fs,
                                                                  const std::string& home);

}  // namespace torb::sync
