// torb sender [--name TEXT --street TEXT [--street2 TEXT] --city TEXT
// --state XX --zip DIGITS [--attention TEXT] | --clear]: keeps, shows or
// removes the sender (setup/sender.h), the return address of every
// envelope and letter whose address has none of its own.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "address/checks.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "entry/address_draft.h"
#include "entry/form_entry.h"
#include "entry/text.h"
#include "files/data_file.h"
#include "platform/codepage/cp437.h"
#include "setup/sender.h"

namespace torb::cli {
namespace {

struct SenderOption {
  std::string_view option;  // as typed on the command line
  std::string_view label;   // as the RETURN ADDRESS window names the field
  bool required;
};

// In field order, 1..7 as entry::ReturnFields.
constexpr std::array<SenderOption, entry::kReturnFieldCount> kSenderOptions{{
    {"--name", "Name:", true},
    {"--street", "Street (1):", true},
    {"--street2", "Street (2):", false},
    {"--city", "City:", true},
    {"--state", "State:", true},
    {"--zip", "Zip Code:", true},
    {"--attention", "Attn:", false},
}};

// The column where values begin. The longest label, "Street (1):", has 11 characters, so 13 leaves
// at least two blanks after it.
constexpr size_t kLabelColumns = 13;

// Gives the end of a sentence that RunSender begins with the option's name. The field number
// counts from 1 and matters only for kTooLong, where it picks the width to name; kNone gives an
// empty text.
std::string FaultText(setup::SenderFieldFault fault, int field) {
  switch (fault) {
    case setup::SenderFieldFault::kTooLong:
      return "is longer than " +
             std::to_string(entry::ReturnAddressFields()[static_cast<size_t>(field - 1)].width) +
             " characters";
    case setup::SenderFieldFault::kControl:
      return "holds a control character";
    case setup::SenderFieldFault::kNotAState:
      return "must be a state's two-letter code (CO, NY, DC, ...)";
    case setup::SenderFieldFault::kNotAZip:
      return "must be 5 or 9 digits, as 80301 or 803011234";
    case setup::SenderFieldFault::kNone:
      break;
  }
  return {};
}

// Field lines go to context.out and messages to context.err, so redirected output holds nothing
// but the sender. Having no sender counts as success, a damaged one as failure.
int ShowSender(Context& context) {
  const setup::LoadedSender loaded = setup::LoadSender(context.fs, context.home);
  if (loaded.state == setup::SenderState::kNone) {
    context.err << "torb sender: no sender is kept (torb sender --name ... keeps one)\n";
    return kExitOk;
  }
  if (loaded.state == setup::SenderState::kDamaged) {
    context.err << "torb sender: " << loaded.path
                << " is damaged; torb sender --clear removes it\n";
    return kExitFailed;
  }
  for (int i = 1; i <= entry::kReturnFieldCount; ++i) {
    // The loaded fields are indexed by field number, from 1, while kSenderOptions starts at 0;
    // hence the i - 1 for the label below.
    std::string value = loaded.fields[i];
    if (i == entry::kZip) {
      value = entry::FormatZip(value);
    }
    std::string line(kSenderOptions[static_cast<size_t>(i - 1)].label);
    // An empty field prints its label alone, without padding, so its line has no trailing blanks.
    if (!value.empty()) {
      line.resize(kLabelColumns, ' ');
      line += platform::Utf8(value);
    }
    context.out << line << "\n";
  }
  return kExitOk;
}

// Tells three outcomes apart: an error fails the command, while true (removed) and false (there
// was none) both succeed, so clearing twice does no harm.
int ClearSenderFile(Context& context) {
  const platform::Result<bool> cleared = setup::ClearSender(context.fs, context.home);
  if (!cleared.ok()) {
    context.err << "torb sender: the sender was not removed: "
                << files::ChangeErrorText(setup::kSenderFile, cleared.error()) << "\n";
    return kExitFailed;
  }
  context.err << (*cleared ? "torb sender: the sender is removed\n"
                           : "torb sender: no sender was kept\n");
  return kExitOk;
}

}  // namespace

int RunSender(std::span<const std::string> args, Context& context) {
  if (args.empty()) {
    return ShowSender(context);
  }
  // Recognised here only when it stands alone; beside other options the loop below refuses it.
  if (args.size() == 1 && args[0] == "--clear") {
    return ClearSenderFile(context);
  }
  // Slot 0 stays unused so that the index is the field number. An option that was not typed stays
  // nullopt.
  std::array<std::optional<std::string>, entry::kReturnFieldCount + 1> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--clear") {
      return UsageError(context, "sender", "--clear takes no other option");
    }
    // 0 means no option matched, which is free to use because fields count from 1.
    size_t field = 0;
    for (size_t f = 0; f < kSenderOptions.size(); ++f) {
      if (a == kSenderOptions[f].option) {
        field = f + 1;
      }
    }
    if (field == 0) {
      return UsageError(context, "sender", "unexpected " + a);
    }
    if (i + 1 >= args.size()) {
      return UsageError(context, "sender", a + " needs a text");
    }
    // Takes the next argument as the text whatever it looks like, and steps over it. When an
    // option is repeated, the last text wins.
    given[field] = args[++i];
  }
  entry::ReturnFields fields;
  std::vector<std::string> notes;
  // Every field is checked before SaveSender is called, so one bad field leaves the kept sender as
  // it was. Options not given become empty texts instead of keeping earlier values: leaving out
  // --street2 passes on an empty second street line.
  for (int i = 1; i <= entry::kReturnFieldCount; ++i) {
    const SenderOption& option = kSenderOptions[static_cast<size_t>(i - 1)];
    const std::string typed = given[i].value_or(std::string());
    std::vector<std::string> changes;
    bool unwritable = false;
    // Converted first, so the checks below see the text in the book's character set, one byte a
    // character: an é is two bytes as typed but counts once against the width. Trimming comes
    // after, to catch blanks at the ends of the converted text.
    std::string value = entry::TrimBoth(platform::Cp437Closest(typed, &changes, &unwritable));
    if (unwritable) {
      context.err << "torb sender: " << option.option
                  << " cannot be written in the book's character set\n";
      return kExitUsage;
    }
    // Tested after trimming, so a required option given only blanks is refused like one left out.
    if (option.required && value.empty()) {
      return UsageError(context, "sender", std::string(option.option) + " needs a text");
    }
    // Comes before the fault check so that a state typed as "co" is checked and kept as "CO".
    if (i == entry::kState) {
      value = entry::CleanText(value, {.upper_case = true});
    }
    if (const setup::SenderFieldFault fault = setup::SenderFieldFaultOf(i, value);
        fault != setup::SenderFieldFault::kNone) {
      context.err << "torb sender: " << option.option << " " << FaultText(fault, i) << "\n";
      return kExitUsage;
    }
    // Replaced characters are only collected here and reported after the save, so a run that fails
    // on a later field shows just its fault.
    for (const std::string& change : changes) {
      notes.push_back(std::string(option.option) + ": " + change);
    }
    fields[i] = std::move(value);
  }
  if (const platform::Result<void> saved = setup::SaveSender(context.fs, context.home, fields);
      !saved.ok()) {
    context.err << "torb sender: the sender was not kept: "
                << files::ChangeErrorText(setup::kSenderFile, saved.error()) << "\n";
    return kExitFailed;
  }
  for (const std::string& note : notes) {
    context.err << "torb sender: " << note << "\n";
  }
  context.err << "torb sender: the sender is kept in " << setup::kSenderFile << "\n";
  return kExitOk;
}

}  // namespace torb::cli
