// torb export [--format vcard|csv] [-o FILE]: every active address, in file
// order, as vCard 4.0 or CSV.
#include "addressbook/address_book.h"
#include "cli/book_file.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "contacts/csv.h"
#include "contacts/text_encoding.h"
#include "contacts/vcard.h"
#include "files/data_file.h"
#include "files/file_services.h"
#include "setup/calibration.h"
#include "setup/envelope_size.h"
#include "setup/printer_setup.h"
#include "setup/settings_file.h"

namespace torb::cli {
namespace {

enum class Format { kVcard, kCsv };

// A device or a pipe takes the text as it comes: there is nothing to write
// beside it and no disk to force the text to.
platform::Result<void> WriteInPlace(platform::FileSystem& fs, const std::string& path,
                                    std::string_view text) {
  // For writing only: a pipe opened for reading too would take the text
  // whether or not anyone reads it, and lose it when closed before its
  // reader came.
  const platform::Result<platform::FileHandle> handle = fs.Open(path, platform::OpenMode::kWrite);
  if (!handle.ok()) {
    return platform::Fail(handle.error());
  }
  const platform::Result<void> written = fs.Write(*handle, text);
  const platform::Result<void> closed = fs.Close(*handle);
  return written.ok() ? closed : written;
}

// A file is replaced whole: the text goes into a new file beside the one
// the name (through links) stands for, with its mode, and that is renamed
// over it once complete, so that a failure leaves the old export as it
// was.
platform::Result<void> ReplaceWhole(platform::FileSystem& fs, const std::string& path,
                                    std::string_view text) {
  const std::string target = fs.ResolveLinks(path);
  const platform::Result<platform::TemporaryFile> temp = fs.CreateTemporary(target);
  if (!temp.ok()) {
    return platform::Fail(temp.error());
  }
  platform::Result<void> done = fs.Write(temp->handle, text);
  if (done.ok()) {
    done = fs.Sync(temp->handle);
  }
  if (const platform::Result<void> closed = fs.Close(temp->handle); done.ok()) {
    done = closed;
  }
  if (done.ok()) {
    done = fs.Rename(temp->path, target);
  }
  if (!done.ok()) {
    (void)fs.Remove(temp->path);
  }
  return done;
}

// Writes the whole text as FILE.
platform::Result<void> WriteFile(platform::FileSystem& fs, const std::string& path,
                                 std::string_view text) {
  const platform::Result<platform::FileInfo> info = fs.Stat(path);
  if (!info.ok()) {
    return platform::Fail(info.error());
  }
  return info->exists && !info->plain ? WriteInPlace(fs, path, text) : ReplaceWhole(fs, path, text);
}

// Which of torb's own files `path` is, as the program locates them: a data
// file, or the file that takes its place in one rename; "" for none.
std::string OwnFileAt(const Context& context, const std::string& path) {
  struct Own {
    std::string_view name;
    std::string temp;
  };
  const Own own[] = {
      {addressbook::kAddressFileName, addressbook::kCompactFileName},
      // The letter file's names (letters/letter_file.h; the command line
      // does not use the letters).
      {"ENVLTR.DAT", "ENVLTR.NEW"},
      {setup::kPrinterSetupFile, setup::ReplacementName(setup::kPrinterSetupFile)},
      {setup::kEnvelopeSettingsFile, setup::ReplacementName(setup::kEnvelopeSettingsFile)},
      {setup::kCalibrationFile, setup::ReplacementName(setup::kCalibrationFile)},
  };
  for (const Own& file : own) {
    const std::string at = files::LocateDataFile(context.fs, context.home, file.name);
    if (files::SameFile(context.fs, path, at)) {
      return std::string(file.name);
    }
    if (files::SameFile(context.fs, path, files::ReplacementFor(context.fs, at, file.temp).temp)) {
      return file.temp;
    }
  }
  return {};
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
    format = AsciiLower(output).ends_with(".csv") ? Format::kCsv : Format::kVcard;
  }

  // Standard output by its name is the stream the program was given, as
  // the shell opened it (appending, say), not a file to replace.
  const bool to_stdout = output.empty() || output == "-" || output == "/dev/stdout";
  if (!to_stdout) {
    if (const std::string own = OwnFileAt(context, output); !own.empty()) {
      context.err << "torb export: " << output << " is torb's own " << own << "; nothing written\n";
      return kExitFailed;
    }
  }

  const auto read = ReadBookFile(context.fs, context.home);
  if (!read.ok()) {
    context.err << "torb export: " << read.error().text << "\n";
    return kExitFailed;
  }
  const BookFile& book = *read;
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
  if (to_stdout) {
    context.out << text;
    context.out.flush();
    if (!context.out) {
      context.err << "torb export: the addresses could not be written\n";
      return kExitFailed;
    }
  } else if (const platform::Result<void> written = WriteFile(context.fs, output, text);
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
