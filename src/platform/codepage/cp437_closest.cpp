// Cp437Closest (cp437.h): the text of other programs' files as record
// bytes, apart from cp437.cpp, which the drawing module holds on its own.
#include <algorithm>
#include <iterator>
#include <optional>

#include "platform/codepage/code_points.h"
#include "platform/codepage/cp437.h"
#include "platform/codepage/unicode_rules.h"

namespace torb::platform {
namespace {

// Characters code page 437 lacks whose close CP437 text is our own choice:
// where Unicode's decomposition and ICU's Latin-ASCII give none (¤, •, ←)
// or another than envelopes want (× as x, not *; Þ as Th, not TH; ĸ as k).
// Every other letter comes to its base letter through those two.
struct Closest {
  char32_t code_point;
  const char* cp437;
};
constexpr Closest kClosest[] = {
    {0x00A4, "$"},
    {0x00A6, "|"},
    {0x00A8, "\""},
    {0x00AF, "-"},
    {0x00B4, "'"},
    {0x00B8, ","},
    {0x00D7, "x"},
    {0x00DE, "Th"},
    {0x0138, "k"},
    {0x013F, "L"},
    {0x0140, "l"},
    {0x02BE, "'"},  // ʾ and ʿ, hamza and ayin of romanized Arabic and Hebrew
    {0x02BF, "'"},
    {0x201E, "\""},
    {0x2022, "*"},
    {0x2033, "\""},
    {0x203C, "!!"},
    {0x20AC, "EUR"},
    // Arrows, triangles and circles whose own byte is a control code: the
    // text stands in for the glyph, which a printer would take as a command.
    {0x2190, "<-"},
    {0x2191, "^"},
    {0x2192, "->"},
    {0x2193, "v"},
    {0x2194, "<->"},
    {0x25AC, "-"},
    {0x25B2, "^"},
    {0x25BA, ">"},
    {0x25BC, "v"},
    {0x25C4, "<"},
    {0x25CB, "o"},
};
static_assert(std::is_sorted(std::begin(kClosest), std::end(kClosest),
                             [](const Closest& a, const Closest& b) {
                               return a.code_point < b.code_point;
                             }),
              "kClosest is searched by code point");

// The row of kClosest for a character, or nullptr.
const char* ClosestRow(char32_t cp) {
  auto row = std::lower_bound(std::begin(kClosest), std::end(kClosest), cp,
                              [](const Closest& c, char32_t v) { return c.code_point < v; });
  return row != std::end(kClosest) && row->code_point == cp ? row->cp437 : nullptr;
}

// A control character: C0, DEL or C1.
bool IsControl(char32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0); }

// A byte a printer or terminal takes as a command, whatever glyph the
// screen shows for it.
bool IsControlByte(int byte) { return byte < 0x20 || byte == 0x7F; }

// The code point's hexadecimal digits, four at least: 001B, 1F600.
std::string Hex(char32_t cp) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  const int top = cp > 0xFFFFF ? 20 : cp > 0xFFFF ? 16 : 12;
  for (int shift = top; shift >= 0; shift -= 4) {
    hex += kDigits[(cp >> shift) & 0xF];
  }
  return hex;
}

// What becomes of one character that is to be stored.
struct Form {
  enum Kind {
    kKept,        // its own CP437 byte
    kBlank,       // a control character, as a blank
    kReplaced,    // a close CP437 text stands in for it
    kAccent,      // a combining accent, left out (the letter before it stays)
    kLeftOut,     // a control code's glyph with no look-alike
    kInvisible,   // a format character (a soft hyphen, a joiner), left out
    kUnwritable,  // a letter of no rule in code page 437
    kUnknown,     // anything else: a byte that is no UTF-8, a symbol
  };
  Kind kind;
  std::string cp437;
};

// The CP437 text of a character without a control byte; nullopt when it
// has none. Code page 437's own printable byte first, then the row of
// kClosest, then ICU's Latin-ASCII (ł is l, ʻ the Hawaiian okina is ').
std::optional<std::string> CloseText(char32_t cp) {
  const int byte = UnicodeToCp437(cp);
  if (byte >= 0 && !IsControlByte(byte)) {
    return std::string(1, static_cast<char>(byte));
  }
  if (const char* row = ClosestRow(cp)) {
    return std::string(row);
  }
  const std::u32string ascii = unicode::LatinAscii(cp);
  if (ascii == std::u32string(1, cp)) {
    return std::nullopt;
  }
  std::string out;
  for (char32_t c : ascii) {
    const int b = UnicodeToCp437(c);
    if (b < 0 || IsControlByte(b)) {
      return std::nullopt;
    }
    out += static_cast<char>(b);
  }
  return out;
}

// The CP437 text of a character's compatibility decomposition, each part
// by CloseText: a letter without its accents (ǹ is n, ᵑ is n), or what
// Unicode itself calls the same (ﬁ is fi, ｚ is z, ‴ is three ', a wide
// blank a blank). A symbol keeps its marks, so that ≰ is no ≤. nullopt
// when a part has no CP437 text, or when nothing but blanks is left of
// anything but a space.
std::optional<std::string> Decomposed(char32_t cp, unicode::Category category) {
  std::string out;
  for (char32_t c : unicode::Decomposed(cp)) {
    if (category == unicode::Category::kLetter &&
        unicode::CategoryOf(c) == unicode::Category::kMark) {
      continue;
    }
    std::optional<std::string> part = CloseText(c);
    if (!part) {
      return std::nullopt;
    }
    out += *part;
  }
  if (out.find_first_not_of(' ') == std::string::npos &&
      (out.empty() || category != unicode::Category::kSpace)) {
    return std::nullopt;
  }
  return out;
}

Form FormOf(char32_t cp) {
  if (cp == kNoCodePoint) {
    return {Form::kUnknown, "?"};
  }
  if (IsControl(cp)) {
    return {Form::kBlank, " "};
  }
  const int byte = UnicodeToCp437(cp);
  if (byte >= 0 && !IsControlByte(byte)) {
    return {Form::kKept, std::string(1, static_cast<char>(byte))};
  }
  if (const char* row = ClosestRow(cp)) {
    return {Form::kReplaced, row};
  }
  if (cp >= 0x300 && cp < 0x370) {
    return {Form::kAccent, ""};
  }
  if (byte >= 0) {
    return {Form::kLeftOut, ""};  // a control code's glyph
  }
  const unicode::Category category = unicode::CategoryOf(cp);
  if (category == unicode::Category::kFormat) {
    return {Form::kInvisible, ""};
  }
  if (std::optional<std::string> decomposed = Decomposed(cp, category)) {
    return {Form::kReplaced, *decomposed};
  }
  if (std::optional<std::string> closest = CloseText(cp)) {
    return {Form::kReplaced, *closest};
  }
  if (category == unicode::Category::kLetter) {
    return {Form::kUnwritable, ""};
  }
  return {Form::kUnknown, "?"};
}

bool IsGreekOrCyrillic(char32_t cp) {
  if (cp < 0x370) {
    return false;  // Latin, and what code page 437 has below Greek
  }
  const unicode::Script script = unicode::ScriptOf(cp);
  return script == unicode::Script::kGreek || script == unicode::Script::kCyrillic;
}

std::string Utf8Of(std::u32string_view text) {
  std::string out;
  for (char32_t cp : text) {
    AppendUtf8(out, cp);
  }
  return out;
}

// The code points of a UTF-8 text, kNoCodePoint for a byte that starts none,
// each run of Unicode scalar values in its composed form.
std::u32string ComposedCodePoints(std::string_view utf8) {
  std::u32string all;
  all.reserve(utf8.size());
  ForEachCodePoint(utf8, [&](char32_t cp) { all += cp; });
  std::u32string out;
  out.reserve(all.size());
  size_t start = 0;
  while (start < all.size()) {
    auto scalar = [](char32_t cp) {
      return cp != kNoCodePoint && (cp < 0xD800 || (cp >= 0xE000 && cp <= 0x10FFFF));
    };
    size_t end = start;
    bool accents = false;  // no character below U+0300 composes with another below it
    while (end < all.size() && scalar(all[end])) {
      accents = accents || all[end] >= 0x300;
      ++end;
    }
    if (end == start) {
      out += all[start++];
      continue;
    }
    const std::u32string_view run = std::u32string_view(all).substr(start, end - start);
    out += accents ? unicode::Composed(run) : std::u32string(run);
    start = end;
  }
  return out;
}

// Builds the CP437 text character by character and tells each change.
class Mapping {
 public:
  Mapping(std::vector<std::string>* changes, bool* unwritable)
      : changes_(changes), unwritable_(unwritable) {}

  void Character(char32_t cp) {
    const Form form = FormOf(cp);
    if (form.kind == Form::kUnwritable ||
        (!pending_.empty() && (form.kind == Form::kInvisible || form.kind == Form::kAccent ||
                               unicode::CategoryOf(cp) == unicode::Category::kMark))) {
      Unwritable(std::u32string(1, cp));  // a vowel sign or joiner goes with its letter
      return;
    }
    Flush();
    out_ += form.cp437;
    std::string original;
    if (cp != kNoCodePoint) {
      AppendUtf8(original, cp);
    }
    switch (form.kind) {
      case Form::kKept:
        return;
      case Form::kBlank:
        Tell("control character U+" + Hex(cp) + " as a blank");
        return;
      case Form::kAccent:
        Tell("accent U+" + Hex(cp) + " left out");
        return;
      case Form::kLeftOut:
        Tell(original + " left out");
        return;
      case Form::kInvisible:
        Tell("invisible character U+" + Hex(cp) + " left out");
        return;
      default:
        Tell((cp == kNoCodePoint ? std::string("a byte that is no UTF-8") : original) + " as " +
             Utf8(form.cp437));
        return;
    }
  }

  // A word of Greek or Cyrillic letters of `text`: kept while code page 437
  // has every one of them (πσ), else in Latin letters as a whole, told as
  // one change.
  void Word(std::u32string_view word, std::u32string_view text) {
    bool all_kept = true;
    for (char32_t cp : word) {
      all_kept = all_kept && FormOf(cp).kind == Form::kKept;
    }
    if (!all_kept) {
      if (std::optional<std::string> latin = InLatin(word, text)) {
        Flush();
        out_ += *latin;
        Tell(Utf8Of(word) + (latin->empty() ? " left out" : " as " + Utf8(*latin)));
        return;
      }
    }
    for (char32_t cp : word) {
      Character(cp);
    }
  }

  std::string Done() {
    Flush();
    return std::move(out_);
  }

 private:
  // The word transliterated, its every character written in code page
  // 437; nullopt when a letter of it has no Latin form.
  static std::optional<std::string> InLatin(std::u32string_view word, std::u32string_view text) {
    std::u32string latin = unicode::LatinOfGreekOrCyrillic(word, text);
    if (latin == word) {
      return std::nullopt;
    }
    // BGN/PCGN writes ь and ъ as primes (Igorʹ) and parts a digraph with
    // a middle dot (T·sar); English spells the names without them.
    std::erase_if(latin, [](char32_t c) { return c == 0x02B9 || c == 0x02BA || c == 0x00B7; });
    std::string out;
    for (char32_t cp : unicode::Composed(latin)) {
      const Form form = FormOf(cp);
      if (form.kind == Form::kUnwritable || form.kind == Form::kUnknown ||
          form.kind == Form::kBlank) {
        return std::nullopt;
      }
      out += form.cp437;
    }
    return out;
  }

  void Unwritable(std::u32string_view text) {
    pending_ += text;
    if (unwritable_ != nullptr) {
      *unwritable_ = true;
    }
  }

  // A run of letters without a form in code page 437 is told as one.
  void Flush() {
    if (!pending_.empty()) {
      Tell(Utf8Of(pending_) + " left out");
      pending_.clear();
    }
  }

  void Tell(std::string change) {
    if (changes_ != nullptr) {
      changes_->push_back(std::move(change));
    }
  }

  std::vector<std::string>* changes_;
  bool* unwritable_;
  std::string out_;
  std::u32string pending_;  // letters without a form, not yet told
};

}  // namespace

std::string Cp437Closest(std::string_view utf8, std::vector<std::string>* changes,
                         bool* unwritable) {
  if (unwritable != nullptr) {
    *unwritable = false;
  }
  const std::u32string text = ComposedCodePoints(utf8);
  Mapping mapping(changes, unwritable);
  size_t i = 0;
  while (i < text.size()) {
    if (!IsGreekOrCyrillic(text[i])) {
      mapping.Character(text[i++]);
      continue;
    }
    // The word: letters of the one script, and the accents on them.
    const unicode::Script script = unicode::ScriptOf(text[i]);
    size_t end = i + 1;
    while (end < text.size() && (unicode::ScriptOf(text[end]) == script ||
                                 unicode::ScriptOf(text[end]) == unicode::Script::kInherited)) {
      ++end;
    }
    mapping.Word(std::u32string_view(text).substr(i, end - i), text);
    i = end;
  }
  return mapping.Done();
}

}  // namespace torb::platform
