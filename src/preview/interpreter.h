// Reads the bytes the program sends to a printer of a given type and works
// out the sheets that printer would print: where every character lands, at
// which pitch and line spacing, and every rectangle the PCL printers fill
// (the POSTNET bars). Bytes a printer family does not know are skipped;
// no input makes it fail.
//
// Where the print head starts: every printer begins at the top of form,
// the first baseline 5/8 inch below the paper's top edge (a half-inch top
// margin and three quarters of a 1/6-inch line), at the left margin a
// quarter inch in from the paper's left edge.
// Each printer family (the family column of models/printer_models.h) has
// its reader:
//   PCL: columns count from 0 at the left margin, rows from 0 at the first
//     baseline; dot moves and rectangles in 1/300 inch with the cursor at a
//     rectangle's top-left corner.
//   Epson: ESC D tab stops count columns from 0 at the left margin.
//   Daisy-wheel (Diablo, NEC; a type outside the table is printed as
//     models::kFallbackPrinterType) and tab-stop printers: absolute tabs
//     count columns from 1 at the left margin.
//   Plain: blanks, CR, LF and FF at 10 characters and 6 lines an inch.
//
// The PCL printers lay out the page that the job selects; an envelope
// smaller or longer than that page lies on it where the printer holds it
// (models::EnvelopeEndOf), and is drawn as that part of the page. The line
// printers' envelope is their form. On every envelope, a mark that the
// layout puts within 1/16 inch of an edge or past it (a block of lines, a
// bar code) is moved onto it whole, by the least distance that does it.
#pragma once

#include <string_view>
#include <vector>

#include "models/printer_type.h"
#include "preview/page_model.h"

namespace torb::preview {

// Which paper a sheet is drawn on.
enum class PaperChoice {
  // PCL: the page size the stream selects (letter when it selects none).
  // The others: the envelope when what is printed on the sheet fits on it
  // and looks like an envelope (at most ten lines of text, none longer
  // than 50 characters), else a letter sheet.
  kAuto,
  kEnvelope,  // always the envelope of the size given
  kSheet,     // always a letter sheet (turned on PCL landscape pages)
};

// The sheets printed by `bytes` on a printer of `printer_type`, with
// `envelope_size` (a code of models::kEnvelopeSizes; any other value is
// taken as models::kOtherEnvelopeSize) the envelope in the feeder. Always
// at least one sheet.
std::vector<Page> Interpret(std::string_view bytes, models::PrinterType printer_type,
                            int envelope_size, PaperChoice choice = PaperChoice::kAuto);

}  // namespace torb::preview
