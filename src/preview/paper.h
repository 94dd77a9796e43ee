// The paper a page is printed on: the four envelope sizes, the sheets a
// PCL page-size code selects, and the letter sheet everything else falls
// back to. Envelopes are given long side across, as they are addressed.
#pragma once

#include <optional>
#include <string_view>

#include "models/printer_type.h"

namespace torb::preview {

struct Paper {
  double width = 8.5;  // inches, as drawn
  double height = 11;  // inches, as drawn
  std::string_view name = "Letter";
  bool envelope = false;  // drawn long side across whatever the orientation
  std::string_view media = "na_letter_8.5x11in";  // its PWG media name, for print queues
  // The page the printer lays out on this paper, where that is not the
  // paper itself (an envelope smaller or larger than the page its job
  // selects): its size, and where its top-left corner lies on the paper.
  // 0 wide and high: the page is the paper.
  double page_width = 0;
  double page_height = 0;
  double page_x = 0;
  double page_y = 0;

  double PageWidth() const { return page_width > 0 ? page_width : width; }
  double PageHeight() const { return page_height > 0 ? page_height : height; }
};

// The envelope of an envelope size code (1 #6, 2 #9, 3 #10, 4 #14); any
// other code gives the #10, which is what the size setup shows for it.
Paper EnvelopePaper(int envelope_size);

// The letter sheet, portrait.
Paper LetterPaper();

// The paper of a PCL page-size code, portrait for sheets. The codes the
// program sends for envelopes stand for the envelope in the feeder: 81
// (Com-10) is the envelope of `envelope_size` when that is #6, #9 or #10,
// and 1 (Executive) is the #14 when `envelope_size` is 4; that envelope
// lies on the page as a printer of `layout` holds it (EnvelopeEndOf).
// nullopt for a code no printer here knows.
std::optional<Paper> PclPaper(int code, int envelope_size, models::EnvelopeLayout layout);

// The same paper turned a quarter (landscape); envelopes stay as they are.
Paper Landscape(const Paper& paper);

}  // namespace torb::preview
