// The entry points of the drawing module (torb-draw.so), which holds the
// cairo drawing so that the program loads cairo and its libraries only when
// a page is drawn. The module and the program are built together; the
// version tells a module of another build from the right one.
#pragma once

#include <cstddef>
#include <string>

#include "preview/page_model.h"

namespace torb::preview {

// The file name of the module, found beside the program or, installed, in
// ../lib/torb/ from it.
inline constexpr const char* kDrawModuleFile = "torb-draw.so";
inline constexpr const char* kDrawModuleInstallDir = "../lib/torb";
inline constexpr int kDrawModuleVersion = 1;

extern "C" {
using DrawVersionFn = int();
// DrawPdf of `count` pages: true with the file bytes in *out, false with
// *out empty when DrawPdf gives none.
using DrawPdfFn = bool(const Page* pages, size_t count, std::string* out);
// DrawPage, the same way; `format` is an ImageFormat.
using DrawPageFn = bool(const Page* page, int format, std::string* out, double dpi);
}

}  // namespace torb::preview
