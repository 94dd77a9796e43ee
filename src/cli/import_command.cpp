// torb import [--dry-run] FILE...: the contacts of vCard, CSV and LDIF
// files into the address book, each through the rules of a typed address.
// The files (standard input for "-") are read as they come, a contact at a
// time, whatever their size: each contact is checked against the book as it
// was when the import began and is either skipped, which its line of the
// report says at once, or kept to be stored, never more than the book has
// places for. Once every file is read the book is read again under its
// lock, the kept contacts are checked against it once more, and it changes
// in one step (StoreImported), so that a damaged file or a failed write
// leaves it as it was. The lines of the kept contacts come last.
#include <memory>
#include <set>
#include <vector>

#include "addressbook/address_book.h"
#include "addressbook/book_file.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "contacts/contact_record.h"
#include "contacts/csv.h"
#include "contacts/ldif.h"
#include "contacts/line_reader.h"
#include "contacts/text_encoding.h"
#include "contacts/vcard.h"
#include "files/data_file.h"

namespace torb::cli {
namespace {

constexpr std::string_view kFullReason =
    "the book is full (200 addresses; F6 cleans up deleted ones)";

// What the report calls "-".
constexpr std::string_view kStandardInputName = "standard input";

// Why the book cannot take an import, or "".
std::string BookRefusal(platform::FileSystem& fs, const addressbook::BookFile& book, bool dry_run) {
  if (book.active > addressbook::kMaxAddresses) {
    return "ENV.DAT holds more than 200 addresses";
  }
  if (dry_run) {
    return {};
  }
  if (const platform::Result<platform::FileInfo> info = fs.Stat(book.path);
      info.ok() && info->exists && info->read_only) {
    return book.path + " is read-only";
  }
  return {};
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    out += (out.empty() ? "" : "; ") + p;
  }
  return out;
}

// The contacts of the files as they are read, against a book: those that
// cannot be stored are reported at once, the others kept with the line
// that is to report them. The report's line of one contact is
// "in.vcf:8: Dana Lee: " and what became of it; one to be stored is said
// to be stored only once the book is written.
class Intake {
 public:
  Intake(const addressbook::BookFile& book, Output& err) : err_(err) { Against(book); }

  void Take(std::string_view file, const Contact& contact) {
    ContactRecord c = RecordOfContact(contact);
    // The name, the reasons and the notes carry the file's text.
    const std::string head =
        std::string(file) + ":" + std::to_string(contact.line) + ": " +
        (contact.name.empty() ? std::string("(no name)") : VisibleText(contact.name)) + ": ";
    std::string why = c.skipped;
    if (why.empty()) {
      why = Place(c.record);
    }
    if (!why.empty()) {
      Skipped(why);
      err_ << head << "skipped - " << VisibleText(why) << "\n";
      return;
    }
    kept_.push_back(
        {head, c.notes.empty() ? "" : " (" + VisibleText(Joined(c.notes)) + ")", c.record, ""});
  }

  // The kept contacts once more, against the book as it is now: one whose
  // name and city it holds by now, or for which it has no place left, is
  // skipped after all.
  void Recheck(const addressbook::BookFile& book) {
    Against(book);
    for (Kept& k : kept_) {
      k.why = Place(k.record);
      if (!k.why.empty()) {
        Skipped(k.why);
      }
    }
  }

  // The records to be stored, in the order they were read.
  std::vector<addressbook::AddressRecord> Fresh() const {
    std::vector<addressbook::AddressRecord> fresh;
    for (const Kept& k : kept_) {
      if (k.why.empty()) {
        fresh.push_back(k.record);
      }
    }
    return fresh;
  }

  // The lines of the kept contacts.
  void PrintKept(bool written) const {
    for (const Kept& k : kept_) {
      if (k.why.empty()) {
        err_ << k.head << (written ? "stored" : "would be stored") << k.notes << "\n";
      } else {
        err_ << k.head << "skipped - " << VisibleText(k.why) << "\n";
      }
    }
  }

  int skipped() const { return skipped_; }
  int left_over() const { return left_over_; }  // skipped for the book being full
  int active() const { return active_; }        // the book's addresses with the fresh ones

 private:
  struct Kept {
    std::string head;
    std::string notes;
    addressbook::AddressRecord record;
    std::string why;  // "" while it is to be stored
  };

  void Against(const addressbook::BookFile& book) {
    on_file_.clear();
    for (int n : book.list) {
      on_file_.insert(addressbook::NameAndCity(addressbook::RecordOf(book, n)));
    }
    records_ = static_cast<int>(book.records.size());
    active_ = book.active;
  }

  // Takes the record's place in the book: "" when it has one, else why not.
  std::string Place(const addressbook::AddressRecord& record) {
    if (on_file_.count(addressbook::NameAndCity(record)) != 0) {
      return "its name and city are in the book already";
    }
    const int n = addressbook::NewRecordNumber(active_, records_);
    if (n == 0) {
      return std::string(kFullReason);
    }
    on_file_.insert(addressbook::NameAndCity(record));
    records_ = std::max(records_, n);
    ++active_;
    return {};
  }

  void Skipped(std::string_view why) {
    ++skipped_;
    left_over_ += why == kFullReason ? 1 : 0;
  }

  Output& err_;
  std::set<std::string> on_file_;  // name and city of every active record and kept contact
  int records_ = 0;
  int active_ = 0;
  std::vector<Kept> kept_;  // at most the book's free places
  int skipped_ = 0;
  int left_over_ = 0;
};

enum class Format { kVcard, kLdif, kCsv };

// How a file is read, by the decoded start of its text: BEGIN:VCARD, or an
// LDIF's dn: or version: line, else by the name .ldif, else as CSV.
Format FormatOf(std::string_view name, std::string_view head) {
  head.remove_prefix(std::min(head.size(), head.find_first_not_of(" \t\r\n\v\f")));
  if (AsciiLower(head.substr(0, 11)) == "begin:vcard") {
    return Format::kVcard;
  }
  if (LooksLikeLdif(head) || AsciiLower(name).ends_with(".ldif")) {
    return Format::kLdif;
  }
  return Format::kCsv;
}

const char* FormatName(Format format) {
  return format == Format::kVcard ? "a vCard" : format == Format::kLdif ? "an LDIF" : "a CSV";
}

// An LDIF file is read whole, then its contacts are handed on: address-book
// exports of that shape hold no photos and stay small.
ReadOutcome ReadLdifStream(LineReader& lines, const ContactSink& take) {
  std::string text;
  LinePiece piece;
  while (lines.Next(piece)) {
    text += piece.text;
  }
  ReadResult result = ReadLdif(text);
  if (!result.ok()) {
    return platform::Fail(result.error());
  }
  for (Contact& contact : *result) {
    take(std::move(contact));
  }
  return {};
}

// Reads one file's contacts into the intake, or says why it cannot be
// imported.
ReadOutcome ImportFile(platform::FileSystem& fs, const std::string& name, Intake& intake) {
  platform::FileHandle handle = 0;
  if (name == "-") {
    const platform::Result<platform::FileHandle> input = fs.OpenStandardInput();
    if (!input.ok()) {
      return Unreadable(input.error() == platform::DosError::kInvalidHandle
                            ? "it is closed"
                            : "it cannot be read - " + platform::DosErrorText(input.error()));
    }
    handle = *input;
  } else {
    const platform::Result<platform::FileInfo> info = fs.Stat(name);
    if (!info.ok() || !info->exists) {
      return Unreadable("there is no such file");
    }
    if (info->directory) {
      return Unreadable("it is a directory");
    }
    const platform::Result<platform::FileHandle> opened = fs.Open(name, platform::OpenMode::kRead);
    if (!opened.ok()) {
      return Unreadable("it cannot be read - " + platform::DosErrorText(opened.error()));
    }
    handle = *opened;
  }
  // A pipe, standard input and a file alike: read to the end, never by size.
  FileSource source(fs, handle);
  LineReader lines(source);
  const std::string_view head = lines.Head();
  if (const auto failed = lines.error()) {
    return Unreadable("it cannot be read - " + platform::DosErrorText(*failed));
  }
  std::string_view start = head;
  start.remove_prefix(std::min(start.size(), start.find_first_not_of(" \t\r\n\v\f")));
  if (start.empty() && head.size() < LineReader::kHeadBytes) {
    return Unreadable("it is empty");
  }
  if (LooksBinary(head)) {
    return Unreadable("it holds binary data, not vCard, CSV or LDIF text");
  }
  const Format format = FormatOf(name, head);
  const std::string file = name == "-" ? std::string(kStandardInputName) : name;
  const ContactSink take = [&](Contact&& contact) { intake.Take(file, contact); };
  ReadOutcome read;
  switch (format) {
    case Format::kVcard:
      read = ReadVcardStream(lines, take);
      break;
    case Format::kLdif:
      read = ReadLdifStream(lines, take);
      break;
    case Format::kCsv:
      read = ReadCsvStream(lines, take);
      break;
  }
  if (const auto failed = lines.error()) {
    return Unreadable("it cannot be read - " + platform::DosErrorText(*failed));
  }
  if (!read.ok()) {
    return Unreadable(std::string("as ") + FormatName(format) + " file: " + read.error().text);
  }
  return {};
}

// The book with the new records in the places a typed address would take.
std::vector<std::string> WithNewRecords(const addressbook::BookFile& book,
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
// replace the address file in one step.
platform::Result<void> StoreImported(platform::FileSystem& fs, const addressbook::BookFile& book,
                                     const std::vector<addressbook::AddressRecord>& fresh) {
  return addressbook::ReplaceAddressFile(fs, book.path, WithNewRecords(book, fresh));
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
  // The book as it is now: what each contact is checked against as the
  // files are read.
  addressbook::BookFile book;
  // Reads the book; false, having said why, when it cannot take an import.
  auto read_book = [&] {
    auto read = addressbook::ReadBookFile(context.fs, context.home);
    std::string why;
    if (!read.ok()) {
      why = read.error().text;
    } else {
      book = std::move(read).value();
      why = BookRefusal(context.fs, book, dry_run);
    }
    if (!why.empty()) {
      err << "torb import: " << why << "; nothing imported\n";
    }
    return why.empty();
  };
  if (!read_book()) {
    return kExitFailed;
  }
  Intake intake(book, err);
  for (const std::string& name : names) {
    if (const ReadOutcome read = ImportFile(context.fs, name, intake); !read.ok()) {
      err << "torb import: " << (name == "-" ? std::string(kStandardInputName) : name)
          << " cannot be imported: " << read.error().text << "; nothing imported\n";
      return kExitFailed;
    }
  }

  // The book is read again and replaced under its lock, so that an address
  // a torb on the same book stores meanwhile is neither lost nor doubled.
  std::unique_ptr<platform::FileLock> lock;
  if (!dry_run) {
    const std::string path =
        files::LocateDataFile(context.fs, context.home, addressbook::kAddressFileName);
    platform::Result<std::unique_ptr<platform::FileLock>> locked =
        context.fs.LockFile(path, platform::LockMissing::kCreateEmpty, files::kLockWaitMs);
    if (!locked.ok()) {
      err << "torb import: "
          << files::ChangeErrorText(addressbook::kAddressFileName, locked.error())
          << "; nothing imported\n";
      return kExitFailed;
    }
    lock = std::move(locked).value();
    if (!read_book()) {
      return kExitFailed;
    }
    intake.Recheck(book);
  }
  const std::vector<addressbook::AddressRecord> fresh = intake.Fresh();
  if (!dry_run && !fresh.empty()) {
    if (const platform::Result<void> stored = StoreImported(context.fs, book, fresh);
        !stored.ok()) {
      intake.PrintKept(false);
      err << "torb import: the book was not changed - "
          << files::ChangeErrorText(addressbook::kAddressFileName, stored.error()) << "\n";
      return kExitFailed;
    }
  }
  intake.PrintKept(!dry_run);
  if (intake.left_over() > 0) {
    err << "torb import: " << intake.left_over()
        << (intake.left_over() == 1 ? " contact was" : " contacts were")
        << " left over: the book is full\n";
  }
  const int active = intake.active();
  err << "torb import: " << fresh.size() << (dry_run ? " would be stored, " : " stored, ")
      << intake.skipped() << " skipped; the book " << (dry_run ? "would hold " : "holds ") << active
      << (active == 1 ? " address" : " addresses") << (dry_run ? " (nothing was changed)" : "")
      << "\n";
  return kExitOk;
}

}  // namespace torb::cli
