// Pages added to a PDF file as an incremental update: the bytes of the
// update, the page tree it leaves, and the files and jobs it refuses.
#include "preview/pdf_append.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdf_check.h"

namespace torb::preview::test {
namespace {

// A whole PDF laid out as the drawing lays it out: the objects 1 .. n in
// order, one cross-reference table, the trailer. A fixture builder: the
// offsets are counted here.
std::string WholePdf(const std::vector<std::string>& bodies, int catalog, int info,
                     const std::string& trailer_extra = "") {
  std::string out = "%PDF-1.5\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < bodies.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj" + bodies[i] + "endobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    out += entry;
  }
  out += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + "\n   /Root " +
         std::to_string(catalog) + " 0 R\n   /Info " + std::to_string(info) + " 0 R\n" +
         trailer_extra + ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// The first job: one page. 537 bytes, its table at 316.
std::string FirstFile() {
  return WholePdf({"\n<< /Type /Pages\n   /Kids [ 2 0 R ]\n   /Count 1\n>>\n",
                   "\n<< /Type /Page % 1\n   /Parent 1 0 R\n   /Contents 3 0 R\n>>\n",
                   "\n<< /Length 4 0 R >>\nstream\nBT ET\nendstream\n", "\n   5\n",
                   "\n<< /Producer (cairo) >>\n", "\n<< /Type /Catalog\n   /Pages 1 0 R\n>>\n"},
                  6, 5);
}

// The next job: two pages; a string and a comment that look like
// references, and a stream whose data does.
std::vector<std::string> NextJobBodies() {
  return {"\n<< /Type /Pages\n   /Kids [ 2 0 R 5 0 R ]\n   /Count 2\n>>\n",
          "\n<< /Type /Page /Title (not 1 0 R) % 4 0 R\n   /Parent 1 0 R\n   /Contents 3 0 R\n>>\n",
          "\n<< /Length 4 0 R >>\nstream\nq 1 0 R endobj Q\nendstream\n",
          "\n   16\n",
          "\n<< /Type /Page\n   /Parent 1 0 R\n   /Contents 6 0 R\n>>\n",
          "\n<< /Length 3 >>\nstream\nabc\nendstream\n",
          "\n<< /Producer (cairo) >>\n",
          "\n<< /Type /Catalog\n   /Pages 1 0 R\n>>\n"};
}
std::string NextJob() { return WholePdf(NextJobBodies(), 8, 7); }

TEST(PdfAppend, ReadsTheTailOfAWholeFile) {
  const std::optional<PdfTail> tail = ReadPdfTail(FirstFile());
  ASSERT_TRUE(tail.has_value());
  EXPECT_EQ(tail->size, 537);
  EXPECT_EQ(tail->xref, 316);
  EXPECT_EQ(tail->next_object, 7);
  EXPECT_EQ(tail->catalog, 6);
  EXPECT_EQ(tail->info, 5);
  EXPECT_EQ(tail->root, 1);
  EXPECT_EQ(tail->first_pages, std::vector<int>{2});
  EXPECT_EQ(tail->pages, 1);
  EXPECT_TRUE(tail->groups.empty());
}

// The job's objects but its catalog and information, numbered from 7 on
// in their order; its page tree the job's node (7) under a new group (13)
// under the file's root (1); a table of the objects written; the trailer
// pointing back at the file's table.
TEST(PdfAppend, AddsTheJobsObjectsRenumberedAfterTheFilesOwn) {
  const std::string file = FirstFile();
  const std::optional<PdfUpdate> update = PdfPagesAppended(*ReadPdfTail(file), NextJob());
  ASSERT_TRUE(update.has_value());
  EXPECT_EQ(update->bytes,
            "7 0 obj\n<< /Type /Pages\n   /Parent 13 0 R\n   /Kids [ 8 0 R 11 0 R ]\n"
            "   /Count 2\n>>\nendobj\n"
            "8 0 obj\n<< /Type /Page /Title (not 1 0 R) % 4 0 R\n   /Parent 7 0 R\n"
            "   /Contents 9 0 R\n>>\nendobj\n"
            "9 0 obj\n<< /Length 10 0 R >>\nstream\nq 1 0 R endobj Q\nendstream\nendobj\n"
            "10 0 obj\n   16\nendobj\n"
            "11 0 obj\n<< /Type /Page\n   /Parent 7 0 R\n   /Contents 12 0 R\n>>\nendobj\n"
            "12 0 obj\n<< /Length 3 >>\nstream\nabc\nendstream\nendobj\n"
            "13 0 obj\n<< /Type /Pages\n   /Parent 1 0 R\n   /Kids [ 7 0 R ]\n   /Count 2\n>>\n"
            "endobj\n"
            "1 0 obj\n<< /Type /Pages\n   /Kids [ 2 0 R 13 0 R ]\n   /Count 3\n>>\nendobj\n"
            "xref\n"
            "1 1\n"
            "0000001022 00000 n \n"
            "7 7\n"
            "0000000537 00000 n \n"
            "0000000627 00000 n \n"
            "0000000723 00000 n \n"
            "0000000793 00000 n \n"
            "0000000815 00000 n \n"
            "0000000886 00000 n \n"
            "0000000939 00000 n \n"
            "trailer\n<< /Size 14\n   /Root 6 0 R\n   /Info 5 0 R\n   /Prev 316\n>>\n"
            "startxref\n1094\n%%EOF\n");
  const PdfTail& tail = update->tail;
  EXPECT_EQ(tail.size, 537 + static_cast<int64_t>(update->bytes.size()));
  EXPECT_EQ(tail.xref, 1094);
  EXPECT_EQ(tail.next_object, 14);
  EXPECT_EQ(tail.pages, 3);
  const PdfStructure pdf = CheckPdf(file + update->bytes);
  EXPECT_EQ(pdf.error, "");
  EXPECT_EQ(pdf.pages, (std::vector<int>{2, 8, 11}));
  EXPECT_EQ(pdf.sections, 2);
}

// A group holds 64 jobs; the 65th begins another, and the root lists the
// file's own pages and the groups, never every page.
TEST(PdfAppend, JobsGoIntoGroupsOfSixtyFour) {
  std::string file = FirstFile();
  PdfTail tail = *ReadPdfTail(file);
  std::string last;
  for (int job = 1; job <= 65; ++job) {
    std::optional<PdfUpdate> update = PdfPagesAppended(tail, NextJob());
    ASSERT_TRUE(update.has_value());
    file += update->bytes;
    last = update->bytes;
    tail = update->tail;
  }
  ASSERT_EQ(tail.groups.size(), 2u);
  EXPECT_EQ(tail.groups[0].jobs.size(), 64u);
  EXPECT_EQ(tail.groups[0].pages, 128);
  EXPECT_EQ(tail.groups[1].jobs.size(), 1u);
  EXPECT_EQ(tail.pages, 131);
  const std::string root = "1 0 obj\n<< /Type /Pages\n   /Kids [ 2 0 R " +
                           std::to_string(tail.groups[0].object) + " 0 R " +
                           std::to_string(tail.groups[1].object) + " 0 R ]\n   /Count 131\n";
  EXPECT_NE(last.find(root), std::string::npos) << last;
  const PdfStructure pdf = CheckPdf(file);
  EXPECT_EQ(pdf.error, "");
  EXPECT_EQ(pdf.pages.size(), 131u);
  EXPECT_EQ(pdf.sections, 66);
}

// What is not a whole PDF of one table and one node of pages is refused,
// as the file to add to and as the job to add.
TEST(PdfAppend, RefusesOtherKindsOfPdf) {
  std::vector<std::string> two_levels = NextJobBodies();
  two_levels[0] = "\n<< /Type /Pages\n   /Kids [ 9 0 R ]\n   /Count 2\n>>\n";
  two_levels.push_back(
      "\n<< /Type /Pages\n   /Parent 1 0 R\n   /Kids [ 2 0 R 5 0 R ]\n"
      "   /Count 2\n>>\n");
  std::vector<std::string> catalog_ref = NextJobBodies();
  catalog_ref[5] = "\n<< /Length 3 /Owner 8 0 R >>\nstream\nabc\nendstream\n";
  std::vector<std::string> long_stream = NextJobBodies();
  long_stream[3] = "\n   9999\n";
  std::vector<std::string> wrong_count = NextJobBodies();
  wrong_count[0] = "\n<< /Type /Pages\n   /Kids [ 2 0 R 5 0 R ]\n   /Count 3\n>>\n";
  const std::string whole = NextJob();
  std::string moved_object = whole;
  moved_object.replace(moved_object.find("2 0 obj"), 7, "2 0 ob ");
  struct Case {
    const char* what;
    std::string pdf;
    bool file_too = true;  // refused as the file as well as the job
  };
  const Case cases[] = {
      {"nothing", ""},
      {"no PDF", "hello\nstartxref\n0\n%%EOF\n"},
      {"an earlier update", WholePdf(NextJobBodies(), 8, 7, "   /Prev 9\n")},
      {"a cross-reference stream", WholePdf(NextJobBodies(), 8, 7, "   /XRefStm 9\n")},
      {"a page tree of two levels", WholePdf(two_levels, 8, 7)},
      // The job's catalog is not added, so nothing of the job may name it.
      {"a reference to the catalog", WholePdf(catalog_ref, 8, 7), false},
      {"a stream longer than the file", WholePdf(long_stream, 8, 7)},
      {"a count that is not the pages", WholePdf(wrong_count, 8, 7)},
      {"an object not where the table says", moved_object},
      {"cut short", whole.substr(0, whole.size() / 2)},
      {"cut before its end", whole.substr(0, whole.size() - 20)},
  };
  const PdfTail tail = *ReadPdfTail(FirstFile());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadPdfTail(c.pdf).has_value(), !c.file_too);
    EXPECT_FALSE(PdfPagesAppended(tail, c.pdf).has_value());
  }
  EXPECT_TRUE(PdfPagesAppended(tail, whole).has_value());
}

}  // namespace
}  // namespace torb::preview::test
