// Operations on a list of text lines, the form in which a letter is edited
// and printed. Line k of the list is element k - 1 of the span; the list's
// upper bound UB is its size. The list never grows or shrinks: inserting
// drops the text at the far end, removing rotates the freed element there.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "screen/screen.h"

namespace torb::letters {

// Lines k+1 to k+n move up by one place and the old line k becomes line
// k+n (the caller then empties it). A range reaching past the list is cut
// at its end; k outside 1..UB or n below 1 changes nothing.
void RemoveLine(std::span<std::string> list, int k, int n);

// Lines k to k+n-1 move down by one place, `text` becomes line k and the old
// line k+n is dropped. With n = 0 only line k is replaced. A range reaching
// past the list is cut at its end; k outside 1..UB changes nothing.
void InsertLine(std::span<std::string> list, int k, std::string text, int n);

// The highest line number from `ub` down whose text is not empty; 0 when
// all are empty. `ub` above the list's size counts from its last line.
int LastUsedLine(std::span<const std::string> list, int ub);

// Which part of a list of lines is shown: `count` lines from `first_line`
// on (from 1), each from column `start_column` (from 1), `width` wide.
struct LinesShown {
  int first_line;
  int count;
  int start_column;
  int width;
};

// Writes the lines one per screen row downward from the cursor position,
// blank-filled where a line is shorter, in the attribute; without one it
// writes the characters only and keeps the attributes on the screen. Lines
// past the list's end show as blank rows.
void ShowLines(screen::Screen& screen, std::span<const std::string> list, const LinesShown& shown,
               std::optional<screen::Attr> attribute);

}  // namespace torb::letters
