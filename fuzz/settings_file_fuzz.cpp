// The settings files with any bytes: ReadItemFile reading them into items, the
// item splitter fed in pieces cut anywhere, the printer setup and the
// envelope size read from them at start-up, and TakeItem on the same text.
//
// Input: one byte that picks where the pieces are cut, a short text that is
// skipped (a length byte, then up to 8 bytes; the seeds keep it), then the
// file's bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_rig.h"
#include "setup/envelope_size.h"
#include "setup/item_file.h"
#include "setup/printer_setup.h"
#include "setup/printer_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torb;
  using namespace torb::fuzz;
  Rig& rig = TheRig();
  rig.Reset();
  Bytes in(data, size);
  const uint8_t cuts = in.Byte();
  (void)in.Text(8);
  const std::string file(in.Rest());

  // ReadItemFile on the file.
  rig.fs.WriteWhole("PRNT.SET", file);
  const dialogs::ItemFile read = dialogs::ReadItemFile(rig.screen, rig.fs, rig.fs.Path("PRNT.SET"));
  Check(read.status == dialogs::ItemFileStatus::kRead, "an existing file is read");
  const std::vector<std::string>& items = read.items;
  for (const std::string& item : items) {
    Check(item.size() <= file.size(), "an item is no longer than the file");
    Check(item.empty() || (item.front() != ' ' && item.back() != ' '), "items are trimmed");
    Check(item.find('"') == std::string::npos, "quotes count as blanks");
    Check(item.find('\r') == std::string::npos, "an item holds no line end");
  }

  // The same text in pieces of other sizes gives the same items.
  std::vector<std::string> pieces_items;
  {
    dialogs::ItemReader reader(pieces_items);
    size_t at = 0;
    size_t step = 1 + cuts % 7;
    while (at < file.size()) {
      size_t n = std::min(step, file.size() - at);
      reader.Feed(std::string_view(file).substr(at, n));
      at += n;
      step = 1 + (step * 5 + cuts) % 13;
    }
  }
  Check(pieces_items == items, "items do not depend on where the text is cut");

  // The start-up readers keep their values in range whatever the file says.
  const setup::PrinterSetup printer =
      setup::LoadPrinterSetup(rig.screen, rig.fs, rig.context.home_path);
  const int type = models::Number(printer.type);
  const int port = printer.port.Code();
  Check(type >= 0 && type <= setup::kPrinterTypeCount, "printer type in range");
  Check((port >= 0 && port <= 4) || (port >= 256 && port <= 260), "port code in range");
  Check(!printer.name_text.empty(), "a printer name to show");
  rig.fs.WriteWhole("TORB.CFG", file);
  const int envelope = setup::LoadEnvelopeSize(rig.screen, rig.fs, rig.context.home_path);
  Check(envelope >= -32768 && envelope <= 32767, "envelope size is a 16-bit number");
  Check(rig.screen.windows.depth == 0, "no window left open");

  // TakeItem takes the whole text apart, comma by comma.
  std::string text = file;
  std::string rebuilt;
  int extracted = 0;
  while (!text.empty()) {
    const size_t before = text.size();
    const std::string item = dialogs::TakeItem(text);
    Check(text.size() < before, "TakeItem takes something");
    rebuilt += (extracted++ > 0 ? "," : "") + item;
  }
  Check(rebuilt == file || rebuilt + "," == file, "TakeItem loses nothing but a last comma");
  return 0;
}
