// The one way the program reports a failure: a Result<T> holds either the
// value a call made or the error that stopped it, and a Result<void> only
// the error, if any. File and device errors are DosError values, the DOS
// error numbers the program shows and records (their numbers are taken
// only where a number is shown or stored); other layers use an error type
// of their own that carries its message.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace torb::platform {

// The DOS error numbers, as the file services report them.
enum class DosError : int {
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInsufficientMemory = 8,
  kInvalidData = 13,
  kNotSameDevice = 17,
  kWriteProtected = 19,
  kUnknownUnit = 20,    // no such device
  kDriveNotReady = 21,  // no medium in the drive
  kSeekError = 25,
  kUnknownMedia = 26,  // a medium of the wrong type
  kGeneralFailure = 31,
  kSharingViolation = 32,
  kDiskFull = 39,
  // Numbers of our own, for what DOS never had to tell apart (it leaves 40
  // to 49 unused):
  // - a name that is a device, a pipe, a socket or a directory where a
  //   plain file is to be replaced;
  kNotPlainFile = 40,
  // - a name the system keeps busy (EBUSY, ETXTBSY: a file mounted over
  //   another, a program running from it), which is not another program's
  //   lock (kSharingViolation, as LockFile reports it).
  kBusy = 41,
  kFileExists = 80,
  kInvalidParameter = 87,
};

// The error's number, for where it is shown or stored.
constexpr int DosNumber(DosError error) { return static_cast<int>(error); }

// The error of a number kept or passed on as a number.
constexpr DosError DosErrorFromNumber(int number) { return static_cast<DosError>(number); }

// A short plain sentence for the error, for messages to the user ("file
// not found", "disk full", "access denied", ...); "disk error N" for a
// number without one.
std::string DosErrorText(DosError error);

// For test output: the number and its text.
std::ostream& operator<<(std::ostream& out, DosError error);

// An error that is its message: a sentence for the user, shown as it
// stands ("--data-dir needs a directory", "it holds no vCard").
struct ErrorMessage {
  std::string text;
};

// The error of a failed call, as it is returned: `return Fail(e);`.
template <typename E>
struct Failure {
  E error;
};
template <typename E>
Failure<E> Fail(E error) {
  return Failure<E>{std::move(error)};
}

template <typename T, typename E = DosError>
class [[nodiscard]] Result {
 public:
  // NOLINTNEXTLINE(google-explicit-constructor): a value returns as itself
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  // NOLINTNEXTLINE(google-explicit-constructor): so does a Fail(error)
  Result(Failure<E> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok() (as with std::optional's *, nothing checks).
  T& value() & { return *std::get_if<0>(&state_); }
  const T& value() const& { return *std::get_if<0>(&state_); }
  T&& value() && { return std::move(*std::get_if<0>(&state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  // The value, or `fallback` after a failure.
  T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }

  // The error; only when !ok().
  const E& error() const { return *std::get_if<1>(&state_); }

 private:
  std::variant<T, E> state_;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): a Fail(error) returns as itself
  Result(Failure<E> failure) : error_(std::move(failure.error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  // The error; only when !ok().
  const E& error() const { return *error_; }

 private:
  std::optional<E> error_;
};

// 0, or the DOS error number of a failed call: for the callers that keep
// the number where it is shown or recorded.
template <typename T>
int ErrorNumber(const Result<T, DosError>& result) {
  return result.ok() ? 0 : DosNumber(result.error());
}

}  // namespace torb::platform
