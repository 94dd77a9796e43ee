// The image formats the preview writes, by name and by file extension.
#include <cctype>
#include <string>

#include "preview/drawing.h"

namespace torb::preview {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

std::optional<ImageFormat> ImageFormatOfName(std::string_view name) {
  const std::string n = Lower(name);
  if (n == "pdf") {
    return ImageFormat::kPdf;
  }
  if (n == "png") {
    return ImageFormat::kPng;
  }
  if (n == "svg") {
    return ImageFormat::kSvg;
  }
  return std::nullopt;
}

std::optional<ImageFormat> ImageFormatOfPath(std::string_view path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a folder: "out.d/env" has no extension, while
  // "out/env.PNG" passes "PNG" on and gives kPng. A trailing dot passes an empty name, which
  // matches no format.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return std::nullopt;
  }
  return ImageFormatOfName(path.substr(dot + 1));
}

}  // namespace torb::preview
