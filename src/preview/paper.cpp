#include "preview/paper.h"

#include <algorithm>
#include <string>
#include <utility>

#include "models/envelope_sizes.h"
#include "models/pcl_page_sizes.h"

namespace torb::preview {
namespace {

// The envelope of `envelope_size` on `page` (a sheet, its long side taken
// across), where a printer of `layout` holds it: against one end of the
// page's length, centred across.
Paper EnvelopeOnPage(int envelope_size, const Paper& page, models::EnvelopeLayout layout) {
  Paper paper = EnvelopePaper(envelope_size);
  paper.page_width = std::max(page.width, page.height);
  paper.page_height = std::min(page.width, page.height);
  paper.page_x =
      models::EnvelopeEndOf(layout) == models::PageEnd::kRight ? paper.width - paper.page_width : 0;
  paper.page_y = (paper.height - paper.page_height) / 2;
  return paper;
}

// Inches to the thousandth as PWG's media names write them: "5", "4.375".
std::string Inches(double inches) {
  const int thousandths = models::Round(inches * 1000);
  std::string text = std::to_string(thousandths / 1000);
  if (const int rest = thousandths % 1000; rest != 0) {
    std::string digits = std::to_string(1000 + rest).substr(1);
    digits.erase(digits.find_last_not_of('0') + 1);
    text += "." + digits;
  }
  return text;
}

// The sheet a page-size code selects.
std::optional<Paper> PclSheet(int code) {
  const models::PclPageSize* size = models::PclPageSizeOf(code);
  if (size == nullptr) {
    return std::nullopt;
  }
  return Paper{size->width, size->height, size->name, size->envelope, std::string(size->pwg_media)};
}

}  // namespace

Paper EnvelopePaper(int envelope_size) {
  const models::EnvelopeSize size = models::EnvelopeSizeOf(envelope_size);
  std::string media(size.pwg_media);
  if (media.empty()) {
    media = "custom_envelope_" + Inches(size.height) + "x" + Inches(size.width) + "in";
  }
  return {size.width, size.height, size.paper_name, true, std::move(media)};
}

Paper LetterPaper() { return {}; }

std::optional<Paper> PclPaper(int code, int envelope_size, models::EnvelopeLayout layout) {
  std::optional<Paper> sheet = PclSheet(code);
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
