// torb export [--format vcard|csv] [-o FILE]: every active address, in file
// order, as vCard 4.0 or CSV.
#include "cli/output.h"

#include "cli/book_file.h"
#include "cli/commands.h"
#include "cli/csv.h"
#include "cli/vcard.h"
#include "files/file_services.h"

namespace torb::cli {
namespace {

enum class Format { kVcard, kCsv };

// Writes the whole text as FILE; 0 or the DOS error.
int WriteFile(platform::FileSystem& fs, const std::string& path, std::string_view text) {
  platform::FileHandle handle = 0;
  int error = fs.Create(path, handle);
  if (error != 0) {
    return error;
  }
  size_t written = 0;
  error = fs.Write(handle, text, written);
  if (error == 0 && written < text.size()) {
    error = platform::kDosDiskFull;
  }
  if (error == 0) {
    error = fs.Sync(handle);
  }
  int closed = fs.Close(handle);
  return error != 0 ? error : closed;
}

}  // namespace

int RunExport(std::span<const std::string> args, Context& context) {
  std::optional<Format> format;
  std::string output;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
  if (!format) {
    // The file's extension says it when --format does not.
    format = output.ends_with(".csv") || output.ends_with(".CSV") ? Format::kCsv : Format::kVcard;
  }

  const BookRead read = ReadBookFile(context.fs, context.home);
  if (!read.error.empty()) {
    context.err << "torb export: " << read.error << "\n";
    return kExitFailed;
  }
  const BookFile& book = read.book;
  std::string text = *format == Format::kCsv ? CsvHeader() : std::string();
  int count = 0;
  for (size_t n = 1; n <= book.records.size(); ++n) {
    const addressbook::AddressRecord record = RecordOf(book, static_cast<int>(n));
    if (addressbook::IsDeleted(record)) {
      continue;
    }
    text += *format == Format::kCsv ? WriteCsvRecord(record) : WriteVcard(record);
    ++count;
  }
  if (output.empty() || output == "-") {
    context.out << text;
    context.out.flush();
    if (!context.out) {
      context.err << "torb export: the addresses could not be written\n";
      return kExitFailed;
    }
  } else if (int e = WriteFile(context.fs, output, text); e != 0) {
    context.err << "torb export: " << output << " cannot be written - "
                << platform::DosErrorText(e) << "\n";
    return kExitFailed;
  }
  context.err << "torb export: " << count << (count == 1 ? " address" : " addresses")
              << " written\n";
  return kExitOk;
}

}  // namespace torb::cli
