// The drawing module: the cairo drawing behind C entry points.
#include "preview/draw/draw_module.h"

#include <span>

#include "preview/drawing.h"

namespace {

using torb::preview::ImageFormat;
using torb::preview::Page;

}  // namespace

extern "C" __attribute__((visibility("default"))) int torb_draw_version() {
  return torb::preview::kDrawModuleVersion;
}

extern "C" __attribute__((visibility("default"))) bool torb_draw_pdf(const Page* pages,
                                                                      size_t count,
                                                                      std::string* out) {
  return torb::preview::DrawPdf(std::span<const Page>(pages, count), *out);
}

extern "C" __attribute__((visibility("default"))) bool torb_draw_page(const Page* page,
                                                                       int format,
                                                                       std::string* out,
                                                                       double dpi) {
  return torb::preview::DrawPage(*page, static_cast<ImageFormat>(format), *out, dpi);
}
