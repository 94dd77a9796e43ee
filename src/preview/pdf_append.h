// Adding pages to a PDF file without writing it again: an incremental
// update, written after the file's end, that brings the objects of another
// PDF (the pages of the next job) and a new version of the page tree and
// of the cross-reference table. The file stays a whole PDF after each
// update, and each job costs what its own pages cost, however long the
// file has grown.
//
// Both PDFs are of the kind the drawing writes: one cross-reference table
// (no cross-reference streams, no earlier updates), a catalog whose page
// tree is one node of pages. The page tree grows as
//
//   root (the file's own)  ── the file's first pages, then groups
//   group                  ── up to kPdfGroupSize jobs
//   job                    ── that job's pages (the job's own page tree)
//
// so that an update rewrites the root (its first pages and one entry a
// group), one group and the job's node, never a list of every page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torb::preview {

inline constexpr size_t kPdfGroupSize = 64;

// What an update needs to know of the file it is written after.
struct PdfTail {
  int64_t size = 0;              // the file's length in bytes
  int64_t xref = 0;              // where its last cross-reference section starts
  int next_object = 0;           // the first object number not in use
  int catalog = 0;               // the trailer's /Root
  int info = 0;                  // the trailer's /Info; 0 without one
  int root = 0;                  // the page tree's root
  std::vector<int> first_pages;  // the root's own pages, in order
  struct Group {
    int object = 0;
    std::vector<int> jobs;  // the job nodes under it
    int pages = 0;          // the pages under them
  };
  std::vector<Group> groups;
  int pages = 0;  // every page of the file
};

// The tail of `pdf`, a whole PDF of the kind above; nullopt for any other.
[[nodiscard]] std::optional<PdfTail> ReadPdfTail(std::string_view pdf);

// The bytes that, written after the end of the file `tail` describes, add
// the pages of `pdf` (a whole PDF of the kind above) behind the file's own,
// and `tail` updated to describe the file with them. nullopt, with `tail`
// as it was, when `pdf` is of another kind.
struct PdfUpdate {
  std::string bytes;
  PdfTail tail;
};
[[nodiscard]] std::optional<PdfUpdate> PdfPagesAppended(const PdfTail& tail, std::string_view pdf);

}  // namespace torb::preview
