// How `torb envelopes --match` compares a text with a record's name and
// city: without case, for every letter code page 437 holds (MÜLLER finds
// Müller, ΣΩΦ finds σωφ), whether or not the code page has the letter's
// other case (Ó finds ó).
#pragma once

#include <string>
#include <string_view>

namespace torb::cli {

// A record's field (CP437) as it is compared: every letter in lower case.
std::u32string MatchFolded(std::string_view cp437);

// A text from the command line (UTF-8) as it is compared: every letter in
// lower case, then as an import would have stored it (ł as l), so that it
// finds what an import stored.
std::u32string MatchFoldedText(std::string_view utf8);

}  // namespace torb::cli
