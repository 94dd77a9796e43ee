/*
 * Appends one job's PDF to another as an incremental update. ReadPdfTail turns a whole file into a
 * PdfTail, and PdfPagesAppended takes that tail with the next job, gives the job's objects fresh
 * numbers and has UpdateWriter lay out the bytes and their cross-reference section. The tail it
 * returns is the input for the following call, so updates have to reach the file in the order they
 * were computed.
 */
#include "preview/pdf_append.h"

#include <cstdio>
#include <map>

#include "preview/pdf_objects.h"

namespace torb::preview {
namespace {

std::string RefList(const std::vector<int>& objects) {
  std::string list = "[";
  for (int n : objects) {
    list += " " + std::to_string(n) + " 0 R";
  }
  return list + " ]";
}

// A node of the page tree, as an object's body.
std::string PagesNode(int parent, const std::vector<int>& kids, int count) {
  // The leading newline keeps the body apart from "obj", which UpdateWriter::Add writes with
  // nothing after it. A parent of 0 marks the root, which has no /Parent.
  std::string node = "\n<< /Type /Pages\n";
  if (parent != 0) {
    node += "   /Parent " + std::to_string(parent) + " 0 R\n";
  }
  return node + "   /Kids " + RefList(kids) + "\n   /Count " + std::to_string(count) + "\n>>\n";
}

// The objects of an update and where each begins in it.
class UpdateWriter {
 public:
  // Offsets count from the start of the update; Finish adds the old file's size. The body brings
  // its own blanks at both ends, and adding a number twice would leave the table pointing at the
  // later copy.
  void Add(int number, std::string_view body) {
    offsets_[number] = static_cast<int64_t>(bytes_.size());
    bytes_ += std::to_string(number) + " 0 obj";
    bytes_.append(body);
    bytes_ += "endobj\n";
  }

  // Ends the update with its cross-reference section and trailer; `now`
  // gets the file's new length and the place of the section.
  std::string Finish(const PdfTail& old, PdfTail& now) {
    const int64_t xref = old.size + static_cast<int64_t>(bytes_.size());
    bytes_ += "xref\n";
    // Writes one subsection for each run of consecutive numbers, which the map's order brings
    // together: objects 3, 20, 21 and 22 give the headings "3 1" and "20 3".
    for (auto it = offsets_.begin(); it != offsets_.end();) {
      auto run_end = it;
      int count = 0;
      while (run_end != offsets_.end() && run_end->first == it->first + count) {
        ++run_end;
        ++count;
      }
      bytes_ += std::to_string(it->first) + " " + std::to_string(count) + "\n";
      for (; it != run_end; ++it) {
        const int64_t offset = old.size + it->second;
        char entry[24];
        // A table entry has to be exactly 20 bytes, as readers find entries by multiplication; the
        // blank before the newline makes up the twentieth.
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offset));
        bytes_ += entry;
      }
    }
    bytes_ += "trailer\n<< /Size " + std::to_string(now.next_object) + "\n   /Root " +
              std::to_string(now.catalog) + " 0 R\n";
    if (now.info != 0) {
      bytes_ += "   /Info " + std::to_string(now.info) + " 0 R\n";
    }
    // /Prev leads readers to the older table for objects this update does not replace.
    bytes_ += "   /Prev " + std::to_string(old.xref) + "\n>>\nstartxref\n" + std::to_string(xref) +
              "\n%%EOF\n";
    now.xref = xref;
    now.size = old.size + static_cast<int64_t>(bytes_.size());
    return std::move(bytes_);
  }

 private:
  std::string bytes_;
  std::map<int, int64_t> offsets_;
};

}  // namespace

std::optional<PdfTail> ReadPdfTail(std::string_view pdf) {
  const std::optional<WholePdf> parsed = ReadWholePdf(pdf);
  if (!parsed) {
    return std::nullopt;
  }
  PdfTail tail;
  tail.size = static_cast<int64_t>(pdf.size());
  tail.xref = parsed->xref;
  tail.next_object = parsed->size;
  tail.catalog = parsed->catalog;
  tail.info = parsed->info;
  tail.root = parsed->page_root;
  tail.first_pages = parsed->pages;
  tail.pages = static_cast<int>(parsed->pages.size());
  return tail;
}

std::optional<PdfUpdate> PdfPagesAppended(const PdfTail& tail, std::string_view pdf) {
  const std::optional<WholePdf> parsed = ReadWholePdf(pdf);
  if (!parsed) {
    return std::nullopt;
  }
  // Works on a copy of the tail, so the early returns below leave the caller's untouched.
  PdfUpdate update{{}, tail};
  PdfTail& now = update.tail;
  // Every object but the catalog and the document information, numbered
  // after the file's; the job's page tree becomes the job's node.
  std::map<int, int> renumber;
  // With next_object at 20 and job objects 1 to 5, of which 1 is the catalog and 2 the
  // information, objects 3, 4 and 5 become 20, 21 and 22.
  for (const auto& [number, object] : parsed->objects) {
    if (number != parsed->catalog && number != parsed->info) {
      renumber[number] = now.next_object++;
    }
  }
  // The job's page tree and pages are objects it adds.
  std::vector<int> pages;
  for (int page : parsed->pages) {
    const auto it = renumber.find(page);
    if (it == renumber.end()) {
      return std::nullopt;
    }
    pages.push_back(it->second);
  }
  const auto job_node = renumber.find(parsed->page_root);
  if (job_node == renumber.end()) {
    return std::nullopt;
  }
  const int job = job_node->second;
  // The 65th job finds the last group full and opens a second one, whose object number follows the
  // job's own.
  if (now.groups.empty() || now.groups.back().jobs.size() >= kPdfGroupSize) {
    now.groups.push_back({now.next_object++, {}, 0});
  }
  PdfTail::Group& group = now.groups.back();
  group.jobs.push_back(job);
  const int count = static_cast<int>(parsed->pages.size());
  group.pages += count;
  now.pages += count;

  UpdateWriter writer;
  for (const auto& [number, object] : parsed->objects) {
    const auto it = renumber.find(number);
    if (it == renumber.end()) {
      continue;
    }
    // The job's root keeps its renumbered place, so the pages' /Parent references still reach it,
    // but gets a new body that hangs it under the group.
    if (number == parsed->page_root) {
      writer.Add(job, PagesNode(group.object, pages, count));
      continue;
    }
    // A reference to the job's catalog or information has no new number and fails the whole
    // append.
    std::optional<std::string> body =
        RenumberedRefs(pdf, object.value_begin, object.value_end, renumber);
    if (!body) {
      return std::nullopt;
    }
    // Stream data is copied unread, so its length stays what the dictionary says.
    if (object.stream) {
      body->append(pdf.substr(object.value_end, object.body_end - object.value_end));
    }
    writer.Add(it->second, *body);
  }
  writer.Add(group.object, PagesNode(now.root, group.jobs, group.pages));
  std::vector<int> root_kids = now.first_pages;
  for (const PdfTail::Group& g : now.groups) {
    root_kids.push_back(g.object);
  }
  // The root is written under its old number, so the file's catalog still finds it without being
  // rewritten.
  writer.Add(now.root, PagesNode(0, root_kids, now.pages));
  update.bytes = writer.Finish(tail, now);
  return update;
}

}  // namespace torb::preview
