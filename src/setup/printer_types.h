// The printer types the setup offers. What a type is, its two names among
// it, is its row of models/printer_models.h.
#pragma once

#include "models/printer_models.h"

namespace torb::setup {

using models::IsPrinterType;
using models::kDefaultPrinterType;
using models::kPrinterTypeCount;

// The type the setup screen starts on when none is chosen.
inline constexpr models::PrinterType kSetupScreenFallbackType{10};

}  // namespace torb::setup
