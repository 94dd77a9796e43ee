// Which addresses a run over the book takes (torb envelopes, torb letters
// print): every one (--all) or those whose name or city contains one of
// the texts of --match (any case), in list order.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "addressbook/address_record.h"
#include "addressbook/book_file.h"

namespace torb::cli {

struct AddressChoice {
  bool all = false;
  std::vector<std::string> texts;  // of --match

  // Either --all or some --match was given, not both.
  bool given() const { return all == texts.empty(); }
};

// What TakeChoiceArgument made of args[i].
enum class ChoiceArgument {
  kOther,   // neither --all nor --match: the command's own
  kTaken,   // taken (with the text of --match, i then on it)
  kNoText,  // --match with no text after it
};

ChoiceArgument TakeChoiceArgument(std::span<const std::string> args, size_t& i,
                                  AddressChoice& choice);

// The chosen records of the book, in list order.
std::vector<addressbook::AddressRecord> ChosenAddresses(const addressbook::BookFile& book,
                                                        const AddressChoice& choice);

}  // namespace torb::cli
