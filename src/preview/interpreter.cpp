/*
 * Picks the reader for the printer's family, lets it fill a PageBuilder from the bytes, and
 * finishes with the paper the reader returns, used for marks not yet ejected or for a lone blank
 * sheet.
 */
#include "preview/interpreter.h"

#include "models/printer_models.h"
#include "preview/page_builder.h"
#include "preview/readers.h"

namespace torb::preview {

static_assert(EveryFamilyHasAReader(models::kPrinterModels),
              "a printer family of the table has no reader in preview/");

std::vector<Page> Interpret(std::string_view bytes, models::PrinterType printer_type,
                            int envelope_size, PaperChoice choice) {
  const ReadSettings settings{printer_type, envelope_size, choice};
  PageBuilder pages;
  const Reader read = ReaderOf(models::PrinterModelOf(printer_type).family);
  const Paper blank = read(bytes, settings, pages);
  return pages.Finish(blank);
}

}  // namespace torb::preview
