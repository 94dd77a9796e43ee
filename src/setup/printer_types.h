// The printer types the setup offers. What a type is, its two names among
// it, is its row of models/printer_models.h.
#pragma once

#include "models/printer_models.h"

namespace torb::setup {

using models::IsPrinterType;
using models::kDefaultPrinterType;
using models::kPrinterTypeCount;

// The type the setup screen starts on when none is chosen, or one outside
// the table: the first PCL printer, the HP LaserJet.
inline constexpr models::PrinterType kSetupScreenFallbackType =
    models::FirstTypeOf(models::Family::kPcl);
static_assert(kSetupScreenFallbackType != models::kNoPrinterType, "the table has a PCL printer");

}  // namespace torb::setup
