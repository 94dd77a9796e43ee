// Other programs' letters as record bytes: decomposed text is composed
// first, Greek and Cyrillic are written in Latin letters, accents the code
// page lacks give way to the base letter, and a letter no rule writes is
// left out and said to be, never stored as '?'.
#include <gtest/gtest.h>

#include "platform/codepage/cp437.h"

namespace torb::platform {
namespace {

struct Case {
  const char* utf8;
  std::string cp437;
  std::vector<std::string> changes;
  bool unwritable = false;
};

void ExpectMapped(const Case& c) {
  SCOPED_TRACE(c.utf8);
  std::vector<std::string> changes;
  bool unwritable = !c.unwritable;
  EXPECT_EQ(Cp437Closest(c.utf8, &changes, &unwritable), c.cp437);
  EXPECT_EQ(changes, c.changes);
  EXPECT_EQ(unwritable, c.unwritable);
}

// Nextcloud and macOS write "é" as e and a combining acute accent: the
// code page has é and è, so nothing is to be replaced.
TEST(Cp437ClosestComposeTest, DecomposedLettersAreComposedFirst) {
  const Case cases[] = {
      {"Rene\u0301e Lefe\u0300bvre",
       "Ren\x82"
       "e Lef\x8A"
       "bvre",
       {}},
      {"A\u030Angstro\u0308m Nin\u0303o", "\x8Fngstr\x94m Ni\xA4o", {}},
      {"Wa\u0142e\u0328sa", "Walesa", {"ł as l", "ę as e"}},
      {"q\u0301", "q", {"accent U+0301 left out"}},  // no composed q with an acute
  };
  for (const Case& c : cases) {
    ExpectMapped(c);
  }
}

TEST(Cp437ClosestComposeTest, AccentsTheCodePageLacksGiveWayToTheBaseLetter) {
  const Case cases[] = {
      {"Nguyễn Thị Minh Khai", "Nguyen Thi Minh Khai", {"ễ as e", "ị as i"}},
      {"Kāneʻohe", "Kane'ohe", {"ā as a", "ʻ as '"}},
      {"Saʿid Džemal", "Sa'id Dzemal", {"ʿ as '", "ž as z"}},
      {"ﬁne Ｚ", "fine Z", {"ﬁ as fi", "Ｚ as Z"}},
      {"Sa\u200Bra\u00ADh",
       "Sarah",
       {"invisible character U+200B left out", "invisible character U+00AD left out"}},
      // A symbol keeps its marks: "not less or equal" is no "less or equal".
      {"a ≰ b", "a ? b", {"≰ as ?"}},
  };
  for (const Case& c : cases) {
    ExpectMapped(c);
  }
}

// Each word in Latin letters by ICU's romanization of its language, told
// as one change; the soft sign's prime and the middle dot of BGN/PCGN are
// dropped, as English spells the names.
TEST(Cp437ClosestTransliterationTest, GreekAndCyrillicWordsAreWrittenInLatinLetters) {
  const Case cases[] = {
      {"Михаил Горбачёв", "Mikhail Gorbach\x89v", {"Михаил as Mikhail", "Горбачёв as Gorbachëv"}},
      {"Ольга Тсарёва", "Olga Tsar\x89va", {"Ольга as Olga", "Тсарёва as Tsarëva"}},
      // Ukrainian by its own letter і, Serbian by its ђ and љ.
      {"Ігор Зеленський", "Ihor Zelenskyy", {"Ігор as Ihor", "Зеленський as Zelenskyy"}},
      {"Љубомир Ђорђевић", "Ljubomir Dordevic", {"Љубомир as Ljubomir", "Ђорђевић as Dordevic"}},
      {"Σωκράτης Παπαδόπουλος",
       "Sokr\xA0tis Papad\xA2poulos",
       {"Σωκράτης as Sokrátis", "Παπαδόπουλος as Papadópoulos"}},
      {"Hello Мир", "Hello Mir", {"Мир as Mir"}},
      // Greek letters the code page holds stay.
      {"πσ Σ", "\xE3\xE5 \xE4", {}},
  };
  for (const Case& c : cases) {
    ExpectMapped(c);
  }
  // What torb exports reads back byte for byte: every printable byte of the
  // code page, its Greek letters and box lines among them, comes back from
  // its glyph, beside a word that is transliterated.
  std::string all;
  for (int b = 0x20; b <= 0xFF; ++b) {
    if (b != 0x7F) {
      all += static_cast<char>(b);
    }
  }
  std::vector<std::string> changes;
  EXPECT_EQ(Cp437Closest(Utf8(all) + " Мир", &changes), all + " Mir");
  EXPECT_EQ(changes, std::vector<std::string>{"Мир as Mir"});
}

TEST(Cp437ClosestUnwritableTest, LettersWithoutARuleAreLeftOutAndTold) {
  const Case cases[] = {
      {"王小明", "", {"王小明 left out"}, true},
      {"Wang 王小明 (Ming)", "Wang  (Ming)", {"王小明 left out"}, true},
      // The vowel signs and the virama go with their letters.
      {"नमस्ते", "", {"नमस्ते left out"}, true},
      {"김민준 or 李", " or ", {"김민준 left out", "李 left out"}, true},
      // A symbol without a close one is still a '?'.
      {"snow ☃", "snow ?", {"☃ as ?"}},
  };
  for (const Case& c : cases) {
    ExpectMapped(c);
  }
}

// Letter by letter through whole alphabets: not one becomes '?'. Latin,
// Greek and Cyrillic ones are all written; the others are left out.
TEST(Cp437ClosestUnwritableTest, NoLetterOfAnyAlphabetBecomesAQuestionMark) {
  struct Range {
    char32_t first;
    char32_t last;
    bool written;
  } ranges[] = {
      {0x0100, 0x017F, true},  // Latin Extended-A
      {0x1E00, 0x1E9B, true},  // Latin Extended Additional
      {0x1EA0, 0x1EF9, true},  // Vietnamese
      {0x0391, 0x03A1, true},  // Greek capitals
      {0x03A3, 0x03A9, true},
      {0x03B1, 0x03C9, true},  // Greek small letters
      {0x0410, 0x0429, true},  // Russian capitals up to Щ (Ъ alone is a sign)
      {0x0430, 0x0449, true},
      {0x0180, 0x024F, false},  // Latin Extended-B: African and historic letters
      {0x05D0, 0x05EA, false},  // Hebrew
      {0x0621, 0x063A, false},  // Arabic
      {0x0905, 0x0939, false},  // Devanagari
      {0x0E01, 0x0E2E, false},  // Thai
      {0x3041, 0x3096, false},  // Hiragana
      {0x4E00, 0x9FFF, false},  // CJK ideographs
      {0xAC00, 0xD7A3, false},  // Hangul syllables
  };
  for (const Range& r : ranges) {
    for (char32_t cp = r.first; cp <= r.last; ++cp) {
      std::string utf8;
      AppendUtf8(utf8, cp);
      bool unwritable = false;
      const std::string cp437 = Cp437Closest(utf8, nullptr, &unwritable);
      ASSERT_EQ(cp437.find('?'), std::string::npos) << "U+" << std::hex << static_cast<int>(cp);
      if (r.written) {
        ASSERT_FALSE(unwritable || cp437.empty()) << "U+" << std::hex << static_cast<int>(cp);
      }
    }
  }
}

}  // namespace
}  // namespace torb::platform
