/*
 * Prints the address book as numbered pages of boxed entries, sent line by line through
 * PrintString. PrintListing makes one ListingPrinter per call, and its Run goes from the first
 * prompt through the printer check and the pages to the hand-over of the job. The texts share one
 * PrintState, so the check must come before the first line, and an abort noted at one line is
 * still there at the next test.
 */
#include "printing/listing.h"

#include "address/checks.h"
#include "entry/text.h"
#include "models/printer_models.h"
#include "printing/date_words.h"
#include "printing/printer_codes.h"
#include "printing/sheet_prompt.h"
#include "screen/keys.h"
#include "screen/window_store.h"

namespace torb::printing {
namespace {

using entry::PadLeft;
using entry::PadRight;

// A page: header, the entries, footer.
static_assert(4 + kEntriesPerPage * 8 + 3 == kPageLines);

const std::string kRule = "+----------------------------------+---------------------------------+";

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

class ListingPrinter {
 public:
  ListingPrinter(OutputChannel& channel, ListingJob& job)
      : channel_(channel),
        job_(job),
        window_(PrintingWindow(job.list_frame_style)),
        prompts_(!models::PrinterModelOf(job.printer.type).pcl()) {}

  // Once the check has passed, the job is handed over even when Body stops early, so the lines
  // already sent are not left in an open job.
  void Run() {
    screen::Screen& screen = channel_.screen;
    screen::ScopedWindow window(screen, window_.rect);
    if (FirstPrompt() && Check()) {
      Body();
      FinishPrintJob(channel_, job_.printer);
    }
  }

 private:
  // The first prompt: Esc, "-" and PgUp cancel; Enter and "+" start.
  bool FirstPrompt() {
    DrawPromptFrame(channel_.screen, window_);
    ShowPreparePrinter(channel_.screen, window_);
    for (;;) {
      using screen::Key;
      const Key key = channel_.screen.WaitKey();
      if (key == Key::Char(screen::KeyEsc) || key == Key::Char(screen::KeyMinus) ||
          key == Key::Extended(screen::KeyPgUp)) {
        return false;
      }
      if (key == Key::Char(screen::KeyEnter) || key == Key::Char(screen::KeyPlus)) {
        break;
      }
    }
    DrawPromptFrame(channel_.screen, window_);
    ShowPrinting(channel_.screen, window_);
    return true;
  }

  // Before each new page on a sheet-fed printer; the pages so far are
  // handed over before the user is asked for the next sheet, so that they
  // print while the prompt waits.
  bool NextPagePrompt() { return !prompts_ || NextSheetPrompt(channel_, job_.printer, window_); }

  // With the empty text, PrintString checks the printer, begins the job and returns before sending
  // anything.
  bool Check() {
    state_ = {};
    state_.mode = PrintMode::kCheckFirst;
    Print();
    return state_.status == PrintStatus::kPrinted;
  }

  // With no addresses, one page of header and footer still comes out. `entries` is the number of
  // the next free place on the page: 7 after the sixth address, which ends the page. An address
  // that can't be read takes no place.
  void Body() {
    int page = 1;
    int entries = 1;
    Header();
    addressbook::AddressRecord record;
    for (int i = 1; i <= job_.address_count; ++i) {
      // Cleared so that nothing of the previous address shows in fields the reader leaves alone.
      record = {};
      if (job_.read_address && job_.read_address(i, record)) {
        for (const std::string& line : ListingEntryLines(record)) {
          Line(line);
        }
        ++entries;
      }
      // PrintString sets the status back to kPrinted only at a check, so an Esc noted at an
      // earlier line, header or footer is still seen here.
      if (state_.status != PrintStatus::kPrinted) {
        return;
      }
      if (entries > kEntriesPerPage) {
        Footer(page);
        ++page;
        entries = 1;
        if (!NextPagePrompt()) {
          return;
        }
        Header();
      }
    }
    Footer(page);
  }

  void Header() {
    // Check left kCheckFirst in the state; with it, every line would begin a new job.
    state_.mode = PrintMode::kPrint;
    for (const std::string& line : ListingHeaderLines(channel_.clock.Today())) {
      Line(line);
    }
  }
  void Footer(int page) {
    for (const std::string& line : ListingFooterLines(page)) {
      Line(line);
    }
    // At column and row 0 the form feed goes out without line feeds or a horizontal move before
    // it.
    state_.column = state_.row = 0;
    state_.text = "\f";
    Print();
  }
  void Line(const std::string& text) {
    state_.column = kListingColumn;
    // Set anew for each line because PrintString hands the row back halved on some models: 2
    // becomes 1, and a second halving would give 0, printing the next line over this one.
    state_.row = 2;
    state_.text = text;
    Print();
  }
  void Print() { PrintString(channel_, job_.printer, state_); }

  OutputChannel& channel_;
  ListingJob& job_;
  const PromptWindow window_;
  const bool prompts_;
  PrintState state_;
};

}  // namespace

std::array<std::string, 4> ListingHeaderLines(const platform::Date& today) {
  return {DateInWords(today), kRule,
          "|  Name/Address                    |  Comments                       |", kRule};
}

std::array<std::string, 8> ListingEntryLines(const addressbook::AddressRecord& r) {
  const std::string zip = PadRight(entry::FormatZip(r.zip), 10);
  // The two added blanks keep the column two wide for an empty or one-letter state, so the right
  // border stays in line.
  const std::string state = (r.state + "  ").substr(0, 2);
  return {
      "| " + PadRight(r.name, 31) + "  | " + PadRight(r.comments1, 31) + " |",
      "| " + PadRight(r.street1, 31) + "  | " + PadRight(r.comments2, 31) + " |",
      "| " + PadRight(r.street2, 31) + "  | " + Blanks(31) + " |",
      "| " + PadRight(r.city, 31) + "  | " + Blanks(31) + " |",
      "| " + Blanks(16) + state + Blanks(2) + zip + "   | " + Blanks(32) + "|",
      "| " + PadRight(r.attention, 33) + "|" + Blanks(33) + "|",
      "| " + Blanks(15) + PadLeft(entry::FormatPhone(entry::TrimBoth(r.phone)), 16) + "  | " +
          Blanks(32) + "|",
      kRule,
  };
}

std::array<std::string, 3> ListingFooterLines(int page_number) {
  const std::string label = "Page #" + std::to_string(page_number);
  return {Blanks(70), Blanks(70), Blanks(entry::CenterOnPage(label)) + label};
}

void PrintListing(OutputChannel& channel, ListingJob& job) {
  ListingPrinter printer(channel, job);
  printer.Run();
}

}  // namespace torb::printing
