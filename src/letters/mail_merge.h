// Mail merge: the variables a letter line may hold between two "^" and the
// replacement of each by its value.
//
//   DATE        today's date in words (JANUARY 25, 1991)
//   MY_NAME .. MY_ATTN     the return address stored with the addressee
//               (MY_NAME MY_STREET1 MY_STREET2 MY_CITY MY_STATE MY_ZIP MY_ATTN)
//   TO_NAME .. TO_ATTN     the addressee (TO_NAME TO_STREET1 TO_STREET2
//               TO_CITY TO_STATE TO_ZIP TO_ATTN)
//   TO_PHONE    the addressee's phone in phone format
//   COMMENTS1, COMMENTS2
//   anything else          nothing: markers and name disappear
//
// The name between the markers is compared without regard to case and
// without its leading and trailing blanks.
#pragma once

#include <string>
#include <string_view>

namespace torb::letters {

// The value of every variable for one letter, as it is to be printed.
struct MergeValues {
  std::string date;
  std::string my_name, my_street1, my_street2, my_city, my_state, my_zip, my_attn;
  std::string to_name, to_street1, to_street2, to_city, to_state, to_zip, to_attn;
  std::string to_phone;
  std::string comments1, comments2;
};

// The value named by `name` (upper case, trimmed), without leading and
// trailing blanks; empty for a name that is not a variable.
std::string VariableValue(std::string_view name, const MergeValues& values);

// The line with every "^name^" replaced by its value. A lone "^" stays. The
// search goes on after each inserted value, so text inside a value is
// printed as it is and never merged again: the merge always ends.
std::string MergeLine(std::string_view line, const MergeValues& values);

}  // namespace torb::letters
