// The reading of contact files under the readers: lines and the pieces of
// long lines whatever blocks the bytes come in, the character set of the
// whole file by its start, each line's own character set, and what is
// taken for no text at all.
#include "contacts/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contacts/csv.h"
#include "contacts/text_encoding.h"
#include "contacts/vcard.h"
#include "platform/files/file_system.h"

namespace torb::cli {
namespace {

using namespace std::string_literals;

// Feeds byte strings to LineReader through a TextSource that hands them over in blocks of a chosen
// size, and checks that the block size does not show in the result. Pieces() copies every
// LinePiece into a Piece that owns its text, and Text() joins them, so a test can compare the
// exact cuts or just the decoded text. Later tests put the vCard and CSV stream readers on top of
// a LineReader, let a source fail midway, and check the functions that convert mixed character
// sets and recognise binary data.
struct Piece {
  std::string text;
  // Counted from 1 and shared by all the pieces of one line.
  int line;
  // A line that fits in one piece has both first and last set; a middle piece of a long line has
  // neither.
  bool first;
  bool last;
  bool operator==(const Piece&) const = default;
};

std::vector<Piece> Pieces(const std::string& bytes, size_t block,
                          TextKind kind = TextKind::kFileBytes) {
  TextSource source(bytes, block);
  LineReader reader(source, kind, 4096);
  std::vector<Piece> pieces;
  LinePiece p;
  while (reader.Next(p)) {
    // The same p is filled again by the next call, so its text is copied out here.
    pieces.push_back({std::string(p.text), p.line, p.first, p.last});
  }
  // Next returns false at the end and on a failed read alike; only error() tells them apart.
  EXPECT_EQ(reader.error(), std::nullopt);
  return pieces;
}

std::string Text(const std::vector<Piece>& pieces) {
  std::string text;
  for (const Piece& p : pieces) {
    text += p.text;
  }
  return text;
}

// Test sizes are built from the reader's own limit, so the cuts stay where they are expected if
// the limit changes.
constexpr size_t kMax = LineReader::kMaxPiece;

TEST(LineReaderTest, LinesAndThePiecesOfLongLinesWhateverTheBlocks) {
  const std::string x(2 * kMax + 10, 'x');
  const std::string text = "one\r\n" + x + "\n\nlast";
  const std::vector<Piece> expected = {
      {"one\r\n", 1, true, true},
      {std::string(kMax, 'x'), 2, true, false},
      {std::string(kMax, 'x'), 2, false, false},
      {std::string(10, 'x') + "\n", 2, false, true},
      {"\n", 3, true, true},
      {"last", 4, true, true},
  };
  // A block of 1 parts the CR from its LF and puts every cut between blocks; SIZE_MAX hands over
  // everything at once.
  for (size_t block : {size_t{1}, size_t{7}, size_t{4096}, kMax, SIZE_MAX}) {
    SCOPED_TRACE(block);
    EXPECT_EQ(Pieces(text, block), expected);
  }
  // Empty input gives no piece at all, not one empty line.
  EXPECT_TRUE(Pieces("", 10).empty());
}

// A piece ends before a character, never inside it: each piece of a long
// line of two-byte letters is UTF-8 of its own.
TEST(LineReaderTest, APieceNeverEndsInsideAUtf8Character) {
  // The single byte in front shifts the repeating five bytes of é (two) and € (three), so
  // characters do not begin at multiples of five.
  std::string line = "a";
  while (line.size() < 3 * kMax) {
    line += "é€";
  }
  const std::vector<Piece> pieces = Pieces(line + "\n", 1000);
  ASSERT_GE(pieces.size(), 3u);
  for (const Piece& p : pieces) {
    EXPECT_TRUE(IsUtf8(p.text));
    EXPECT_LE(p.text.size(), kMax);
    if (!p.last) {
      // The longest character here has three bytes, so a cut that would fall inside it moves back
      // by at most two; the bound allows three.
      EXPECT_GE(p.text.size(), kMax - 3);  // at most a character short
    }
  }
  // The joined pieces equal the input, so moving a cut back neither drops nor repeats bytes.
  EXPECT_EQ(Text(pieces), line + "\n");
}

TEST(LineReaderTest, TheCharacterSetOfTheWholeFileByItsStart) {
  struct Case {
    const char* what;
    // Inputs with NUL bytes need the s suffix: a plain literal would end at its first NUL when
    // made into a string.
    std::string bytes;
    std::string text;
  } cases[] = {
      {"UTF-8 with a byte order mark",
       "\xEF\xBB\xBF"
       "BEGIN:VCARD\r\n",
       "BEGIN:VCARD\r\n"},
      {"UTF-16 little-endian",
       "\xFF\xFE"
       "A\0\xE9\0\n\0=\xD8\0\xDE"s,
       "A\u00E9\n\U0001F600"},
      {"UTF-16 big-endian", "\xFE\xFF\0A\0\xE9\0\n\xD8=\xDE\0"s, "A\u00E9\n\U0001F600"},
      {"UTF-16 little-endian without a mark", "N\0a\0m\0e\0,\0C\0i\0t\0y\0\r\0\n\0"s,
       "Name,City\r\n"},
      {"UTF-16 big-endian without a mark", "\0N\0a\0m\0e\0,\0C\0i\0t\0y"s, "Name,City"},
      {"a surrogate without its pair, an odd byte",
       "\xFF\xFE\0\xD8"
       "A\0B"s,
       "\uFFFD"
       "A\uFFFD"},
      {"a lone low surrogate",
       "\xFF\xFE\0\xDC"
       "A\0"s,
       "\uFFFDA"},
      {"any other bytes as they are",
       "Ren\xE9"
       "e\n\xFF\x00\x01"s,
       "Ren\xE9"
       "e\n\xFF\x00\x01"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t block : {size_t{1}, size_t{3}, SIZE_MAX}) {
      SCOPED_TRACE(block);
      // Blocks of 1 and 3 split UTF-16 units and surrogate pairs, so the decoder has to carry
      // bytes over. The pair D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. In the
      // unpaired case D800 is followed by A, which gives one U+FFFD and keeps the A; the odd B at
      // the end gives another.
      EXPECT_EQ(Text(Pieces(c.bytes, block)), c.text);
    }
  }
  // A text already decoded keeps every byte.
  EXPECT_EQ(Text(Pieces("\xFF\xFE"
                        "A\0"s,
                        1, TextKind::kDecoded)),
            "\xFF\xFE"
            "A\0"s);
}

TEST(LineReaderTest, TheHeadIsTheStartAndTheLinesStillBeginThere) {
  const std::string text = "\xEF\xBB\xBF" + std::string(5000, 'a') + "\nb\n";
  TextSource source(text, 100);
  LineReader reader(source);
  // The head comes after the byte order mark is taken off, and looking at it uses nothing up: Next
  // below still gives the line from its first letter.
  EXPECT_EQ(reader.Head(), std::string(LineReader::kHeadBytes, 'a'));
  LinePiece p;
  ASSERT_TRUE(reader.Next(p));
  EXPECT_EQ(p.text, std::string(5000, 'a') + "\n");
  ASSERT_TRUE(reader.Next(p));
  EXPECT_EQ(p.text, "b\n");
  EXPECT_FALSE(reader.Next(p));
}

// The message of a refused read, "" for a read made.
std::string Why(const ReadOutcome& read) { return read.ok() ? std::string() : read.error().text; }

// A source that gives `good` bytes, then fails.
class FailingSource final : public ByteSource {
 public:
  explicit FailingSource(size_t good) : good_(good) {}
  platform::Result<size_t> Read(std::span<char> buffer) override {
    // Once the good bytes are used up, each further read fails instead of giving a count of 0, so
    // the end cannot pass for a normal one.
    if (good_ == 0) {
      return platform::Fail(platform::DosError::kGeneralFailure);
    }
    // With 10000 good bytes and a buffer of 4096 the reads give 4096, 4096 and 1808 bytes, and the
    // fourth fails.
    const size_t count = std::min(good_, buffer.size());
    std::fill_n(buffer.data(), count, 'a');
    good_ -= count;
    return count;
  }

 private:
  size_t good_;
};

TEST(LineReaderTest, AReadThatFailsEndsTheText) {
  FailingSource source(10000);
  LineReader reader(source, TextKind::kFileBytes, 4096);
  LinePiece p;
  while (reader.Next(p)) {
  }
  EXPECT_EQ(reader.error(), platform::DosError::kGeneralFailure);
  // The readers end there too, and the error is the reader's to tell.
  FailingSource again(100);
  LineReader lines(again);
  // The vCard reader sees only where the text stops, so its message speaks of the content; a
  // caller has to ask lines.error() to learn that the read failed.
  EXPECT_EQ(Why(ReadVcardStream(lines, [](Contact&&) {})), "it holds no vCard");
  EXPECT_EQ(lines.error(), platform::DosError::kGeneralFailure);
}

// Bytes read in blocks of any size give the same contacts as all at once.
TEST(LineReaderTest, TheReadersGiveTheSameContactsWhateverTheBlocks) {
  const std::string vcard =
      "BEGIN:VCARD\r\nVERSION:2.1\r\n"
      "FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Ren=E9e =\r\nRoy\r\n"
      "PHOTO;ENCODING=BASE64;JPEG:" +
      std::string(100000, 'A') +
      "\r\n ABCD\r\n\r\n"
      "ADR;WORK;PREF:;Suite 1;1 Main St\\, Rear;Reno;NV;89501\r\nEND:VCARD\r\n";
  const std::string csv = "Display Name,Home City\r\n\"Ann\r\nLee\",Reno\r\n\"Bo \"\"B\"\"\",Elko";
  for (size_t block : {size_t{1}, size_t{5}, size_t{4096}}) {
    SCOPED_TRACE(block);
    std::vector<Contact> cards;
    TextSource card_source(vcard, block);
    LineReader card_lines(card_source);
    EXPECT_EQ(Why(ReadVcardStream(card_lines, [&](Contact&& c) { cards.push_back(std::move(c)); })),
              "");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].name, "Renée Roy");
    ASSERT_EQ(cards[0].addresses.size(), 1u);
    // The street comes before the suite although ADR lists the suite first, and the escaped comma
    // stays within one street line.
    EXPECT_EQ(cards[0].addresses[0].street,
              (std::vector<std::string>{"1 Main St, Rear", "Suite 1"}));

    std::vector<Contact> rows;
    TextSource row_source(csv, block);
    LineReader row_lines(row_source);
    EXPECT_EQ(Why(ReadCsvStream(row_lines, [&](Contact&& c) { rows.push_back(std::move(c)); })),
              "");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Ann\r\nLee");
    EXPECT_EQ(rows[1].name, "Bo \"B\"");
    EXPECT_EQ(rows[1].line, 4);
  }
}

TEST(MixedTextTest, EachLineInItsOwnCharacterSetAndStrayBytesRead) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"Zoë Brontë", "Zoë Brontë"},                                // UTF-8 stays
      {"J\xFCrgen M\xFCller \x80 5", "Jürgen Müller € 5"},         // Windows-1252
      {"Caf\xC3\xA9\x92s", "Café’s"},                              // a stray byte in UTF-8
      {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},  // undefined: control characters
      {"\xC3", "Ã"},                                               // a character cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MixedTextToUtf8(c.bytes), c.text);
  }
  // The choice is made anew for each line: C3 A9 in the first is read as UTF-8, while the lone E9
  // in the second cannot be and is read as Windows-1252.
  EXPECT_EQ(FileTextToUtf8("Jos\xC3\xA9\nJos\xE9\n"), "José\nJosé\n");
}

TEST(LooksBinaryTest, OnlyTextThatIsNoTextAtAll) {
  struct Case {
    const char* what;
    std::string bytes;
    bool binary;
  } cases[] = {
      {"a vCard", "BEGIN:VCARD\r\nFN:Ann\tLee\f\r\n\x1A", false},
      {"a stray NUL and Word's line break", "BEGIN:VCARD\r\nFN:Ann\0Lee\r\nNOTE:a\vb\r\n"s, false},
      {"control bytes in a short text", "BEGIN:VCARD\r\n\x00\x01\x02\xFF\xFE"s, true},
      {"a JPEG", "\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0"s, true},
      {"nothing", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Some control bytes are tolerated: one NUL and one vertical tab among 35 bytes still pass as
    // text, but three control bytes and two high ones among 18 do not.
    EXPECT_EQ(LooksBinary(c.bytes), c.binary);
  }
}

}  // namespace
}  // namespace torb::cli
