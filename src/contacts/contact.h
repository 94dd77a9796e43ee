// A contact as the vCard and CSV readers give it, before it meets the rules
// of the address book: texts in UTF-8, as many addresses and phone numbers
// as the file holds.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors/result.h"

namespace torb::cli {

struct PostalAddress {
  std::string type;                 // "home", "work", ... (lower case), or ""
  bool preferred = false;           // PREF, or the first of a column set
  std::vector<std::string> street;  // the street lines, in order
  std::string city;
  std::string region;
  std::string postcode;
  std::string country;
  std::string country_code{};  // what macOS's X-ABADR says beside it ("us"), or ""
  std::string po_box{};        // "PO Box 12", "12", or ""
};

struct Phone {
  std::string type;
  bool preferred = false;
  std::string number;
};

// The fields of a return address as torb's own export carries them: the
// flag ("XX" or ""), then Name, Street 1, Street 2, City, State, ZIP,
// Attention.
using ReturnFields = std::array<std::string, 8>;

struct Contact {
  int line = 0;      // the line of its file where it begins
  std::string name;  // as it is to be printed: "Jane Q. Doe"
  std::vector<PostalAddress> addresses;
  std::vector<Phone> phones;
  std::string note;          // lines separated by '\n'
  std::string organisation;  // the company, or ""
  // Written by torb's own export: every field is taken exactly as it
  // stands, and these carry what other programs have no place for.
  bool from_torb = false;
  std::string attention;
  ReturnFields return_fields;
  // An X-TORB-ATTENTION line was read (its value may be empty): in a card
  // another program wrote, it stands for the attention line in place of
  // the company.
  bool attention_given = false;
};

// What a reader does with each contact as it has read it.
using ContactSink = std::function<void(Contact&&)>;

// How reading a file as it comes ended: read, or why it cannot be read
// (then nothing of it is to be used).
using ReadOutcome = platform::Result<void, platform::ErrorMessage>;

// Why a file cannot be read, as a reader returns it.
inline platform::Failure<platform::ErrorMessage> Unreadable(std::string why) {
  return platform::Fail(platform::ErrorMessage{std::move(why)});
}

// The result of reading one file whole: its contacts, or why it cannot be
// read (then nothing of it is to be used).
using ReadResult = platform::Result<std::vector<Contact>, platform::ErrorMessage>;

}  // namespace torb::cli
