// The page sizes a PCL printer selects with ESC &l#A: the paper each code
// names. The codes the envelope layout sends for the envelope sizes are
// their pcl_page_code (envelope_sizes.h); Com-10 is the #10 envelope's
// own size.
#pragma once

#include <array>
#include <string_view>

#include "models/envelope_sizes.h"

namespace torb::models {

struct PclPageSize {
  int code;                    // the number of ESC &l#A
  double width;                // inches; sheets portrait, envelopes long side across
  double height;               // inches
  std::string_view name;       // the preview's name for the paper
  bool envelope;               // an envelope, fed long side across
  std::string_view pwg_media;  // the print system's name for it (IPP media)
};

// A page size that is the paper of an envelope size.
constexpr PclPageSize EnvelopePageSize(int code, const EnvelopeSize& size) {
  return {code, size.width, size.height, size.paper_name, true, size.pwg_media};
}

inline constexpr int kPclLetterCode = 2;  // what a printer lays out until told otherwise

// clang-format off
inline constexpr std::array kPclPageSizes{
    PclPageSize{1, 7.25, 10.5, "Executive", false, "na_executive_7.25x10.5in"},
    PclPageSize{kPclLetterCode, 8.5, 11, "Letter", false, "na_letter_8.5x11in"},
    PclPageSize{3, 8.5, 14, "Legal", false, "na_legal_8.5x14in"},
    PclPageSize{26, 210 / 25.4, 297 / 25.4, "A4", false, "iso_a4_210x297mm"},
    PclPageSize{80, 7.5, 3.875, "Monarch envelope", true, "na_monarch_3.875x7.5in"},
    EnvelopePageSize(81, kEnvelopeSizes[kEnvelope10 - 1]),  // Com-10
    PclPageSize{90, 220 / 25.4, 110 / 25.4, "DL envelope", true, "iso_dl_110x220mm"},
    PclPageSize{91, 229 / 25.4, 162 / 25.4, "C5 envelope", true, "iso_c5_162x229mm"},
};
// clang-format on

// The page size of a code; nullptr for a code no printer here knows.
constexpr const PclPageSize* PclPageSizeOf(int code) {
  for (const PclPageSize& size : kPclPageSizes) {
    if (size.code == code) {
      return &size;
    }
  }
  return nullptr;
}

inline constexpr const PclPageSize& kLetterSheet = *PclPageSizeOf(kPclLetterCode);

static_assert(
    [] {
      for (const EnvelopeSize& size : kEnvelopeSizes) {
        if (PclPageSizeOf(size.pcl_page_code) == nullptr) {
          return false;
        }
      }
      return true;
    }(),
    "every envelope size's PCL page size is in the table");

}  // namespace torb::models
