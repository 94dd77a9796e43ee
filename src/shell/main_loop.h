// The program's outermost loop: start-up in its fixed order, the main
// screen, the address form, and the dispatch on the key that ended it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "addressbook/address_book.h"
#include "entry/address_draft.h"
#include "entry/screen_context.h"
#include "letters/correspondence.h"
#include "platform/files/file_system.h"
#include "platform/ports/printer_ports.h"
#include "platform/system/clock.h"
#include "printing/output_channel.h"
#include "screen/screen.h"
#include "screen/window_store.h"
#include "setup/envelope_size.h"
#include "setup/printer_setup.h"

namespace torb::shell {

using entry::kMainWindow;

// What the loop needs of the machine.
struct Machine {
  screen::Screen& screen;
  platform::Clock& clock;
  platform::FileSystem& fs;
  platform::PrinterPorts& ports;
  std::string start_directory;  // absolute, no trailing '/'
};

class MainLoop {
 public:
  explicit MainLoop(Machine machine);

  // Start-up, then passes of the loop until the user leaves. Returns the
  // exit status (always 0) after the main window has been closed, the files
  // closed and the cursor shown.
  int Run();

  const entry::AddressDraft& draft() const { return draft_; }
  const setup::PrinterSetup& printer() const { return printer_; }
  int envelope_size() const { return envelope_size_; }
  const addressbook::AddressBook& book() const { return book_; }

 private:
  // False when the program must end (the address file holds too many
  // addresses).
  bool StartUp();
  void DrawMainScreen();
  // One pass: the form, then the dispatch on the key that ended it. False
  // when the user leaves or the program must end (the book found more
  // addresses than it takes); so for each of the calls below that returns
  // a bool.
  bool Pass();
  bool Dispatch(screen::Key key);
  bool PrintPath();
  // The RETURN ADDRESS window over the draft, which starts with the sender
  // when the draft has no return address.
  entry::FormResult EditReturnWithSender(entry::AddressDraft& draft);
  // Chooses an address from the book for F2, F3 and F4 and, when one was
  // chosen, puts it into the draft and runs `use` on it; then clears the
  // draft.
  bool WithChosenAddress(addressbook::ListMode list_mode, const std::function<bool()>& use);
  bool PrintEnvelope(int measured_fields);
  void PrinterSetupScreen(int top, int left);
  void Correspondence();
  void Listing();
  // Loads the address book again.
  bool ReloadBook();
  void ExitProgram();

  Machine m_;
  screen::Screen& screen_;
  entry::AddressDraft draft_;     // the address on the main screen
  entry::ScreenContext context_;  // start-up directory, list frame style
  // What the main window covered, from a good start until the exit.
  std::optional<screen::ScopedWindow> main_window_;
  setup::PrinterSetup printer_;
  int envelope_size_ = setup::kDefaultEnvelopeSize;
  addressbook::AddressBook book_;
  letters::Correspondence letters_;
  printing::OutputChannel channel_;
};

}  // namespace torb::shell
