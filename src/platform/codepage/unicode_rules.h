// Unicode's own rules for letters, as ICU (libicu) holds them: the composed
// form of a text, a character's compatibility decomposition, the general
// category and script of a character, and ICU's transforms of Latin to
// ASCII and of Greek and Cyrillic to Latin. The mapping of outside text
// into code page 437 (cp437.h) builds on them.
//
// ICU is loaded the first time one of these is asked, not linked: it
// brings the shared C++ runtime and the maths library with it, which no
// start of the program is to map. When it cannot be loaded each function
// gives no answer: a text unchanged, no script, and every character that
// is not ASCII counted a letter (so that what cannot be told is never
// taken for a symbol to replace).
#pragma once

#include <string>
#include <string_view>

namespace torb::platform::unicode {

// The text in its composed form (NFC): an e followed by a combining acute
// accent is é. The text holds Unicode scalar values only.
std::u32string Composed(std::u32string_view text);

// The compatibility decomposition (NFKD) of one scalar value: ﬁ is "fi",
// ǅ is D, z and a combining caron, ｚ is z.
std::u32string Decomposed(char32_t code_point);

// ICU's Latin-ASCII transform of one scalar value: ʻ is ', ɛ is e, Ꜳ is
// AA; the character itself when the transform has nothing for it.
std::u32string LatinAscii(char32_t code_point);

// A word of Greek or Cyrillic letters in Latin letters by ICU's transforms:
// Greek by the UNGEGN romanization (Αθήνα is Athína, with a combining
// macron below under the i); Cyrillic by the BGN/PCGN romanization of the
// language whose own letters `text`, the whole text the word is in, holds:
// Belarusian (ў), Ukrainian (є, і, ї, ґ), Macedonian (ѓ, ќ, ѕ), Serbian
// (ђ, ћ, ј, љ, њ, џ), else Russian (Горбачёв is Gorbachëv); what that
// leaves by the ISO 9 transform. Other letters stay as they are.
std::u32string LatinOfGreekOrCyrillic(std::u32string_view word, std::u32string_view text);

enum class Category {
  kLetter,  // Lu, Ll, Lt, Lm, Lo
  kMark,    // Mn, Mc, Me: combining marks, vowel signs
  kFormat,  // Cf: joiners and other invisible format characters
  kSpace,   // Zs
  kOther,   // digits, punctuation, symbols, controls
};
Category CategoryOf(char32_t code_point);

enum class Script {
  kGreek,
  kCyrillic,
  kInherited,  // a combining mark, of the script of the letter it is on
  kOther,
};
Script ScriptOf(char32_t code_point);

}  // namespace torb::platform::unicode
