// Draws pages through cairo: PDF (every page, each at its own size), PNG
// and SVG (one page). The sheet is white with a thin grey edge, so that an
// envelope shows where it ends; text is a monospaced font sized to the
// pitch it was printed at, every character in its own cell; rectangles are
// filled black, grey or white as printed.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "preview/page_model.h"

namespace torb::preview {

enum class ImageFormat { kPdf, kPng, kSvg };

inline constexpr double kDefaultDpi = 150;  // PNG pixels to the inch

// "pdf", "png" or "svg", in any case.
std::optional<ImageFormat> ImageFormatOfName(std::string_view name);
// By the file name's extension (".pdf", ".png", ".svg").
std::optional<ImageFormat> ImageFormatOfPath(std::string_view path);

// Why no page can be drawn at all, as a sentence for the user: the
// interactive program's drawing module is of another build. "" when pages
// can be drawn, or a drawing failed for another reason.
std::string DrawingUnavailable();

// The file bytes of the pages as one PDF; nullopt when there is no page, a
// page is not between 0 and 100 inches wide and high, or cairo fails.
[[nodiscard]] std::optional<std::string> DrawPdf(std::span<const Page> pages);
// The file bytes of one page in `format` (a PDF of that page alone);
// nullopt as for DrawPdf, and for a dpi that is not above 0 and at most 2400.
[[nodiscard]] std::optional<std::string> DrawPage(const Page& page, ImageFormat format,
                                                  double dpi = kDefaultDpi);

}  // namespace torb::preview
