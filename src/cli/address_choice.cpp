/*
 * Sorts the options that choose addresses into an AddressChoice, one argument at a time, then
 * walks the book's list and keeps the records that choice lets through.
 */
#include "cli/address_choice.h"

#include "cli/match_text.h"

namespace torb::cli {
namespace {

bool Matches(const addressbook::AddressRecord& r, const std::vector<std::string>& texts) {
  const std::u32string name = MatchFolded(r.name);
  const std::u32string city = MatchFolded(r.city);
  for (const std::string& t : texts) {
    const std::u32string want = MatchFoldedText(t);
    // The text may stand anywhere in either field, and one hit is enough. An empty text would be
    // found in any field, so an empty one is refused when the options are read.
    if (name.find(want) != std::u32string::npos || city.find(want) != std::u32string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

ChoiceArgument TakeChoiceArgument(std::span<const std::string> args, size_t& i,
                                  AddressChoice& choice) {
  if (args[i] == "--all") {
    choice.all = true;
    return ChoiceArgument::kTaken;
  }
  if (args[i] != "--match") {
    return ChoiceArgument::kOther;
  }
  if (i + 1 >= args.size() || args[i + 1].empty()) {
    return ChoiceArgument::kNoText;
  }
  // Leaves i on the text, not past it: the caller's own step then moves on.
  choice.texts.push_back(args[++i]);
  return ChoiceArgument::kTaken;
}

std::vector<addressbook::AddressRecord> ChosenAddresses(const addressbook::BookFile& book,
                                                        const AddressChoice& choice) {
  std::vector<addressbook::AddressRecord> chosen;
  for (int n : book.list) {
    addressbook::AddressRecord r = addressbook::RecordOf(book, n);
    if (choice.all || Matches(r, choice.texts)) {
      chosen.push_back(std::move(r));
    }
  }
  return chosen;
}

}  // namespace torb::cli
