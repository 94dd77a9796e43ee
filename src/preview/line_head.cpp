#include <algorithm>
#include <cmath>

#include "preview/page_fit.h"
#include "preview/readers.h"

namespace torb::preview {
namespace {

constexpr int kEnvelopeLines = 10;
constexpr size_t kEnvelopeLineLength = 50;

}  // namespace

LineHead::LineHead(PageBuilder& pages, const ReadSettings& settings)
    : pages_(pages), settings_(settings) {}

void LineHead::Print(uint8_t ch) {
  if (x + pitch > kWidest + 1e-9) {
    return;  // off the end of the carriage
  }
  pages_.Char(ch, x, y, pitch, spacing);
  MoveTo(x + pitch);
}

void LineHead::MoveTo(double to_x) {
  if (!std::isfinite(to_x)) {
    return;
  }
  x = std::clamp(to_x, 0.0, kWidest);
}

void LineHead::Feed(double distance) {
  if (!std::isfinite(distance)) {
    return;
  }
  y += distance;
  if (y > kFormLength) {
    // Past the foot of the form: the next form starts at its top.
    pages_.Eject(SheetPaper());
    y = TopOfForm();
  } else if (y < 0) {
    y = 0;  // the paper cannot go back past its top edge
  }
}

void LineHead::FormFeed() {
  pages_.Eject(SheetPaper());
  y = TopOfForm();
  x = left;
}

Paper LineHead::Finish() {
  pages_.Eject(SheetPaper());
  return settings_.choice == PaperChoice::kSheet ? LetterPaper()
                                                 : EnvelopePaper(settings_.envelope_size);
}

Paper LineHead::SheetPaper() const {
  Paper envelope = EnvelopePaper(settings_.envelope_size);
  switch (settings_.choice) {
    case PaperChoice::kEnvelope:
      return envelope;
    case PaperChoice::kSheet:
      return LetterPaper();
    case PaperChoice::kAuto:
      break;
  }
  // An envelope carries the return address and the addressee block: at
  // most ten lines, none longer than a city line (47 characters). Longer
  // or more lines, lines below the envelope or too wide to be kept on it
  // (a block that runs past its right edge is moved back onto it), are a
  // listing or a letter.
  if (pages_.Bottom() <= envelope.height &&
      pages_.Widest() <= envelope.width - 2 * kEnvelopeMargin && pages_.Lines() <= kEnvelopeLines &&
      pages_.LongestRun() <= kEnvelopeLineLength) {
    return envelope;
  }
  return LetterPaper();
}

}  // namespace torb::preview
