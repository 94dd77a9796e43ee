// Address records of any bytes, loaded from the file and fed on to what
// prints them: the envelope with its POSTNET bar code, the listing; the
// printer in any state, the serial one sending any bytes back (XON, XOFF,
// ...). Every envelope and listing ends with no window left open; a bar
// code is built for a ZIP of 5 or 10 characters only.
//
// Input: a byte that picks the printer type, the port and the printer's
// state, a byte of serial bytes sent back, then the address file (at most
// four records).
#include <cstdint>
#include <string>

#include "addressbook/address_book.h"
#include "addressbook/address_record.h"
#include "fuzz_rig.h"
#include "printing/envelope.h"
#include "printing/listing.h"
#include "printing/postnet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torb;
  using fuzz::Check;
  fuzz::Rig& rig = fuzz::TheRig();
  rig.Reset();
  fuzz::Bytes in(data, size);
  const uint8_t pick = in.Byte();
  const uint8_t back = in.Byte();
  std::string file(in.Rest().substr(0, 4 * addressbook::kRecordSize));
  rig.fs.WriteWhole("ENV.DAT", file);

  static constexpr int kPorts[] = {1, 257, 2, 3};
  int printer_type = 1 + pick % 18;
  int port_code = kPorts[(pick >> 5) & 3];
  static constexpr uint8_t kParallel[] = {platform::kPrinterReady, platform::kPrinterAbsent,
                                          platform::kPrinterReady | platform::kPrinterOutOfPaper,
                                          platform::kPrinterSelected};
  rig.ports.lpt(1).status = kParallel[(pick >> 7) | ((back & 1) << 1)];
  for (int i = 0; i < 8; ++i) {
    const uint8_t byte = (back >> 1) & 1 ? (i % 2 ? 0x11 : 0x13) : static_cast<uint8_t>(back + i);
    rig.ports.com(1).incoming.push_back(
        {byte,
         static_cast<uint8_t>(platform::kLineDataReady | (i % 3 ? 0 : platform::kLineTimeOut))});
  }
  if ((back >> 2) & 1) {
    rig.ports.com(1).reply = platform::kLineTransmitEmpty | platform::kLineDataReady;
  }

  addressbook::AddressBook book;
  (void)addressbook::LoadAddressBook(book, rig.fs, rig.screen, rig.context.home_path);
  printing::OutputChannel channel{rig.screen, rig.ports, rig.clock, {}};
  for (int position = 1; position <= book.count(); ++position) {
    addressbook::AddressRecord record;
    if (!addressbook::ReadRecordAtPosition(book, rig.fs, position, record)) {
      continue;
    }
    // The bar code of the record's ZIP as printed (without the blanks
    // that fill the field).
    std::string zip = record.zip;
    while (!zip.empty() && zip.back() == ' ') {
      zip.pop_back();
    }
    const printing::Postnet postnet = printing::BuildPostnet(zip);
    if (postnet.status == printing::PostnetStatus::kBuilt) {
      Check(zip.size() == 5 || zip.size() == 10, "a bar code for a whole ZIP only");
      Check(!postnet.bars.empty(), "a built bar code has bars");
    } else {
      Check(postnet.bars.empty(), "a refused ZIP gives no bars");
    }
    // The envelope, as F2 prints a chosen address.
    rig.draft.Clear();
    addressbook::CopyRecordToDraft(record, rig.draft);
    models::Printer printer = models::PrinterOf(printer_type, port_code);
    printing::EnvelopeJob job{
        rig.draft, printer, 1 + (pick >> 3) % 4, entry::kAddressFieldCount, {}};
    printing::PrintEnvelope(channel, job);
    Check(rig.screen.windows.depth == 0, "the envelope leaves no window open");
    rig.console.keys.clear();
    for (int i = 0; i < 64; ++i) {
      rig.console.Key(27);
    }
  }
  // The listing of the whole book.
  models::Printer printer = models::PrinterOf(printer_type, port_code);
  printing::ListingJob listing{
      printer, 1, book.count(), [&](int position, addressbook::AddressRecord& record) {
        return addressbook::ReadRecordAtPosition(book, rig.fs, position, record);
      }};
  printing::PrintListing(channel, listing);
  Check(rig.screen.windows.depth == 0, "the listing leaves no window open");
  addressbook::CloseAddressFile(book, rig.fs);
  return 0;
}
