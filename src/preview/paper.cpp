#include "preview/paper.h"

#include <utility>

namespace torb::preview {

Paper EnvelopePaper(int envelope_size) {
  switch (envelope_size) {
    case 1:
      return {6.5, 3.625, "#6 envelope", true, "na_personal_3.625x6.5in"};
    case 2:
      return {8.875, 3.875, "#9 envelope", true, "na_number-9_3.875x8.875in"};
    case 4:
      return {11.5, 5, "#14 envelope", true, "na_number-14_5x11.5in"};
    default:
      return {9.5, 4.125, "#10 envelope", true, "na_number-10_4.125x9.5in"};
  }
}

Paper LetterPaper() { return {8.5, 11, "Letter", false, "na_letter_8.5x11in"}; }

std::optional<Paper> PclPaper(int code, int envelope_size) {
  switch (code) {
    case 1:
      if (envelope_size == 4) {
        return EnvelopePaper(4);
      }
      return Paper{7.25, 10.5, "Executive", false, "na_executive_7.25x10.5in"};
    case 2:
      return LetterPaper();
    case 3:
      return Paper{8.5, 14, "Legal", false, "na_legal_8.5x14in"};
    case 26:
      return Paper{210 / 25.4, 297 / 25.4, "A4", false, "iso_a4_210x297mm"};
    case 80:
      return Paper{7.5, 3.875, "Monarch envelope", true, "na_monarch_3.875x7.5in"};
    case 81:
      if (envelope_size >= 1 && envelope_size <= 3) {
        return EnvelopePaper(envelope_size);
      }
      return EnvelopePaper(3);
    case 90:
      return Paper{220 / 25.4, 110 / 25.4, "DL envelope", true, "iso_dl_110x220mm"};
    case 91:
      return Paper{229 / 25.4, 162 / 25.4, "C5 envelope", true, "iso_c5_162x229mm"};
    default:
      return std::nullopt;
  }
}

Paper Landscape(const Paper& paper) {
  if (paper.envelope) {
    return paper;
  }
  Paper turned = paper;
  std::swap(turned.width, turned.height);
  return turned;
}

}  // namespace torb::preview
