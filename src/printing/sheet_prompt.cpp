/*
 * Runs the pause between sheets: the finished output is closed as a job, the prompt is drawn and
 * keys are read until one accepts or cancels. The drawing helpers work on a window that is already
 * open and take their colours from the screen. A new job begins only on acceptance.
 */
#include "printing/sheet_prompt.h"

#include <string>

#include "entry/screen_context.h"
#include "entry/text.h"
#include "platform/codepage/cp437.h"
#include "screen/box.h"
#include "screen/keys.h"

namespace torb::printing {
namespace {

void Centred(screen::Screen& screen, const screen::Rect& rect, const std::string& text, int row,
             screen::Attr attr) {
  screen.PutText(text, row, entry::CenterColumn(rect.left, rect.right, text), attr);
}

}  // namespace

PromptWindow PrintingWindow(int frame_style) {
  const screen::Rect& m = entry::kMainWindow;
  // Measured from the main window's edges, in the order top, left, bottom, right, so the prompt
  // moves with it.
  return {{m.top + 3, m.left + 9, m.top + 7, m.right - 15}, frame_style};
}

void DrawPromptFrame(screen::Screen& screen, const PromptWindow& window) {
  const auto& c = screen.colors();
  const screen::Rect& r = window.rect;
  screen::DrawBox(screen, r, {.style = window.frame_style, .frame = c.frame, .fill = c.fill});
}

void ShowPreparePrinter(screen::Screen& screen, const PromptWindow& window) {
  const auto& c = screen.colors();
  const screen::Rect& r = window.rect;
  Centred(screen, r, "Prepare Printer", r.top + 1, c.bright);
  Centred(screen, r, platform::Cp437("Press [◄─┘] To Print"), r.top + 3, c.bright);
}

// Uses the row between the two prompt lines, so it overwrites neither.
void ShowPrinting(screen::Screen& screen, const PromptWindow& window) {
  Centred(screen, window.rect, "Printing", window.rect.top + 2, screen.colors().text.Blinking());
}

bool NextSheetPrompt(OutputChannel& channel, Printer& printer, const PromptWindow& window) {
  // Stays outside the loop: the job must be finished once, however many keys are refused below.
  FinishPrintJob(channel, printer);
  for (;;) {
    DrawPromptFrame(channel.screen, window);
    ShowPreparePrinter(channel.screen, window);
    using screen::Key;
    const Key key = channel.screen.WaitKey();
    if (key == Key::Char(screen::KeyEsc) || key == Key::Extended(screen::KeyPgUp)) {
      // Leaves with the old job finished and no new one begun.
      return false;
    }
    if (key == Key::Char(screen::KeyEnter) || key == Key::Char(screen::KeyPlus)) {
      ShowPrinting(channel.screen, window);
      channel.ports.BeginJob();
      return true;
    }
  }
}

}  // namespace torb::printing
