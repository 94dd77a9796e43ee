// DrawPdf and DrawPage for the interactive program: the drawing module is
// loaded on the first page drawn, so that a run without pdf:, png: or svg:
// ports never maps cairo, pixman, fontconfig, freetype and the X libraries.
#include <cstring>
#include <memory>
#include <string>

#include "platform/system/shared_module.h"
#include "preview/draw/draw_module.h"
#include "preview/drawing.h"

namespace torb::preview {
namespace {

struct DrawModule {
  std::unique_ptr<platform::SharedModule> module;
  DrawPdfFn* pdf = nullptr;
  DrawPageFn* page = nullptr;
  std::string refused;  // why a module that loaded is not used; "" when it is
};

// What the user is told when the module beside the program is not of its
// build: drawing through it could crash the program, so nothing is drawn.
constexpr const char* kOtherBuild =
    "torb-draw.so is of another build of torb: install the two together.";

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
    // A module of an older build has no such symbol; one of another build
    // gives another identity. Either may lay out Page otherwise.
    auto* identity = reinterpret_cast<DrawInterfaceFn*>(m.module->Symbol(kDrawInterfaceSymbol));
    const char* its = identity != nullptr ? identity() : nullptr;
    if (its == nullptr || std::strcmp(its, kDrawInterface) != 0) {
      m.refused = kOtherBuild;
      return m;
    }
    m.pdf = reinterpret_cast<DrawPdfFn*>(m.module->Symbol("torb_draw_pdf"));
    m.page = reinterpret_cast<DrawPageFn*>(m.module->Symbol("torb_draw_page"));
    return m;
  }();
  return loaded;
}

}  // namespace

std::string DrawingUnavailable() { return Module().refused; }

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
