// The drawing module: the cairo drawing behind C entry points.
#include "preview/draw/draw_module.h"

#include <optional>
#include <span>
#include <string>
#include <utility>

#include "preview/drawing.h"

namespace {

using torb::preview::ImageFormat;
using torb::preview::Page;

// The entry points keep the bool-and-buffer form of draw_module.h that the
// loader calls: true with the drawing in `out`, or false with `out` empty.
bool Deliver(std::optional<std::string> drawn, std::string* out) {
  out->clear();
  if (!drawn) {
    return false;
  }
  *out = std::move(*drawn);
  return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* torb_draw_interface() {
  return torb::preview::kDrawInterface;
}

extern "C" __attribute__((visibility("default"))) bool torb_draw_pdf(const Page* pages,
                                                                     size_t count,
                                                                     std::string* out) {
  return Deliver(torb::preview::DrawPdf(std::span<const Page>(pages, count)), out);
}

extern "C" __attribute__((visibility("default"))) bool torb_draw_page(const Page* page, int format,
                                                                      std::string* out,
                                                                      double dpi) {
  return Deliver(torb::preview::DrawPage(*page, static_cast<ImageFormat>(format), dpi), out);
}
