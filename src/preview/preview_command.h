// The torb-preview command: draws a captured printer file (such as the
// LPT1.PRN that the default port writes) as the printer would print it.
//
//   torb-preview --type N [--size S] [--paper auto|envelope|letter]
//                [--dpi D] [--format pdf|png|svg] INPUT -o OUTPUT
//
// N is the printer type (a row of models/printer_models.h) the bytes were
// printed for, S the envelope size (a row of models/envelope_sizes.h;
// default models::kDefaultEnvelopeSize). The format comes from
// OUTPUT's extension unless --format names it. A PDF holds every sheet; a
// PNG or SVG of one sheet is OUTPUT itself, of several sheets OUTPUT with
// -1, -2, ... before the extension. INPUT "-" reads standard input.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace torb::preview {

// Runs the command on its arguments (without the program name). Prints
// the files written on `out`, problems on `err`. Returns 0 when the files
// were written, 1 when the input could not be read or an output not
// written, 2 for arguments it does not understand.
int RunPreviewCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                      std::ostream& err);

}  // namespace torb::preview
