// The character sets contact files come in: UTF-8 (with or without a byte
// order mark), UTF-16 (Outlook's "Unicode" CSV), and Windows-1252 / ISO
// 8859-1 (older exports and vCard 2.1), also mixed in one file, a line of
// each. Everything is turned into UTF-8 before it is read further.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torb::cli {

// True when every byte sequence of the text is well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

// Windows-1252 (a superset of ISO 8859-1) as UTF-8. The five bytes it
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control
// characters ISO 8859-1 has there, which the record's mapping turns into
// blanks and reports.
std::string Windows1252ToUtf8(std::string_view bytes);

// A text that may mix UTF-8 and Windows-1252, as a file that two programs
// wrote to may, as UTF-8: each well-formed UTF-8 character stays as it is,
// and each byte that is no part of one is read as Windows-1252. A line
// written in Windows-1252 reads as it was meant, so does a stray byte in a
// UTF-8 line, and the lines around them keep their UTF-8.
std::string MixedTextToUtf8(std::string_view bytes);

// The text of a whole file as UTF-8: a UTF-8 byte order mark is dropped, a
// UTF-16 one decodes the rest, anything else is read as MixedTextToUtf8
// reads it.
std::string FileTextToUtf8(std::string_view bytes);

// A value in the named character set as UTF-8 ("UTF-8", "ISO-8859-1",
// "WINDOWS-1252", any case); unknown sets are read as MixedTextToUtf8
// reads them.
std::string CharsetToUtf8(std::string_view bytes, std::string_view charset);

// The lines of a value that holds several (a street or a note), each
// without its line end (LF or CR LF).
std::vector<std::string> ValueLines(const std::string& text);

// True when the start of a file (decoded) is no text at all: more than one
// byte in sixteen is a NUL or a control byte other than tab, line feed,
// vertical tab (Word's line break), form feed, carriage return and Ctrl-Z.
// A stray control byte or two in a text leaves it text.
bool LooksBinary(std::string_view bytes);

// A UTF-8 text from a file as it may be shown on a terminal: each control
// character (C0, DEL, and C1 U+0080 to U+009F) and each byte that is no
// UTF-8 becomes a visible escape ("\x1b"), so that no name or value can
// send the terminal a command. Every message that carries a contact's text
// passes it through here.
std::string VisibleText(std::string_view utf8);

// Lower case of the ASCII letters.
std::string AsciiLower(std::string_view text);

// Upper case of the ASCII letters.
std::string AsciiUpper(std::string_view text);

// The text without blanks, tabs, CR and LF at either end.
std::string Trim(std::string_view text);

// The text trimmed, each run of blanks, tabs and line breaks inside it one
// blank.
std::string Squeeze(std::string_view text);

// The value of a hexadecimal digit of either case; -1 for any other
// character.
int HexDigitValue(char c);

enum class HexCase { kUpper, kLower };
// Appends the byte as two hexadecimal digits.
void AppendHexByte(std::string& out, unsigned char byte, HexCase letters = HexCase::kUpper);

// A QUOTED-PRINTABLE value decoded: each =XX its byte; an '=' not followed
// by two hex digits stays as it is.
std::string DecodeQuotedPrintable(std::string_view text);

}  // namespace torb::cli
