// The entry points of the drawing module (torb-draw.so), which holds the
// cairo drawing so that the program loads cairo and its libraries only when
// a page is drawn. The module and the program are built together: each
// holds the identity of the interface it was built with, and the program
// takes no module whose identity differs from its own.
#pragma once

#include <cstddef>
#include <string>

#include "preview/page_model.h"

namespace torb::preview {

// The file name of the module, found beside the program or, installed, in
// ../lib/torb/ from it.
inline constexpr const char* kDrawModuleFile = "torb-draw.so";
inline constexpr const char* kDrawModuleInstallDir = "../lib/torb";

// The identity of the interface between the program and the module: the
// build (src/preview/CMakeLists.txt) makes it from the text of the headers
// whose types cross it (this one, drawing.h, page_model.h) and the
// compiler, so that a change to any of them, such as a member added to
// Page, gives the module and the program a new one.
#ifndef TORB_DRAW_INTERFACE
#error "TORB_DRAW_INTERFACE is given by the build"
#endif
inline constexpr const char* kDrawInterface = TORB_DRAW_INTERFACE;
// The module's exported name for it.
inline constexpr const char* kDrawInterfaceSymbol = "torb_draw_interface";

extern "C" {
using DrawInterfaceFn = const char*();
// DrawPdf of `count` pages: true with the file bytes in *out, false with
// *out empty when DrawPdf gives none.
using DrawPdfFn = bool(const Page* pages, size_t count, std::string* out);
// DrawPage, the same way; `format` is an ImageFormat.
using DrawPageFn = bool(const Page* page, int format, std::string* out, double dpi);
}

}  // namespace torb::preview
