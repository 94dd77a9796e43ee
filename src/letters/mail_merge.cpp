/*
 * Rewrites a letter line in one pass from left to right, cutting out each closed pair of "^" and
 * putting a field of MergeValues in its place. MergeLine trims and upper-cases the text between
 * the markers first, because VariableValue compares it exactly with a table that maps names to
 * members.
 */
#include "letters/mail_merge.h"

#include <array>

#include "entry/text.h"

namespace torb::letters {
namespace {

struct Variable {
  std::string_view name;
  std::string MergeValues::*value;
};

// The size must equal the number of rows: a spare row would have an empty name and a null member
// pointer, and "^^" would match it.
constexpr std::array<Variable, 18> kVariables{{
    {"DATE", &MergeValues::date},
    {"MY_NAME", &MergeValues::my_name},
    {"MY_STREET1", &MergeValues::my_street1},
    {"MY_STREET2", &MergeValues::my_street2},
    {"MY_CITY", &MergeValues::my_city},
    {"MY_STATE", &MergeValues::my_state},
    {"MY_ZIP", &MergeValues::my_zip},
    {"MY_ATTN", &MergeValues::my_attn},
    {"TO_NAME", &MergeValues::to_name},
    {"TO_STREET1", &MergeValues::to_street1},
    {"TO_STREET2", &MergeValues::to_street2},
    {"TO_CITY", &MergeValues::to_city},
    {"TO_STATE", &MergeValues::to_state},
    {"TO_ZIP", &MergeValues::to_zip},
    {"TO_ATTN", &MergeValues::to_attn},
    {"TO_PHONE", &MergeValues::to_phone},
    {"COMMENTS1", &MergeValues::comments1},
    {"COMMENTS2", &MergeValues::comments2},
}};

// Only a-z change: the texts are CP437 and other bytes keep their meaning.
std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

}  // namespace

std::string VariableValue(std::string_view name, const MergeValues& values) {
  for (const Variable& v : kVariables) {
    if (v.name == name) {
      return entry::TrimBoth(values.*v.value);
    }
  }
  return {};
}

std::string MergeLine(std::string_view line, const MergeValues& values) {
  std::string out(line);
  size_t from = 0;
  while (true) {
    size_t p1 = out.find('^', from);
    if (p1 == std::string::npos) {
      break;
    }
    size_t p2 = out.find('^', p1 + 1);
    if (p2 == std::string::npos) {
      break;  // a lone "^" stays in the text
    }
    std::string name = UpperAscii(entry::TrimBoth(out.substr(p1 + 1, p2 - p1 - 1)));
    std::string value = VariableValue(name, values);
    // The length takes in both markers: in "A ^x^ B" p1 is 2 and p2 is 4, so 3 characters go. The
    // unknown name leaves an empty value and the search resumes at 2.
    out.replace(p1, p2 - p1 + 1, value);
    from = p1 + value.size();
  }
  return out;
}

}  // namespace torb::letters
