// torb labels --template NAME ...: labels printed on a sheet of the
// template database. Not built yet: every such run is refused.
#include "cli/commands.h"

namespace torb::cli {

int RunLabelSheets(std::span<const std::string> /*args*/, Context& context) {
  return UsageError(context, "labels", "labels --template is not built yet");
}

}  // namespace torb::cli
