/*
 * Turns named keys, plain characters and Alt combinations into key texts: one byte for a character
 * key, a NUL and a scan code for an extended key, an empty string for no key. KeyAssembly::Decode
 * picks the text function, and an unknown control sequence is measured with ControlSequenceStep so
 * it can be dropped whole. The tables go to TerminalKeySequences, which merges them into one map.
 * No state is kept between calls.
 */
#include "platform/key_decode.h"

#include <array>
#include <cstdint>

#include "platform/cp437.h"

namespace torb::platform {
namespace {

// The braces build a two-character string, so the NUL counts; made from a C string it would be
// empty. Codes above 127 keep their bits in the cast: 132 is stored as byte 0x84.
std::string Extended(int scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

// Scan codes of the letter keys A to Z, the keyboard's own numbering.
constexpr std::array<uint8_t, 26> kLetterScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A-M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N-Z
};

constexpr std::array<KeyCapability, 6> kCtrlCapabilities = {{
    {"kLFT5", NamedKey::kCtrlLeft},
    {"kRIT5", NamedKey::kCtrlRight},
    {"kHOM5", NamedKey::kCtrlHome},
    {"kEND5", NamedKey::kCtrlEnd},
    {"kPRV5", NamedKey::kCtrlPgUp},
    {"kNXT5", NamedKey::kCtrlPgDn},
}};

// Fallbacks, added only where the terminal description has not already given the same bytes a key.
constexpr std::array<KeySequence, 23> kExtraSequences = {{
    {"\033[1;5D", NamedKey::kCtrlLeft},
    {"\033[1;5C", NamedKey::kCtrlRight},
    {"\033[1;5H", NamedKey::kCtrlHome},
    {"\033[1;5F", NamedKey::kCtrlEnd},
    {"\033[5;5~", NamedKey::kCtrlPgUp},
    {"\033[6;5~", NamedKey::kCtrlPgDn},
    {"\033[1~", NamedKey::kHome},
    {"\033[7~", NamedKey::kHome},
    {"\033[H", NamedKey::kHome},
    {"\033OH", NamedKey::kHome},
    {"\033[4~", NamedKey::kEnd},
    {"\033[8~", NamedKey::kEnd},
    {"\033[F", NamedKey::kEnd},
    {"\033OF", NamedKey::kEnd},
    {"\033[A", NamedKey::kUp},
    {"\033[B", NamedKey::kDown},
    {"\033[C", NamedKey::kRight},
    {"\033[D", NamedKey::kLeft},
    {"\033OA", NamedKey::kUp},
    {"\033OB", NamedKey::kDown},
    {"\033OC", NamedKey::kRight},
    {"\033OD", NamedKey::kLeft},
    {"\033[Z", NamedKey::kShiftTab},
}};

// These replace what the description gave: if its kent is \033OM, the key becomes kPadEnter
// instead of kEnter, though both have the same text.
constexpr std::array<KeySequence, 16> kKeypadSequences = {{
    {"\033Op", NamedKey::kPad0},
    {"\033Oq", NamedKey::kPad1},
    {"\033Or", NamedKey::kPad2},
    {"\033Os", NamedKey::kPad3},
    {"\033Ot", NamedKey::kPad4},
    {"\033Ou", NamedKey::kPad5},
    {"\033Ov", NamedKey::kPad6},
    {"\033Ow", NamedKey::kPad7},
    {"\033Ox", NamedKey::kPad8},
    {"\033Oy", NamedKey::kPad9},
    {"\033On", NamedKey::kPadDot},
    {"\033Oj", NamedKey::kPadStar},
    {"\033Ok", NamedKey::kPadPlus},
    {"\033Om", NamedKey::kPadMinus},
    {"\033Oo", NamedKey::kPadSlash},
    {"\033OM", NamedKey::kPadEnter},
}};

}  // namespace

std::string NamedKeyText(NamedKey key) {
  switch (key) {
    case NamedKey::kF1: return Extended(59);
    case NamedKey::kF2: return Extended(60);
    case NamedKey::kF3: return Extended(61);
    case NamedKey::kF4: return Extended(62);
    case NamedKey::kF5: return Extended(63);
    case NamedKey::kF6: return Extended(64);
    case NamedKey::kF7: return Extended(65);
    case NamedKey::kF8: return Extended(66);
    case NamedKey::kF9: return Extended(67);
    case NamedKey::kF10: return Extended(68);
    case NamedKey::kHome: return Extended(71);
    case NamedKey::kUp: return Extended(72);
    case NamedKey::kPgUp: return Extended(73);
    case NamedKey::kLeft: return Extended(75);
    case NamedKey::kRight: return Extended(77);
    case NamedKey::kEnd: return Extended(79);
    case NamedKey::kDown: return Extended(80);
    case NamedKey::kPgDn: return Extended(81);
    case NamedKey::kIns: return Extended(82);
    case NamedKey::kDel: return Extended(83);
    case NamedKey::kShiftTab: return Extended(15);
    case NamedKey::kBackspace: return std::string(1, '\x08');
    case NamedKey::kEnter: return std::string(1, '\x0d');
    case NamedKey::kCtrlLeft: return Extended(115);
    case NamedKey::kCtrlRight: return Extended(116);
    case NamedKey::kCtrlEnd: return Extended(117);
    case NamedKey::kCtrlPgDn: return Extended(118);
    case NamedKey::kCtrlHome: return Extended(119);
    case NamedKey::kCtrlPgUp: return Extended(132);
    // Number pad keys give plain characters, so their text can't be told from that of the main
    // keys.
    case NamedKey::kPadDot: return ".";
    case NamedKey::kPadStar: return "*";
    case NamedKey::kPadPlus: return "+";
    case NamedKey::kPadMinus: return "-";
    case NamedKey::kPadSlash: return "/";
    case NamedKey::kPadEnter: return std::string(1, '\x0d');
    default:
      // Needs kPad0 to kPad9 to be consecutive and in order: kPad7 lies 7 past kPad0 and gives
      // '7'. Other keys without a case end as the empty text.
      if (key >= NamedKey::kPad0 && key <= NamedKey::kPad9) {
        return std::string(1, static_cast<char>('0' + (static_cast<int>(key) -
                                                       static_cast<int>(NamedKey::kPad0))));
      }
  }
  return {};
}

std::string CharKeyText(char32_t ch) {
  if (ch == 0) {
    return {};  // a lone NUL would read as the start of an extended key
  }
  // Many terminals send DEL for Backspace, so it gets the same text as kBackspace.
  if (ch == 0x7F) {
    return std::string(1, '\x08');
  }
  // Control characters pass unchanged too: Ctrl-N stays 14.
  if (ch < 0x80) {
    return std::string(1, static_cast<char>(ch));
  }
  const int byte = UnicodeToCp437(ch);
  if (byte < 0x80) {
    // No CP437 byte, or a glyph whose byte is a control code or ASCII
    // (☺ is 0x01): typed, it would read as a different key.
    return {};
  }
  return std::string(1, static_cast<char>(byte));
}

// Case makes no difference: 'c' and 'C' both pick index 2, scan code 46.
std::string AltKeyText(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') {
    return Extended(kLetterScanCodes[ch - 'a']);
  }
  if (ch >= 'A' && ch <= 'Z') {
    return Extended(kLetterScanCodes[ch - 'A']);
  }
  // Alt-1 is 120 and Alt-9 is 128; 0 follows 9 here, so it has a case of its own.
  if (ch >= '1' && ch <= '9') {
    return Extended(120 + static_cast<int>(ch - '1'));
  }
  if (ch == '0') {
    return Extended(129);
  }
  if (ch == '-') {
    return Extended(130);
  }
  if (ch == '=') {
    return Extended(131);
  }
  return {};
}

// Expects the characters after the '[', which itself lies in the final range and would end the
// sequence at once. In 1;5D the first three give kMore and D gives kEnd. Control characters, DEL
// and anything beyond ASCII are kNotASequence, which DropSequence pushes back as the next key.
SequenceStep ControlSequenceStep(char32_t ch) {
  if (ch >= 0x20 && ch <= 0x3F) {
    return SequenceStep::kMore;  // parameters 0-9 : ; < = > ?, intermediates
  }
  if (ch >= 0x40 && ch <= 0x7E) {
    return SequenceStep::kEnd;
  }
  return SequenceStep::kNotASequence;
}

// The spans view constant tables that last as long as the program, so callers may keep them.
std::span<const KeyCapability> CtrlKeyCapabilities() { return kCtrlCapabilities; }

std::span<const KeySequence> ExtraKeySequences() { return kExtraSequences; }

std::span<const KeySequence> KeypadSequences() { return kKeypadSequences; }

}  // namespace torb::platform
