// torb export [--format vcard|csv] [-o FILE]: every active address, in file
// order, as vCard 4.0 or CSV.
#include "addressbook/address_book.h"
#include "addressbook/book_file.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/output_file.h"
#include "contacts/csv.h"
#include "contacts/text_encoding.h"
#include "contacts/vcard.h"

namespace torb::cli {
namespace {

// Turns the address book into one text and hands it to standard output or a file. The arguments
// are settled first, then the target is checked, and only then is the book read. The whole text is
// built in memory before the first byte goes out, so a usage error or an unreadable book leaves an
// existing output file untouched. Messages and the final count go to the error stream, which keeps
// standard output to the contacts alone.
enum class Format { kVcard, kCsv };

}  // namespace

int RunExport(std::span<const std::string> args, Context& context) {
  std::optional<Format> format;
  std::string output;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Makes the ++i below stay within args. The value is taken as it stands, so "-o --format"
    // names a file "--format".
    if ((a == "--format" || a == "-o") && i + 1 >= args.size()) {
      return UsageError(context, "export", a + " needs a value");
    }
    if (a == "--format") {
      const std::string& f = args[++i];
      if (f == "vcard") {
        format = Format::kVcard;
      } else if (f == "csv") {
        format = Format::kCsv;
      } else {
        return UsageError(context, "export", "the format is vcard or csv, not " + f);
      }
    } else if (a == "-o") {
      output = args[++i];
    } else {
      return UsageError(context, "export", "unexpected " + a);
    }
  }
  // An explicit --format wins over the extension: "LIST.CSV" gives CSV, any other name or no -o
  // gives vCard.
  if (!format) {
    // The file's extension says it when --format does not.
    format = AsciiLower(output).ends_with(".csv") ? Format::kCsv : Format::kVcard;
  }

  // Standard output by its name is the stream the program was given, as
  // the shell opened it (appending, say), not a file to replace.
  const bool to_stdout = IsStandardOutputName(output);
  if (!to_stdout) {
    if (const std::string own = OwnFileAt(context, output); !own.empty()) {
      context.err << "torb export: " << output << " is torb's own " << own << "; nothing written\n";
      return kExitFailed;
    }
  }

  const auto read = addressbook::ReadBookFile(context.fs, context.home);
  if (!read.ok()) {
    context.err << "torb export: " << read.error().text << "\n";
    return kExitFailed;
  }
  const addressbook::BookFile& book = *read;
  // With no active address, CSV is still written with its header row, vCard as an empty text.
  std::string text = *format == Format::kCsv ? CsvHeader() : std::string();
  int count = 0;
  // Record numbers start at 1. Deleted records keep their place in the book, so of three records
  // with the second deleted, 1 and 3 are written and count is 2.
  for (size_t n = 1; n <= book.records.size(); ++n) {
    const addressbook::AddressRecord record = addressbook::RecordOf(book, static_cast<int>(n));
    if (addressbook::IsDeleted(record)) {
      continue;
    }
    text += *format == Format::kCsv ? WriteCsvRecord(record) : WriteVcard(record);
    ++count;
  }
  if (to_stdout) {
    context.out << text;
    context.out.flush();
    // Tested after the flush, so that a failure to write buffered text is seen too.
    if (!context.out) {
      context.err << "torb export: the addresses could not be written\n";
      return kExitFailed;
    }
  } else if (const platform::Result<void> written = WriteOutputFile(context.fs, output, text);
             !written.ok()) {
    context.err << "torb export: " << output << " cannot be written - "
                << platform::DosErrorText(written.error()) << "\n";
    return kExitFailed;
  }
  context.err << "torb export: " << count << (count == 1 ? " address" : " addresses")
              << " written\n";
  return kExitOk;
}

}  // namespace torb::cli
