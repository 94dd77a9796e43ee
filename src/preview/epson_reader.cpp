// The Epson dot-matrix printers (Family::kEpson): pitch, line spacing,
// tab stops and the moves of ESC/P. Each model counts ESC 3 and ESC J in
// its own unit (fine_feed_per_inch: 1/216 inch on the FX, 1/180 on the
// LQ models). An escape this reader
// does not know is skipped with the byte that names it; the commands that
// carry data (bit images) are skipped with their data.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "models/printer_models.h"
#include "preview/readers.h"

namespace torb::preview {
namespace {

constexpr uint8_t kEsc = 27;
constexpr int kMaxTabs = 32;

class EpsonReader {
 public:
  EpsonReader(std::string_view bytes, const ReadSettings& settings, PageBuilder& pages)
      : bytes_(bytes),
        head_(pages, settings),
        fine_(models::PrinterModelOf(settings.printer_type).fine_feed_per_inch) {
    DefaultTabs();
  }

  Paper Run() {
    while (pos_ < bytes_.size()) {
      const uint8_t ch = Next();
      if (ch == kEsc) {
        Escape();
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
  void Skip(size_t n) { pos_ += std::min(n, bytes_.size() - pos_); }

  // Tab stops every eight characters, as at power-on.
  void DefaultTabs() {
    tabs_.clear();
    for (int i = 1; i <= kMaxTabs; ++i) {
      tabs_.push_back(head_.left + 8 * i * head_.pitch);
    }
  }

  void Control(uint8_t ch) {
    switch (ch) {
      case '\r':
        head_.CarriageReturn();
        break;
      case '\n':
      case '\v':  // no vertical tabs are set: a line feed
        head_.CarriageReturn();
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
        break;  // SO, SI, DC2, DC4, CAN, BEL, NUL: nothing drawn moves
    }
  }

  // To the next tab stop right of the head; with none the head stays.
  void Tab() {
    for (double stop : tabs_) {
      if (stop > head_.x + 1e-9) {
        head_.MoveTo(stop);
        return;
      }
    }
  }

  // ESC D n1 n2 ... NUL: stops at columns n counted from the left margin in
  // the current pitch; the list ends at NUL or at a value not above the
  // one before it.
  void SetTabs() {
    tabs_.clear();
    int last = 0;
    while (pos_ < bytes_.size()) {
      const int n = Next();
      if (n == 0 || n <= last || static_cast<int>(tabs_.size()) == kMaxTabs) {
        break;
      }
      tabs_.push_back(head_.left + n * head_.pitch);
      last = n;
    }
  }

  void Escape() {
    const uint8_t c = Next();
    switch (c) {
      case 'P':
        head_.pitch = 0.1;
        break;
      case 'M':
        head_.pitch = 1.0 / 12;
        break;
      case 'g':
        head_.pitch = 1.0 / 15;
        break;
      case '!':  // master select: bit 0 elite
        head_.pitch = (Next() & 1) ? 1.0 / 12 : 0.1;
        break;
      case '0':
        head_.spacing = 1.0 / 8;
        break;
      case '1':
        head_.spacing = 7.0 / 72;
        break;
      case '2':
        head_.spacing = kSixLines;
        break;
      case '3':
        head_.spacing = Next() / fine_;
        break;
      case 'A':
        head_.spacing = Next() / (fine_ == 216 ? 72.0 : 60.0);
        break;
      case '+':
        head_.spacing = Next() / 360.0;
        break;
      case 'J':  // feed at once
        head_.Feed(Next() / fine_);
        break;
      case 'j':  // feed back at once
        head_.Feed(-Next() / fine_);
        break;
      case 'D':
        SetTabs();
        break;
      case '$': {  // absolute position in 1/60 inch
        const int lo = Next();
        const int hi = Next();
        head_.MoveTo(head_.left + (lo + 256 * hi) / 60.0);
        break;
      }
      case '\\': {  // relative position
        const int lo = Next();
        const int hi = Next();
        const int16_t n = static_cast<int16_t>(lo + 256 * hi);
        head_.MoveTo(head_.x + n / (fine_ == 216 ? 120.0 : 180.0));
        break;
      }
      case 'l':  // left margin in columns
        head_.left = std::min(kLeftMargin + Next() * head_.pitch, LineHead::kWidest);
        break;
      case '@':
        head_.pitch = kPica;
        head_.spacing = kSixLines;
        head_.left = kLeftMargin;
        DefaultTabs();
        break;
      case 'K':
      case 'L':
      case 'Y':
      case 'Z': {  // bit image: one byte a column
        const int lo = Next();
        const int hi = Next();
        Skip(static_cast<size_t>(lo) + 256 * static_cast<size_t>(hi));
        break;
      }
      case '*': {  // bit image: m, then columns of 1, 3 or 6 bytes
        const int m = Next();
        const int lo = Next();
        const int hi = Next();
        const size_t per_column = m >= 64 ? 6 : m >= 32 ? 3 : 1;
        Skip(per_column * static_cast<size_t>(lo + 256 * hi));
        break;
      }
      case 'C':  // page length: lines, or 0 and inches
        if (Next() == 0) {
          Next();
        }
        break;
      // Commands with one parameter byte that move nothing drawn here.
      case 'x':
      case '-':
      case 'W':
      case 'S':
      case 'Q':
      case 'N':
      case 'R':
      case 'U':
      case 'p':
      case 'k':
      case 'q':
      case 't':
      case 'r':
      case 'I':
      case 'm':
      case 's':
      case 'a':
      case 'w':
        Next();
        break;
      default:
        break;  // E, F, G, H, 4, 5, O, T, ... and unknown: the byte alone
    }
  }

  std::string_view bytes_;
  size_t pos_ = 0;
  LineHead head_;
  const double fine_;  // the unit of ESC 3 and ESC J: 216 or 180 to the inch
  std::vector<double> tabs_;
};

}  // namespace

Paper ReadEpson(std::string_view bytes, const ReadSettings& settings, PageBuilder& pages) {
  return EpsonReader(bytes, settings, pages).Run();
}

}  // namespace torb::preview
