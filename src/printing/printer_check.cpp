// The printer check before a job and the "PRINTER ERROR DETECTED" dialog.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/text.h"
#include "models/printer_models.h"
#include "platform/codepage/cp437.h"
#include "printing/output_channel.h"
#include "screen/box.h"
#include "screen/keys.h"
#include "screen/pickbox.h"
#include "screen/window_store.h"

namespace torb::printing {
namespace {

enum class DialogResult { kReady, kEscaped, kSkipped };

// Where the dialog stands when the printer fails during a job, as at the
// printer check of PrintString.
constexpr int kFaultDialogLeft = 40;
constexpr int kFaultDialogTop = 5;

// Whether the printer on `port` can take a job. A serial port gets a NUL to
// test the line and, when it answers, the line parameters of the type.
bool PrinterReady(platform::PrinterPorts& ports, const Printer& printer_choice) {
  const models::PrinterPort port = printer_choice.port;
  const platform::PortCounts counts = ports.CountPorts();
  const int n = port.number;
  if (port.serial()) {
    if (!counts.HasSerial(n)) {
      return false;
    }
    const uint8_t line = ports.SerialSend(n, 0);
    if (line & (platform::kLineTimeOut | platform::kLineBreak)) {
      return false;
    }
    const bool fast = models::PrinterModelOf(printer_choice.type).serial_baud == 9600;
    ports.SerialInit(n, fast ? platform::kSerial9600_8N1 : platform::kSerial1200_8N1);
    return true;
  }
  if (!counts.HasParallel(n)) {
    return false;
  }
  return platform::PrinterStatusReady(ports.PrinterStatus(n));
}

// Why the printer is not ready, as the port tells it, on rows top+4 to
// top+6 between the title and the list: each line centred, at most
// kReasonWidth characters; a text longer than the three lines ends in
// "...". A '\n' in the text starts a new line.
constexpr int kReasonWidth = 36;
constexpr size_t kReasonLines = 3;

std::vector<std::string> ReasonLines(std::string_view utf8) {
  std::vector<std::string> lines;
  const auto width = static_cast<size_t>(kReasonWidth);
  size_t begin = 0;
  while (begin <= utf8.size()) {
    size_t end = utf8.find('\n', begin);
    if (end == std::string_view::npos) {
      end = utf8.size();
    }
    // Text from outside (a server's message, a file name) as CP437
    // without control bytes.
    const std::string paragraph = platform::Cp437Closest(utf8.substr(begin, end - begin));
    std::string line;
    size_t at = 0;
    while (at < paragraph.size()) {
      size_t word_end = paragraph.find(' ', at);
      if (word_end == std::string::npos) {
        word_end = paragraph.size();
      }
      std::string word = paragraph.substr(at, word_end - at);
      at = word_end + 1;
      if (word.empty()) {
        continue;
      }
      if (!line.empty() && line.size() + 1 + word.size() <= width) {
        line += " " + word;
        continue;
      }
      if (!line.empty()) {
        lines.push_back(line);
      }
      // A word longer than a line is broken.
      while (word.size() > width) {
        lines.push_back(word.substr(0, width));
        word.erase(0, width);
      }
      line = word;
    }
    if (!line.empty()) {
      lines.push_back(line);
    }
    begin = end + 1;
  }
  if (lines.size() > kReasonLines) {
    lines.resize(kReasonLines);
    std::string& last = lines.back();
    last = last.substr(0, std::min(last.size(), width - 3)) + "...";
  }
  return lines;
}

void ShowReason(screen::Screen& screen, int left, int top, std::string_view reason) {
  const screen::ColorScheme& colors = screen.colors();
  const std::vector<std::string> lines = ReasonLines(reason);
  for (size_t i = 0; i < kReasonLines; ++i) {
    const int row = top + 4 + static_cast<int>(i);
    screen.PutText(std::string(38, ' '), row, left + 1, colors.fill);
    if (i < lines.size()) {
      screen.PutText(lines[i], row, entry::CenterColumn(left, left + 39, lines[i]), colors.text);
    }
  }
}

// The digits choose the options 1 to 3; Esc ends the list.
constexpr std::array kChoiceKeys{screen::Key::Char('1'), screen::Key::Char('2'),
                                 screen::Key::Char('3'), screen::Key::Char(screen::KeyEsc)};

// The dialog's title and option list, drawn afresh after every choice that
// leaves the printer not ready. Returns the option chosen, 0 for Esc.
int AskOption(screen::Screen& screen, int left, int top) {
  const screen::ColorScheme& colors = screen.colors();
  const int right = left + 39;
  const std::string title = "PRINTER ERROR DETECTED";
  const int c = entry::CenterColumn(left, right, title);
  screen::DrawBox(screen, {top + 1, c - 2, top + 3, c + 24},
                  {.style = screen::BoxDouble, .frame = colors.frame, .fill = colors.fill});
  screen.PutText(title, top + 2, c, colors.bright);

  const std::vector<screen::PickItem> items = {
      {"1.  Change Setup", 1}, {"2.  Try Again", 1}, {"3.  Continue - Skip Printing", 1}};
  const int w = 28;
  // The list rows are fixed on the screen, whatever the dialog's top.
  const int list_top = 16 / 2 - 3 / 2 + 5;
  const int cw = entry::CenterColumn(left, right, std::string(w, ' '));
  const std::string prompt = "(SELECT OPTION)";
  screen.PutText(prompt, 17, entry::CenterColumn(left, right, prompt), colors.text.Blinking());

  const screen::PickResult result =
      screen::PickBox(screen, {list_top, cw - 2, list_top + 4, cw + w + 1}, 1,
                      {colors.text, screen::BoxDouble, colors.frame, colors.bright, colors.bar},
                      items, kChoiceKeys, {.hot_key_selects = true});
  if (result.key == screen::Key::Char(screen::KeyEsc)) {
    return 0;
  }
  return result.selection;
}

// The dialog over rows top..top+16, columns left..left+39. `check` tells
// whether the printer is ready; "2.  Try Again" runs it again.
DialogResult ErrorDialog(OutputChannel& channel, Printer& printer, int left, int top,
                         const std::function<bool()>& check) {
  screen::Screen& screen = channel.screen;
  const screen::Rect rect{top, left, top + 16, left + 39};
  screen::ScopedWindow window(screen, rect);
  screen::DrawBox(
      screen, rect,
      {.style = screen::BoxSingle, .frame = screen.colors().frame, .fill = screen.colors().fill});
  DialogResult result = DialogResult::kReady;
  for (;;) {
    ShowReason(screen, left, top,
               channel.ports.FaultText(printer.port.serial(), printer.port.number));
    const int option = AskOption(screen, left, top);
    if (option == 0) {
      result = DialogResult::kEscaped;
      break;
    }
    if (option == 1) {
      if (channel.setup_printer) {
        channel.setup_printer(printer, 3, 10);
      }
      continue;  // not ready until "2.  Try Again"
    }
    if (option == 2 && check()) {
      result = DialogResult::kReady;
      break;
    }
    if (option == 3) {
      result = DialogResult::kSkipped;
      break;
    }
  }
  return result;
}

}  // namespace

bool CheckPrinter(OutputChannel& channel, Printer& printer, int left, int top) {
  if (PrinterReady(channel.ports, printer)) {
    return true;
  }
  // Esc leaves the dialog without skipping: the job goes on.
  const DialogResult result = ErrorDialog(channel, printer, left, top,
                                          [&] { return PrinterReady(channel.ports, printer); });
  return result != DialogResult::kSkipped;
}

bool PrinterFaultDialog(OutputChannel& channel, Printer& printer) {
  const DialogResult result = ErrorDialog(channel, printer, kFaultDialogLeft, kFaultDialogTop,
                                          [&] { return PrinterReady(channel.ports, printer); });
  return result == DialogResult::kReady;
}

void FinishPrintJob(OutputChannel& channel, Printer& printer) {
  if (channel.ports.EndJob()) {
    return;
  }
  // The job could not be handed over: the same dialog, "2.  Try Again"
  // submitting it again. Leaving it drops the job.
  const DialogResult result = ErrorDialog(channel, printer, kFaultDialogLeft, kFaultDialogTop,
                                          [&] { return channel.ports.EndJob(); });
  if (result != DialogResult::kReady) {
    channel.ports.DiscardJob();
  }
}

}  // namespace torb::printing
