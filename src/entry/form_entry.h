// Form entry: shows the values of all fields of a field table, leads the
// user through them one after the other with the editor that suits each
// field's type, checks and formats each value when it is accepted, and
// reports the key that left the form.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/keys.h"
#include "screen/screen.h"

namespace torb::entry {

enum FieldType : int {
  kFieldText = 1,    // free text
  kFieldPhone = 4,   // free text, shown in phone format once accepted
  kFieldYesNo = 7,   // one key: Y + Enter for "XX", N - for empty
  kFieldState = 25,  // state code, checked on Enter
  kFieldZip = 26,    // ZIP code, checked on Enter, shown in ZIP format
};

// One field: screen position (1-based), width in cells, type. A type the
// form does not know is edited as plain text.
struct FieldSpec {
  int column = 1;
  int row = 1;
  int width = 1;
  int type = kFieldText;
};

inline constexpr int kMaxFormFields = 20;

// The fields of one form, in the order they are visited.
using FieldTable = std::vector<FieldSpec>;

// The seven fields of the RETURN ADDRESS window (Name, Street (1),
// Street (2), City, State, Zip Code, Attn): where the window shows them,
// and the widths and checks that any return address kept elsewhere meets
// too.
const FieldTable& ReturnAddressFields();

// Whether the text passes the check Enter applies to a field of `type`:
// the State and ZIP checks on the trimmed text; any other type passes.
bool PassesFieldCheck(int type, std::string_view text);

// How a form ended. A form with no field to visit (an empty table or no
// values) ends at once with no key.
struct FormResult {
  // The key that left the form: Enter, Esc or '-' (characters), F1..F10,
  // PgUp or PgDn (extended keys).
  screen::Key last_key;
};

// Runs the form. values[i] is the value of table[i] (in/out: replaced by
// the accepted values, trimmed); defaults[i] is what a field falls back to
// when the user cancels it with '-' (an empty span means every default is
// empty). values must have at least table.size() elements; a table of more
// than kMaxFormFields fields uses only the first kMaxFormFields.
[[nodiscard]] FormResult RunFormEntry(screen::Screen& screen, const FieldTable& table,
                                      std::span<std::string> values,
                                      std::span<const std::string> defaults);

}  // namespace torb::entry
