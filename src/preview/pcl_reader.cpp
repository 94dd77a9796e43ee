// The PCL printers (Family::kPcl): the commands the program sends
// (reset, orientation, page size, paper source, offset registration,
// symbol set, HMI, VMI, rows and columns, dot moves, rectangles) and the
// few others a page needs to come out right. Every PCL escape sequence is
// parsed by its grammar, so one this reader does not act on is skipped
// whole.
//
// The reader works on the page the printer lays out: the one the page-size
// command selects, which for the envelopes the program prints is a page
// that the envelope lies on (paper.h). A sheet of paper clips what passes
// the page's edges; an envelope keeps it for the drawing, which puts the
// page where it lies on the envelope and keeps every mark on it.
#include <algorithm>
#include <cmath>

#include "models/pcl_page_sizes.h"
#include "models/printer_models.h"
#include "preview/readers.h"

namespace torb::preview {
namespace {

constexpr uint8_t kEsc = 27;
constexpr double kDecipoint = 1.0 / 720;
constexpr double kBottomMargin = 0.5;
constexpr double kTabColumns = 8;
constexpr double kLargest = 32767;  // PCL values are kept within this
constexpr double kFarRight = 100;   // inches: no paper reaches further

struct Value {
  double number = 0;
  bool signed_ = false;  // written with + or -: a move relative to the cursor
};

class PclReader {
 public:
  PclReader(std::string_view bytes, const ReadSettings& settings, PageBuilder& pages)
      : bytes_(bytes), settings_(settings), pages_(pages) {
    Reset();
  }

  Paper Run() {
    while (pos_ < bytes_.size()) {
      const uint8_t ch = static_cast<uint8_t>(bytes_[pos_++]);
      if (ch == kEsc) {
        Escape();
      } else if (ch < 32 || ch == 127) {
        Control(ch);
      } else {
        Text(ch);
      }
    }
    Eject();
    return PaperNow();
  }

 private:
  // The printer as it is after ESC E.
  void Reset() {
    orientation_ = 0;
    registration_across_ = registration_along_ = 0;
    page_code_ = models::kPclLetterCode;
    hmi_ = kPica;
    vmi_ = kSixLines;
    top_margin_ = kTopMargin;
    rect_width_ = rect_height_ = 0;
    shade_ = 0;
    line_termination_ = 0;
    TopOfForm();
  }

  Paper PaperNow() const {
    const int size = settings_.envelope_size;
    const models::EnvelopeLayout layout = Layout();
    if (settings_.choice == PaperChoice::kEnvelope) {
      // The envelope where it lies on the page its own page size selects.
      const int code = models::EnvelopeSizeOf(size).pcl_page_code;
      return PclPaper(code, size, layout).value_or(EnvelopePaper(size));
    }
    Paper paper = PclPaper(page_code_, size, layout).value_or(LetterPaper());
    if (settings_.choice == PaperChoice::kSheet && paper.envelope) {
      paper = LetterPaper();
    }
    return landscape() ? Landscape(paper) : paper;
  }

  models::EnvelopeLayout Layout() const {
    return models::PrinterModelOf(settings_.printer_type).envelope_layout;
  }
  bool landscape() const { return orientation_ % 2 == 1; }

  // Ends the sheet being printed.
  void Eject() { pages_.Eject(PaperNow(), RegistrationShift()); }

  // The offset registration moves the page on the paper the same way in
  // every orientation: across the width of the paper as it is fed (right
  // in portrait) and along its length (down in portrait, away from the
  // edge fed first). Turned a quarter for landscape, as an envelope
  // always is, these are down and left as drawn.
  Shift RegistrationShift() const {
    const double across = registration_across_;
    const double along = registration_along_;
    const bool turned = landscape() || PaperNow().envelope;
    const bool reversed = orientation_ >= 2;
    if (turned) {
      return reversed ? Shift{along, -across} : Shift{-along, across};
    }
    return reversed ? Shift{-across, -along} : Shift{across, along};
  }

  void TopOfForm() {
    x_ = kLeftMargin;
    y_ = FirstBaseline();
  }
  double FirstBaseline() const { return top_margin_ + 0.75 * vmi_; }

  // A command that starts a new logical page: a marked page is printed.
  void NewPage() {
    Eject();
    TopOfForm();
  }

  // The cursor stays on the page; on an envelope it may go on past the
  // page's right edge, so that a bar code that runs past it stays whole
  // for the drawing to move onto the envelope.
  void SetX(double x) {
    if (std::isfinite(x)) {
      const Paper paper = PaperNow();
      x_ = std::clamp(x, 0.0, paper.envelope ? kFarRight : paper.PageWidth());
    }
  }
  void SetY(double y) {
    if (std::isfinite(y)) {
      y_ = std::clamp(y, 0.0, PaperNow().PageHeight());
    }
  }

  void Text(uint8_t ch) {
    // Past the page's right edge characters are dropped (no end-of-line
    // wrap); an envelope keeps them for the drawing to move onto it.
    const Paper paper = PaperNow();
    if (!paper.envelope && x_ + hmi_ > paper.width + 1e-9) {
      return;
    }
    pages_.Char(ch, x_, y_, hmi_, vmi_);
    x_ += hmi_;
  }

  void LineFeed() {
    if (y_ + vmi_ > PaperNow().PageHeight() - kBottomMargin + 1e-9) {
      // Past the foot of the text area: on at the top of the next page, in
      // the same column.
      const double x = x_;
      NewPage();
      x_ = x;
      return;
    }
    SetY(y_ + vmi_);
  }

  void Control(uint8_t ch) {
    switch (ch) {
      case '\r':
        x_ = kLeftMargin;
        if (line_termination_ == 1 || line_termination_ == 3) {
          LineFeed();
        }
        break;
      case '\n':
        if (line_termination_ >= 2) {
          x_ = kLeftMargin;
        }
        LineFeed();
        break;
      case '\f': {
        const double x = line_termination_ >= 2 ? kLeftMargin : x_;
        NewPage();
        x_ = x;
        break;
      }
      case '\b':
        x_ = std::max(kLeftMargin, x_ - hmi_);
        break;
      case '\t': {
        const double stop = kTabColumns * hmi_;
        if (stop > 0) {
          SetX(kLeftMargin + (std::floor((x_ - kLeftMargin) / stop + 1e-9) + 1) * stop);
        }
        break;
      }
      default:
        break;  // SO, SI and the rest print nothing
    }
  }

  bool At(size_t i, uint8_t lo, uint8_t hi) const {
    if (i >= bytes_.size()) {
      return false;
    }
    const uint8_t b = static_cast<uint8_t>(bytes_[i]);
    return b >= lo && b <= hi;
  }

  // The value field of a command: sign, digits, point, digits.
  Value ParseValue() {
    Value v;
    bool negative = false;
    if (pos_ < bytes_.size() && (bytes_[pos_] == '+' || bytes_[pos_] == '-')) {
      v.signed_ = true;
      negative = bytes_[pos_] == '-';
      ++pos_;
    }
    double number = 0;
    while (At(pos_, '0', '9')) {
      if (number < 1e9) {
        number = number * 10 + (bytes_[pos_] - '0');
      }
      ++pos_;
    }
    if (pos_ < bytes_.size() && bytes_[pos_] == '.') {
      ++pos_;
      double scale = 0.1;
      while (At(pos_, '0', '9')) {
        number += (bytes_[pos_] - '0') * scale;
        scale /= 10;
        ++pos_;
      }
    }
    number = std::min(number, kLargest);
    v.number = negative ? -number : number;
    return v;
  }

  // After an ESC: a two-character sequence, or a parameterized one (ESC,
  // parameterized character, group character, then value fields, each with
  // a lower-case parameter character, the last with an upper-case one).
  void Escape() {
    if (pos_ >= bytes_.size()) {
      return;
    }
    const uint8_t c = static_cast<uint8_t>(bytes_[pos_]);
    if (c >= 33 && c <= 47) {
      ++pos_;
      uint8_t group = 0;
      if (At(pos_, 96, 126)) {
        group = static_cast<uint8_t>(bytes_[pos_++]);
      }
      for (;;) {
        const Value v = ParseValue();
        if (At(pos_, 96, 126)) {
          const uint8_t p = static_cast<uint8_t>(bytes_[pos_++]);
          Command(c, group, static_cast<uint8_t>(p - 32), v);
          continue;
        }
        if (At(pos_, 64, 94)) {
          Command(c, group, static_cast<uint8_t>(bytes_[pos_++]), v);
        }
        // Anything else ends the sequence and is read as data.
        return;
      }
    }
    if (c >= 48 && c <= 126) {
      ++pos_;
      switch (c) {
        case 'E':
          Eject();
          Reset();
          break;
        case '=':  // half line feed
          SetY(y_ + vmi_ / 2);
          break;
        default:
          break;  // ESC 9 (margins) and the display functions move nothing
      }
    }
    // An ESC before a control byte stands alone; the byte is read next.
  }

  void Command(uint8_t param, uint8_t group, uint8_t final, const Value& v) {
    if (final == 'W') {
      // Binary data (fonts, raster rows) follows: skipped unread.
      Skip(v.number);
      return;
    }
    if (param == '&' && group == 'l') {
      PageCommand(final, v);
    } else if (param == '&' && group == 'k') {
      SpacingCommand(final, v);
    } else if (param == '&' && group == 'a') {
      CursorCommand(final, v);
    } else if (param == '&' && group == 'p' && final == 'X') {
      Transparent(v.number);
    } else if (param == '*' && group == 'p') {
      DotCommand(final, v);
    } else if (param == '*' && group == 'c') {
      RectCommand(final, v);
    } else if (param == '(' && group == 's' && final == 'H' && v.number > 0) {
      hmi_ = 1 / v.number;  // primary font pitch
    }
    // Symbol sets (ESC ( 8U) and the rest change nothing drawn here.
  }

  void Skip(double count) {
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    pos_ += std::min(n, bytes_.size() - pos_);
  }

  void Transparent(double count) {
    const size_t n = std::min(count > 0 ? static_cast<size_t>(count) : 0, bytes_.size() - pos_);
    for (size_t i = 0; i < n; ++i) {
      Text(static_cast<uint8_t>(bytes_[pos_++]));
    }
  }

  void PageCommand(uint8_t final, const Value& v) {
    const int n = static_cast<int>(v.number);
    switch (final) {
      case 'O':  // orientation: 0 portrait, 1 landscape, 2 and 3 reversed
        if (n >= 0 && n <= 3) {
          Eject();
          orientation_ = n;
          TopOfForm();
        }
        break;
      case 'A':  // page size
        if (PclPaper(n, settings_.envelope_size, Layout())) {
          Eject();
          page_code_ = n;
          TopOfForm();
        }
        break;
      case 'U':  // left offset registration, decipoints across the paper
        registration_across_ = v.number * kDecipoint;
        break;
      case 'Z':  // top offset registration, decipoints along it
        registration_along_ = v.number * kDecipoint;
        break;
      case 'H':  // paper source; every source starts a new page
        NewPage();
        break;
      case 'D':  // lines per inch
        if (v.number > 0 && v.number <= 48) {
          vmi_ = 1 / v.number;
        } else if (n == 0) {
          vmi_ = 0;
        }
        break;
      case 'C':  // VMI in 1/48 inch
        if (v.number >= 0 && v.number <= 336) {
          vmi_ = v.number / 48;
        }
        break;
      case 'E':  // top margin in lines
        if (v.number >= 0 && vmi_ > 0 && v.number * vmi_ <= PaperNow().PageHeight()) {
          top_margin_ = v.number * vmi_;
          if (y_ < FirstBaseline()) {
            y_ = FirstBaseline();
          }
        }
        break;
      default:
        break;  // text length, perforation skip, copies
    }
  }

  void SpacingCommand(uint8_t final, const Value& v) {
    switch (final) {
      case 'H':  // HMI in 1/120 inch
        if (v.number >= 0 && v.number <= 1200) {
          hmi_ = v.number / 120;
        }
        break;
      case 'S': {  // pitch mode
        const int n = static_cast<int>(v.number);
        if (n == 0) {
          hmi_ = kPica;
        } else if (n == 2) {
          hmi_ = 1 / 16.67;
        } else if (n == 4) {
          hmi_ = 1.0 / 12;
        }
        break;
      }
      case 'G':  // line termination
        if (v.number >= 0 && v.number <= 3) {
          line_termination_ = static_cast<int>(v.number);
        }
        break;
      default:
        break;
    }
  }

  void CursorCommand(uint8_t final, const Value& v) {
    switch (final) {
      case 'R':  // rows
        SetY(v.signed_ ? y_ + v.number * vmi_ : FirstBaseline() + v.number * vmi_);
        break;
      case 'C':  // columns
        SetX(v.signed_ ? x_ + v.number * hmi_ : kLeftMargin + v.number * hmi_);
        break;
      case 'H':  // decipoints across
        SetX(v.signed_ ? x_ + v.number * kDecipoint : kLeftMargin + v.number * kDecipoint);
        break;
      case 'V':  // decipoints down
        SetY(v.signed_ ? y_ + v.number * kDecipoint : top_margin_ + v.number * kDecipoint);
        break;
      default:
        break;
    }
  }

  void DotCommand(uint8_t final, const Value& v) {
    const double inches = v.number / kDotsPerInch;
    if (final == 'X') {
      SetX(v.signed_ ? x_ + inches : kLeftMargin + inches);
    } else if (final == 'Y') {
      SetY(v.signed_ ? y_ + inches : top_margin_ + inches);
    }
  }

  void RectCommand(uint8_t final, const Value& v) {
    switch (final) {
      case 'A':
        rect_width_ = std::fabs(v.number) / kDotsPerInch;
        break;
      case 'B':
        rect_height_ = std::fabs(v.number) / kDotsPerInch;
        break;
      case 'H':
        rect_width_ = std::fabs(v.number) * kDecipoint;
        break;
      case 'V':
        rect_height_ = std::fabs(v.number) * kDecipoint;
        break;
      case 'G':
        shade_ = std::clamp(v.number, 0.0, 100.0);
        break;
      case 'P':
        FillRect(static_cast<int>(v.number));
        break;
      default:
        break;
    }
  }

  // The rectangle hangs from the cursor, right and down, and is cut at the
  // page's edges (an envelope's when it is drawn); the cursor stays where
  // it is.
  void FillRect(int pattern) {
    const Paper paper = PaperNow();
    FilledRect r;
    r.x = x_;
    r.y = y_;
    r.width = paper.envelope ? rect_width_ : std::min(x_ + rect_width_, paper.width) - x_;
    r.height = paper.envelope ? rect_height_ : std::min(y_ + rect_height_, paper.height) - y_;
    switch (pattern) {
      case 1:
        r.fill = Fill::kWhite;
        r.shade = 0;
        break;
      case 2:
        r.fill = Fill::kShaded;
        r.shade = shade_;
        break;
      case 3:  // cross-hatch: drawn as a mid grey
        r.fill = Fill::kShaded;
        r.shade = 50;
        break;
      default:  // 0 solid black, 4 and 5 patterns: black
        break;
    }
    pages_.Rect(r);
  }

  std::string_view bytes_;
  size_t pos_ = 0;
  ReadSettings settings_;
  PageBuilder& pages_;

  int orientation_ = 0;  // 0 portrait, 1 landscape, 2 and 3 reversed
  int page_code_ = models::kPclLetterCode;
  double registration_across_ = 0;  // inches
  double registration_along_ = 0;
  double hmi_ = kPica;
  double vmi_ = kSixLines;
  double top_margin_ = kTopMargin;
  double x_ = kLeftMargin;
  double y_ = 0;
  double rect_width_ = 0;
  double rect_height_ = 0;
  double shade_ = 0;
  int line_termination_ = 0;
};

}  // namespace

Paper ReadPcl(std::string_view bytes, const ReadSettings& settings, PageBuilder& pages) {
  return PclReader(bytes, settings, pages).Run();
}

}  // namespace torb::preview
