// torb letters SUBCOMMAND: the letters of ENVLTR.DAT from the command
// line, each subcommand in a file of its own.
#include "cli/commands.h"

namespace torb::cli {

int RunLetters(std::span<const std::string> args, Context& context) {
  if (args.empty()) {
    return UsageError(context, "letters", "give a subcommand: print");
  }
  const std::string& sub = args.front();
  const std::span<const std::string> rest = args.subspan(1);
  if (sub == "print") {
    return RunLettersPrint(rest, context);
  }
  return UsageError(context, "letters", "unknown subcommand " + sub);
}

}  // namespace torb::cli
