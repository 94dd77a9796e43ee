// torb calibrate [--port PORT] [--right MM] [--down MM] [--print]: shows or
// sets the calibration of a port (setup/calibration.h), or prints a test
// envelope whose two marks the user measures from the envelope's edges,
// each with the distances it is meant to be at written under it.
#include <cstdio>
#include <ostream>

#include "cli/answering_console.h"
#include "cli/commands.h"
#include "entry/address_draft.h"
#include "platform/codepage/cp437.h"
#include "preview/interpreter.h"
#include "printing/envelope.h"
#include "screen/screen.h"
#include "setup/calibration.h"
#include "setup/envelope_size.h"
#include "setup/printer_setup.h"

namespace torb::cli {
namespace {

constexpr double kMmPerInch = 25.4;
// The marks: the first line of the return address and of the addressee.
const char* const kMarkA = "+ A  return address";
const char* const kMarkB = "+ B  addressee";

// Ports that keep the bytes of parallel port 1 and are always ready: the
// test envelope printed once without the printer, to learn where its marks
// are meant to be.
class KeptPorts final : public platform::PrinterPorts {
 public:
  uint8_t PrinterPrintByte(int, uint8_t byte) override {
    bytes.push_back(static_cast<char>(byte));
    return platform::kPrinterReady;
  }
  uint8_t PrinterStatus(int) override { return platform::kPrinterReady; }
  uint8_t SerialSend(int, uint8_t) override { return platform::kLineTimeOut; }
  platform::SerialByte SerialReceive(int) override { return {0, platform::kLineTimeOut}; }
  uint8_t SerialLineStatus(int) override { return platform::kLineTimeOut; }
  void SerialInit(int, uint8_t) override {}
  platform::PortCounts CountPorts() override { return {1, 0}; }
  void BeginJob() override {}
  bool EndJob() override { return true; }
  void DiscardJob() override {}
  std::string bytes;
};

struct Options {
  std::optional<models::PrinterPort> port;
  std::optional<double> right;
  std::optional<double> down;
  bool print = false;
};

std::string ShowOffset(const platform::PrintOffset& o) {
  return "right " + setup::MillimetreText(o.right_mm) + " mm, down " +
         setup::MillimetreText(o.down_mm) + " mm";
}

// Where a mark is meant to be: its + from the envelope's left edge and its
// foot from the top edge, in millimetres.
struct MarkPlace {
  double across = 0;
  double down = 0;
};
struct MarkPlaces {
  MarkPlace a;
  MarkPlace b;
};

// The distances written under a mark: "8.5 mm across, 15.9 mm down".
std::string DistanceText(const MarkPlace& place) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f mm across, %.1f mm down", place.across, place.down);
  return text;
}

// Prints the test envelope on `channel`, the distances of `places` under
// the marks; false when the printer was not ready and the user's printing
// was skipped.
bool PrintTestEnvelope(printing::OutputChannel& channel, AnsweringConsole& console,
                       models::Printer& printer, int size, const MarkPlaces& places) {
  entry::AddressDraft draft;
  draft.address[entry::kName] = kMarkB;
  draft.address[entry::kStreet1] = DistanceText(places.b);
  draft.address[entry::kReturnFlag] = "XX";
  draft.return_address[1] = kMarkA;
  draft.return_address[2] = DistanceText(places.a);
  // The mark's line alone places the addressee block: the distances under
  // it never move it.
  printing::EnvelopeJob job{draft, printer, size, 1, {}};
  console.ExpectEnvelope();
  printing::PrintEnvelope(channel, job);
  return !console.AskedOtherQuestions();
}

// Where the marks are meant to be: the test envelope read back as the
// drawing ports draw it, uncalibrated.
MarkPlaces FindMarks(Context& context, models::PrinterType type, int size) {
  AnsweringConsole console;
  screen::Screen screen(console);
  KeptPorts kept;
  printing::OutputChannel channel{screen, kept, context.clock, {}};
  models::Printer printer{type, models::kDefaultPort};
  MarkPlaces places;
  PrintTestEnvelope(channel, console, printer, size, places);
  const std::vector<preview::Page> pages =
      preview::Interpret(kept.bytes, type, size, preview::PaperChoice::kEnvelope);
  for (const preview::TextRun& run : pages.front().texts) {
    for (const char* mark : {kMarkA, kMarkB}) {
      if (run.text.starts_with(std::string(mark, 3))) {
        (mark == kMarkA ? places.a : places.b) = {run.x * kMmPerInch, run.y * kMmPerInch};
      }
    }
  }
  return places;
}

void TellMarks(Context& context, const MarkPlaces& places) {
  for (const auto& [name, place] : {std::pair{'A', places.a}, std::pair{'B', places.b}}) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "mark %c: the + meant %.1f mm from the left edge, its foot %.1f mm from "
                  "the top edge\n",
                  name, place.across, place.down);
    context.out << line;
  }
}

bool ParseOptions(std::span<const std::string> args, Context& context, Options& o, int& status) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--print") {
      o.print = true;
      continue;
    }
    if (a != "--port" && a != "--right" && a != "--down") {
      status = UsageError(context, "calibrate", "unexpected " + a);
      return false;
    }
    if (i + 1 >= args.size()) {
      status = UsageError(context, "calibrate", a + " needs a value");
      return false;
    }
    const std::string& value = args[++i];
    if (a == "--port") {
      o.port = setup::PortOfName(value);
      if (!o.port) {
        status = UsageError(context, "calibrate", "no port " + value + " (LPT1..4, COM1..4)");
        return false;
      }
    } else {
      const auto mm = setup::ParseMillimetres(value);
      if (!mm) {
        status = UsageError(context, "calibrate", a + " needs millimetres such as 1.5 or -2");
        return false;
      }
      if (!setup::WithinOffsetLimit(*mm)) {
        std::string message = a;
        message += " " + value + ": an offset is at most ";
        message += setup::MillimetreText(setup::kLargestOffsetMm) + " mm either way";
        status = UsageError(context, "calibrate", message);
        return false;
      }
      (a == "--right" ? o.right : o.down) = mm;
    }
  }
  if (o.print && (o.right || o.down)) {
    status = UsageError(context, "calibrate", "give --print or --right/--down, not both");
    return false;
  }
  return true;
}

}  // namespace

printing::CalibrationFn CalibrationOf(Context& context) {
  return [&context](models::PrinterPort port) {
    return setup::LoadCalibration(context.fs, context.home, port);
  };
}

int RunCalibrate(std::span<const std::string> args, Context& context) {
  Options o;
  int status = kExitOk;
  if (!ParseOptions(args, context, o, status)) {
    return status;
  }
  AnsweringConsole console;
  screen::Screen screen(console);
  const LoadedPrintSetup loaded = LoadPrintSetup(context, screen);
  const setup::PrinterSetup& printer = loaded.printer;
  const int size = loaded.envelope_size;
  const models::PrinterPort port = o.port.value_or(printer.port.Canonical());
  const std::string name = setup::PortName(port);
  platform::PrintOffset offset = setup::LoadCalibration(context.fs, context.home, port);

  if (o.right || o.down) {
    offset.right_mm = o.right.value_or(offset.right_mm);
    offset.down_mm = o.down.value_or(offset.down_mm);
    if (const platform::Result<void> saved =
            setup::SaveCalibration(context.fs, context.home, port, offset);
        !saved.ok()) {
      context.err << "torb calibrate: cannot save " << setup::kCalibrationFile << ": "
                  << platform::DosErrorText(saved.error()) << "\n";
      return kExitFailed;
    }
  }
  context.out << name << ": " << ShowOffset(offset) << "\n";
  if (!o.print) {
    return kExitOk;
  }
  const MarkPlaces places = FindMarks(context, printer.type, size);
  TellMarks(context, places);
  printing::OutputChannel channel{screen, context.ports, context.clock, {}};
  channel.calibration = CalibrationOf(context);
  models::Printer print_on{printer.type, port};
  if (!PrintTestEnvelope(channel, console, print_on, size, places)) {
    if (const std::string why = NotPrintedReason(context.ports, port); !why.empty()) {
      context.err << "torb calibrate: " << why << "\n";
    }
    context.err << "torb calibrate: the printer on " << name
                << " is not ready; the test envelope was not printed\n";
    return kExitFailed;
  }
  context.err << "torb calibrate: test envelope printed on " << name
              << "; measure the marks and set the difference with --right and --down\n";
  return kExitOk;
}

}  // namespace torb::cli
