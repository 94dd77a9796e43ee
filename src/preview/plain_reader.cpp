// The plain printer (Family::kPlain): text at 10 characters and 6 lines an
// inch, moved only by blanks, carriage returns, line feeds and form feeds.
// It knows no escape sequences: an ESC is dropped with the byte after it.
#include <algorithm>
#include <cmath>

#include "preview/readers.h"

namespace torb::preview {

Paper ReadPlain(std::string_view bytes, const ReadSettings& settings, PageBuilder& pages) {
  LineHead head(pages, settings);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t ch = static_cast<uint8_t>(bytes[i]);
    if (Printable(ch)) {
      head.Print(ch);
      continue;
    }
    switch (ch) {
      case 27:
        ++i;
        break;
      case '\r':
        head.CarriageReturn();
        break;
      case '\n':
        head.Feed(head.spacing);
        break;
      case '\f':
        head.FormFeed();
        break;
      case '\b':
        head.MoveTo(std::max(head.left, head.x - head.pitch));
        break;
      case '\t': {  // stops every eight columns
        const double stop = 8 * head.pitch;
        head.MoveTo(head.left + (std::floor((head.x - head.left) / stop + 1e-9) + 1) * stop);
        break;
      }
      default:
        break;
    }
  }
  return head.Finish();
}

}  // namespace torb::preview
