/*
 * Checks a return type that holds either a value or an error, and the DOS error numbers and texts
 * that go with it. Fail makes the error side, which converts to a Result of whatever value type
 * the function returns; ErrorNumber reduces a Result to a plain number for callers that want one.
 */
#include "platform/errors/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace torb::platform {
namespace {

// Halves even numbers and fails on odd ones, giving the tests both outcomes: 8 gives 4, 7 gives
// kInvalidData.
Result<int> Half(int n) {
  if (n % 2 != 0) {
    return Fail(DosError::kInvalidData);
  }
  return n / 2;
}

TEST(ResultTest, HoldsTheValueOrTheError) {
  const Result<int> half = Half(8);
  ASSERT_TRUE(half.ok());
  EXPECT_TRUE(static_cast<bool>(half));
  EXPECT_EQ(*half, 4);
  EXPECT_EQ(half.value_or(-1), 4);

  const Result<int> odd = Half(7);
  ASSERT_FALSE(odd.ok());
  EXPECT_FALSE(static_cast<bool>(odd));
  EXPECT_EQ(odd.error(), DosError::kInvalidData);
  EXPECT_EQ(odd.value_or(-1), -1);
}

TEST(ResultTest, AValueOnlyMovedIsHandedOut) {
  Result<std::unique_ptr<int>> made = std::make_unique<int>(5);
  ASSERT_TRUE(made.ok());
  // A unique_ptr cannot be copied, so value() has to be called on an rvalue for the pointer to be
  // moved out.
  std::unique_ptr<int> taken = std::move(made).value();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 5);
}

TEST(ResultTest, VoidIsDoneUnlessFailed) {
  const Result<void> done;
  EXPECT_TRUE(done.ok());
  const Result<void> failed = Fail(DosError::kDiskFull);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), DosError::kDiskFull);
  // Success is 0, so no error may use that number. Half(3) below fails with kInvalidData, hence
  // 13.
  EXPECT_EQ(ErrorNumber(done), 0);
  EXPECT_EQ(ErrorNumber(failed), 39);
  EXPECT_EQ(ErrorNumber(Half(3)), 13);
  EXPECT_EQ(ErrorNumber(Half(2)), 0);
}

// An error of another kind carries its own message.
TEST(ResultTest, TakesAnErrorTypeOfItsOwn) {
  struct Why {
    std::string message;
  };
  const Result<int, Why> refused = Fail(Why{"no such queue"});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "no such queue");
  // A default-made void Result means success, whatever its error type.
  const Result<void, Why> taken;
  EXPECT_TRUE(taken.ok());
}

// The numbers are those the error screen and the settings messages show,
// and each has the text the messages use.
TEST(DosErrorTest, NumbersAndTexts) {
  // Errors without wording of their own read "disk error" and their number, as 20 and 21 do. The
  // last row is built from the number 28 and must still convert back and have a text.
  struct Case {
    DosError error;
    int number;
    const char* text;
  } cases[] = {
      {DosError::kFileNotFound, 2, "file not found"},
      {DosError::kPathNotFound, 3, "path not found"},
      {DosError::kTooManyOpenFiles, 4, "too many open files"},
      {DosError::kAccessDenied, 5, "access denied"},
      {DosError::kInvalidHandle, 6, "file not open"},
      {DosError::kInsufficientMemory, 8, "out of memory"},
      {DosError::kInvalidData, 13, "invalid data"},
      {DosError::kNotSameDevice, 17, "not the same disk"},
      {DosError::kWriteProtected, 19, "disk write-protected"},
      {DosError::kUnknownUnit, 20, "disk error 20"},
      {DosError::kDriveNotReady, 21, "disk error 21"},
      {DosError::kSeekError, 25, "seek error"},
      {DosError::kUnknownMedia, 26, "disk error 26"},
      {DosError::kGeneralFailure, 31, "disk error 31"},
      {DosError::kSharingViolation, 32, "file in use"},
      {DosError::kDiskFull, 39, "disk full"},
      {DosError::kNotPlainFile, 40, "not a plain file"},
      {DosError::kBusy, 41, "in use by the system"},
      {DosError::kFileExists, 80, "file exists"},
      {DosError::kInvalidParameter, 87, "invalid parameter"},
      {DosErrorFromNumber(28), 28, "disk error 28"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(DosNumber(c.error), c.number);
    EXPECT_EQ(DosErrorFromNumber(c.number), c.error);
    EXPECT_EQ(DosErrorText(c.error), c.text);
  }
  std::ostringstream shown;
  // Streaming gives the number with the text in brackets, which GoogleTest also prints when a
  // comparison of errors fails.
  shown << DosError::kDiskFull;
  EXPECT_EQ(shown.str(), "39 (disk full)");
}

}  // namespace
}  // namespace torb::platform
