/*
 * Draws and runs the address form, the return address form and the main help box. Both forms work
 * the same way: DrawLabels writes the captions, then RunFormEntry edits a span laid directly over
 * the strings of the caller's draft, so what is typed lands there without a copy back. The address
 * form draws on the window already on screen, while the other two open a ScopedWindow that
 * restores the screen when the function returns.
 */
#include "shell/address_screen.h"

#include <array>
#include <span>
#include <string_view>

#include "entry/form_entry.h"
#include "entry/text.h"
#include "platform/codepage/cp437.h"
#include "screen/box.h"
#include "screen/window_store.h"
#include "shell/main_loop.h"

namespace torb::shell {
namespace {

using entry::FieldSpec;
using entry::FieldTable;

// The labels are placed relative to the main window's top row and left
// column, the fields at fixed cells.
constexpr int kMainTop = kMainWindow.top;
// Moving the main window shifts the labels but not the cells of kAddressFields, so the two have to
// be changed together.
constexpr int kMainLeft = kMainWindow.left;

struct Label {
  std::string_view text;
  int row;
  int column;
};

// In the order of kAddressFields, one label per field. The columns line up the colons: "Name:"
// starts at left+8 and "Street (1):" at left+2, and both end at left+12.
constexpr std::array<Label, entry::kAddressFieldCount> kAddressLabels{{
    {"Name:", kMainTop + 3, kMainLeft + 8},
    {"Street (1):", kMainTop + 4, kMainLeft + 2},
    {"Street (2):", kMainTop + 5, kMainLeft + 2},
    {"City:", kMainTop + 6, kMainLeft + 8},
    {"State:", kMainTop + 7, kMainLeft + 7},
    {"Zip Code:", kMainTop + 7, kMainLeft + 25},
    {"Attention:", kMainTop + 9, kMainLeft + 3},
    {"Return Addr:", kMainTop + 10, kMainLeft + 1},
    {"Phone #:", kMainTop + 11, kMainLeft + 4},
    {"Comments 1:", kMainTop + 13, kMainLeft + 1},
    {"Comments 2:", kMainTop + 14, kMainLeft + 1},
}};

// column, row, width, type
const FieldTable kAddressFields{
    {30, 9, 31, entry::kFieldText},   {30, 10, 31, entry::kFieldText},
    {30, 11, 31, entry::kFieldText},  {30, 12, 31, entry::kFieldText},
    {30, 13, 2, entry::kFieldState},  {51, 13, 10, entry::kFieldZip},
    {30, 15, 31, entry::kFieldText},  {30, 16, 2, entry::kFieldYesNo},
    {30, 17, 16, entry::kFieldPhone}, {30, 19, 31, entry::kFieldText},
    {30, 20, 31, entry::kFieldText},
};

// The labels below use fixed screen cells inside this window, so moving it means changing them,
// the title cell and the fields as well.
constexpr screen::Rect kReturnWindow{11, 17, 21, 64};
constexpr int kReturnTitleRow = 12;
constexpr int kReturnTitleColumn = 35;

constexpr std::array<Label, entry::kReturnFieldCount> kReturnLabels{{
    {"Name:", 14, 26},
    {"Street (1):", 15, 20},
    {"Street (2):", 16, 20},
    {"City:", 17, 26},
    {"State:", 18, 25},
    {"Zip Code:", 18, 43},
    {"Attn:", 19, 20},
}};

constexpr screen::Rect kHelpWindow{4, 10, 23, 64};
constexpr int kHelpColumn = 10;

// 18 lines of 49 cells, so from the window's corner they fill rows 4 to 21 and columns 10 to 58.
constexpr std::array<std::string_view, 18> kHelpLines{{
    "┌───────────────────────────────────────────────┐",
    "│            [F1] HELP key pressed              │",
    "├───────────────────────────────────────────────┤",
    "│[F1]  = Display this screen.                   │",
    "│[F2]  = Choose a name existing in the database │",
    "│        base.                                  │",
    "│[F3]  = Delete a name existing in the database │",
    "│[F4]  = Modify a name existing in the database │",
    "│[F5]  = Change Printer type.                   │",
    "│[F6]  = Clean Up data file (permanently elimi- │",
    "│        nates deleted records).                │",
    "│[F7]  = Correspondence (w/mail merge).         │",
    "│[F8]  = Print database listing.                │",
    "│[F9]  = Setup Envelope type (size)             │",
    "│[ESC] = Exits program.                         │",
    "├───────────────────────────────────────────────┤",
    "│              PRESS [ESC] TO EXIT              │",
    "└───────────────────────────────────────────────┘",
}};

// N is taken from the array, so one function serves both label tables although their lengths
// differ.
template <size_t N>
void DrawLabels(screen::Screen& screen, const std::array<Label, N>& labels) {
  for (const Label& label : labels) {
    screen.PutText(label.text, label.row, label.column, screen.colors().text);
  }
}

}  // namespace

entry::FormResult EditAddressScreen(screen::Screen& screen, entry::AddressDraft& draft) {
  DrawLabels(screen, kAddressLabels);
  // Element 0 is left out: the first field edits address[1], the eleventh address[11]. The order
  // of kAddressFields thus decides which element a field fills, and other code relies on those
  // numbers.
  std::span<std::string> values(draft.address.data() + 1, entry::kAddressFieldCount);
  const entry::FormResult result = entry::RunFormEntry(screen, kAddressFields, values, {});
  // Runs whatever key ended the form, Esc included, so the caller finds trimmed values in each
  // case. A field of blanks becomes empty, which matters to a caller that counts characters to see
  // whether anything was typed.
  for (std::string& value : values) {
    value = entry::TrimBoth(value);
  }
  return result;
}

void ShowHelpBox(screen::Screen& screen) {
  // No frame and no blanking: the text brings its own frame, and the parts
  // of the window it does not cover keep what was there.
  screen::ScopedWindow window(screen, kHelpWindow);
  for (size_t i = 0; i < kHelpLines.size(); ++i) {
    screen.PutText(platform::Cp437(kHelpLines[i]), kHelpWindow.top + static_cast<int>(i),
                   kHelpColumn, screen::AttrHelp);
  }
  screen.WaitForEsc();
}

entry::FormResult EditReturnAddress(screen::Screen& screen, int frame_style,
                                    entry::AddressDraft& draft) {
  const screen::Rect& w = kReturnWindow;
  // Made before DrawBox so that it holds the screen as it was, and destroyed after the form has
  // ended.
  screen::ScopedWindow window(screen, w);
  screen::DrawBox(
      screen, w,
      {.style = frame_style, .frame = screen.colors().frame, .fill = screen.colors().fill});
  screen.PutText("RETURN ADDRESS", kReturnTitleRow, kReturnTitleColumn, screen.colors().bright);
  DrawLabels(screen, kReturnLabels);
  // Skips element 0 as the address form does, but the values stay as typed, with no trimming
  // afterwards.
  std::span<std::string> values(draft.return_address.data() + 1, entry::kReturnFieldCount);
  return entry::RunFormEntry(screen, entry::ReturnAddressFields(), values, {});
}

}  // namespace torb::shell
