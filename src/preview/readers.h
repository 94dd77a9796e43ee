// The readers of the printer families, one per file, and the print head
// the line printers (all but PCL) share.
#pragma once

#include <cstdint>
#include <string_view>

#include "models/envelope_sizes.h"
#include "models/printer_type.h"
#include "preview/interpreter.h"
#include "preview/page_builder.h"
#include "preview/paper.h"

namespace torb::preview {

inline constexpr double kLeftMargin = 0.25;   // inches from the paper's left edge
inline constexpr double kTopMargin = 0.5;     // inches from the paper's top edge
inline constexpr double kPica = 0.1;          // 10 characters an inch
inline constexpr double kSixLines = 1.0 / 6;  // 6 lines an inch

inline bool Printable(uint8_t ch) { return ch >= 32 && ch != 127; }

// Where the paper for a sheet comes from and what the stream's family is.
struct ReadSettings {
  models::PrinterType printer_type = models::kDefaultPrinterType;
  int envelope_size = models::kDefaultEnvelopeSize;
  PaperChoice choice = PaperChoice::kAuto;
};

// The print head of a printer that prints line by line on paper it is
// fed: a form of 11 inches, where a line feed past its foot goes on at the
// top of the next one.
class LineHead {
 public:
  static constexpr double kFormLength = 11;
  static constexpr double kWidest = 22;  // no carriage is wider

  LineHead(PageBuilder& pages, const ReadSettings& settings);

  double x = kLeftMargin;
  double y = kTopMargin + 0.75 * kSixLines;
  double left = kLeftMargin;  // where a carriage return goes
  double pitch = kPica;
  double spacing = kSixLines;

  // Prints the character at the head and moves on by the pitch; past the
  // end of the carriage a character is dropped.
  void Print(uint8_t ch);
  void CarriageReturn() { x = left; }
  // Moves the paper by `distance` (negative: back), feeding a new form
  // past the foot of this one.
  void Feed(double distance);
  // To `to_x` inches from the paper's left edge, kept on the carriage.
  void MoveTo(double to_x);
  void FormFeed();
  // Ends the stream: the sheet in the printer comes out. Returns the
  // paper of a stream that printed nothing.
  Paper Finish();

  double TopOfForm() const { return kTopMargin + 0.75 * kSixLines; }

 private:
  Paper SheetPaper() const;

  PageBuilder& pages_;
  ReadSettings settings_;
};

// Each reader prints the whole stream into `pages`, ejecting every sheet,
// and returns the paper a stream that printed nothing comes out on.
Paper ReadPcl(std::string_view bytes, const ReadSettings& settings, PageBuilder& pages);
Paper ReadEpson(std::string_view bytes, const ReadSettings& settings, PageBuilder& pages);
// The daisy-wheel families: Diablo, NEC and the tab-stop printers.
Paper ReadDaisy(std::string_view bytes, const ReadSettings& settings, PageBuilder& pages);
Paper ReadPlain(std::string_view bytes, const ReadSettings& settings, PageBuilder& pages);

using Reader = Paper (*)(std::string_view bytes, const ReadSettings& settings, PageBuilder& pages);

// The reader of `family`; nullptr for a value that names no family. The
// switch names every family and has no default: a family added to the
// printer table without a reader is a warning here, and through
// EveryFamilyHasAReader below an error, instead of a stream read as
// something else.
constexpr Reader ReaderOf(models::Family family) {
  switch (family) {
    case models::Family::kDiablo:
    case models::Family::kNec:
    case models::Family::kTabStop:
      return ReadDaisy;
    case models::Family::kPcl:
      return ReadPcl;
    case models::Family::kEpson:
      return ReadEpson;
    case models::Family::kPlain:
      return ReadPlain;
  }
  return nullptr;
}

// True when the family of every row of `table` has a reader.
template <typename Table>
constexpr bool EveryFamilyHasAReader(const Table& table) {
  for (const models::PrinterModel& model : table) {
    if (ReaderOf(model.family) == nullptr) {
      return false;
    }
  }
  return true;
}

}  // namespace torb::preview
