// Random printer bytes for every printer type (fixed seeds): the reader
// never fails, every sheet it gives is paper of a sane size, and every mark
// lies on or near it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "preview/drawing.h"
#include "preview/interpreter.h"
#include "preview_rig.h"

namespace torb::preview::test {
namespace {

// Pieces of the sequences the families know, so that random input also
// reaches deep into their commands.
const std::vector<std::string> kPieces = {
    "\x1b",
    "\x1b&",
    "\x1b*",
    "\x1b(",
    "&l",
    "&k",
    "&a",
    "*p",
    "*c",
    "(s",
    "A",
    "B",
    "C",
    "D",
    "E",
    "H",
    "O",
    "P",
    "R",
    "W",
    "X",
    "Y",
    "+",
    "-",
    ".",
    "1",
    "99",
    "32767",
    "9999999999",
    "\r",
    "\n",
    "\f",
    "\t",
    "\b",
    "\x1b]",
    "\x1b\x1e",
    "\x1b\x1f",
    "\x1b\t",
    "\x1b"
    "D",
    "\x1b"
    "3",
    "\x1b"
    "$",
    "\x1b"
    "K",
    "\x1b*",
    "\x00",
    "\xff",
    " ",
};

std::string RandomBytes(std::mt19937& rng, size_t size) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string s(size, '\0');
  for (char& c : s) {
    c = static_cast<char>(byte(rng));
  }
  return s;
}

std::string RandomPieces(std::mt19937& rng, size_t count) {
  std::uniform_int_distribution<size_t> pick(0, kPieces.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string s;
  for (size_t i = 0; i < count; ++i) {
    s += kPieces[pick(rng)];
    if (i % 3 == 0) {
      s.push_back(static_cast<char>(byte(rng)));
    }
  }
  return s;
}

void CheckPages(const std::vector<Page>& pages) {
  ASSERT_FALSE(pages.empty());
  for (const Page& p : pages) {
    ASSERT_TRUE(std::isfinite(p.width) && std::isfinite(p.height));
    ASSERT_GT(p.width, 1);
    ASSERT_LT(p.width, 30);
    ASSERT_GT(p.height, 1);
    ASSERT_LT(p.height, 30);
    for (const TextRun& t : p.texts) {
      ASSERT_FALSE(t.text.empty());
      ASSERT_NE(t.text.front(), ' ');
      ASSERT_NE(t.text.back(), ' ');
      ASSERT_TRUE(t.x >= 0 && t.x <= 25) << t.x;
      ASSERT_TRUE(t.y >= 0 && t.y <= 15) << t.y;
      ASSERT_TRUE(std::isfinite(t.pitch) && t.pitch >= 0);
    }
    for (const FilledRect& r : p.rects) {
      ASSERT_TRUE(r.width > 0 && r.height > 0);
      ASSERT_LE(r.x + r.width, p.width + 1e-9);
      ASSERT_LE(r.y + r.height, p.height + 1e-9);
    }
  }
}

TEST(InterpreterFuzz, RandomBytesForEveryType) {
  for (int type = -1; type <= 19; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    std::mt19937 rng(static_cast<unsigned>(1000 + type));
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      const std::string bytes = round % 2 == 0 ? RandomBytes(rng, 4096) : RandomPieces(rng, 2000);
      const int size = round % 6;  // 0 and 5 are no envelope size
      const std::vector<Page> pages = Interpret(bytes, models::PrinterType{type}, size);
      CheckPages(pages);
      if (round == 1) {
        // The drawer takes whatever the reader gave.
        EXPECT_TRUE(DrawPage(pages.front(), ImageFormat::kPng, 20));
        EXPECT_TRUE(
            DrawPdf(std::span<const Page>(pages.data(), std::min<size_t>(pages.size(), 3))));
      }
    }
  }
}

TEST(InterpreterFuzz, TruncatedSequencesAtTheEnd) {
  // Every prefix of a stream with commands that take arguments or data.
  const std::string pcl = ESC + "*c6A" + ESC + "*b5W" + "12" + ESC + "&p9X" + "ab";
  const std::string epson = B({27, 'D', 3, 10, 27, '*', 39, 200, 1, 27, '$', 1});
  const std::string daisy = B({27, 30, 27, 31, 27, 9, 27, 11, 27, 13, 27, 93, 27, 80});
  for (int type : {10, 11, 1, 2, 6, 17}) {
    for (const std::string* s : {&pcl, &epson, &daisy}) {
      for (size_t n = 0; n <= s->size(); ++n) {
        CheckPages(Interpret(s->substr(0, n), models::PrinterType{type}, 3));
      }
    }
  }
}

}  // namespace
}  // namespace torb::preview::test
