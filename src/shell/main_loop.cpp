/*
 * Runs the full-screen program: after StartUp, each Pass draws the main screen, lets the address
 * form fill draft_ and dispatches on the key that ended it. A false result travels up from the
 * action through Dispatch and Pass to Run and ends the loop. The actions share draft_, printer_,
 * envelope_size_, context_ and book_, so whether an action clears draft_ decides if the next pass
 * shows the typed address or an empty form.
 */
#include "shell/main_loop.h"

#include "entry/text.h"
#include "letters/catalogue.h"
#include "platform/codepage/cp437.h"
#include "printing/envelope.h"
#include "printing/listing.h"
#include "screen/box.h"
#include "screen/keys.h"
#include "setup/calibration.h"
#include "setup/envelope_setup_screen.h"
#include "setup/printer_setup_screen.h"
#include "setup/sender.h"
#include "shell/address_screen.h"

namespace torb::shell {

using namespace screen;  // key codes

// The callbacks given to the channel capture this, so a copied or moved MainLoop would leave them
// pointing at the old object.
MainLoop::MainLoop(Machine machine)
    : m_(machine),
      screen_(machine.screen),
      channel_{machine.screen, machine.ports, machine.clock,
               [this](models::Printer& printer, int top, int left) {
                 // The job's printer may be another than the program's own.
                 static_cast<models::Printer&>(printer_) = printer;
                 PrinterSetupScreen(top, left);
                 // Hands the choice back to the job. printer_ keeps it too, so the program's own
                 // printer changes along with the job's.
                 printer = printer_;
               }} {
  // Everything printed on a port moves by its calibration.
  channel_.calibration = [this](models::PrinterPort port) {
    // home_path is read at the time of the call, because it is still empty while the constructor
    // runs.
    return setup::LoadCalibration(m_.fs, context_.home_path, port);
  };
}

int MainLoop::Run() {
  if (StartUp()) {
    while (Pass()) {
    }
  }
  // Also reached when StartUp fails. main_window_ is then still empty, and resetting it does
  // nothing.
  ExitProgram();
  return 0;
}

bool MainLoop::StartUp() {
  (void)screen_.InitColors();
  ResetWindows(screen_);
  // Must come before the loads below, which all look in home_path.
  context_.home_path = m_.start_directory;
  printer_ = setup::LoadPrinterSetup(screen_, m_.fs, context_.home_path);
  envelope_size_ = setup::LoadEnvelopeSize(screen_, m_.fs, context_.home_path);
  if (!ReloadBook()) {
    return false;
  }
  context_.list_frame_style = 1;
  // Takes over the screen before DrawBox paints on it; the other way round, the exit would bring
  // back the frame.
  main_window_.emplace(screen_, kMainWindow);
  DrawBox(screen_, kMainWindow,
          {.style = context_.list_frame_style,
           .frame = screen_.colors().frame,
           .fill = screen_.colors().fill});
  screen_.ShowCursor(false);
  return true;
}

void MainLoop::DrawMainScreen() {
  const auto& c = screen_.colors();
  const int left = kMainWindow.left;
  const int right = kMainWindow.right;
  auto centred = [&](const std::string& text, int row, screen::Attr attr) {
    screen_.PutText(text, row, entry::CenterColumn(left, right, text), attr);
  };
  centred("PRINT ENVELOPE", 7, c.bright);
  centred(platform::Cp437("│[ESC]=Exit│[F1]=HELP│"), 21, c.bright);
  // Wipes the row first, since F5 can change the printer name and a shorter one would leave the
  // ends of the longer one standing.
  centred(std::string(45, ' '), 22, c.bar);
  centred(platform::Cp437("│Printer Setup=") + printer_.name_text + platform::Cp437("│"), 22,
          c.bar);
}

// The form is finished before Dispatch runs, so the actions find the typed values in draft_. F1
// and F9 leave them there for the next pass.
bool MainLoop::Pass() {
  DrawMainScreen();
  return Dispatch(EditAddressScreen(screen_, draft_).last_key);
}

bool MainLoop::Dispatch(screen::Key key) {
  if (key == screen::Key::Char(KeyEsc) || key == screen::Key::Extended(KeyPgUp)) {
    return false;
  }
  if (!key.extended) {
    return PrintPath();  // Enter, or '-' on a field
  }
  switch (key.code) {
    case KeyF1:
      ShowHelpBox(screen_);
      return true;
    case KeyF2:
      return WithChosenAddress(addressbook::ListMode::kChoose,
                               [this] { return PrintEnvelope(entry::kAddressFieldCount); });
    case KeyF3:
      // Only kTooMany ends the program; after any other result of the deletion the loop goes on.
      return WithChosenAddress(addressbook::ListMode::kDelete, [this] {
        return addressbook::DeleteAddress(book_, m_.fs, screen_, context_.home_path, draft_) !=
               addressbook::ChangeResult::kTooMany;
      });
    case KeyF4:
      return WithChosenAddress(addressbook::ListMode::kModify, [this] {
        addressbook::AddressScreens screens{
            [this](entry::AddressDraft& draft) { return EditAddressScreen(screen_, draft); },
            [this](entry::AddressDraft& draft) { return EditReturnWithSender(draft); }};
        return addressbook::ModifyAddress(book_, m_.fs, screen_, context_, draft_, screens) !=
               addressbook::ChangeResult::kTooMany;
      });
    case KeyF5:
      PrinterSetupScreen(5, 10);
      draft_.Clear();
      return true;
    case KeyF6: {
      const addressbook::ChangeResult result =
          addressbook::CompactAddressFile(book_, m_.fs, screen_, context_);
      draft_.Clear();
      return result != addressbook::ChangeResult::kTooMany;
    }
    case KeyF7:
      Correspondence();
      return ReloadBook();
    case KeyF8:
      Listing();
      return ReloadBook();
    case KeyF9:
      envelope_size_ =
          setup::RunEnvelopeSetup(screen_, m_.fs, envelope_size_, 5, 10, context_.home_path);
      return true;
    case KeyF10:
      draft_.Clear();
      return true;
    default:
      // Other extended keys that end the form print, just as Enter does.
      return PrintPath();
  }
}

bool MainLoop::PrintPath() {
  size_t typed = 0;
  // Fields 8 (the yes/no for a return address) and 11 are not counted, so a form with only these
  // filled is taken as empty.
  for (int i : {1, 2, 3, 4, 5, 6, 7, 9, 10}) {
    typed += draft_.address[i].size();
  }
  if (typed == 0) {
    return false;  // Enter on an empty form ends the program
  }
  // The field count handed to the print job: 11 for the address alone, 7 once a return address has
  // been entered.
  int measured = entry::kAddressFieldCount;
  if (draft_.WantsReturnAddress()) {
    // The return address is typed afresh for every envelope.
    draft_.return_address.fill({});
    const screen::Key key = EditReturnWithSender(draft_).last_key;
    // Esc in this window ends the whole program, not just the window; PgUp is the way back to the
    // address.
    if (key == screen::Key::Char(KeyEsc)) {
      return false;
    }
    if (key == screen::Key::Extended(KeyPgUp)) {
      draft_.return_address.fill({});
      return true;  // back to the address, which stays
    }
    measured = entry::kReturnFieldCount;
  }
  const bool go_on = PrintEnvelope(measured);
  // The next pass starts with an empty form, so pressing Enter straight after printing ends the
  // program.
  draft_.Clear();
  return go_on;
}

bool MainLoop::WithChosenAddress(addressbook::ListMode list_mode,
                                 const std::function<bool()>& use) {
  const addressbook::AddressChoice choice =
      addressbook::ChooseAddress(book_, m_.fs, screen_, context_, list_mode);
  // Stays true when nothing was chosen, so leaving the list returns to the main screen.
  bool used = true;
  if (choice.address) {
    addressbook::CopyRecordToDraft(*choice.address, draft_);
    used = use();
  }
  draft_.Clear();
  // Two separate reasons to stop: the book was too full when the list loaded it, or `use` asked to
  // end. With kTooMany the result is false even if `use` returned true.
  return choice.loaded != addressbook::LoadResult::kTooMany && used;
}

bool MainLoop::PrintEnvelope(int measured_fields) {
  // Captured by reference in the job's callback, which must therefore run before this function
  // returns. It carries the result of storing the address out of the print call.
  bool too_many = false;
  printing::EnvelopeJob job{.address = draft_,
                            .printer = printer_,
                            .envelope_size = envelope_size_,
                            .measured_fields = measured_fields,
                            .store_new_address =
                                [this, &too_many] {
                                  too_many = addressbook::StoreNewAddress(
                                                 book_, m_.fs, screen_, context_.home_path,
                                                 draft_) == addressbook::StoreResult::kTooMany;
                                },
                            .list_frame_style = context_.list_frame_style};
  printing::PrintEnvelope(channel_, job);
  return !too_many;
}

entry::FormResult MainLoop::EditReturnWithSender(entry::AddressDraft& draft) {
  // An address without a return address of its own starts with the sender
  // kept (none kept: empty); what the user leaves is what the address gets.
  if (!entry::HasReturnAddress(draft.return_address)) {
    draft.return_address = setup::SenderFields(m_.fs, context_.home_path);
  }
  return EditReturnAddress(screen_, context_.list_frame_style, draft);
}

void MainLoop::PrinterSetupScreen(int top, int left) {
  setup::RunPrinterSetup(screen_, m_.fs, printer_, top, left, m_.ports.CountPorts(),
                         context_.home_path);
  // Brings name_text up to date with the chosen printer; DrawMainScreen shows that text in the
  // bottom line.
  setup::RefreshPrinterName(printer_);
}

void MainLoop::Correspondence() {
  letters::LetterDesk desk{screen_,
                           m_.fs,
                           m_.clock,
                           draft_,
                           context_,
                           book_,
                           channel_,
                           printer_,
                           [this] { PrinterSetupScreen(5, 10); },
                           letters_,
                           setup::SenderFields(m_.fs, context_.home_path)};
  // The desk is built anew for each F7, with the sender fetched again, while letters_ belongs to
  // the loop and outlives it.
  letters::CorrespondenceMenu(desk);
}

void MainLoop::Listing() {
  // The count is taken once, before printing starts; the records come one at a time through the
  // callback, by their position in the book.
  printing::ListingJob job{printer_, context_.list_frame_style, book_.count(),
                           [this](int position, addressbook::AddressRecord& record) {
                             return addressbook::ReadRecordAtPosition(book_, m_.fs, position,
                                                                      record);
                           }};
  printing::PrintListing(channel_, job);
}

bool MainLoop::ReloadBook() {
  // Any result but kTooMany counts as success, so other load results don't end the program.
  return addressbook::LoadAddressBook(book_, m_.fs, screen_, context_.home_path) !=
         addressbook::LoadResult::kTooMany;
}

void MainLoop::ExitProgram() {
  // Closing the window puts back the screen it covered, and only then does the cursor come on
  // again.
  main_window_.reset();
  addressbook::CloseAddressFile(book_, m_.fs);
  screen_.ShowCursor(true);
}

}  // namespace torb::shell
