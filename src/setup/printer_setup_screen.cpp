/*
 * Runs a two-step dialog in one framed window: a type list, then a port list if there is a choice
 * of ports. Esc in the port list loops back to the types, Esc in the type list ends the run, and a
 * settled port saves the setup and ends it. Both steps write straight into the caller's setup, so
 * changes made before an Esc stay there unsaved.
 */
#include "setup/printer_setup_screen.h"

#include <algorithm>

#include "entry/text.h"
#include "models/printer_models.h"
#include "platform/codepage/cp437.h"
#include "screen/box.h"
#include "screen/window_store.h"
#include "setup/printer_types.h"
#include "setup/setup_list.h"

namespace torb::setup {
namespace {

constexpr int kWidth = 40;  // the window spans columns left..left+40

// The longest text of a list, for centring it.
int Widest(const std::vector<std::string>& items) {
  size_t w = 0;
  for (const std::string& item : items) {
    w = std::max(w, item.size());
  }
  return static_cast<int>(w);
}

// Gives the first column of a centred list; only the length of the blank text matters.
int CenterWidth(int left, int width) {
  return entry::CenterColumn(left, left + kWidth, std::string(static_cast<size_t>(width), ' '));
}

void PutCentred(screen::Screen& screen, std::string_view text, int row, int left,
                screen::Attr attr) {
  screen.PutText(text, row, entry::CenterColumn(left, left + kWidth, text), attr);
}

// Keeps the table's order, because ChooseType uses the chosen list position directly as the type
// number.
std::vector<std::string> TypeListItems() {
  std::vector<std::string> items;
  items.reserve(models::kPrinterModels.size());
  for (const models::PrinterModel& model : models::kPrinterModels) {
    items.emplace_back(model.setup_name);
  }
  return items;
}

// Holds references and a view of the caller's objects, so it must not outlive the call that
// supplies them.
class PrinterSetupScreen {
 public:
  PrinterSetupScreen(screen::Screen& screen, platform::FileSystem& fs, PrinterSetup& setup, int top,
                     int left, platform::PortCounts ports, std::string_view home_path)
      : screen_(screen),
        fs_(fs),
        setup_(setup),
        top_(top),
        left_(left),
        ports_(ports),
        home_path_(home_path) {}

  void Run() {
    screen_.ShowCursor(false);
    // These replacements go into the caller's setup before anything is chosen, so they remain even
    // when the user leaves at once with Esc.
    if (setup_.type == models::kNoPrinterType) {
      setup_.type = kSetupScreenFallbackType;
    }
    if (setup_.port == PrinterPort::Parallel(0)) {
      setup_.port = models::kDefaultPort;
    }
    const screen::Rect window{top_, left_, top_ + 15, left_ + kWidth};
    screen::ScopedWindow shown(screen_, window);
    DrawFrame(window);
    for (;;) {
      if (!ChooseType()) {
        break;
      }
      // The result can be dropped because SavePrinterSetup shows a failure itself; the screen
      // closes either way and the setup keeps the choice.
      if (ChoosePort()) {
        (void)SavePrinterSetup(screen_, fs_, home_path_, setup_);
        break;
      }
    }
  }

 private:
  void DrawFrame(const screen::Rect& window) {
    const auto& colors = screen_.colors();
    screen_.ClearWindow(window, colors.text);
    const int columns[] = {left_, left_ + kWidth};
    // With top_ 5 the lines fall on rows 5, 7, 15, 18 and 20: the title goes on row 6, the current
    // setup on 16 and 17, the key help on 19.
    const int rows[] = {top_, top_ + 2, top_ + 10, top_ + 13, top_ + 15};
    screen::DrawGrid(screen_, "///", columns, rows, colors.frame);
  }

  // The type list; false when the user left it with Esc.
  bool ChooseType() {
    const auto& colors = screen_.colors();
    PutCentred(screen_, platform::Cp437("│[↑][↓]=Change selection│[◄─┘]=Select│"), top_ + 14, left_,
               colors.bar);
    PutCentred(screen_, "PRINTER SETUP", top_ + 1, left_, colors.bright);
    const std::vector<std::string> items = TypeListItems();
    const int w = Widest(items);
    const int c = CenterWidth(left_, w);
    const screen::Rect list{top_ + 2, c - 2, top_ + 9, c - 2 + w + 4};
    // Run replaces only kNoPrinterType; this catches other types outside the table before
    // PrinterModelOf looks one up.
    if (!IsPrinterType(setup_.type)) {
      setup_.type = kSetupScreenFallbackType;
    }
    // Blanks the 39 columns between the frame's sides, so a shorter name drawn after a return from
    // the port list leaves no rest of a longer one.
    const std::string blank(kWidth - 1, ' ');
    screen_.PutText(blank, top_ + 11, left_ + 1, colors.text);
    PutCentred(screen_,
               "Printer Setup = " + std::string(models::PrinterModelOf(setup_.type).setup_name),
               top_ + 11, left_, colors.text);
    screen_.PutText(blank, top_ + 12, left_ + 1, colors.text);
    PutCentred(screen_, PortLineText(setup_.port), top_ + 12, left_, colors.text);
    const std::optional<int> chosen =
        RunSetupList(screen_, list, 0, items, models::Number(setup_.type), top_, left_);
    if (!chosen) {
      return false;
    }
    setup_.type = PrinterType{*chosen};
    return true;
  }

  // Settles the port; false when the user left the port list with Esc.
  bool ChoosePort() {
    const std::vector<PrinterPort> installed = InstalledPorts(ports_);
    const int count = static_cast<int>(installed.size());
    // With fewer than two ports there is nothing to ask: the single port is taken, or the default
    // when none is installed.
    if (count <= 1) {
      setup_.port = count == 0 ? models::kDefaultPort : installed[0];
      return true;
    }
    const std::vector<std::string> items = PortListItems(ports_);
    const int w = Widest(items);
    const int c = CenterWidth(left_, w);
    // The height grows with the ports up to four entries: with top_ 5, two ports give rows 10 to
    // 13, and four or more give rows 10 to 15.
    const screen::Rect list{top_ + 5, c, top_ + 6 + std::min(count, 4), c + w + 4};
    // List positions count from 1: with LPT1, LPT2 and COM1 installed, a current COM1 starts at 3.
    // A port that is not installed starts at the first entry.
    const auto current = std::find(installed.begin(), installed.end(), setup_.port);
    const int initial =
        current == installed.end() ? 1 : static_cast<int>(current - installed.begin()) + 1;
    screen::ScopedWindow window(screen_, list);
    const std::optional<int> chosen =
        RunSetupList(screen_, list, screen::BoxDouble, items, initial, top_, left_);
    if (chosen) {
      // Valid because PortListItems lists the ports in the order of installed; after Esc the port
      // stays as it was.
      setup_.port = installed[static_cast<size_t>(*chosen - 1)];
    }
    return chosen.has_value();
  }

  screen::Screen& screen_;
  platform::FileSystem& fs_;
  PrinterSetup& setup_;
  int top_;
  int left_;
  platform::PortCounts ports_;
  std::string_view home_path_;
};

}  // namespace

std::string PortLineText(PrinterPort port) {
  return std::string(port.serial() ? "Port = [COM" : "Port = [LPT") + std::to_string(port.number) +
         ":]";
}

// Each number up to the count is still tested, so a gap is left out: with parallel 3 and no second
// port, the result holds LPT1 and LPT3.
std::vector<PrinterPort> InstalledPorts(platform::PortCounts ports) {
  std::vector<PrinterPort> installed;
  for (int n = 1; n <= ports.parallel; ++n) {
    if (ports.HasParallel(n)) {
      installed.push_back(PrinterPort::Parallel(n));
    }
  }
  for (int n = 1; n <= ports.serial; ++n) {
    if (ports.HasSerial(n)) {
      installed.push_back(PrinterPort::Serial(n));
    }
  }
  return installed;
}

std::vector<std::string> PortListItems(platform::PortCounts ports) {
  std::vector<std::string> items;
  for (const PrinterPort port : InstalledPorts(ports)) {
    const std::string n = std::to_string(port.number);
    // Both labels are 15 characters long, the serial one padded with blanks, so the port numbers
    // line up in the list.
    items.push_back((port.serial() ? " SERIAL PORT  #" : "PARALLEL PORT #") + n + " [" +
                    port.Name() + ":]");
  }
  return items;
}

void RunPrinterSetup(screen::Screen& screen, platform::FileSystem& fs, PrinterSetup& setup, int top,
                     int left, platform::PortCounts ports, std::string_view home_path) {
  PrinterSetupScreen(screen, fs, setup, top, left, ports, home_path).Run();
}

}  // namespace torb::setup
