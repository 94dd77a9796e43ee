// Printing one envelope: the address on the main screen is stored in the
// book when it is new, the user is asked to insert the envelope, and the
// return address, the addressee block and (on PCL printers) the POSTNET bar
// code are printed at places set by the envelope size and the printer type.
#pragma once

#include <functional>

#include "entry/address_draft.h"
#include "printing/output_channel.h"

namespace torb::models {
struct EnvelopeSize;
struct PrinterModel;
}  // namespace torb::models

namespace torb::printing {

// What one envelope needs besides the channel.
struct EnvelopeJob {
  const entry::AddressDraft& address;  // the addressee and the return address
  Printer& printer;                    // the program's: a fault's dialog may change it
  int envelope_size;                   // a code of models::kEnvelopeSizes
  // The fields measured for centring the addressee block: 11 after the
  // address screen (Enter without a return address, F2), 7 when the RETURN
  // ADDRESS screen ran just before.
  int measured_fields = entry::kAddressFieldCount;
  // Stores the address when its name and city are new; may be empty.
  std::function<void()> store_new_address;
  int list_frame_style = 1;  // frame style of the "Insert ... Envelope" window
};

// The column at which the addressee block of width `width` starts on an
// envelope of `size` printed on `model`: centred on the place of the
// model's envelope layout.
int AddressColumn(const models::PrinterModel& model, const models::EnvelopeSize& size, int width);

// Runs the whole envelope: store, "Insert ... Envelope" window (Enter
// prints; Esc, "-", C, I, F9 and PgUp cancel), printer check, page set-up,
// return address, addressee block, bar code, eject. The print job is handed
// over at the end.
void PrintEnvelope(OutputChannel& channel, EnvelopeJob& job);

}  // namespace torb::printing
