// Reading the objects of a whole PDF of the kind the drawing writes: one
// cross-reference table (no cross-reference streams, no earlier updates)
// and a catalog whose page tree is one node with the pages under it. Only
// the structure is read: where each object and its stream lie, the
// trailer, the page tree; a stream's data is never looked into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torb::preview {

// Where one object lies in the file.
struct PdfObject {
  size_t value_begin = 0;  // just after "N 0 obj"
  size_t value_end = 0;    // where "stream" or "endobj" begins
  size_t body_end = 0;     // where "endobj" begins
  bool stream = false;
};

struct WholePdf {
  std::map<int, PdfObject> objects;  // by object number
  int64_t xref = 0;                  // where the table starts
  int size = 0;                      // the trailer's /Size
  int catalog = 0;                   // the trailer's /Root
  int info = 0;                      // its /Info; 0 without one
  int page_root = 0;                 // the page tree's one node
  std::vector<int> pages;            // the pages under it, in order
};

// The objects of `pdf`; nullopt for a PDF of any other kind and for bytes
// that are no PDF.
[[nodiscard]] std::optional<WholePdf> ReadWholePdf(std::string_view pdf);

// The bytes of `pdf` from `begin` to `end` with every reference "N 0 R"
// outside strings and comments made "M 0 R" for M = renumber[N]; nullopt
// when one refers to an object that has no new number.
[[nodiscard]] std::optional<std::string> RenumberedRefs(std::string_view pdf, size_t begin,
                                                        size_t end,
                                                        const std::map<int, int>& renumber);

}  // namespace torb::preview
