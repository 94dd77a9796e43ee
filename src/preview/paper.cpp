#include "preview/paper.h"

#include <algorithm>
#include <utility>

#include "models/envelope_sizes.h"

namespace torb::preview {
namespace {

// The envelope of `envelope_size` on `page` (a sheet, its long side taken
// across), where a printer of `layout` holds it: against one end of the
// page's length, centred across.
Paper EnvelopeOnPage(int envelope_size, const Paper& page, models::EnvelopeLayout layout) {
  Paper paper = EnvelopePaper(envelope_size);
  paper.page_width = std::max(page.width, page.height);
  paper.page_height = std::min(page.width, page.height);
  paper.page_x = models::EnvelopeEndOf(layout) == models::PageEnd::kRight
                     ? paper.width - paper.page_width
                     : 0;
  paper.page_y = (paper.height - paper.page_height) / 2;
  return paper;
}

// The sheet each page-size code selects.
std::optional<Paper> PclSheet(int code) {
  switch (code) {
    case 1:
      return Paper{7.25, 10.5, "Executive", false, "na_executive_7.25x10.5in"};
    case 2:
      return LetterPaper();
    case 3:
      return Paper{8.5, 14, "Legal", false, "na_legal_8.5x14in"};
    case 26:
      return Paper{210 / 25.4, 297 / 25.4, "A4", false, "iso_a4_210x297mm"};
    case 80:
      return Paper{7.5, 3.875, "Monarch envelope", true, "na_monarch_3.875x7.5in"};
    case 81:
      return EnvelopePaper(models::kEnvelope10);
    case 90:
      return Paper{220 / 25.4, 110 / 25.4, "DL envelope", true, "iso_dl_110x220mm"};
    case 91:
      return Paper{229 / 25.4, 162 / 25.4, "C5 envelope", true, "iso_c5_162x229mm"};
    default:
      return std::nullopt;
  }
}

}  // namespace

Paper EnvelopePaper(int envelope_size) {
  const models::EnvelopeSize& size = models::EnvelopeSizeOf(envelope_size);
  return {size.width, size.height, size.paper_name, true, size.pwg_media};
}

Paper LetterPaper() { return {8.5, 11, "Letter", false, "na_letter_8.5x11in"}; }

std::optional<Paper> PclPaper(int code, int envelope_size, models::EnvelopeLayout layout) {
  const std::optional<Paper> sheet = PclSheet(code);
  if (sheet && code == models::EnvelopeSizeOf(envelope_size).pcl_page_code) {
    return EnvelopeOnPage(envelope_size, *sheet, layout);
  }
  return sheet;
}

Paper Landscape(const Paper& paper) {
  if (paper.envelope) {
    return paper;
  }
  Paper turned = paper;
  std::swap(turned.width, turned.height);
  return turned;
}

}  // namespace torb::preview
