// The daisy-wheel printers: the Diablo sequences (Family::kDiablo, and any
// type outside the table, printed as models::kFallbackPrinterType), the NEC
// sequences (kNec) and the tab-stop printers (kTabStop). A line feed moves the paper only; a
// carriage return brings the head back to the left margin. Absolute tabs count columns from 1 at
// the left margin. An escape this reader does not know is skipped with the byte that names it.
#include <algorithm>
#include <vector>

#include "models/printer_models.h"
#include "preview/readers.h"

namespace torb::preview {
namespace {

constexpr uint8_t kEsc = 27;
constexpr size_t kMaxTabs = 160;

class DaisyReader {
 public:
  DaisyReader(std::string_view bytes, const ReadSettings& settings, PageBuilder& pages)
      : bytes_(bytes),
        head_(pages, settings),
        family_(models::PrinterModelOf(settings.printer_type).family) {}

  Paper Run() {
    while (pos_ < bytes_.size()) {
      const uint8_t ch = Next();
      if (ch == kEsc) {
        switch (family_) {
          case models::Family::kNec:
            NecEscape();
            break;
          case models::Family::kTabStop:
            TabStopEscape();
            break;
          default:
            DiabloEscape();
            break;
        }
      } else if (Printable(ch)) {
        head_.Print(ch);
      } else {
        Control(ch);
      }
    }
    return head_.Finish();
  }

 private:
  uint8_t Next() { return pos_ < bytes_.size() ? static_cast<uint8_t>(bytes_[pos_++]) : 0; }
  bool Peek(uint8_t lo, uint8_t hi) const {
    if (pos_ >= bytes_.size()) {
      return false;
    }
    const uint8_t b = static_cast<uint8_t>(bytes_[pos_]);
    return b >= lo && b <= hi;
  }

  // Column n counted from 1 at the left margin.
  double ColumnX(int n) const { return head_.left + std::max(n - 1, 0) * head_.pitch; }

  void Control(uint8_t ch) {
    switch (ch) {
      case '\r':
        head_.CarriageReturn();
        break;
      case '\n':
        head_.Feed(head_.spacing);
        break;
      case '\f':
        head_.FormFeed();
        break;
      case '\b':
        head_.MoveTo(std::max(head_.left, head_.x - head_.pitch));
        break;
      case '\t':
        Tab();
        break;
      default:
        break;
    }
  }

  // To the next stop right of the head. The tab-stop printers reach a stop
  // from either side: with none to the right they go back to the first.
  void Tab() {
    std::vector<double> stops = tabs_;
    std::sort(stops.begin(), stops.end());
    for (double stop : stops) {
      if (stop > head_.x + 1e-9) {
        head_.MoveTo(stop);
        return;
      }
    }
    if (family_ == models::Family::kTabStop && !stops.empty()) {
      head_.MoveTo(stops.front());
    }
  }

  void AddTab(double x) {
    if (tabs_.size() < kMaxTabs) {
      tabs_.push_back(x);
    }
  }

  void DiabloEscape() {
    const uint8_t c = Next();
    switch (c) {
      case 30: {  // RS n: line spacing (n - 1)/48 inch
        const int n = Next();
        if (n >= 1) {
          head_.spacing = (n - 1) / 48.0;
        }
        break;
      }
      case 31: {  // US n: character spacing (n - 1)/120 inch
        const int n = Next();
        if (n >= 1) {
          head_.pitch = (n - 1) / 120.0;
        }
        break;
      }
      case 9:  // HT n: to column n
        head_.MoveTo(ColumnX(Next()));
        break;
      case 11: {  // VT n: to line n of the form
        const int n = Next();
        head_.Feed(head_.TopOfForm() + std::max(n - 1, 0) * head_.spacing - head_.y);
        break;
      }
      case 10:  // reverse line feed
        head_.Feed(-head_.spacing);
        break;
      case 'U':
        head_.Feed(head_.spacing / 2);
        break;
      case 'D':
        head_.Feed(-head_.spacing / 2);
        break;
      case 8:  // back 1/120 inch
        head_.MoveTo(std::max(0.0, head_.x - 1.0 / 120));
        break;
      case '9':  // left margin here
        head_.left = head_.x;
        break;
      case '1':
        AddTab(head_.x);
        break;
      case '8':
        tabs_.erase(
            std::remove_if(tabs_.begin(), tabs_.end(),
                           [&](double t) { return t > head_.x - 1e-9 && t < head_.x + 1e-9; }),
            tabs_.end());
        break;
      case '2':
        tabs_.clear();
        break;
      case 12:  // FF n: lines to the page
        Next();
        break;
      case 13:  // CR P: reset
        if (Peek('P', 'P')) {
          Next();
          head_.pitch = kPica;
          head_.spacing = kSixLines;
          head_.left = kLeftMargin;
          tabs_.clear();
        }
        break;
      default:
        break;
    }
  }

  // ESC ] S and ESC ] J set the spacings the program counts in: lines of
  // 1/12 inch and 12 characters an inch. ESC P..W with a second byte of 64
  // to 95 is the absolute tab: column 32 * group + (byte - 64) + 1.
  void NecEscape() {
    const uint8_t c = Next();
    if (c == ']') {
      const uint8_t what = Next();
      if (what == 'S') {
        head_.spacing = 1.0 / 12;
      } else if (what == 'J') {
        head_.pitch = 1.0 / 12;
      }
      return;
    }
    if (c >= 'O' && c <= 'W' && Peek(64, 95)) {
      const int group = c - 'P';  // ESC O: the group before the first
      const int within = Next() - 64;
      head_.MoveTo(ColumnX(32 * group + within + 1));
      return;
    }
    // ESC O alone and the rest move nothing.
  }

  // ESC A n holds a line spacing of n/48 inch that ESC 2 puts into effect;
  // ESC D n1 ... NUL sets tab stops at columns n; ESC ] J selects 12
  // characters an inch; ESC + takes one byte.
  void TabStopEscape() {
    const uint8_t c = Next();
    switch (c) {
      case 'A':
        held_spacing_ = Next() / 48.0;
        break;
      case '2':
        head_.spacing = held_spacing_ > 0 ? held_spacing_ : kSixLines;
        break;
      case '+':
        Next();
        break;
      case ']':
        if (Next() == 'J') {
          head_.pitch = 1.0 / 12;
        }
        break;
      case 'D': {
        tabs_.clear();
        while (pos_ < bytes_.size()) {
          const int n = Next();
          if (n == 0) {
            break;
          }
          AddTab(ColumnX(n));
        }
        break;
      }
      default:
        break;
    }
  }

  std::string_view bytes_;
  size_t pos_ = 0;
  LineHead head_;
  const models::Family family_;
  std::vector<double> tabs_;
  double held_spacing_ = 0;
};

}  // namespace

Paper ReadDaisy(std::string_view bytes, const ReadSettings& settings, PageBuilder& pages) {
  return DaisyReader(bytes, settings, pages).Run();
}

}  // namespace torb::preview
