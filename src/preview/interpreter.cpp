#include "preview/interpreter.h"

#include "preview/page_builder.h"
#include "preview/readers.h"

namespace torb::preview {

Family FamilyOf(int printer_type) {
  switch (printer_type) {
    case 1:
    case 4:
    case 5:
      return Family::kNec;
    case 6:
    case 9:
      return Family::kTabStop;
    case 10:
    case 15:
    case 16:
    case 18:
      return Family::kPcl;
    case 11:
    case 12:
    case 13:
      return Family::kEpson;
    case 17:
      return Family::kPlain;
    default:
      return Family::kDiablo;
  }
}

std::vector<Page> Interpret(std::string_view bytes, int printer_type, int envelope_size,
                            PaperChoice choice) {
  const ReadSettings settings{printer_type, envelope_size, choice};
  PageBuilder pages;
  Paper blank;
  switch (FamilyOf(printer_type)) {
    case Family::kPcl:
      blank = ReadPcl(bytes, settings, pages);
      break;
    case Family::kEpson:
      blank = ReadEpson(bytes, settings, pages);
      break;
    case Family::kPlain:
      blank = ReadPlain(bytes, settings, pages);
      break;
    default:
      blank = ReadDaisy(bytes, settings, pages);
      break;
  }
  return pages.Finish(blank);
}

}  // namespace torb::preview
