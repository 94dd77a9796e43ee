/*
 * Turns laid-out pages into the bytes of a PDF, SVG or PNG by drawing them with cairo. The public
 * functions pass a local string down to DrawPdfInto or DrawPageInto, which check the sizes before
 * a surface is made and then go on to DrawVector or DrawPng. Both scale the context to one unit an
 * inch and call the same Paint, so the formats share one drawing. Cairo hands the file over
 * through Append, whose closure is that string, so the string must outlive the surface.
 */
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/codepage/cp437.h"
#include "preview/drawing.h"

namespace torb::preview {
namespace {

constexpr double kPointsPerInch = 72;

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Cairo counts grey from 0 for black to 1 for white, while shade is a percentage of black: 25
// gives 0.75, and 130 is clamped to 100 and gives 0.
double Grey(const FilledRect& r) {
  switch (r.fill) {
    case Fill::kWhite:
      return 1;
    case Fill::kShaded:
      return 1 - std::clamp(r.shade, 0.0, 100.0) / 100;
    case Fill::kBlack:
      break;
  }
  return 0;
}

void DrawText(cairo_t* cr, const TextRun& run) {
  cairo_set_font_size(cr, FontSize(run.pitch));
  // Each character is placed from its index, not from the font's own advance: at pitch 0.1 the
  // fourth one stands 0.3 inch right of run.x. Skipped blanks still count, so the cells after them
  // stay put.
  for (size_t i = 0; i < run.text.size(); ++i) {
    const char ch = run.text[i];
    if (ch == ' ') {
      continue;
    }
    const std::string glyph = platform::Utf8(std::string_view(&ch, 1));
    cairo_move_to(cr, run.x + static_cast<double>(i) * run.pitch, run.y);
    cairo_show_text(cr, glyph.c_str());
  }
}

// Paints the page with one unit an inch.
void Paint(cairo_t* cr, const Page& page, double pixel) {
  // The background comes first because a new image surface starts out black.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // The edge is at least one pixel wide: at 150 dpi a pixel is 0.0067 inch and 0.01 is used, at 72
  // dpi the pixel's 0.0139 is.
  const double edge = std::max(pixel, 0.01);
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  cairo_set_line_width(cr, edge);
  // A stroke is centred on its path, so the path lies half a line width inside the page to keep
  // the whole line on it.
  cairo_rectangle(cr, edge / 2, edge / 2, page.width - edge, page.height - edge);
  cairo_stroke(cr);

  // Rectangles are painted in their order and before the text, so a later one covers an earlier
  // one and text stays readable on a shaded one.
  for (const FilledRect& r : page.rects) {
    const double grey = Grey(r);
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const TextRun& run : page.texts) {
    DrawText(cr, run);
  }
}

bool Sane(const Page& page) {
  return std::isfinite(page.width) && std::isfinite(page.height) && page.width > 0 &&
         page.height > 0 && page.width < 100 && page.height < 100;
}

// Draws on a vector surface (PDF, SVG) made for the first page, and ends it.
bool DrawVector(cairo_surface_t* surface, std::span<const Page> pages) {
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  for (size_t i = 0; ok && i < pages.size(); ++i) {
    const Page& page = pages[i];
    // The first page's size was set when the surface was made. A later size must be set before
    // anything is drawn on that page; SVG callers pass a single page, so this PDF call never meets
    // an SVG surface.
    if (i > 0) {
      cairo_pdf_surface_set_size(surface, page.width * kPointsPerInch,
                                 page.height * kPointsPerInch);
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kPointsPerInch, kPointsPerInch);
    Paint(cr, page, 1 / kPointsPerInch);
    cairo_show_page(cr);
    ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
  }
  // Finishing writes out the rest of the file through Append, so the status is read once more
  // after it and before the surface is destroyed.
  cairo_surface_finish(surface);
  ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

bool DrawPng(const Page& page, std::string& out, double dpi) {
  // Rounding up keeps a partly covered last pixel: 4.125 inches at 150 dpi is 618.75 and gives
  // 619.
  const int width = static_cast<int>(std::ceil(page.width * dpi));
  const int height = static_cast<int>(std::ceil(page.height * dpi));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, dpi, dpi);
    Paint(cr, page, 1 / dpi);
    ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  ok = ok && cairo_surface_write_to_png_stream(surface, Append, &out) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

// DrawPdf into `out`; false when it cannot be drawn.
bool DrawPdfInto(std::span<const Page> pages, std::string& out) {
  // The test for no pages is needed because all_of is true of an empty range and pages[0] is read
  // below.
  if (pages.empty() || !std::all_of(pages.begin(), pages.end(), Sane)) {
    return false;
  }
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      Append, &out, pages[0].width * kPointsPerInch, pages[0].height * kPointsPerInch);
  return DrawVector(surface, pages);
}

// DrawPage into `out`; false when it cannot be drawn.
bool DrawPageInto(const Page& page, ImageFormat format, double dpi, std::string& out) {
  // The dpi is checked for each format, so a bad one also refuses a PDF or SVG, which do not use
  // it.
  if (!Sane(page) || !std::isfinite(dpi) || dpi <= 0 || dpi > 2400) {
    return false;
  }
  switch (format) {
    case ImageFormat::kPdf:
      return DrawPdfInto(std::span<const Page>(&page, 1), out);
    case ImageFormat::kSvg: {
      cairo_surface_t* surface = cairo_svg_surface_create_for_stream(
          Append, &out, page.width * kPointsPerInch, page.height * kPointsPerInch);
      return DrawVector(surface, std::span<const Page>(&page, 1));
    }
    case ImageFormat::kPng:
      return DrawPng(page, out, dpi);
  }
  return false;
}

}  // namespace

// Linked in, the drawing is always there.
std::string DrawingUnavailable() { return ""; }

std::optional<std::string> DrawPdf(std::span<const Page> pages) {
  std::string out;
  if (!DrawPdfInto(pages, out)) {
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> DrawPage(const Page& page, ImageFormat format, double dpi) {
  std::string out;
  if (!DrawPageInto(page, format, dpi, out)) {
    return std::nullopt;
  }
  return out;
}

}  // namespace torb::preview
