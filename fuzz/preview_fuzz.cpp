// Printer bytes of any kind through the page renderer: the interpreter of
// every printer family, then the drawing of the first sheet.
//
// Input: a byte that picks the printer type (-1 to 19), one for the
// envelope size, one for the paper choice, then the printer bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "preview/drawing.h"
#include "preview/interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torb::preview;
  if (size < 3) {
    return 0;
  }
  const int type = static_cast<int>(data[0] % 21) - 1;
  const int envelope_size = data[1] % 6;
  const auto choice = static_cast<PaperChoice>(data[2] % 3);
  std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);
  const auto pages = Interpret(bytes, torb::models::PrinterType{type}, envelope_size, choice);
  if (pages.empty()) {
    __builtin_trap();  // there is always at least one sheet
  }
  (void)DrawPage(pages.front(), ImageFormat::kSvg, 10);
  return 0;
}
