/*
 * Turns keys between three forms: the Key value, the key text the program reads, and what a
 * terminal delivers. KeyText and KeyOfText convert between value and text, and NamedKeyText,
 * CharKeyText and AltKeyText build their results on KeyText or return a single byte directly. An
 * empty text means throughout that there is nothing to type. The three tables feed the sequence
 * map built in key_sequences.cpp, whose NamedKey results NamedKeyText can then translate. Nothing
 * here keeps state, so the functions can be called in any order.
 */
#include "platform/keyboard/key_decode.h"

#include <array>
#include <cstdint>

#include "platform/codepage/cp437.h"
#include "platform/keyboard/key.h"

namespace torb::platform {
namespace {

// The 5 that ends these names is xterm's modifier number for Ctrl, the same 5 that follows the
// semicolon in the Ctrl entries of kExtraSequences.
constexpr std::array<KeyCapability, 6> kCtrlCapabilities = {{
    {"kLFT5", NamedKey::kCtrlLeft},
    {"kRIT5", NamedKey::kCtrlRight},
    {"kHOM5", NamedKey::kCtrlHome},
    {"kEND5", NamedKey::kCtrlEnd},
    {"kPRV5", NamedKey::kCtrlPgUp},
    {"kNXT5", NamedKey::kCtrlPgDn},
}};

// A key may have several entries, because terminals differ and the cursor keys change with the
// keypad mode: Up is "Esc [ A" in normal mode and "Esc O A" in application mode. The array size
// must match the entries exactly: a larger number would leave null sequences at the end, from
// which no map key can be made.
constexpr std::array<KeySequence, 37> kExtraSequences = {{
    {"\033OP", NamedKey::kF1},          {"\033OQ", NamedKey::kF2},
    {"\033OR", NamedKey::kF3},          {"\033OS", NamedKey::kF4},
    {"\033[15~", NamedKey::kF5},        {"\033[17~", NamedKey::kF6},
    {"\033[18~", NamedKey::kF7},        {"\033[19~", NamedKey::kF8},
    {"\033[20~", NamedKey::kF9},        {"\033[21~", NamedKey::kF10},
    {"\033[2~", NamedKey::kIns},        {"\033[3~", NamedKey::kDel},
    {"\033[5~", NamedKey::kPgUp},       {"\033[6~", NamedKey::kPgDn},
    {"\033[1;5D", NamedKey::kCtrlLeft}, {"\033[1;5C", NamedKey::kCtrlRight},
    {"\033[1;5H", NamedKey::kCtrlHome}, {"\033[1;5F", NamedKey::kCtrlEnd},
    {"\033[5;5~", NamedKey::kCtrlPgUp}, {"\033[6;5~", NamedKey::kCtrlPgDn},
    {"\033[1~", NamedKey::kHome},       {"\033[7~", NamedKey::kHome},
    {"\033[H", NamedKey::kHome},        {"\033OH", NamedKey::kHome},
    {"\033[4~", NamedKey::kEnd},        {"\033[8~", NamedKey::kEnd},
    {"\033[F", NamedKey::kEnd},         {"\033OF", NamedKey::kEnd},
    {"\033[A", NamedKey::kUp},          {"\033[B", NamedKey::kDown},
    {"\033[C", NamedKey::kRight},       {"\033[D", NamedKey::kLeft},
    {"\033OA", NamedKey::kUp},          {"\033OB", NamedKey::kDown},
    {"\033OC", NamedKey::kRight},       {"\033OD", NamedKey::kLeft},
    {"\033[Z", NamedKey::kShiftTab},
}};

// The last byte is the ASCII code of the key's character plus 0x40: '0' (0x30) gives 'p' (0x70),
// '+' (0x2B) gives 'k' (0x6B), and Enter (0x0D) gives 'M' (0x4D).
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

std::string KeyText(Key key) {
  // Code 0 means no key just for a character key; an extended key of code 0 still gives two bytes.
  if (key.code == 0 && !key.extended) {
    return {};
  }
  // The braces build the string from two separate characters, so the leading NUL counts as
  // content. Scan code 0x48 gives the bytes 00 48, while character 0x41 gives the single byte 41.
  return key.extended ? std::string{'\0', static_cast<char>(key.code)}
                      : std::string(1, static_cast<char>(key.code));
}

Key KeyOfText(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  // The length alone tells the two kinds apart: in a text of two bytes the second is the scan
  // code. The cast to uint8_t keeps bytes from 0x80 up positive where char is signed.
  return {text.size() == 2, static_cast<uint8_t>(text.size() == 1 ? text[0] : text[1])};
}

std::string NamedKeyText(NamedKey key) {
  using namespace keys;  // NOLINT(google-build-using-namespace)
  switch (key) {
    case NamedKey::kF1:
      return ExtendedKeyText(KeyF1);
    case NamedKey::kF2:
      return ExtendedKeyText(KeyF2);
    case NamedKey::kF3:
      return ExtendedKeyText(KeyF3);
    case NamedKey::kF4:
      return ExtendedKeyText(KeyF4);
    case NamedKey::kF5:
      return ExtendedKeyText(KeyF5);
    case NamedKey::kF6:
      return ExtendedKeyText(KeyF6);
    case NamedKey::kF7:
      return ExtendedKeyText(KeyF7);
    case NamedKey::kF8:
      return ExtendedKeyText(KeyF8);
    case NamedKey::kF9:
      return ExtendedKeyText(KeyF9);
    case NamedKey::kF10:
      return ExtendedKeyText(KeyF10);
    case NamedKey::kHome:
      return ExtendedKeyText(KeyHome);
    case NamedKey::kUp:
      return ExtendedKeyText(KeyUp);
    case NamedKey::kPgUp:
      return ExtendedKeyText(KeyPgUp);
    case NamedKey::kLeft:
      return ExtendedKeyText(KeyLeft);
    case NamedKey::kRight:
      return ExtendedKeyText(KeyRight);
    case NamedKey::kEnd:
      return ExtendedKeyText(KeyEnd);
    case NamedKey::kDown:
      return ExtendedKeyText(KeyDown);
    case NamedKey::kPgDn:
      return ExtendedKeyText(KeyPgDn);
    case NamedKey::kIns:
      return ExtendedKeyText(KeyIns);
    case NamedKey::kDel:
      return ExtendedKeyText(KeyDel);
    case NamedKey::kShiftTab:
      return ExtendedKeyText(KeyShiftTab);
    // Backspace and Enter are character keys, so they get one byte without the NUL.
    case NamedKey::kBackspace:
      return KeyText(Key::Char(KeyBackspace));
    case NamedKey::kEnter:
      return KeyText(Key::Char(KeyEnter));
    case NamedKey::kCtrlLeft:
      return ExtendedKeyText(KeyCtrlLeft);
    case NamedKey::kCtrlRight:
      return ExtendedKeyText(KeyCtrlRight);
    case NamedKey::kCtrlEnd:
      return ExtendedKeyText(KeyCtrlEnd);
    case NamedKey::kCtrlPgDn:
      return ExtendedKeyText(KeyCtrlPgDn);
    case NamedKey::kCtrlHome:
      return ExtendedKeyText(KeyCtrlHome);
    case NamedKey::kCtrlPgUp:
      return ExtendedKeyText(KeyCtrlPgUp);
    case NamedKey::kPadDot:
      return ".";
    case NamedKey::kPadStar:
      return "*";
    case NamedKey::kPadPlus:
      return "+";
    case NamedKey::kPadMinus:
      return "-";
    case NamedKey::kPadSlash:
      return "/";
    case NamedKey::kPadEnter:
      return KeyText(Key::Char(KeyEnter));
    default:
      // The digit is computed from the distance to kPad0, so kPad0 to kPad9 must stay consecutive
      // and in order in NamedKey: kPad7 is 7 past kPad0 and gives '7'.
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
  if (ch == 0x7F) {
    return KeyText(Key::Char(keys::KeyBackspace));
  }
  // Control characters pass here as well as printable ones, so Esc stays 0x1B and Ctrl-A stays
  // 0x01.
  if (ch < 0x80) {
    return std::string(1, static_cast<char>(ch));
  }
  const int byte = UnicodeToCp437(ch);
  if (byte < 0x80) {
    // No CP437 byte, or a glyph whose byte is a control code or ASCII
    // (☺ is 0x01): typed, it would read as a different key.
    return {};
  }
  // Just bytes 0x80 to 0xFF get this far: é (U+00E9) becomes 0x82.
  return std::string(1, static_cast<char>(byte));
}

std::string AltKeyText(char32_t ch) {
  // Lower case is folded first, since KeyAltLetter is given capitals: 'q' - 'a' + 'A' is 'Q'.
  if (ch >= 'a' && ch <= 'z') {
    return ExtendedKeyText(keys::KeyAltLetter(static_cast<char>(ch - 'a' + 'A')));
  }
  if (ch >= 'A' && ch <= 'Z') {
    return ExtendedKeyText(keys::KeyAltLetter(static_cast<char>(ch)));
  }
  // The codes for 1 to 9 are taken as one run from KeyAlt1, so '5' gives KeyAlt1 + 4. '0' sorts
  // before '1' and would fall outside that run, which is why it has a case of its own.
  if (ch >= '1' && ch <= '9') {
    return ExtendedKeyText(keys::KeyAlt1 + static_cast<int>(ch - '1'));
  }
  if (ch == '0') {
    return ExtendedKeyText(keys::KeyAlt0);
  }
  if (ch == '-') {
    return ExtendedKeyText(keys::KeyAltMinus);
  }
  if (ch == '=') {
    return ExtendedKeyText(keys::KeyAltEquals);
  }
  return {};
}

// Meant for the characters after "Esc [", one per call: in "1;5A" the '1', ';' and '5' each give
// kMore and 'A' gives kEnd. The '[' itself must not be passed, as it lies in the final range and
// would end the sequence at once.
SequenceStep ControlSequenceStep(char32_t ch) {
  if (ch >= 0x20 && ch <= 0x3F) {
    return SequenceStep::kMore;  // parameters 0-9 : ; < = > ?, intermediates
  }
  if (ch >= 0x40 && ch <= 0x7E) {
    return SequenceStep::kEnd;
  }
  // Control characters, DEL and everything above ASCII end up here.
  return SequenceStep::kNotASequence;
}

// The spans point at constant tables with static storage, so callers may keep them for as long as
// the program runs.
std::span<const KeyCapability> CtrlKeyCapabilities() { return kCtrlCapabilities; }

std::span<const KeySequence> ExtraKeySequences() { return kExtraSequences; }

std::span<const KeySequence> KeypadSequences() { return kKeypadSequences; }

}  // namespace torb::platform
