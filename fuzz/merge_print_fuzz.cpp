// Letter lines with any bytes: the mail merge of a line with values of any
// bytes, the breaking of the merged line into printed pieces, and the
// printing of those pieces to a printer.
//
// Input: a byte that picks the printer type and the wrap width, the 19
// merge values (each a length byte and its bytes), then the line.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "addressbook/address_book.h"
#include "fuzz_rig.h"
#include "letters/correspondence.h"
#include "letters/letter_print.h"
#include "letters/mail_merge.h"
#include "letters/print_wrap.h"
#include "printing/output_channel.h"

namespace {

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') {
      out += c;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torb;
  using namespace torb::fuzz;
  using namespace torb::letters;
  Rig& rig = TheRig();
  rig.Reset();
  Bytes in(data, size);
  const uint8_t pick = in.Byte();
  MergeValues values;
  std::string* fields[] = {&values.date,       &values.my_name,    &values.my_street1,
                           &values.my_street2, &values.my_city,    &values.my_state,
                           &values.my_zip,     &values.my_attn,    &values.to_name,
                           &values.to_street1, &values.to_street2, &values.to_city,
                           &values.to_state,   &values.to_zip,     &values.to_attn,
                           &values.to_phone,   &values.comments1,  &values.comments2};
  for (std::string* f : fields) {
    *f = in.Text(64);
  }
  const std::string line(in.Rest());

  // The merge ends and grows the line by at most one value per marker pair.
  const std::string merged = MergeLine(line, values);
  const size_t markers = static_cast<size_t>(std::count(line.begin(), line.end(), '^'));
  Check(merged.size() <= line.size() + (markers / 2) * 64, "a merge grows by its values only");
  if (markers == 0) {
    Check(merged == line, "a line without markers is printed as it is");
  }

  // Breaking keeps every character but blanks, and no piece is too wide.
  const int width = 1 + pick % 90;
  std::vector<std::string> pieces = WrapForPrint(merged, width);
  Check(!pieces.empty(), "a line prints as at least one piece");
  std::string joined;
  for (const std::string& p : pieces) {
    Check(p.size() <= static_cast<size_t>(width), "a piece fits the width");
    joined += p;
  }
  Check(WithoutBlanks(joined) == WithoutBlanks(merged), "breaking loses no character");

  // Printing the merged line sends the pieces to the printer.
  rig.ResetPorts();
  addressbook::AddressBook book;
  printing::OutputChannel channel{rig.screen, rig.ports, rig.clock, {}};
  models::Printer printer = models::PrinterOf(1 + (pick >> 3) % 18, 1);
  models::PrinterType& printer_type = printer.type;
  models::PrinterPort& port = printer.port;
  Correspondence letters;
  LetterDesk desk{rig.screen, rig.fs,  rig.clock, rig.draft, rig.context,
                  book,       channel, printer,   {},        letters};
  LetterPage page{IsPagePrinter(printer_type)};
  (void)PrintWrapped(desk, merged, page);
  Check(rig.screen.windows.depth == 0, "no window left open");
  for (const std::string& p : WrapForPrint(merged)) {
    Check(rig.ports.lpt(1).bytes.find(p) != std::string::npos || p.empty(),
          "every piece reaches the printer");
  }
  return 0;
}
