// The address being typed on the main screen or chosen from the book, and
// the return address printed with it: what the address screen and the
// RETURN ADDRESS window edit, what an envelope prints and what a new
// record is made of.
#pragma once

#include <array>
#include <string>

namespace torb::entry {

// Indexes into AddressDraft::address (1-based; element 0 is unused).
enum AddressField {
  kName = 1,
  kStreet1 = 2,
  kStreet2 = 3,
  kCity = 4,
  kState = 5,
  kZip = 6,
  kAttention = 7,
  kReturnFlag = 8,  // "XX" for yes, empty for no
  kPhone = 9,
  kComments1 = 10,
  kComments2 = 11,
};

inline constexpr int kAddressFieldCount = 11;
inline constexpr int kReturnFieldCount = 7;
inline constexpr const char* kYesMark = "XX";

// A return address: 1..7 as kName..kAttention (element 0 is unused).
using ReturnFields = std::array<std::string, kReturnFieldCount + 1>;

// True when any of the seven fields holds more than blanks.
inline bool HasReturnAddress(const ReturnFields& fields) {
  for (int i = 1; i <= kReturnFieldCount; ++i) {
    if (fields[i].find_first_not_of(' ') != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The fields are kept 1-based, in screen order, so that each form edits
// its fields as one run of values (address[1..11], return_address[1..7]).
struct AddressDraft {
  std::array<std::string, kAddressFieldCount + 1> address;  // 1..11
  ReturnFields return_address;                              // 1..7, as kName..kAttention

  // True when the return-address flag is set.
  bool WantsReturnAddress() const { return !address[kReturnFlag].empty(); }

  void Clear() {
    address.fill({});
    return_address.fill({});
  }
};

}  // namespace torb::entry
