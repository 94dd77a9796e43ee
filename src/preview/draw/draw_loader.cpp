// DrawPdf and DrawPage for the interactive program: the drawing module is
// loaded on the first page drawn, so that a run without pdf:, png: or svg:
// ports never maps cairo, pixman, fontconfig, freetype and the X libraries.
#include <memory>
#include <string>

#include "platform/shared_module.h"
#include "preview/draw/draw_module.h"
#include "preview/drawing.h"

namespace torb::preview {
namespace {

struct DrawModule {
  std::unique_ptr<platform::SharedModule> module;
  DrawPdfFn* pdf = nullptr;
  DrawPageFn* page = nullptr;
};

// The module, loaded once; its functions stay null when it could not be.
const DrawModule& Module() {
  static const DrawModule loaded = [] {
    DrawModule m;
    const std::string here = platform::ProgramDirectory();
    m.module =
        platform::SharedModule::Open({here + "/" + kDrawModuleFile,
                                      here + "/" + kDrawModuleInstallDir + "/" + kDrawModuleFile})
            .module;
    if (!m.module) {
      return m;
    }
    auto* version = reinterpret_cast<DrawVersionFn*>(m.module->Symbol("torb_draw_version"));
    if (version == nullptr || version() != kDrawModuleVersion) {
      return m;  // a module of another build
    }
    m.pdf = reinterpret_cast<DrawPdfFn*>(m.module->Symbol("torb_draw_pdf"));
    m.page = reinterpret_cast<DrawPageFn*>(m.module->Symbol("torb_draw_page"));
    return m;
  }();
  return loaded;
}

}  // namespace

std::optional<std::string> DrawPdf(std::span<const Page> pages) {
  const DrawModule& m = Module();
  std::string out;
  if (m.pdf == nullptr || !m.pdf(pages.data(), pages.size(), &out)) {
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> DrawPage(const Page& page, ImageFormat format, double dpi) {
  const DrawModule& m = Module();
  std::string out;
  if (m.page == nullptr || !m.page(&page, static_cast<int>(format), &out, dpi)) {
    return std::nullopt;
  }
  return out;
}

}  // namespace torb::preview
