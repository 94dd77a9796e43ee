// torb import [--dry-run] FILE...: the contacts of vCard, CSV and LDIF files into
// the address book, each through the rules of a typed address. Every file
// is read whole before the book is touched; the book then changes in one
// step (StoreImported), so that a damaged file or a failed write leaves it
// as it was.
#include <memory>
#include "cli/output.h"
#include <set>
#include <vector>

#include "addressbook/address_book.h"
#include "cli/book_file.h"
#include "cli/commands.h"
#include "cli/contact_record.h"
#include "cli/csv.h"
#include "cli/ldif.h"
#include "cli/text_encoding.h"
#include "cli/vcard.h"
#include "files/data_file.h"

namespace torb::cli {
namespace {

// Larger files are refused unread: an export of a few hundred contacts
// without photos is far smaller.
constexpr int64_t kMaxFileBytes = int64_t{8} * 1024 * 1024;
// More contacts than this in one run are refused: the book takes 200.
constexpr size_t kMaxContacts = 1000;

struct SourceFile {
  std::string name;
  std::vector<Contact> contacts;
};

enum class Format { kVcard, kLdif, kCsv };

// How a file is read: by its content (BEGIN:VCARD, or an LDIF's dn: or
// version: line), else by the name .ldif, else as CSV.
Format FormatOf(std::string_view name, std::string_view bytes) {
  std::string_view head = bytes;
  if (head.starts_with("\xEF\xBB\xBF")) {
    head.remove_prefix(3);
  }
  head.remove_prefix(std::min(head.size(), head.find_first_not_of(" \t\r\n")));
  if (AsciiLower(head.substr(0, 11)) == "begin:vcard") {
    return Format::kVcard;
  }
  if (LooksLikeLdif(bytes) || AsciiLower(name).ends_with(".ldif")) {
    return Format::kLdif;
  }
  return Format::kCsv;
}

ReadResult ReadAs(Format format, std::string_view bytes) {
  switch (format) {
    case Format::kVcard:
      return ReadVcards(bytes);
    case Format::kLdif:
      return ReadLdif(bytes);
    default:
      return ReadCsvContacts(bytes);
  }
}

const char* FormatName(Format format) {
  return format == Format::kVcard ? "a vCard" : format == Format::kLdif ? "an LDIF" : "a CSV";
}

// Reads and parses one file; "" or why it cannot be imported.
std::string ReadContacts(platform::FileSystem& fs, const std::string& name, SourceFile& file) {
  file.name = name;
  platform::FileInfo info;
  if (fs.Stat(name, info) != 0 || !info.exists) {
    return "there is no such file";
  }
  if (info.directory) {
    return "it is a directory";
  }
  if (info.size > kMaxFileBytes) {
    return "it is larger than 8 MB (" + std::to_string(info.size) +
           " bytes); export the contacts without photos";
  }
  WholeFile whole = ReadWholeFile(fs, name);
  if (whole.error != 0) {
    return "it cannot be read - " + platform::DosErrorText(whole.error);
  }
  std::string& bytes = whole.bytes;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    bytes = FileTextToUtf8(bytes);  // UTF-16: read on as UTF-8
  }
  if (LooksBinary(bytes)) {
    return "it holds binary data, not vCard or CSV text";
  }
  const Format format = FormatOf(name, bytes);
  ReadResult result = ReadAs(format, bytes);
  if (!result.error.empty()) {
    return std::string("as ") + FormatName(format) + " file: " + result.error;
  }
  file.contacts = std::move(result.contacts);
  return {};
}

// The book with the new records in the places a typed address would take.
std::vector<std::string> WithNewRecords(const BookFile& book,
                                        const std::vector<addressbook::AddressRecord>& fresh) {
  std::vector<std::string> records = book.records;
  int active = book.active;
  for (addressbook::AddressRecord record : fresh) {
    const int n = addressbook::NewRecordNumber(active, static_cast<int>(records.size()));
    record.number = addressbook::RecordNumberField(n);
    if (static_cast<size_t>(n) <= records.size()) {
      records[static_cast<size_t>(n - 1)] = addressbook::EncodeRecord(record);
    } else {
      records.push_back(addressbook::EncodeRecord(record));
    }
    ++active;
  }
  return records;
}

// The one change of the book: the records read before and the new ones
// replace the address file in one step. 0 or the DOS error.
int StoreImported(platform::FileSystem& fs, const BookFile& book,
                  const std::vector<addressbook::AddressRecord>& fresh) {
  return addressbook::ReplaceAddressFile(fs, book.path, WithNewRecords(book, fresh));
}

// The report's line of one contact: "in.vcf:8: Dana Lee: " and what
// became of it. A contact to be stored is said to be stored only once the
// book is written.
struct ReportLine {
  std::string head;    // where it is and who it is
  bool fresh = false;  // to be stored
  std::string rest;    // "skipped - why", or the notes of one to be stored
};

void PrintReport(Output& err, const std::vector<ReportLine>& lines, bool written) {
  for (const ReportLine& line : lines) {
    err << line.head << (!line.fresh ? "" : written ? "stored" : "would be stored") << line.rest
        << "\n";
  }
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    out += (out.empty() ? "" : "; ") + p;
  }
  return out;
}

}  // namespace

int RunImport(std::span<const std::string> args, Context& context) {
  bool dry_run = false;
  std::vector<std::string> names;
  for (const std::string& a : args) {
    if (a == "--dry-run") {
      dry_run = true;
    } else if (a.starts_with("-") && a != "-") {
      return UsageError(context, "import", "unknown option " + a);
    } else {
      names.push_back(a);
    }
  }
  if (names.empty()) {
    return UsageError(context, "import", "name the vCard, CSV or LDIF files to import");
  }
  Output& err = context.err;
  std::vector<SourceFile> files(names.size());
  size_t total = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    if (std::string why = ReadContacts(context.fs, names[i], files[i]); !why.empty()) {
      err << "torb import: " << names[i] << " cannot be imported: " << why
          << "; nothing imported\n";
      return kExitFailed;
    }
    total += files[i].contacts.size();
  }
  if (total > kMaxContacts) {
    err << "torb import: the files hold " << total << " contacts, more than the "
        << kMaxContacts << " one import takes (the book holds at most 200); nothing imported\n";
    return kExitFailed;
  }

  // The book is read and replaced under its lock, so that an address a
  // torb on the same book stores meanwhile is neither lost nor doubled.
  std::unique_ptr<platform::FileLock> lock;
  if (!dry_run) {
    const std::string path =
        files::LocateDataFile(context.fs, context.home, addressbook::kAddressFileName);
    if (int e = context.fs.LockFile(path, platform::LockMissing::kCreateEmpty,
                                    files::kLockWaitMs, lock);
        e != 0) {
      err << "torb import: " << files::ChangeErrorText(addressbook::kAddressFileName, e)
          << "; nothing imported\n";
      return kExitFailed;
    }
  }
  BookRead read = ReadBookFile(context.fs, context.home);
  if (!read.error.empty()) {
    err << "torb import: " << read.error << "; nothing imported\n";
    return kExitFailed;
  }
  BookFile& book = read.book;
  if (book.active > addressbook::kMaxAddresses) {
    err << "torb import: ENV.DAT holds more than 200 addresses; nothing imported\n";
    return kExitFailed;
  }
  platform::FileInfo info;
  if (!dry_run && context.fs.Stat(book.path, info) == 0 && info.exists && info.read_only) {
    err << "torb import: " << book.path << " is read-only; nothing imported\n";
    return kExitFailed;
  }

  std::set<std::string> on_file;  // name and city of every active record
  for (int n : book.list) {
    on_file.insert(addressbook::NameAndCity(RecordOf(book, n)));
  }
  std::vector<addressbook::AddressRecord> fresh;
  std::vector<ReportLine> report;
  int skipped = 0;
  int records = static_cast<int>(book.records.size());
  int active = book.active;
  for (const SourceFile& file : files) {
    for (const Contact& contact : file.contacts) {
      ContactRecord c = RecordOfContact(contact);
      const std::string where = file.name + ":" + std::to_string(contact.line) + ": ";
      // The name, the reasons and the notes carry the file's text.
      const std::string who =
          contact.name.empty() ? std::string("(no name)") : VisibleText(contact.name);
      std::string why = c.skipped;
      if (why.empty() && on_file.count(addressbook::NameAndCity(c.record)) != 0) {
        why = "its name and city are in the book already";
      }
      int n = 0;
      if (why.empty()) {
        n = addressbook::NewRecordNumber(active, records);
        if (n == 0) {
          why = "the book is full (200 addresses; F6 cleans up deleted ones)";
        }
      }
      if (!why.empty()) {
        report.push_back({where + who + ": ", false, "skipped - " + VisibleText(why)});
        ++skipped;
        continue;
      }
      on_file.insert(addressbook::NameAndCity(c.record));
      records = std::max(records, n);
      ++active;
      fresh.push_back(c.record);
      report.push_back({where + who + ": ", true,
                        c.notes.empty() ? "" : " (" + VisibleText(Joined(c.notes)) + ")"});
    }
  }
  if (!dry_run && !fresh.empty()) {
    if (int e = StoreImported(context.fs, book, fresh); e != 0) {
      PrintReport(err, report, false);
      err << "torb import: the book was not changed - "
          << files::ChangeErrorText(addressbook::kAddressFileName, e) << "\n";
      return kExitFailed;
    }
  }
  PrintReport(err, report, !dry_run);
  err << "torb import: " << fresh.size() << (dry_run ? " would be stored, " : " stored, ")
      << skipped << " skipped; the book " << (dry_run ? "would hold " : "holds ") << active
      << (active == 1 ? " address" : " addresses") << (dry_run ? " (nothing was changed)" : "")
      << "\n";
  return kExitOk;
}

}  // namespace torb::cli
