// The fixed texts of the letter editor: the ruler, the status line, the
// mode indicator and the two help boxes. All as CP437 bytes.
#pragma once

#include <string>
#include <vector>

namespace torb::letters {

// 179 characters: the digit of the tens at every tenth position from 1, a
// cross at every fifth, ticks between. With a wrap column above 0,
// position 2 holds the left-margin mark and position wrap_column + 1 the
// wrap-margin mark.
std::string RulerText(int wrap_column);

// The part of the ruler over the text from `left_column` on, `width` wide.
std::string RulerShown(const std::string& ruler, int left_column, int width);

// The key text of the status line, 55 characters.
std::string StatusText();

// "│Mode=Insert    │" or "│Mode=OverStrike│", 17 characters.
std::string ModeText(bool insert_mode);

// The key help box (14 lines of 56 characters) and the variable help box
// (24 lines of 45 characters).
const std::vector<std::string>& KeyHelpLines();
const std::vector<std::string>& VariableHelpLines();

}  // namespace torb::letters
