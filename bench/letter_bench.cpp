// Letter figures, in process:
//
//   TypeIntoParagraph/used/keys
//                   the letter editor (as the letters run it: 70 x 20,
//                   wrap at 70, line limit 80) on a 68-line letter whose
//                   first `used` lines hold paragraphs; the keys are Ins,
//                   `keys` letters typed at the start of the first
//                   paragraph, F10. used 52 leaves room for the words that
//                   typing pushes onto new lines; used 68 is a full letter,
//                   where every such push is refused with the tone. keys 0
//                   is the editor opened and closed alone, to subtract.
//                   "per_key" is the whole run / keys.
//   MergeLetter     the merge variables of a 68-line letter filled in
//   PrintLetter68   a 68-line letter merged and printed on type 10 to a
//                   file through the real printer ports ("bytes" sent)
//
// Reports, asserts nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "addressbook/address_book.h"
#include "addressbook/address_record.h"
#include "bench_console.h"
#include "entry/address_draft.h"
#include "entry/screen_context.h"
#include "letters/correspondence.h"
#include "letters/editor.h"
#include "letters/letter_lines.h"
#include "letters/letter_print.h"
#include "letters/letter_record.h"
#include "letters/mail_merge.h"
#include "platform/files/file_system.h"
#include "platform/system/clock.h"
#include "port_file.h"
#include "printing/output_channel.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace torb::bench {
namespace {

using letters::kLetterLineCount;
using letters::LetterLines;

constexpr int kLpt1 = 1;
constexpr int kParagraphLines = 5;  // then an empty line
constexpr size_t kLineWidth = 64;   // a line of the letter is cut before this

// A 68-line letter whose first `used` lines are paragraphs of 5 lines, an
// empty line after each; the last used line always holds text. Some lines
// carry merge variables.
LetterLines SyntheticLetter(int used) {
  static const char* const kWords[] = {
      "We",     "thank",     "you",  "for",     "your",       "order",     "of",  "^DATE^",
      "which",  "has",       "been", "shipped", "to",         "^TO_NAME^", "at",  "^TO_STREET1^",
      "in",     "^TO_CITY^", "and",  "should",  "arrive",     "within",    "a",   "week.",
      "Please", "call",      "us",   "at",      "^TO_PHONE^", "with",      "any", "questions."};
  LetterLines letter;
  size_t w = 0;
  for (int k = 1; k <= used; ++k) {
    if (k % (kParagraphLines + 1) == 0 && k != used) {
      continue;  // a paragraph break
    }
    std::string& line = letter[static_cast<size_t>(k - 1)];
    for (;;) {
      const std::string word = kWords[w % std::size(kWords)];
      if (!line.empty() && line.size() + 1 + word.size() >= kLineWidth) {
        break;
      }
      line += (line.empty() ? "" : " ") + word;
      ++w;
    }
  }
  return letter;
}

void BM_TypeIntoParagraph(benchmark::State& state) {
  const int used = static_cast<int>(state.range(0));
  const int keys = static_cast<int>(state.range(1));
  const LetterLines original = SyntheticLetter(used);
  BenchConsole console;
  screen::Screen screen{console};
  double seconds = 0;
  int lines_after = 0;
  for (auto _ : state) {
    LetterLines letter = original;
    console.ClearScript();
    console.Press(screen::KeyIns);
    for (int i = 0; i < keys; ++i) {
      console.Key(static_cast<char>('a' + i % 26));
    }
    console.Press(screen::KeyF10);
    const auto start = std::chrono::steady_clock::now();
    const screen::Key exit_key = letters::EditText(screen, letter, {.max_line_length = 80});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    seconds += took.count();
    lines_after = letters::LastUsedLine(letter, kLetterLineCount);
    if (console.KeysLeft() != 0 || exit_key != screen::Key::Extended(screen::KeyF10)) {
      state.SetLabel("the editor did not take every key");
    }
  }
  if (keys > 0) {
    state.counters["per_key_us"] = seconds * 1e6 / (static_cast<double>(state.iterations()) * keys);
  }
  state.counters["lines_before"] = letters::LastUsedLine(original, kLetterLineCount);
  state.counters["lines_after"] = lines_after;
}

addressbook::AddressRecord Addressee() {
  addressbook::AddressRecord r;
  r.name = "Margaret Q. Householder";
  r.street1 = "1234 Evergreen Terrace";
  r.city = "Springfield";
  r.state = "IL";
  r.zip = "627011234";
  r.phone = "3035551234";
  r.number = addressbook::RecordNumberField(1);
  return addressbook::DecodeRecord(addressbook::EncodeRecord(r));
}

void BM_MergeLetter(benchmark::State& state) {
  const LetterLines letter = SyntheticLetter(kLetterLineCount);
  const letters::MergeValues values =
      letters::MergeValuesOf(Addressee(), platform::SystemClock().Today());
  for (auto _ : state) {
    for (const std::string& line : letter) {
      std::string merged = letters::MergeLine(line, values);
      benchmark::DoNotOptimize(merged.data());
    }
  }
}

void BM_PrintLetter68(benchmark::State& state) {
  BenchConsole console;
  screen::Screen screen{console};
  platform::PosixFileSystem fs;
  PortFile file;
  printing::OutputChannel channel{screen, file.ports(), platform::SystemClock(), {}};
  entry::AddressDraft draft;
  entry::ScreenContext context;
  addressbook::AddressBook book;
  book.buffer = Addressee();
  models::Printer printer = models::PrinterOf(10, kLpt1);
  letters::Correspondence correspondence;
  correspondence.lines = SyntheticLetter(kLetterLineCount);
  letters::LetterDesk desk{screen,  fs, platform::SystemClock(), draft, context, book, channel,
                           printer, {}, correspondence};
  const double before = static_cast<double>(file.Bytes());
  for (auto _ : state) {
    letters::PrintLetterText(desk, letters::IsPagePrinter(printer.type));
  }
  const double bytes = static_cast<double>(file.Bytes()) - before;
  state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
  if (bytes <= 0) {
    state.SetLabel("nothing reached the file");
  }
}

BENCHMARK(BM_TypeIntoParagraph)
    ->ArgNames({"used", "keys"})
    ->Args({52, 60})
    ->Args({68, 60})
    ->Args({52, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeLetter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrintLetter68)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torb::bench

BENCHMARK_MAIN();
