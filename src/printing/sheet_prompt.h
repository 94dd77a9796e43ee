// The "Prepare Printer" prompt of the printing windows: the listing asks
// with it before it starts and, on printers fed sheet by sheet, before each
// new page; a letter longer than a page asks with it before each new sheet.
#pragma once

#include "printing/output_channel.h"
#include "screen/screen.h"
#include "screen/window_store.h"

namespace torb::printing {

// The printed lines of one page: the listing's 4 header lines, 6 entries of
// 8 lines and 3 footer lines, one line a sixth of an inch on every printer
// type. A letter breaks into pages of as many lines.
inline constexpr int kPageLines = 55;

// The window of a prompt: where it is (already open) and its frame style.
struct PromptWindow {
  screen::Rect rect;
  int frame_style = 1;
};

// The window of the printing prompts, over the main window: rows 9-13,
// columns 25-47 of the standard one.
PromptWindow PrintingWindow(int frame_style);

// Frames the window afresh, blanking it.
void DrawPromptFrame(screen::Screen& screen, const PromptWindow& window);
// Writes "Prepare Printer" and "Press [◄─┘] To Print" in the window.
void ShowPreparePrinter(screen::Screen& screen, const PromptWindow& window);
// Writes "Printing", blinking, in the window.
void ShowPrinting(screen::Screen& screen, const PromptWindow& window);

// Before the next sheet: hands over what was printed so far as one job (so
// that it prints while the prompt waits), then asks in `window` until Enter
// or "+" (true: "Printing" shows and a new job begins) or Esc or PgUp
// (false). Any other key, "-" too, asks again.
bool NextSheetPrompt(OutputChannel& channel, Printer& printer, const PromptWindow& window);

}  // namespace torb::printing
