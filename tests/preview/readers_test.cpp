// Which reader reads each printer family, and that a family with none is
// caught rather than read as a daisy wheel.
#include "preview/readers.h"

#include <gtest/gtest.h>

#include "models/printer_models.h"

namespace torb::preview::test {
namespace {

using models::Family;

TEST(Readers, EachFamilyHasItsOwnReader) {
  struct Case {
    Family family;
    Reader reader;
  };
  const Case cases[] = {
      {Family::kDiablo, ReadDaisy}, {Family::kNec, ReadDaisy},   {Family::kTabStop, ReadDaisy},
      {Family::kPcl, ReadPcl},      {Family::kEpson, ReadEpson}, {Family::kPlain, ReadPlain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.family));
    EXPECT_EQ(ReaderOf(c.family), c.reader);
  }
}

// A family the preview does not know (one added to the table without its
// reader) gets no reader at all, not the daisy wheel's, and a table with
// such a row fails the check that readers.h makes of the printer table at
// compile time.
constexpr Family kUnknownFamily = static_cast<Family>(6);

constexpr auto kTableWithAnUnknownFamily = [] {
  auto table = models::kPrinterModels;
  table[10].family = kUnknownFamily;
  return table;
}();

TEST(Readers, AFamilyWithoutAReaderIsCaught) {
  EXPECT_EQ(ReaderOf(kUnknownFamily), nullptr);
  EXPECT_EQ(ReaderOf(static_cast<Family>(-1)), nullptr);
  static_assert(EveryFamilyHasAReader(models::kPrinterModels));
  static_assert(!EveryFamilyHasAReader(kTableWithAnUnknownFamily));
  EXPECT_FALSE(EveryFamilyHasAReader(kTableWithAnUnknownFamily));
}

}  // namespace
}  // namespace torb::preview::test
