// The address listing: the whole book as a boxed two-column report, name
// and address on the left, comments on the right, six addresses a page,
// each page with the date in words on top and its number at the foot.
// Sheet-fed printers (all but the PCL types) get a prompt before each new
// page.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "addressbook/address_record.h"
#include "platform/system/clock.h"
#include "printing/output_channel.h"

namespace torb::printing {

inline constexpr int kEntriesPerPage = 6;
inline constexpr int kListingColumn = 5;

// The four header lines: the date in words and the column heads.
std::array<std::string, 4> ListingHeaderLines(const platform::Date& today);
// The eight 70-character lines of one address.
std::array<std::string, 8> ListingEntryLines(const addressbook::AddressRecord& record);
// The three footer lines, the last one "Page #n" centred on the page.
std::array<std::string, 3> ListingFooterLines(int page_number);

// Reads the address at `position` (1..count, in index order) into `record`;
// false when it cannot be read (the address is then left out).
using ReadListedAddress = std::function<bool(int position, addressbook::AddressRecord& record)>;

struct ListingJob {
  Printer& printer;          // the program's: a fault's dialog may change it
  int list_frame_style = 1;  // frame style of the windows
  int address_count = 0;     // addresses to list, positions 1..address_count
  ReadListedAddress read_address;
};

// F8: the "Prepare Printer" window, the printer check, then every address.
// Esc during printing stops after the current address, without footer.
void PrintListing(OutputChannel& channel, ListingJob& job);

}  // namespace torb::printing
