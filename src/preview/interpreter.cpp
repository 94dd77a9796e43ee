#include "preview/interpreter.h"

#include "models/printer_models.h"
#include "preview/page_builder.h"
#include "preview/readers.h"

namespace torb::preview {

std::vector<Page> Interpret(std::string_view bytes, models::PrinterType printer_type,
                            int envelope_size, PaperChoice choice) {
  const ReadSettings settings{printer_type, envelope_size, choice};
  PageBuilder pages;
  Paper blank;
  switch (models::PrinterModelOf(printer_type).family) {
    case models::Family::kPcl:
      blank = ReadPcl(bytes, settings, pages);
      break;
    case models::Family::kEpson:
      blank = ReadEpson(bytes, settings, pages);
      break;
    case models::Family::kPlain:
      blank = ReadPlain(bytes, settings, pages);
      break;
    default:
      blank = ReadDaisy(bytes, settings, pages);
      break;
  }
  return pages.Finish(blank);
}

}  // namespace torb::preview
