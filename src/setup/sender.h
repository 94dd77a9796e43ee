// The sender: one return address kept for every envelope and letter whose
// address has none of its own. Kept in SENDER.CFG, a settings file of its
// own found like the other data files:
//
//   seven lines, each ended by CR LF: the Name, Street (1), Street (2),
//   City, State, Zip Code and Attn of the RETURN ADDRESS window, in code
//   page 437 as the address book keeps them, trimmed; the ZIP code as
//   typed (no dash added), the state code in capitals.
//
// Every field meets what the RETURN ADDRESS window lets the user leave in
// it: its width and, for the State and the Zip Code, the window's checks.
// A file whose fields do not (edited by hand, cut off) keeps no sender
// and is reported as damaged, never used in part.
#pragma once

#include <string>
#include <string_view>

#include "entry/address_draft.h"
#include "platform/files/file_system.h"

namespace torb::setup {

inline constexpr const char* kSenderFile = "SENDER.CFG";

// What is wrong with a value for field `field` (1..7, as
// entry::ReturnFields) of a sender.
enum class SenderFieldFault {
  kNone,
  kTooLong,    // longer than the field's width
  kControl,    // holds a control byte (0-31, 127), which a printer would obey
  kNotAState,  // the State check refuses it
  kNotAZip,    // the ZIP check refuses it
};

// The fault of the trimmed CP437 value for the field.
SenderFieldFault SenderFieldFaultOf(int field, std::string_view value);

// The file's contents for the fields (each trimmed as it is written).
std::string SenderFileText(const entry::ReturnFields& fields);

enum class SenderState {
  kNone,     // no SENDER.CFG
  kKept,     // the fields are the sender
  kDamaged,  // the file cannot be read or its fields break the rules
};

struct LoadedSender {
  SenderState state = SenderState::kNone;
  entry::ReturnFields fields;  // all empty unless kKept
  std::string path;            // the file's full name; empty for kNone
};

// The sender as SENDER.CFG holds it.
[[nodiscard]] LoadedSender LoadSender(platform::FileSystem& fs, std::string_view home_path);

// The fields of the sender kept, all empty when there is none (or the
// file is damaged): what fills a return address that is empty.
[[nodiscard]] entry::ReturnFields SenderFields(platform::FileSystem& fs,
                                               std::string_view home_path);

// Keeps the fields as the sender, written as the settings files are
// (under the file's lock, through a replacement file): on failure the
// file is as it was. The fields are expected to pass SenderFieldFaultOf.
platform::Result<void> SaveSender(platform::FileSystem& fs, std::string_view home_path,
                                  const entry::ReturnFields& fields);

// Removes SENDER.CFG under its lock: true when there was one, false when
// there was none; the error is that of the failed removal.
platform::Result<bool> ClearSender(platform::FileSystem& fs, std::string_view home_path);

}  // namespace torb::setup
