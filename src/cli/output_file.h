// Where a command writes a file it is asked for with -o: a text written
// whole, so that a failure leaves the old file as it was, and never over
// one of torb's own files.
#pragma once

#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "platform/files/file_system.h"

namespace torb::cli {

// Whether -o names the program's standard output: nothing, "-" or
// /dev/stdout, the stream the program was given as the shell opened it
// (appending, say), not a file to replace.
bool IsStandardOutputName(std::string_view output);

// Writes the whole text as the file `path`. A plain file (or a new one)
// is replaced whole: the text goes into a new file beside the one the
// name stands for through links, with its mode, renamed over it once
// complete. A device or a pipe takes the text as it comes.
platform::Result<void> WriteOutputFile(platform::FileSystem& fs, const std::string& path,
                                       std::string_view text);

// Which of torb's own files `path` is, as the program locates them: a data
// file, or the file that takes its place in one rename; "" for none.
std::string OwnFileAt(const Context& context, const std::string& path);

}  // namespace torb::cli
