// What a printer type is made of, without the table of the types: the
// families of control sequences, the envelope layouts and letter papers, a
// table row's fields (PrinterModel) and PrinterType, the number that names
// a row. Headers that name these include this one; the rows themselves,
// kPrinterModels, are in models/printer_models.h, which only the files that
// read the table include, so that a change to a row rebuilds those alone.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace torb::models {

// The control sequences a printer speaks. The preview reads each family
// with its own reader.
enum class Family {
  kDiablo,   // daisy wheel, Diablo sequences
  kNec,      // daisy wheel, NEC sequences
  kTabStop,  // daisy wheel, moves by tab stops
  kPcl,      // HP PCL: absolute rows, the POSTNET bar code
  kEpson,    // Epson ESC/P dot matrix
  kPlain,    // text, blanks and control characters only
};

// Which places of the envelope layout a printer uses (envelope_sizes.h).
enum class EnvelopeLayout {
  kLinePrinter,  // the printers that print line by line
  kHp,           // the HP PCL printers
  kLaserPro,     // PCL, but the line printers' places; the return address at column 15
};
inline constexpr int kEnvelopeLayoutCount = 3;

// How the pages of a letter come out.
enum class LetterPaper {
  kSheetFed,  // a prompt before each sheet; a sheet ends with CR LF
  kPageFed,   // no prompts; a page ends with a form feed
};

struct PrinterModel {
  int number;                    // as stored in PRNT.SET
  std::string_view status_name;  // on the main screen's status line
  std::string_view setup_name;   // in the printer setup list
  Family family;
  std::string_view setup;       // before every positioned text
  std::string_view after_text;  // after every text
  bool halves_rows;             // a row distance is halved before it is sent
  LetterPaper letter_paper;
  EnvelopeLayout envelope_layout;
  // The commands sent one at a time before an envelope (the page set-up).
  std::array<std::string_view, 3> envelope_start;
  bool raised_bar_code;             // the bar code at each size's raised_bar_row
  std::string_view envelope_eject;  // the last byte of an envelope
  int serial_baud;                  // the serial line: 8 data bits, no parity, 1 stop bit
  int fine_feed_per_inch;           // Epson: the unit of ESC 3 and ESC J; 0 elsewhere

  constexpr bool pcl() const { return family == Family::kPcl; }
};

// A printer type: a row of kPrinterModels, by the number PRNT.SET stores
// for it. The table's numbers are the types, so the enum names none of its
// own: PrinterType{10} is the row numbered 10, and adding a type is adding
// a row. PrinterType{0} stands for no type chosen.
enum class PrinterType : int {};

constexpr int Number(PrinterType type) { return static_cast<int>(type); }

inline constexpr PrinterType kNoPrinterType{0};
inline constexpr PrinterType kDefaultPrinterType{17};  // "Standard Printer": plain text
// What a type outside the table is printed as.
inline constexpr PrinterType kFallbackPrinterType{2};

// True when the row at place i of `table` has the number i + 1.
template <typename Table, typename Row>
constexpr bool NumberedFromOne(const Table& table, int Row::*number) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].*number != static_cast<int>(i) + 1) {
      return false;
    }
  }
  return true;
}

}  // namespace torb::models
