/*
 * Converts text between UTF-8 and the one-byte characters of code page 437, in both directions,
 * around one table of 256 glyphs. Incoming UTF-8 is split into code points by a shared decoder;
 * the plain conversion then writes '?' for what the page lacks, while the lenient one searches a
 * second, sorted table for a near match and can report what it changed. Outgoing bytes are looked
 * up in the glyph table and encoded as UTF-8. Low byte values have two readings, a control code
 * and a glyph, and the conversions differ in which one they take. The tables are constant, so
 * calls share no changing state.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace torb::platform {
namespace {

// Glyph of every CP437 byte. Byte 0 shows as a blank.
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};


// Cannot be mistaken for a decoded character: the decoder gathers at most 21 bits, 3 from the lead
// byte and 6 from each of three more, so its largest result is 0x1FFFFF.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Calls `f` with every code point of a UTF-8 text; a byte that starts no
// character gives kInvalid.
template <typename F>
void ForEachCodePoint(std::string_view utf8, F f) {
  size_t i = 0;
  while (i < utf8.size()) {
    // Goes through uint8_t because char may be signed; 0xC3 would then be negative and fail all
    // the range tests below.
    auto b = static_cast<uint8_t>(utf8[i]);
    // An ASCII byte matches no branch below and reaches the callback unchanged, with no further
    // bytes to read.
    char32_t cp = b;
    int extra = 0;
    // The lead byte tells how many bytes follow. The tests run from the highest range down, so
    // each needs only a lower bound: 0xE2 fails this one, passes the next, and leaves the bits
    // 0x02 with two bytes to come.
    if (b >= 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else if (b >= 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if (b >= 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if (b >= 0x80) {
      f(kInvalid);  // a stray continuation byte
      // Moves on by a single byte, so two stray bytes in a row are reported twice.
      ++i;
      continue;
    }
    ++i;
    // The lead byte is already behind us here. The second condition stops the reading at the end
    // of the text even when the lead byte announced more.
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) {
      // Each further byte adds its low six bits. For the euro sign, E2 82 AC, the value goes from
      // 0x02 to 0x82 and then to 0x20AC.
      cp = (cp << 6) | (static_cast<uint8_t>(utf8[i]) & 0x3F);
    }
    f(cp);
  }
}

// Characters code page 437 lacks, with the close CP437 text that stands in
// for them: the letter without its accent or stroke, the plain quote or dash.
struct Closest {
  char32_t code_point;
  // Already CP437 bytes, not UTF-8, and possibly more than one character, as "EUR" is. It is
  // appended to the output without another check, so it must hold no control byte itself.
  const char* cp437;
};
// Cp437Closest looks here only after it has found no printable byte for the character, so a row
// for a character that has one would never be used. Rows must stay in ascending order of code
// point. "\x92" and "\x91" are the CP437 bytes of the ligatures U+00C6 and U+00E6.
constexpr Closest kClosest[] = {
    {0x00A4, "$"},
    {0x00A6, "|"},
    {0x00A8, "\""},
    {0x00A9, "(C)"},
    {0x00AE, "(R)"},
    {0x00AF, "-"},
    {0x00B3, "3"},
    {0x00B4, "'"},
    {0x00B8, ","},
    {0x00B9, "1"},
    {0x00BE, "3/4"},
    {0x00C0, "A"},
    {0x00C1, "A"},
    {0x00C2, "A"},
    {0x00C3, "A"},
    {0x00C8, "E"},
    {0x00CA, "E"},
    {0x00CB, "E"},
    {0x00CC, "I"},
    {0x00CD, "I"},
    {0x00CE, "I"},
    {0x00CF, "I"},
    {0x00D0, "D"},
    {0x00D2, "O"},
    {0x00D3, "O"},
    {0x00D4, "O"},
    {0x00D5, "O"},
    {0x00D7, "x"},
    {0x00D8, "O"},
    {0x00D9, "U"},
    {0x00DA, "U"},
    {0x00DB, "U"},
    {0x00DD, "Y"},
    {0x00DE, "Th"},
    {0x00E3, "a"},
    {0x00F0, "d"},
    {0x00F5, "o"},
    {0x00F8, "o"},
    {0x00FD, "y"},
    {0x00FE, "th"},
    {0x0100, "A"},
    {0x0101, "a"},
    {0x0102, "A"},
    {0x0103, "a"},
    {0x0104, "A"},
    {0x0105, "a"},
    {0x0106, "C"},
    {0x0107, "c"},
    {0x0108, "C"},
    {0x0109, "c"},
    {0x010A, "C"},
    {0x010B, "c"},
    {0x010C, "C"},
    {0x010D, "c"},
    {0x010E, "D"},
    {0x010F, "d"},
    {0x0110, "D"},
    {0x0111, "d"},
    {0x0112, "E"},
    {0x0113, "e"},
    {0x0114, "E"},
    {0x0115, "e"},
    {0x0116, "E"},
    {0x0117, "e"},
    {0x0118, "E"},
    {0x0119, "e"},
    {0x011A, "E"},
    {0x011B, "e"},
    {0x011C, "G"},
    {0x011D, "g"},
    {0x011E, "G"},
    {0x011F, "g"},
    {0x0120, "G"},
    {0x0121, "g"},
    {0x0122, "G"},
    {0x0123, "g"},
    {0x0124, "H"},
    {0x0125, "h"},
    {0x0126, "H"},
    {0x0127, "h"},
    {0x0128, "I"},
    {0x0129, "i"},
    {0x012A, "I"},
    {0x012B, "i"},
    {0x012C, "I"},
    {0x012D, "i"},
    {0x012E, "I"},
    {0x012F, "i"},
    {0x0130, "I"},
    {0x0131, "i"},
    {0x0134, "J"},
    {0x0135, "j"},
    {0x0136, "K"},
    {0x0137, "k"},
    {0x0138, "k"},
    {0x0139, "L"},
    {0x013A, "l"},
    {0x013B, "L"},
    {0x013C, "l"},
    {0x013D, "L"},
    {0x013E, "l"},
    {0x013F, "L"},
    {0x0140, "l"},
    {0x0141, "L"},
    {0x0142, "l"},
    {0x0143, "N"},
    {0x0144, "n"},
    {0x0145, "N"},
    {0x0146, "n"},
    {0x0147, "N"},
    {0x0148, "n"},
    {0x0149, "'n"},
    {0x014A, "N"},
    {0x014B, "n"},
    {0x014C, "O"},
    {0x014D, "o"},
    {0x014E, "O"},
    {0x014F, "o"},
    {0x0150, "O"},
    {0x0151, "o"},
    {0x0152, "OE"},
    {0x0153, "oe"},
    {0x0154, "R"},
    {0x0155, "r"},
    {0x0156, "R"},
    {0x0157, "r"},
    {0x0158, "R"},
    {0x0159, "r"},
    {0x015A, "S"},
    {0x015B, "s"},
    {0x015C, "S"},
    {0x015D, "s"},
    {0x015E, "S"},
    {0x015F, "s"},
    {0x0160, "S"},
    {0x0161, "s"},
    {0x0162, "T"},
    {0x0163, "t"},
    {0x0164, "T"},
    {0x0165, "t"},
    {0x0166, "T"},
    {0x0167, "t"},
    {0x0168, "U"},
    {0x0169, "u"},
    {0x016A, "U"},
    {0x016B, "u"},
    {0x016C, "U"},
    {0x016D, "u"},
    {0x016E, "U"},
    {0x016F, "u"},
    {0x0170, "U"},
    {0x0171, "u"},
    {0x0172, "U"},
    {0x0173, "u"},
    {0x0174, "W"},
    {0x0175, "w"},
    {0x0176, "Y"},
    {0x0177, "y"},
    {0x0178, "Y"},
    {0x0179, "Z"},
    {0x017A, "z"},
    {0x017B, "Z"},
    {0x017C, "z"},
    {0x017D, "Z"},
    {0x017E, "z"},
    {0x017F, "s"},
    {0x0180, "b"},
    {0x0181, "B"},
    {0x0189, "D"},
    {0x018A, "D"},
    {0x0191, "F"},
    {0x0197, "I"},
    {0x019A, "l"},
    {0x01A0, "O"},
    {0x01A1, "o"},
    {0x01AF, "U"},
    {0x01B0, "u"},
    {0x01B5, "Z"},
    {0x01B6, "z"},
    {0x01CD, "A"},
    {0x01CE, "a"},
    {0x01CF, "I"},
    {0x01D0, "i"},
    {0x01D1, "O"},
    {0x01D2, "o"},
    {0x01D3, "U"},
    {0x01D4, "u"},
    {0x01D5, "U"},
    {0x01D6, "u"},
    {0x01D7, "U"},
    {0x01D8, "u"},
    {0x01D9, "U"},
    {0x01DA, "u"},
    {0x01DB, "U"},
    {0x01DC, "u"},
    {0x01DE, "A"},
    {0x01DF, "a"},
    {0x01E0, "A"},
    {0x01E1, "a"},
    {0x01E2, "\x92"},
    {0x01E3, "\x91"},
    {0x01E6, "G"},
    {0x01E7, "g"},
    {0x01E8, "K"},
    {0x01E9, "k"},
    {0x01EA, "O"},
    {0x01EB, "o"},
    {0x01EC, "O"},
    {0x01ED, "o"},
    {0x01F0, "j"},
    {0x01F4, "G"},
    {0x01F5, "g"},
    {0x01F8, "N"},
    {0x01F9, "n"},
    {0x01FA, "A"},
    {0x01FB, "a"},
    {0x01FC, "\x92"},
    {0x01FD, "\x91"},
    {0x0200, "A"},
    {0x0201, "a"},
    {0x0202, "A"},
    {0x0203, "a"},
    {0x0204, "E"},
    {0x0205, "e"},
    {0x0206, "E"},
    {0x0207, "e"},
    {0x0208, "I"},
    {0x0209, "i"},
    {0x020A, "I"},
    {0x020B, "i"},
    {0x020C, "O"},
    {0x020D, "o"},
    {0x020E, "O"},
    {0x020F, "o"},
    {0x0210, "R"},
    {0x0211, "r"},
    {0x0212, "R"},
    {0x0213, "r"},
    {0x0214, "U"},
    {0x0215, "u"},
    {0x0216, "U"},
    {0x0217, "u"},
    {0x0218, "S"},
    {0x0219, "s"},
    {0x021A, "T"},
    {0x021B, "t"},
    {0x021E, "H"},
    {0x021F, "h"},
    {0x0226, "A"},
    {0x0227, "a"},
    {0x0228, "E"},
    {0x0229, "e"},
    {0x022A, "O"},
    {0x022B, "o"},
    {0x022C, "O"},
    {0x022D, "o"},
    {0x022E, "O"},
    {0x022F, "o"},
    {0x0230, "O"},
    {0x0231, "o"},
    {0x0232, "Y"},
    {0x0233, "y"},
    {0x0237, "j"},
    {0x0246, "E"},
    {0x0247, "e"},
    {0x1E00, "A"},
    {0x1E01, "a"},
    {0x1E02, "B"},
    {0x1E03, "b"},
    {0x1E04, "B"},
    {0x1E05, "b"},
    {0x1E06, "B"},
    {0x1E07, "b"},
    {0x1E08, "C"},
    {0x1E09, "c"},
    {0x1E0A, "D"},
    {0x1E0B, "d"},
    {0x1E0C, "D"},
    {0x1E0D, "d"},
    {0x1E0E, "D"},
    {0x1E0F, "d"},
    {0x1E10, "D"},
    {0x1E11, "d"},
    {0x1E12, "D"},
    {0x1E13, "d"},
    {0x1E14, "E"},
    {0x1E15, "e"},
    {0x1E16, "E"},
    {0x1E17, "e"},
    {0x1E18, "E"},
    {0x1E19, "e"},
    {0x1E1A, "E"},
    {0x1E1B, "e"},
    {0x1E1C, "E"},
    {0x1E1D, "e"},
    {0x1E1E, "F"},
    {0x1E1F, "f"},
    {0x1E20, "G"},
    {0x1E21, "g"},
    {0x1E22, "H"},
    {0x1E23, "h"},
    {0x1E24, "H"},
    {0x1E25, "h"},
    {0x1E26, "H"},
    {0x1E27, "h"},
    {0x1E28, "H"},
    {0x1E29, "h"},
    {0x1E2A, "H"},
    {0x1E2B, "h"},
    {0x1E2C, "I"},
    {0x1E2D, "i"},
    {0x1E2E, "I"},
    {0x1E2F, "i"},
    {0x1E30, "K"},
    {0x1E31, "k"},
    {0x1E32, "K"},
    {0x1E33, "k"},
    {0x1E34, "K"},
    {0x1E35, "k"},
    {0x1E36, "L"},
    {0x1E37, "l"},
    {0x1E38, "L"},
    {0x1E39, "l"},
    {0x1E3A, "L"},
    {0x1E3B, "l"},
    {0x1E3C, "L"},
    {0x1E3D, "l"},
    {0x1E3E, "M"},
    {0x1E3F, "m"},
    {0x1E40, "M"},
    {0x1E41, "m"},
    {0x1E42, "M"},
    {0x1E43, "m"},
    {0x1E44, "N"},
    {0x1E45, "n"},
    {0x1E46, "N"},
    {0x1E47, "n"},
    {0x1E48, "N"},
    {0x1E49, "n"},
    {0x1E4A, "N"},
    {0x1E4B, "n"},
    {0x1E4C, "O"},
    {0x1E4D, "o"},
    {0x1E4E, "O"},
    {0x1E4F, "o"},
    {0x1E50, "O"},
    {0x1E51, "o"},
    {0x1E52, "O"},
    {0x1E53, "o"},
    {0x1E54, "P"},
    {0x1E55, "p"},
    {0x1E56, "P"},
    {0x1E57, "p"},
    {0x1E58, "R"},
    {0x1E59, "r"},
    {0x1E5A, "R"},
    {0x1E5B, "r"},
    {0x1E5C, "R"},
    {0x1E5D, "r"},
    {0x1E5E, "R"},
    {0x1E5F, "r"},
    {0x1E60, "S"},
    {0x1E61, "s"},
    {0x1E62, "S"},
    {0x1E63, "s"},
    {0x1E64, "S"},
    {0x1E65, "s"},
    {0x1E66, "S"},
    {0x1E67, "s"},
    {0x1E68, "S"},
    {0x1E69, "s"},
    {0x1E6A, "T"},
    {0x1E6B, "t"},
    {0x1E6C, "T"},
    {0x1E6D, "t"},
    {0x1E6E, "T"},
    {0x1E6F, "t"},
    {0x1E70, "T"},
    {0x1E71, "t"},
    {0x1E72, "U"},
    {0x1E73, "u"},
    {0x1E74, "U"},
    {0x1E75, "u"},
    {0x1E76, "U"},
    {0x1E77, "u"},
    {0x1E78, "U"},
    {0x1E79, "u"},
    {0x1E7A, "U"},
    {0x1E7B, "u"},
    {0x1E7C, "V"},
    {0x1E7D, "v"},
    {0x1E7E, "V"},
    {0x1E7F, "v"},
    {0x1E80, "W"},
    {0x1E81, "w"},
    {0x1E82, "W"},
    {0x1E83, "w"},
    {0x1E84, "W"},
    {0x1E85, "w"},
    {0x1E86, "W"},
    {0x1E87, "w"},
    {0x1E88, "W"},
    {0x1E89, "w"},
    {0x1E8A, "X"},
    {0x1E8B, "x"},
    {0x1E8C, "X"},
    {0x1E8D, "x"},
    {0x1E8E, "Y"},
    {0x1E8F, "y"},
    {0x1E90, "Z"},
    {0x1E91, "z"},
    {0x1E92, "Z"},
    {0x1E93, "z"},
    {0x1E94, "Z"},
    {0x1E95, "z"},
    {0x1E96, "h"},
    {0x1E97, "t"},
    {0x1E98, "w"},
    {0x1E99, "y"},
    {0x1EA0, "A"},
    {0x1EA1, "a"},
    {0x1EA2, "A"},
    {0x1EA3, "a"},
    {0x1EA4, "A"},
    {0x1EA5, "a"},
    {0x1EA6, "A"},
    {0x1EA7, "a"},
    {0x1EA8, "A"},
    {0x1EA9, "a"},
    {0x1EAA, "A"},
    {0x1EAB, "a"},
    {0x1EAC, "A"},
    {0x1EAD, "a"},
    {0x1EAE, "A"},
    {0x1EAF, "a"},
    {0x1EB0, "A"},
    {0x1EB1, "a"},
    {0x1EB2, "A"},
    {0x1EB3, "a"},
    {0x1EB4, "A"},
    {0x1EB5, "a"},
    {0x1EB6, "A"},
    {0x1EB7, "a"},
    {0x1EB8, "E"},
    {0x1EB9, "e"},
    {0x1EBA, "E"},
    {0x1EBB, "e"},
    {0x1EBC, "E"},
    {0x1EBD, "e"},
    {0x1EBE, "E"},
    {0x1EBF, "e"},
    {0x1EC0, "E"},
    {0x1EC1, "e"},
    {0x1EC2, "E"},
    {0x1EC3, "e"},
    {0x1EC4, "E"},
    {0x1EC5, "e"},
    {0x1EC6, "E"},
    {0x1EC7, "e"},
    {0x1EC8, "I"},
    {0x1EC9, "i"},
    {0x1ECA, "I"},
    {0x1ECB, "i"},
    {0x1ECC, "O"},
    {0x1ECD, "o"},
    {0x1ECE, "O"},
    {0x1ECF, "o"},
    {0x1ED0, "O"},
    {0x1ED1, "o"},
    {0x1ED2, "O"},
    {0x1ED3, "o"},
    {0x1ED4, "O"},
    {0x1ED5, "o"},
    {0x1ED6, "O"},
    {0x1ED7, "o"},
    {0x1ED8, "O"},
    {0x1ED9, "o"},
    {0x1EDA, "O"},
    {0x1EDB, "o"},
    {0x1EDC, "O"},
    {0x1EDD, "o"},
    {0x1EDE, "O"},
    {0x1EDF, "o"},
    {0x1EE0, "O"},
    {0x1EE1, "o"},
    {0x1EE2, "O"},
    {0x1EE3, "o"},
    {0x1EE4, "U"},
    {0x1EE5, "u"},
    {0x1EE6, "U"},
    {0x1EE7, "u"},
    {0x1EE8, "U"},
    {0x1EE9, "u"},
    {0x1EEA, "U"},
    {0x1EEB, "u"},
    {0x1EEC, "U"},
    {0x1EED, "u"},
    {0x1EEE, "U"},
    {0x1EEF, "u"},
    {0x1EF0, "U"},
    {0x1EF1, "u"},
    {0x1EF2, "Y"},
    {0x1EF3, "y"},
    {0x1EF4, "Y"},
    {0x1EF5, "y"},
    {0x1EF6, "Y"},
    {0x1EF7, "y"},
    {0x1EF8, "Y"},
    {0x1EF9, "y"},
    {0x2002, " "},
    {0x2003, " "},
    {0x2009, " "},
    {0x2010, "-"},
    {0x2011, "-"},
    {0x2012, "-"},
    {0x2013, "-"},
    {0x2014, "-"},
    {0x2015, "-"},
    {0x2018, "'"},
    {0x2019, "'"},
    {0x201A, ","},
    {0x201B, "'"},
    {0x201C, "\""},
    {0x201D, "\""},
    {0x201E, "\""},
    {0x2022, "*"},
    {0x2026, "..."},
    {0x202F, " "},
    {0x2032, "'"},
    {0x2033, "\""},
    {0x203C, "!!"},
    {0x20AC, "EUR"},
    {0x2122, "TM"},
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
// The binary search in Cp437Closest misses rows in a table that is out of order, so a row added in
// the wrong place stops the build here. Two rows with the same code point would pass, and the
// search would then take the first.
static_assert(std::is_sorted(std::begin(kClosest), std::end(kClosest),
                             [](const Closest& a, const Closest& b) {
                               return a.code_point < b.code_point;
                             }),
              "kClosest is searched by code point");

// A control character: C0, DEL or C1.
bool IsControl(char32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0); }

// A byte a printer or terminal takes as a command, whatever glyph the
// screen shows for it.
bool IsControlByte(int byte) { return byte < 0x20 || byte == 0x7F; }

// Always four digits with leading zeros, so a tab gives "0009". Four are enough for its callers,
// which pass control characters and combining accents, none above 0x036F.
std::string Hex(char32_t cp) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // Takes the highest four bits first: 0x0301 is read at shifts 12, 8, 4 and 0 as 0, 3, 0 and 1.
  for (int shift = 12; shift >= 0; shift -= 4) {
    hex += kDigits[(cp >> shift) & 0xF];
  }
  return hex;
}

}  // namespace

// Picks the shortest UTF-8 form by the size of the value and adds to what `out` already holds. It
// checks no upper limit, so the caller must pass a real code point; Cp437Closest keeps kInvalid
// away from it.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // Two bytes carry 5 and 6 bits: U+00E9 becomes C3 A9.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits. U+2502, the vertical box line, splits into 0x2, 0x14 and
    // 0x02 and becomes E2 94 82.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Four bytes carry 3, 6, 6 and 6 bits: U+1F600 becomes F0 9F 98 80.
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t Cp437ToUnicode(uint8_t byte) {
  // The table holds U+0000 for byte 0, which would put a NUL character into the text, so the blank
  // is chosen here.
  return byte == 0 ? U' ' : kGlyphs[byte];
}

// Not a strict inverse of Cp437ToUnicode. A newline, U+000A, gives byte 10 as a control code, and
// the glyph U+25D9 gives byte 10 as well, so a caller that must tell them apart has to look at the
// code point first, as Cp437Closest does.
int UnicodeToCp437(char32_t code_point) {
  if (code_point < 0x80) {
    return static_cast<int>(code_point);  // ASCII and control bytes stand for themselves
  }
  // Only values from 0x80 up get here, so entry 0 could never match and is left out. The first
  // match wins, and its position in the table is the byte.
  for (int i = 1; i < 256; ++i) {
    if (kGlyphs[i] == code_point) {
      return i;
    }
  }
  // The C1 controls, 0x80 to 0x9F, end here too, since no glyph has those code points.
  return -1;
}

std::string Cp437(std::string_view utf8) {
  std::string out;
  // Enough for the whole result: each decoded character uses up at least one input byte and adds
  // exactly one output byte.
  out.reserve(utf8.size());
  ForEachCodePoint(utf8, [&](char32_t cp) {
    // Control characters pass through unchanged, so line breaks survive. A glyph such as U+2192
    // becomes its byte 0x1A, which is a control code to a printer; Cp437Closest avoids that.
    int byte = cp == kInvalid ? -1 : UnicodeToCp437(cp);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  });
  return out;
}

// Like Cp437, but the result holds no control bytes, and a missing character gets a near match
// where there is one. `changes` may be null; otherwise one UTF-8 message is added for each
// replaced or dropped character, in text order, with repeats kept and earlier entries left in
// place.
std::string Cp437Closest(std::string_view utf8, std::vector<std::string>* changes) {
  std::string out;
  out.reserve(utf8.size());
  ForEachCodePoint(utf8, [&](char32_t cp) {
    // Must come before the byte lookup. UnicodeToCp437 returns ASCII controls as themselves, and
    // the steps below would then drop them without a blank, joining the words around a line break.
    if (IsControl(cp)) {
      out += ' ';
      if (changes != nullptr) {
        // Given by number, because the character itself would be invisible in the message or upset
        // its layout.
        changes->push_back("control character U+" + Hex(cp) + " as a blank");
      }
      return;
    }
    int byte = cp == kInvalid ? -1 : UnicodeToCp437(cp);
    if (byte >= 0 && !IsControlByte(byte)) {
      out += static_cast<char>(byte);
      return;
    }
    // Stays for invalid bytes and for characters that have neither a row nor a glyph in the code
    // page.
    std::string_view closest = "?";
    auto row = std::lower_bound(std::begin(kClosest), std::end(kClosest), cp,
                                [](const Closest& c, char32_t v) { return c.code_point < v; });
    // The search gives the first row not below `cp`, which may be a later character or the end of
    // the table, so both have to be ruled out. kInvalid is above every row and ends at the table's
    // end.
    if (row != std::end(kClosest) && row->code_point == cp) {
      // Rows go before the rule below: U+2192 has the control byte 0x1A but also a row, so it
      // becomes "->", while U+263A has byte 1 and no row and is left out.
      closest = row->cp437;
    } else if ((cp >= 0x300 && cp < 0x370) || byte >= 0) {
      closest = "";  // a combining accent (the letter before it stays), or a control code's glyph
    }
    out += closest;
    if (changes != nullptr) {
      std::string original;
      // An invalid byte has no character to show, so its message uses words instead.
      if (cp != kInvalid) {
        AppendUtf8(original, cp);
      }
      changes->push_back((cp == kInvalid ? std::string("a byte that is no UTF-8")
                                          : (cp >= 0x300 && cp < 0x370 ? "accent U+" + Hex(cp)
                                                                       : original)) +
                         (closest.empty() ? " left out" : " as " + Utf8(closest)));
    }
  });
  return out;
}

// Low bytes are read as glyphs here, not as control codes: byte 0x0A comes out as U+25D9 and not
// as a line break. Text with line breaks therefore does not survive a trip through Cp437 and back.
std::string Utf8(std::string_view cp437) {
  std::string out;
  for (char c : cp437) {
    // Without the cast a byte from 0x80 up could be negative and would index outside the glyph
    // table.
    auto b = static_cast<uint8_t>(c);
    if (b < 0x80 && b >= 0x20) {
      out += c;
    } else if (b == 0) {
      // The same blank that Cp437ToUnicode gives for byte 0.
      out += ' ';
    } else {
      AppendUtf8(out, kGlyphs[b]);
    }
  }
  return out;
}

}  // namespace torb::platform
