// A reader of the tests' own for the structure of a PDF file: it follows
// the cross-reference sections from the last one back through /Prev, sees
// that every object in use is where its section says, and walks the page
// tree from the catalog, checking each node's /Count and each kid's
// /Parent. It reads only what the drawing and its updates write (tables,
// not streams) and is kept apart from the code it checks.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace torb::preview::test {

struct PdfStructure {
  std::string error;       // empty when the file reads
  std::vector<int> pages;  // the page objects, in page order
  int sections = 0;        // cross-reference sections
};

namespace pdf_check_detail {

inline long long NumberAt(std::string_view text, size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r')) {
    ++at;
  }
  long long value = -1;
  if (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      value = value * 10 + (text[at++] - '0');
    }
  }
  return value;
}

// The number after `key` in `text` ("/Count 3", "/Parent 7 0 R"); -1 when
// there is none.
inline long long ValueOf(std::string_view text, std::string_view key) {
  const size_t found = text.find(key);
  if (found == std::string_view::npos) {
    return -1;
  }
  size_t at = found + key.size();
  return NumberAt(text, at);
}

// The object numbers of the references in "/Kids [ 2 0 R 9 0 R ]".
inline std::vector<int> KidsOf(std::string_view text) {
  std::vector<int> kids;
  const size_t open = text.find("/Kids [");
  const size_t close = text.find(']', open);
  if (open == std::string_view::npos || close == std::string_view::npos) {
    return kids;
  }
  std::string_view list = text.substr(open + 7, close - open - 7);
  size_t at = 0;
  for (;;) {
    const long long n = NumberAt(list, at);
    if (n < 0) {
      break;
    }
    NumberAt(list, at);  // the generation
    while (at < list.size() && list[at] == ' ') {
      ++at;
    }
    if (at >= list.size() || list[at] != 'R') {
      kids.clear();
      break;
    }
    ++at;
    kids.push_back(static_cast<int>(n));
  }
  return kids;
}

}  // namespace pdf_check_detail

inline PdfStructure CheckPdf(std::string_view pdf) {
  using namespace pdf_check_detail;
  PdfStructure result;
  auto fail = [&result](const std::string& why) {
    result.error = why;
    result.pages.clear();
    return result;
  };
  const size_t startxref = pdf.rfind("startxref");
  if (startxref == std::string_view::npos || pdf.substr(pdf.size() - 6) != "%%EOF\n") {
    return fail("the file does not end with startxref and %%EOF");
  }
  size_t at = startxref + 9;
  long long section = NumberAt(pdf, at);
  std::map<int, long long> offsets;  // the newest entry of each object
  long long size = -1;
  long long root = -1;
  std::set<long long> seen;
  while (section >= 0) {
    if (!seen.insert(section).second || static_cast<size_t>(section) >= pdf.size() ||
        pdf.substr(static_cast<size_t>(section), 5) != "xref\n") {
      return fail("no cross-reference section at " + std::to_string(section));
    }
    ++result.sections;
    at = static_cast<size_t>(section) + 5;
    while (pdf.substr(at, 7) != "trailer") {
      const long long first = NumberAt(pdf, at);
      const long long count = NumberAt(pdf, at);
      if (first < 0 || count < 0) {
        return fail("a broken subsection header in the section at " + std::to_string(section));
      }
      ++at;  // the end of the header's line
      for (long long i = 0; i < count; ++i) {
        const std::string_view entry = pdf.substr(at, 20);
        if (entry.size() != 20 || entry[10] != ' ' || entry[16] != ' ' ||
            (entry[17] != 'n' && entry[17] != 'f') || entry.substr(18) != " \n") {
          return fail("a broken entry for object " + std::to_string(first + i));
        }
        size_t digits = 0;
        const long long offset = NumberAt(entry, digits);
        if (entry[17] == 'n') {
          offsets.emplace(static_cast<int>(first + i), offset);
        }
        at += 20;
      }
    }
    const size_t end = pdf.find(">>", at);
    const std::string_view trailer = pdf.substr(at, end - at);
    if (size < 0) {
      size = ValueOf(trailer, "/Size");
      root = ValueOf(trailer, "/Root");
    }
    section = ValueOf(trailer, "/Prev");
  }
  // An object's text: from its offset to its "endobj".
  std::map<int, std::string_view> objects;
  for (const auto& [number, offset] : offsets) {
    const std::string head = std::to_string(number) + " 0 obj";
    if (number >= size || static_cast<size_t>(offset) >= pdf.size() ||
        pdf.substr(static_cast<size_t>(offset), head.size()) != head) {
      return fail("object " + std::to_string(number) + " is not at " + std::to_string(offset));
    }
    const size_t end = pdf.find("endobj", static_cast<size_t>(offset));
    objects[number] = pdf.substr(static_cast<size_t>(offset), end - static_cast<size_t>(offset));
  }
  if (!objects.contains(static_cast<int>(root))) {
    return fail("no catalog");
  }
  // The page tree, depth first.
  struct Walk {
    std::map<int, std::string_view>& objects;
    PdfStructure& result;
    int depth = 0;
    // The pages under `node`, or -1 (result.error set) when it is broken.
    int Pages(int node, int parent) {
      const auto it = objects.find(node);
      if (it == objects.end() || ++depth > 10) {
        result.error = "no object " + std::to_string(node) + " in the page tree";
        return -1;
      }
      const std::string_view text = it->second;
      if (parent != 0 && ValueOf(text, "/Parent") != parent) {
        result.error =
            "object " + std::to_string(node) + " has not its parent " + std::to_string(parent);
        return -1;
      }
      int pages = 0;
      if (text.find("/Type /Pages") != std::string_view::npos) {
        for (int kid : KidsOf(text)) {
          const int under = Pages(kid, node);
          if (under < 0) {
            return -1;
          }
          pages += under;
        }
        if (ValueOf(text, "/Count") != pages) {
          result.error =
              "the /Count of node " + std::to_string(node) + " is not " + std::to_string(pages);
          return -1;
        }
      } else if (text.find("/Type /Page") != std::string_view::npos) {
        result.pages.push_back(node);
        pages = 1;
      } else {
        result.error = "object " + std::to_string(node) + " is no page";
        return -1;
      }
      --depth;
      return pages;
    }
  };
  Walk walk{objects, result};
  const long long tree = ValueOf(objects[static_cast<int>(root)], "/Pages");
  if (walk.Pages(static_cast<int>(tree), 0) < 0) {
    return fail(result.error);
  }
  return result;
}

}  // namespace torb::preview::test
