// The error-screen texts of the address book's write failures: one plain
// sentence saying what did not happen and why.
#pragma once

#include <string>
#include <string_view>

#include "addressbook/address_book.h"
#include "dialogs/error_screen.h"
#include "files/data_file.h"
#include "platform/files/file_system.h"

namespace torb::addressbook {

inline constexpr std::string_view kStoreLocation = "Print envelope";
inline constexpr std::string_view kModifyLocation = "ModifyAddress";
inline constexpr std::string_view kDeleteLocation = "DeleteAddress";
inline constexpr std::string_view kChooseLocation = "ChooseAddress";
inline constexpr std::string_view kCleanUpLocation = "CleanUp";

inline constexpr std::string_view kNotStored = "Address not stored";
inline constexpr std::string_view kNotChanged = "Address not changed";
inline constexpr std::string_view kNotDeleted = "Address not deleted";
inline constexpr std::string_view kNotRead = "Address not read";
inline constexpr std::string_view kNoList = "No addresses to list";
inline constexpr std::string_view kNotCleaned = "Clean-up not done, ENV.DAT kept";

// "Address not stored - disk full." A sentence too wide for the error
// screen names the file once: "Clean-up not done, ENV.DAT kept - another
// torb is changing it, try again."
inline std::string FailureMessage(std::string_view what, platform::DosError dos_error) {
  std::string message =
      std::string(what) + " - " + files::ChangeErrorText(kAddressFileName, dos_error) + ".";
  if (message.size() > dialogs::kErrorLineWidth) {
    message = std::string(what) + " - " + files::ChangeErrorText("it", dos_error) + ".";
  }
  return message;
}

// Why the open address file cannot take a write, or "" when it can.
inline std::string WhyNotWritable(const AddressBook& book) {
  if (book.handle == 0) {
    return "ENV.DAT cannot be opened.";
  }
  if (book.read_only) {
    return "ENV.DAT is read-only.";
  }
  if (!book.complete) {
    return "ENV.DAT could not be read.";
  }
  return {};
}

}  // namespace torb::addressbook
