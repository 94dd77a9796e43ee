/*
 * Prints one envelope: after the user confirms, it sets up the page, prints the return address,
 * the addressee and the bar code, and ejects the sheet. Every text goes through PrintString with
 * one shared PrintState, while remaining_ carries the distance from the return address down to the
 * addressee. A failed set-up discards the job; a failure in the addressee only skips the bar code,
 * and the sheet is still ejected.
 */
#include "printing/envelope.h"

#include <algorithm>
#include <string>

#include "address/checks.h"
#include "entry/screen_context.h"
#include "entry/text.h"
#include "models/envelope_sizes.h"
#include "models/printer_models.h"
#include "platform/codepage/cp437.h"
#include "printing/postnet.h"
#include "printing/printer_codes.h"
#include "screen/box.h"
#include "screen/keys.h"
#include "screen/window_store.h"

namespace torb::printing {
namespace {

using entry::AddressField;

using entry::kMainWindow;
const std::string kEsc(1, '\x1b');

// The window asking for the envelope. True when the user pressed Enter.
bool AskForEnvelope(screen::Screen& screen, const models::EnvelopeSize& size) {
  // The same rectangle as PrintEnvelope draws the box in; change both together or the texts leave
  // the frame.
  const screen::Rect r{kMainWindow.top + 4, kMainWindow.left + 16, kMainWindow.bottom - 8,
                       kMainWindow.right - 7};
  const auto& colors = screen.colors();
  auto centred = [&](const std::string& text, int row, screen::Attr attr) {
    screen.PutText(text, row, entry::CenterColumn(r.left, r.right, text), attr);
  };
  centred(std::string(size.insert_text), r.top + 1, colors.bright);
  centred(platform::Cp437("Press [◄─┘] To Print"), r.top + 3, colors.text);
  centred("Press [-] to Cancel", r.top + 4, colors.text);
  for (;;) {
    // A key's code is looked at whatever its kind, so F9 and PgUp cancel
    // like C and I, whose codes their scan codes are.
    switch (screen.WaitKey().code) {
      case screen::KeyEnter:
        return true;
      case screen::KeyEsc:
      case screen::KeyMinus:
      case screen::KeyF9:    // and C
      case screen::KeyPgUp:  // and I
        return false;
      default:
        break;
    }
  }
}

bool AnyOf(const entry::AddressDraft& s, std::initializer_list<int> fields, bool return_address) {
  for (int f : fields) {
    const std::string& v = return_address ? s.return_address[f] : s.address[f];
    if (!v.empty()) {
      return true;
    }
  }
  return false;
}

// Keeps the channel and the job by reference, so both must outlive it. places_ is taken from the
// copy in size_, so size_ must stay declared before it.
class EnvelopePrinter {
 public:
  EnvelopePrinter(OutputChannel& channel, EnvelopeJob& job)
      : channel_(channel),
        job_(job),
        model_(models::PrinterModelOf(job.printer.type)),
        size_(models::EnvelopeSizeOf(job.envelope_size)),
        places_(size_.PlacesFor(model_.envelope_layout)) {}

  // Page set-up after the printer check. False when the job is not to go on.
  bool StartPage() {
    state_ = {};
    // A pass with no text yet, which checks the printer; the set-up commands follow only if it
    // reports kPrinted.
    state_.mode = PrintMode::kCheckFirst;
    Print();
    if (state_.status != PrintStatus::kPrinted) {
      return false;
    }
    state_.mode = PrintMode::kPrint;
    state_.column = state_.row = 0;
    if (!model_.envelope_start[0].empty()) {
      for (std::string_view command : model_.envelope_start) {
        Send(std::string(command));
      }
      if (state_.status != PrintStatus::kPrinted) {
        return false;
      }
    }
    if (model_.pcl()) {
      // The PCL page size command: a code of 81 gives ESC &l81A.
      Send(kEsc + "&l" + std::to_string(size_.pcl_page_code) + "A");
      if (state_.status != PrintStatus::kPrinted) {
        return false;
      }
    }
    return true;
  }

  // Must run before Addressee even when no return address is wanted, as remaining_ gets the chosen
  // envelope's rows here.
  void ReturnAddress() {
    state_.column = static_cast<float>(places_.return_column);
    state_.row = static_cast<float>(places_.return_row);
    remaining_ = static_cast<float>(places_.rows);
    const entry::AddressDraft& s = job_.address;
    if (s.address[entry::kReturnFlag].empty()) {
      return;
    }
    for (int i = entry::kName; i <= entry::kStreet2; ++i) {
      if (!s.return_address[i].empty()) {
        PrintLine(s.return_address[i]);
        // From the second line on, the row is a step down from the line before. With 20 rows, a
        // name and one street line leave 16 in remaining_.
        state_.row = 2;
        remaining_ -= 2;
      }
    }
    if (AnyOf(s, {entry::kCity, entry::kState, entry::kZip}, true)) {
      state_.row = 2;
      // The return ZIP is printed exactly as stored.
      PrintLine(s.return_address[entry::kCity] + ", " + s.return_address[entry::kState] + "  " +
                s.return_address[entry::kZip]);
      remaining_ -= state_.row;
    }
    if (!s.return_address[entry::kAttention].empty()) {
      state_.row = 3;
      PrintLine(s.return_address[entry::kAttention]);
      remaining_ -= state_.row;
    }
  }

  // The addressee block. False when printing stopped.
  bool Addressee() {
    const entry::AddressDraft& s = job_.address;
    // Clamped so that the loop measures at least the first field and stays within the address
    // fields.
    const int fields = std::clamp(job_.measured_fields, 1, entry::kAddressFieldCount);
    size_t width = 0;
    for (int i = 1; i <= fields; ++i) {
      width = std::max(width, s.address[i].size());
    }
    state_.column = static_cast<float>(AddressColumn(model_, size_, static_cast<int>(width)));
    state_.row = remaining_;
    // Without a return address the head is still at the top, so return_row is added; a second
    // street line and an attention line then each pull the block up by 2. With 20 rows, return_row
    // 3 and a second street line, the name goes 21 rows down.
    if (s.address[entry::kReturnFlag].empty()) {
      state_.row += static_cast<float>(places_.return_row);
    }
    if (!s.address[entry::kStreet2].empty()) {
      state_.row -= 2;
    }
    if (!s.address[entry::kAttention].empty()) {
      state_.row -= 2;
    }
    PrintLine(s.address[entry::kName]);
    if (state_.status != PrintStatus::kPrinted) {
      return false;
    }
    for (int i : {entry::kStreet1, entry::kStreet2}) {
      if (!s.address[i].empty()) {
        state_.row = 2;
        PrintLine(s.address[i]);
        if (state_.status != PrintStatus::kPrinted) {
          return false;
        }
      }
    }
    if (AnyOf(s, {entry::kCity, entry::kState, entry::kZip}, false)) {
      state_.row = 2;
      PrintLine(s.address[entry::kCity] + ", " + s.address[entry::kState] + "  " +
                entry::FormatZip(s.address[entry::kZip]));
      if (state_.status != PrintStatus::kPrinted) {
        return false;
      }
    }
    if (!s.address[entry::kAttention].empty()) {
      state_.row = 4;
      PrintLine(s.address[entry::kAttention]);
    }
    return true;
  }

  // A ZIP that is empty or that BuildPostnet does not build leaves the envelope without bars and
  // does not stop the job.
  void BarCode() {
    if (!model_.pcl()) {
      return;
    }
    const std::string zip = entry::FormatZip(job_.address.address[entry::kZip]);
    if (zip.empty()) {
      return;
    }
    const Postnet postnet = BuildPostnet(zip);
    if (postnet.status != PostnetStatus::kBuilt) {
      return;
    }
    const std::string& bars = postnet.bars;
    // The row now counts from the sheet and not from the last address line, so the bars keep their
    // place however many lines were printed.
    state_.mode = PrintMode::kAbsoluteRow;
    state_.column = size_.bar_column;
    state_.row = model_.raised_bar_code ? size_.raised_bar_row : size_.bar_row;
    PrintLine(bars);
    state_.mode = PrintMode::kPrint;
  }

  void Eject() {
    state_.column = state_.row = 0;
    if (model_.pcl()) {
      // ESC E resets a PCL printer, which ends the page set-up made in StartPage.
      Send(kEsc + "E");
    }
    Send(std::string(model_.envelope_eject));
  }

 private:
  void Print() { PrintString(channel_, job_.printer, state_); }
  void PrintLine(const std::string& text) {
    state_.text = text;
    Print();
  }
  // A text without positioning.
  void Send(const std::string& text) {
    // Overwrites the position, so column and row must be set again before the next placed line.
    state_.column = state_.row = 0;
    PrintLine(text);
  }

  OutputChannel& channel_;
  EnvelopeJob& job_;
  const models::PrinterModel& model_;
  const models::EnvelopeSize size_;
  const models::BlockPlaces& places_;
  PrintState state_;
  float remaining_ = 20;  // rows from the last return line down to the addressee
};

}  // namespace

// Half the width is rounded down: centre 40 and width 25 give 40 - 12 = 28.
int AddressColumn(const models::PrinterModel& model, const models::EnvelopeSize& size, int width) {
  return size.PlacesFor(model.envelope_layout).address_centre - width / 2;
}

void PrintEnvelope(OutputChannel& channel, EnvelopeJob& job) {
  // Runs before the question, so a new address is stored even when the user then cancels.
  if (job.store_new_address) {
    job.store_new_address();
  }
  screen::Screen& screen = channel.screen;
  const screen::Rect rect{kMainWindow.top + 4, kMainWindow.left + 16, kMainWindow.bottom - 8,
                          kMainWindow.right - 7};
  screen::ScopedWindow window(screen, rect);
  screen::DrawBox(screen, rect,
                  {.style = job.list_frame_style,
                   .frame = screen.colors().frame,
                   .fill = screen.colors().fill});
  if (!AskForEnvelope(screen, models::EnvelopeSizeOf(job.envelope_size))) {
    return;
  }
  EnvelopePrinter printer(channel, job);
  if (!printer.StartPage()) {
    window.Close();
    // Drops what the set-up has already sent; a drawing port would otherwise still hold those
    // bytes and draw them at the next EndJob.
    channel.ports.DiscardJob();
    return;
  }
  printer.ReturnAddress();
  if (printer.Addressee()) {
    printer.BarCode();
  }
  window.Close();  // the window goes before the sheet is ejected
  printer.Eject();
  FinishPrintJob(channel, job.printer);
}

}  // namespace torb::printing
