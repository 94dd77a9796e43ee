#include "entry/form_entry.h"

#include <algorithm>

#include "address/checks.h"
#include "entry/address_draft.h"
#include "entry/field_editor.h"
#include "entry/text.h"
#include "screen/keys.h"

namespace torb::entry {
namespace {

using screen::Key;
using screen::Screen;

// The value filled with blanks or cut to the width (not trimmed).
std::string FitToWidth(std::string_view value, int width) {
  std::string t(value.substr(0, static_cast<size_t>(std::max(width, 0))));
  t.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return t;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsTextType(int type) {
  return type == kFieldText || type == kFieldPhone || type == kFieldState || type == kFieldZip;
}

// One run of a form: the table, the values and the current field number
// (1-based, as the fields are counted on the screen).
class Form {
 public:
  Form(Screen& screen, const FieldTable& table, std::span<std::string> values,
       std::span<const std::string> defaults)
      : screen_(screen),
        table_(table),
        values_(values),
        defaults_(defaults),
        count_(static_cast<int>(
            std::min({table.size(), values.size(), static_cast<size_t>(kMaxFormFields)}))) {}

  // The key that left the form; no key when there was no field to visit.
  Key Run() {
    ShowAll();
    for (field_ = 1; field_ <= count_; ++field_) {
      if (Spec().type == kFieldYesNo) {
        VisitYesNo();
      } else {
        VisitText();
      }
    }
    return last_key_;
  }

 private:
  const FieldSpec& Spec() const { return table_[field_ - 1]; }
  std::string& Value() { return values_[field_ - 1]; }
  std::string Default() const {
    size_t at = static_cast<size_t>(field_ - 1);
    return at < defaults_.size() ? TrimBoth(defaults_[at]) : std::string();
  }

  void EndForm() { field_ = count_; }
  void PreviousField() {
    if (field_ > 1) {
      field_ -= 2;  // the loop's increment lands on the field before
    } else {
      EndForm();
    }
  }

  void Put(std::string_view text, screen::Attr attr) {
    screen_.PutText(text, Spec().row, Spec().column, attr);
  }

  // Every field's value as it stands; a ZIP code in its display format.
  void ShowAll() {
    for (field_ = 1; field_ <= count_; ++field_) {
      const FieldSpec& spec = Spec();
      const std::string& value = Value();
      std::string shown = (spec.type == kFieldZip && !value.empty()) ? FormatZip(value) : value;
      Put(FitToWidth(shown, spec.width), screen_.colors().bright);
    }
  }

  // The value becomes the trimmed working text and is shown in its display
  // format over the whole field, so that nothing of what was typed stays
  // on the screen beside a shorter formatted value.
  void Accept(const std::string& working) {
    Value() = TrimBoth(working);
    std::string shown = working;
    if (Spec().type == kFieldPhone) {
      shown = FormatPhone(Value());
    } else if (Spec().type == kFieldZip) {
      shown = FormatZip(Value());
    }
    Put(FitToWidth(shown, Spec().width), screen_.colors().bright);
  }

  bool Passes(const std::string& working) const { return PassesFieldCheck(Spec().type, working); }

  void VisitText() {
    std::string working = FitToWidth(Value(), Spec().width);
    const screen::Attr bright = screen_.colors().bright;
    const screen::Attr bar = screen_.colors().bar;
    for (;;) {
      const FieldResult edited = EditField(
          screen_, working,
          FieldOptions{
              .row = Spec().row, .column = Spec().column, .normal_attr = bright, .edit_attr = bar});
      working = edited.text;
      switch (edited.end) {
        case FieldEnd::kEnter:
          if (!Passes(working)) {
            ErrorTone(screen_);
            continue;  // edit again with the refused text
          }
          Accept(working);
          last_key_ = Key::Char(screen::KeyEnter);
          return;
        case FieldEnd::kEsc:
          Accept(working);
          last_key_ = Key::Char(screen::KeyEsc);
          EndForm();
          return;
        case FieldEnd::kUp:
        case FieldEnd::kF9:
          Accept(working);
          last_key_ = Key::Extended(screen::KeyF9);
          PreviousField();
          return;
        case FieldEnd::kDown:
        case FieldEnd::kF10:
          Accept(working);
          last_key_ = Key::Extended(screen::KeyF10);
          return;
        case FieldEnd::kPgUp:
        case FieldEnd::kPgDn:
          Accept(working);
          last_key_ =
              Key::Extended(edited.end == FieldEnd::kPgUp ? screen::KeyPgUp : screen::KeyPgDn);
          EndForm();
          return;
        case FieldEnd::kMinus: {
          last_key_ = Key::Char(screen::KeyMinus);
          std::string fallback = Default();
          if (fallback.empty() && (Spec().type == kFieldText || !IsTextType(Spec().type))) {
            EndForm();  // the field keeps its previous value
            return;
          }
          Accept(FitToWidth(fallback, Spec().width));
          return;
        }
        case FieldEnd::kF1:
        case FieldEnd::kF2:
        case FieldEnd::kF3:
        case FieldEnd::kF4:
        case FieldEnd::kF5:
        case FieldEnd::kF6:
        case FieldEnd::kF7:
        case FieldEnd::kF8:
          Accept(working);
          last_key_ = Key::Extended(
              screen::KeyF1 + (static_cast<int>(edited.end) - static_cast<int>(FieldEnd::kF1)));
          EndForm();
          return;
        case FieldEnd::kTab:
          break;  // edit again
      }
    }
  }

  void VisitYesNo() {
    const screen::Attr bright = screen_.colors().bright;
    const screen::Attr blinking = screen_.colors().bar.Blinking();
    const std::string yes = kYesMark;
    const std::string hidden(2, ' ');
    const screen::Attr unseen = screen::Attr::Of(0);  // black on black
    for (;;) {
      Put(yes, blinking);
      const Key key = screen_.WaitKey();
      // ASCII and extended codes overlap ('C' is 67 like F9), so each kind
      // is only compared with the codes of its own kind.
      if (key.extended) {
        const int scan = key.code;
        if (scan == screen::KeyF9 || scan == screen::KeyUp) {
          last_key_ = Key::Extended(screen::KeyF9);
          Put(hidden, unseen);
          PreviousField();
          return;
        }
        if (scan == screen::KeyPgUp || scan == screen::KeyPgDn) {
          last_key_ = Key::Extended(scan);
          Put(hidden, unseen);
          EndForm();
          return;
        }
      } else {
        char c = Upper(static_cast<char>(key.code));
        if (c == '+' || c == 'Y' || c == screen::KeyEnter) {
          last_key_ = Key::Char(screen::KeyEnter);
          Value() = yes;
          Put(yes, bright);
          return;
        }
        if (c == '-' || c == 'N') {
          last_key_ = Key::Char(screen::KeyMinus);
          Value().clear();
          Put(hidden, unseen);
          return;
        }
      }
      ErrorTone(screen_);
    }
  }

  Screen& screen_;
  const FieldTable& table_;
  std::span<std::string> values_;
  std::span<const std::string> defaults_;
  int count_;
  Key last_key_;
  int field_ = 1;
};

}  // namespace

const FieldTable& ReturnAddressFields() {
  // column, row, width, type
  static const FieldTable table{
      {32, 14, 31, kFieldText}, {32, 15, 31, kFieldText}, {32, 16, 31, kFieldText},
      {32, 17, 31, kFieldText}, {32, 18, 2, kFieldState}, {53, 18, 10, kFieldZip},
      {32, 19, 31, kFieldText},
  };
  return table;
}

bool PassesFieldCheck(int type, std::string_view text) {
  const std::string t = TrimBoth(text);
  switch (type) {
    case kFieldState:
      return CheckStateCode(t) == 0;
    case kFieldZip:
      return CheckZip(t) == 0;
    default:
      return true;
  }
}

FormResult RunFormEntry(Screen& screen, const FieldTable& table, std::span<std::string> values,
                        std::span<const std::string> defaults) {
  return {.last_key = Form(screen, table, values, defaults).Run()};
}

}  // namespace torb::entry
