// The drawer: each format's file comes out whole, at the page's size.
#include "preview/drawing.h"

#include <gtest/gtest.h>

#include "preview/interpreter.h"
#include "preview_rig.h"

namespace torb::preview::test {
namespace {

Page Envelope() {
  Page page;
  page.width = 9.5;
  page.height = 4.125;
  page.paper = "#10 envelope";
  // The last two bytes are above 0x7F and not valid UTF-8, so the drawer gets raw eight-bit text
  // here.
  page.texts.push_back({4.6, 2.1, 1.0 / 12, 1.0 / 6, "John Smith \xb3\xc4"});
  page.rects.push_back({5.8, 3.6, 6 / 300.0, 38 / 300.0, Fill::kBlack, 100});
  page.rects.push_back({5.9, 3.6, 6 / 300.0, 17 / 300.0, Fill::kShaded, 40});
  return page;
}

// Reads four bytes, the highest first: 00 00 05 91 gives 5 * 256 + 145 = 1425. A string too short
// makes at() throw.
uint32_t BigEndian(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) {
    // Without the cast a byte of 0x80 or more could be sign-extended and overwrite the higher bits
    // of v.
    v = (v << 8) | static_cast<uint8_t>(s.at(at + i));
  }
  return v;
}

TEST(Drawing, PngIsThePageAtTheResolution) {
  const std::optional<std::string> drawn = DrawPage(Envelope(), ImageFormat::kPng, 150);
  ASSERT_TRUE(drawn);
  const std::string& png = *drawn;
  // The height ends at byte 24: 8 of signature, 4 of chunk length, 4 of chunk type, then two
  // 4-byte numbers.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The IHDR chunk: width and height in pixels, 9.5 x 4.125 inches at 150.
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian(png, 16), 1425u);
  // 4.125 * 150 is 618.75, which has to come out as 619, not cut to 618.
  EXPECT_EQ(BigEndian(png, 20), 619u);
}

TEST(Drawing, SvgIsThePageInPoints) {
  const std::optional<std::string> drawn = DrawPage(Envelope(), ImageFormat::kSvg);
  ASSERT_TRUE(drawn);
  const std::string& svg = *drawn;
  EXPECT_EQ(svg.substr(0, 5), "<?xml");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // At 72 points to the inch, 9.5 * 72 = 684 and 4.125 * 72 = 297.
  EXPECT_NE(svg.find("width=\"684pt\""), std::string::npos);
  EXPECT_NE(svg.find("height=\"297pt\""), std::string::npos);
}

TEST(Drawing, PdfHoldsEveryPage) {
  // Width and height stay at Page's defaults, which the 612 x 792 points expected below put at 8.5
  // x 11 inches.
  Page letter;
  letter.texts.push_back({0.5, 1, 0.1, 1.0 / 6, "Page #1"});
  const std::vector<Page> pages = {Envelope(), letter, Envelope()};
  const std::optional<std::string> drawn = DrawPdf(pages);
  ASSERT_TRUE(drawn);
  const std::string& pdf = *drawn;
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("/Count 3"), std::string::npos);
  // Each page at its own size, in points.
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 684 297 ]"), std::string::npos);
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 612 792 ]"), std::string::npos);
  EXPECT_NE(pdf.rfind("%%EOF"), std::string::npos);
}

TEST(Drawing, RefusesWhatCannotBeDrawn) {
  EXPECT_EQ(DrawPdf({}), std::nullopt);
  Page zero;
  zero.width = 0;
  EXPECT_EQ(DrawPage(zero, ImageFormat::kPng), std::nullopt);
  EXPECT_EQ(DrawPage(Envelope(), ImageFormat::kPng, 0), std::nullopt);
}

TEST(Drawing, FormatsByNameAndExtension) {
  EXPECT_EQ(ImageFormatOfPath("out/env.PNG"), ImageFormat::kPng);
  EXPECT_EQ(ImageFormatOfPath("env.pdf"), ImageFormat::kPdf);
  EXPECT_EQ(ImageFormatOfPath("a.b/env.svg"), ImageFormat::kSvg);
  // The dot belongs to the directory, so the path has no extension.
  EXPECT_EQ(ImageFormatOfPath("a.png/env"), std::nullopt);
  EXPECT_EQ(ImageFormatOfPath("env.txt"), std::nullopt);
  EXPECT_EQ(ImageFormatOfName("SVG"), ImageFormat::kSvg);
  EXPECT_EQ(ImageFormatOfName("jpg"), std::nullopt);
}

}  // namespace
}  // namespace torb::preview::test
