// The paper a page is printed on: the envelope sizes, the sheets a PCL
// page-size code selects (models/pcl_page_sizes.h), and the letter sheet
// everything else falls back to. Envelopes are given long side across, as
// they are addressed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "models/pcl_page_sizes.h"
#include "models/printer_type.h"

namespace torb::preview {

struct Paper {
  // The letter sheet unless told otherwise.
  double width = models::kLetterSheet.width;    // inches, as drawn
  double height = models::kLetterSheet.height;  // inches, as drawn
  std::string_view name = models::kLetterSheet.name;
  bool envelope = false;  // drawn long side across whatever the orientation
  // Its PWG media name, for print queues.
  std::string media = std::string(models::kLetterSheet.pwg_media);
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

// The envelope of an envelope size code (models::EnvelopeSizeOf); any
// other code gives the #10, which is what the size setup shows for it. A
// measured size's media is PWG's custom name for its size
// ("custom_envelope_5x7in").
Paper EnvelopePaper(int envelope_size);

// The letter sheet, portrait.
Paper LetterPaper();

// The paper of a PCL page-size code, portrait for sheets. The code the
// program sends for an envelope size (its pcl_page_code) stands for the
// envelope in the feeder when `envelope_size` is that size; that envelope
// lies on the page as a printer of `layout` holds it (EnvelopeEndOf).
// nullopt for a code no printer here knows.
std::optional<Paper> PclPaper(int code, int envelope_size, models::EnvelopeLayout layout);

// The same paper turned a quarter (landscape); envelopes stay as they are.
Paper Landscape(const Paper& paper);

}  // namespace torb::preview
