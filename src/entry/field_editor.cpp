#include "entry/field_editor.h"

#include <algorithm>
#include <string_view>

#include "screen/keys.h"

namespace torb::entry {
namespace {

using screen::Screen;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDigitsOnlyChar(char c) {
  return (c >= '0' && c <= '9') || c == '*' || c == '-' || c == '+' || c == '.' || c == 'E' ||
         c == 'e';
}

// The field while it is being edited. `cells` mirrors the field's screen
// cells; every change goes to the screen at once, so the text being edited
// is always what the user sees.
class FieldEdit {
 public:
  FieldEdit(Screen& screen, std::string_view text, const FieldOptions& options)
      : screen_(screen),
        cells_(text),
        upper_(options.upper_case),
        edit_attr_(options.edit_attr),
        row_(options.row),
        column_(options.column) {
    if (upper_) {
      std::transform(cells_.begin(), cells_.end(), cells_.begin(), Upper);
    }
    initial_ = cells_;
    Show();
  }

  int width() const { return static_cast<int>(cells_.size()); }
  const std::string& cells() const { return cells_; }
  int cursor = 0;  // from 0 (first cell) to width() (one past the last)

  // Index of the last non-blank cell, -1 when all are blank.
  int LastNonBlank() const {
    size_t at = cells_.find_last_not_of(' ');
    return at == std::string::npos ? -1 : static_cast<int>(at);
  }

  void PlaceHardwareCursor() {
    int at = std::max(0, std::min(cursor, width() - 1));
    screen_.SetCursorPos(row_, column_ + at);
  }

  void Type(char c, bool insert) {
    if (cursor >= width()) {
      ErrorTone(screen_);  // no room past the last cell
      return;
    }
    if (upper_) {
      c = Upper(c);
    }
    if (insert) {
      cells_.insert(cells_.begin() + cursor, c);
      cells_.pop_back();  // the character in the last cell is lost
    } else {
      cells_[cursor] = c;
    }
    Show();
    ++cursor;
  }

  // Removes the cell at the cursor, pulling the rest left; the last cell
  // becomes blank.
  void DeleteAtCursor() {
    if (width() == 0) {
      return;
    }
    cursor = std::min(cursor, width() - 1);
    cells_.erase(cells_.begin() + cursor);
    cells_.push_back(' ');
    Show();
  }

  void Clear() {
    cells_.assign(cells_.size(), ' ');
    Show();
  }

  void Restore() {
    cells_ = initial_;
    Show();
  }

  // Just after the last non-blank character, on the last cell when that is
  // not blank, on the first cell when all are blank.
  void MoveToEnd() {
    int last = LastNonBlank();
    cursor = std::min(last + 1, std::max(width() - 1, 0));
  }

 private:
  void Show() { screen_.PutText(cells_, row_, column_, edit_attr_); }

  Screen& screen_;
  std::string cells_;
  std::string initial_;
  bool upper_;
  screen::Attr edit_attr_;
  int row_;
  int column_;
};

void SetCursorForMode(Screen& screen, bool clear_mode, bool insert) {
  if (clear_mode) {
    screen.ShowCursor(false);
    return;
  }
  screen.ShowCursor(true);
  screen.SetCursorShape(insert);
}

// What one key does: whether it ends the editing, and with which code.
struct KeyResult {
  bool ends = false;
  FieldEnd end = FieldEnd::kEnter;
};

KeyResult Ends(FieldEnd end) { return KeyResult{true, end}; }

KeyResult HandleAscii(FieldEdit& field, char c, const FieldOptions& options, bool& insert) {
  const bool minus_ends = options.input == FieldInput::kText;
  switch (static_cast<unsigned char>(c)) {
    case screen::KeyEnter:
    case screen::KeyPlus:
      return Ends(FieldEnd::kEnter);
    case screen::KeyEsc:
      return Ends(FieldEnd::kEsc);
    case screen::KeyTab:
      return Ends(FieldEnd::kTab);
    case screen::KeyBackspace:
      if (field.cursor > 0) {
        --field.cursor;
        field.DeleteAtCursor();
      }
      return {};
    case screen::KeyMinus:
      if (minus_ends && options.clear_mode) {
        field.Clear();
        return Ends(FieldEnd::kMinus);
      }
      if (minus_ends && field.cursor == 0) {
        return Ends(FieldEnd::kMinus);
      }
      break;  // typed like any other character
    case 0:
      return {};
    default:
      break;
  }
  if (options.input == FieldInput::kNumber && !IsDigitsOnlyChar(c)) {
    return {};
  }
  field.Type(c, insert);
  return {};
}

KeyResult HandleExtended(Screen& screen, FieldEdit& field, int scan, bool clear_mode,
                         bool& insert) {
  if (scan >= screen::KeyF1 && scan <= screen::KeyF10) {
    return Ends(static_cast<FieldEnd>(static_cast<int>(FieldEnd::kF1) + scan - screen::KeyF1));
  }
  switch (scan) {
    case screen::KeyUp:
      return Ends(FieldEnd::kUp);
    case screen::KeyDown:
      return Ends(FieldEnd::kDown);
    case screen::KeyPgUp:
      return Ends(FieldEnd::kPgUp);
    case screen::KeyPgDn:
      return Ends(FieldEnd::kPgDn);
    case screen::KeyLeft:
      if (field.cursor > 0) {
        --field.cursor;
      }
      break;
    case screen::KeyRight:
      if (field.cursor < field.width() - 1) {
        ++field.cursor;
      }
      break;
    case screen::KeyDel:
      field.DeleteAtCursor();
      break;
    case screen::KeyHome:
      field.cursor = 0;
      break;
    case screen::KeyEnd:
      field.MoveToEnd();
      break;
    case screen::KeyAltC:
      field.Clear();
      field.cursor = 0;
      break;
    case screen::KeyAltR:
      field.Restore();
      break;
    case screen::KeyIns:
      insert = !insert;
      SetCursorForMode(screen, clear_mode, insert);
      break;
    default:
      break;  // other extended keys are ignored
  }
  return {};
}

}  // namespace

FieldResult EditField(Screen& screen, std::string_view text, const FieldOptions& options) {
  FieldEdit field(screen, text, options);
  bool insert = false;  // every call starts in overstrike
  SetCursorForMode(screen, options.clear_mode, insert);

  KeyResult key_result;
  while (!key_result.ends) {
    field.PlaceHardwareCursor();
    const screen::Key key = screen.WaitKey();
    if (key.extended) {
      key_result = HandleExtended(screen, field, key.code, options.clear_mode, insert);
    } else {
      key_result = HandleAscii(field, static_cast<char>(key.code), options, insert);
    }
  }

  FieldResult result;
  result.content_length = field.LastNonBlank() + 1;
  field.cursor = std::min(result.content_length, std::max(field.width() - 1, 0));
  field.PlaceHardwareCursor();
  result.text = field.cells();
  screen.PaintAttr({options.row, options.column, field.width()}, options.normal_attr);
  screen.ShowCursor(false);
  result.end = key_result.end;
  return result;
}

void ErrorTone(Screen& screen) { screen.SoundTone(3, 5000); }

}  // namespace torb::entry
