// torb letters SUBCOMMAND ...: the form letters of ENVLTR.DAT from the
// command line. `list` names them, `import` stores a text file as a letter
// through the limits of the letter editor (68 lines of 70 characters),
// `export` writes one out as UTF-8 text; `print` (letters_print_command.cpp)
// prints one for many addresses. The file is read and written
// through the letter file's own code (letters/letter_file.h) and changed
// only under its lock (letters/letter_change.h), so that a torb running
// on the same file meanwhile loses nothing.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/answering_console.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/output_file.h"
#include "contacts/line_reader.h"
#include "contacts/text_encoding.h"
#include "files/data_file.h"
#include "letters/correspondence.h"
#include "letters/letter_change.h"
#include "letters/letter_file.h"
#include "letters/letter_lines.h"
#include "letters/letter_record.h"
#include "platform/codepage/cp437.h"
#include "screen/screen.h"

namespace torb::cli {
namespace {

using letters::kLetterFileName;
using letters::kLetterLineCount;

// The widest line the letter editor writes: its word-wrap margin.
constexpr int kLetterTextWidth = 70;
// The editor's Tab key puts in this many blanks.
constexpr int kTabBlanks = 5;
// Of a longer line only so many bytes are looked at: it is refused anyway.
constexpr size_t kLongestLineKept = 1024;
constexpr std::string_view kStandardInputName = "standard input";

// A refusal of a command: what it says and the exit status.
struct Refusal {
  std::string text;
  int status = kExitFailed;
};

Refusal Refused(std::string text, int status) { return Refusal{std::move(text), status}; }

// A letter name given on the command line as the name dialog takes it: its
// blanks at either end dropped, at most 8 characters, every one of them
// one that code page 437 holds as it is (a name is typed again to find the
// letter, so none is replaced by a look-alike), not empty, and not
// beginning with the byte that marks a deleted letter.
platform::Result<std::string, platform::ErrorMessage> LetterName(std::string_view given) {
  const std::string trimmed = Trim(given);
  const std::string shown = "\"" + VisibleText(trimmed) + "\"";
  auto refuse = [](std::string text) {
    return platform::Fail(platform::ErrorMessage{std::move(text)});
  };
  if (trimmed.empty()) {
    return refuse("a letter needs a name");
  }
  std::vector<std::string> changes;
  bool unwritable = false;
  std::string name = platform::Cp437Closest(trimmed, &changes, &unwritable);
  if (!changes.empty() || unwritable) {
    return refuse("the letter name " + shown + " cannot be written in the letter file's " +
                  "character set");
  }
  if (name.size() > static_cast<size_t>(letters::kLetterNameWidth)) {
    return refuse("the letter name " + shown + " is " + std::to_string(name.size()) +
                  " characters long; a name holds at most " +
                  std::to_string(letters::kLetterNameWidth));
  }
  if (name.empty() || static_cast<uint8_t>(name.front()) == letters::kDeletedMark) {
    return refuse("a letter name cannot begin with a no-break space");
  }
  return name;
}

// A letter as the file holds it.
struct StoredLetter {
  int record = 0;
  std::string key;  // the list key: Name field and record number
  letters::LetterLines lines;
  bool listed = false;  // the full-screen program's letter list shows it
};

// What the command line reads of the letter file.
struct LetterCatalogue {
  std::string path;
  std::vector<StoredLetter> letters;  // the active letters, in the list's order
  std::string damage;                 // why the file is not sound; "" when it is
};

// Why a letter file of `length` bytes whose record `n` is `record` is not
// sound: a record cut off, or one whose Number field is not its own
// position, as no torb writes them; "" when the record is sound.
std::string RecordDamage(std::string_view record, int n, int64_t length) {
  const int64_t end = static_cast<int64_t>(n) * letters::kLetterRecordSize;
  if (end > length) {
    return "its last letter record is cut off after " +
           std::to_string(length - (end - letters::kLetterRecordSize)) + " of " +
           std::to_string(letters::kLetterRecordSize) + " bytes";
  }
  letters::LetterRecord numbered(record);
  letters::SetLetterNumber(numbered, n);
  if (numbered.compare(letters::kLetterNumberOffset, letters::kLetterNumberWidth, record,
                       letters::kLetterNumberOffset, letters::kLetterNumberWidth) != 0) {
    return "record " + std::to_string(n) + " does not hold its own number";
  }
  return {};
}

// Reads every record of the open file: the active letters, in the list's
// order (by the first 8 characters of the name, equal names in file
// order), and whether the file is sound. At most kMaxLetterRecords records
// are read, the most a torb writes.
platform::Result<void> ReadRecords(letters::LetterFile& file, LetterCatalogue& catalogue) {
  const platform::Result<int64_t> length = file.Length();
  if (!length.ok()) {
    return platform::Fail(length.error());
  }
  int records = letters::StoredRecordCount(*length);
  if (records > letters::kMaxLetterRecords) {
    catalogue.damage = "it holds " + std::to_string(records) + " letter records, more than the " +
                       std::to_string(letters::kMaxLetterRecords) + " torb writes";
    records = letters::kMaxLetterRecords;
  }
  letters::LetterRecord record;
  int listed = 0;
  for (int r = 1; r <= records; ++r) {
    if (const platform::Result<void> read = file.Read(r, record); !read.ok()) {
      return read;
    }
    if (std::string why = RecordDamage(record, r, *length);
        !why.empty() && catalogue.damage.empty()) {
      catalogue.damage = std::move(why);
    }
    if (!letters::IsActiveLetter(record)) {
      continue;
    }
    StoredLetter letter;
    letter.record = r;
    letter.key = letters::LetterKeyAt(record, r);
    (void)letters::UnpackLetter(record, letter.lines);
    // As the full-screen program loads its list: the first records only,
    // and no more letters than it takes.
    letter.listed = r <= letters::kLetterRecordsRead && listed < letters::kMaxListedLetters;
    listed += letter.listed ? 1 : 0;
    catalogue.letters.push_back(std::move(letter));
  }
  std::stable_sort(catalogue.letters.begin(), catalogue.letters.end(),
                   [](const StoredLetter& a, const StoredLetter& b) {
                     return a.key.compare(0, letters::kLetterNameWidth, b.key, 0,
                                          letters::kLetterNameWidth) < 0;
                   });
  return {};
}

// The message of a letter file that could not be read.
std::string UnreadableText(platform::DosError error) {
  return std::string(kLetterFileName) + " cannot be read - " + platform::DosErrorText(error);
}

// Reads the letter file of the data home for list and export; a missing
// file holds no letters (and is not made).
platform::Result<LetterCatalogue, platform::ErrorMessage> ReadCatalogue(Context& context) {
  LetterCatalogue catalogue;
  catalogue.path = files::LocateDataFile(context.fs, context.home, kLetterFileName);
  const platform::Result<platform::FileInfo> info = context.fs.Stat(catalogue.path);
  if (info.ok() && !info->exists) {
    return catalogue;
  }
  if (info.ok() && info->directory) {
    return platform::Fail(
        platform::ErrorMessage{std::string(kLetterFileName) + " is a directory, not a file"});
  }
  letters::LetterFile file;
  platform::Result<void> read = file.Open(context.fs, catalogue.path);
  if (read.ok()) {
    read = ReadRecords(file, catalogue);
  }
  if (!read.ok()) {
    return platform::Fail(platform::ErrorMessage{UnreadableText(read.error())});
  }
  return catalogue;
}

// The letter's name as the terminal shows it.
std::string ShownName(const StoredLetter& letter) {
  return VisibleText(platform::Utf8(letters::KeyName(letter.key)));
}

// The damage of the file said on the error stream; the command carries on.
void WarnOfDamage(Context& context, std::string_view command, const LetterCatalogue& catalogue) {
  if (!catalogue.damage.empty()) {
    context.err << "torb letters " << command << ": " << kLetterFileName
                << " is damaged: " << catalogue.damage << "; read as F7 reads it\n";
  }
}

int ListLetters(std::span<const std::string> args, Context& context) {
  if (!args.empty()) {
    return UsageError(context, "letters list", "unexpected " + args.front());
  }
  const auto read = ReadCatalogue(context);
  if (!read.ok()) {
    context.err << "torb letters list: " << read.error().text << "\n";
    return kExitFailed;
  }
  WarnOfDamage(context, "list", *read);
  for (const StoredLetter& letter : read->letters) {
    std::string name = ShownName(letter);
    // Padded to the name field's width, by the characters the name has.
    const size_t width = letters::KeyName(letter.key).size();
    name.append(letters::kLetterNameWidth - std::min<size_t>(width, letters::kLetterNameWidth),
                ' ');
    const int used = letters::LastUsedLine(letter.lines, kLetterLineCount);
    context.out << name << "  " << (used < 10 ? " " : "") << used
                << (used == 1 ? " line" : " lines") << (letter.listed ? "" : "  (not in F7's list)")
                << "\n";
  }
  context.out.flush();
  if (!context.out) {
    context.err << "torb letters list: the list could not be written\n";
    return kExitFailed;
  }
  const size_t count = read->letters.size();
  context.err << "torb letters list: " << count << (count == 1 ? " letter" : " letters") << "\n";
  return kExitOk;
}

int ExportLetter(std::span<const std::string> args, Context& context) {
  std::optional<std::string> given;
  std::string output;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o") {
      if (i + 1 >= args.size()) {
        return UsageError(context, "letters export", "-o needs a file");
      }
      output = args[++i];
    } else if (a.starts_with("-") || given) {
      return UsageError(context, "letters export", "unexpected " + a);
    } else {
      given = a;
    }
  }
  if (!given) {
    return UsageError(context, "letters export", "name the letter to export");
  }
  const auto name = LetterName(*given);
  if (!name.ok()) {
    return UsageError(context, "letters export", name.error().text);
  }
  const bool to_stdout = IsStandardOutputName(output);
  if (!to_stdout) {
    if (const std::string own = OwnFileAt(context, output); !own.empty()) {
      context.err << "torb letters export: " << output << " is torb's own " << own
                  << "; nothing written\n";
      return kExitFailed;
    }
  }
  const auto read = ReadCatalogue(context);
  if (!read.ok()) {
    context.err << "torb letters export: " << read.error().text << "\n";
    return kExitFailed;
  }
  WarnOfDamage(context, "export", *read);
  const auto found =
      std::find_if(read->letters.begin(), read->letters.end(),
                   [&](const StoredLetter& l) { return letters::KeyName(l.key) == *name; });
  if (found == read->letters.end()) {
    context.err << "torb letters export: there is no letter named \""
                << VisibleText(platform::Utf8(*name)) << "\" (torb letters list names them)\n";
    return kExitFailed;
  }
  std::string text;
  const int used = letters::LastUsedLine(found->lines, kLetterLineCount);
  for (int i = 0; i < used; ++i) {
    text += platform::Utf8(found->lines[static_cast<size_t>(i)]) + "\n";
  }
  if (to_stdout) {
    context.out << text;
    context.out.flush();
    if (!context.out) {
      context.err << "torb letters export: the letter could not be written\n";
      return kExitFailed;
    }
  } else if (const platform::Result<void> written = WriteOutputFile(context.fs, output, text);
             !written.ok()) {
    context.err << "torb letters export: " << output << " cannot be written - "
                << platform::DosErrorText(written.error()) << "\n";
    return kExitFailed;
  }
  context.err << "torb letters export: " << ShownName(*found) << ", " << used
              << (used == 1 ? " line" : " lines") << " written\n";
  return kExitOk;
}

// A text file read as a letter: its lines in code page 437, and what was
// replaced on the way.
struct LetterText {
  letters::LetterLines lines;
  std::vector<std::string> notes;
};

// Opens the file to import, or standard input for "-".
platform::Result<platform::FileHandle, std::string> OpenText(platform::FileSystem& fs,
                                                             const std::string& name) {
  auto fail = [](std::string why) { return platform::Fail(std::move(why)); };
  if (name == "-") {
    const platform::Result<platform::FileHandle> input = fs.OpenStandardInput();
    if (!input.ok()) {
      return fail(input.error() == platform::DosError::kInvalidHandle
                      ? "it is closed"
                      : "it cannot be read - " + platform::DosErrorText(input.error()));
    }
    return *input;
  }
  const platform::Result<platform::FileInfo> info = fs.Stat(name);
  if (!info.ok() || !info->exists) {
    return fail("there is no such file");
  }
  if (info->directory) {
    return fail("it is a directory");
  }
  const platform::Result<platform::FileHandle> opened = fs.Open(name, platform::OpenMode::kRead);
  if (!opened.ok()) {
    return fail("it cannot be read - " + platform::DosErrorText(opened.error()));
  }
  return *opened;
}

// One line of the file as a line of the letter: tabs as the editor's Tab
// key puts them in, the rest in code page 437 as contacts are imported,
// the blanks at its end dropped.
platform::Result<std::string, std::string> LetterLine(std::string_view raw, int number,
                                                      std::vector<std::string>& notes) {
  std::string utf8;
  for (const char c : MixedTextToUtf8(raw)) {
    if (c == '\t') {
      utf8.append(kTabBlanks, ' ');
    } else {
      utf8 += c;
    }
  }
  std::vector<std::string> changes;
  bool unwritable = false;
  std::string line = platform::Cp437Closest(utf8, &changes, &unwritable);
  const std::string at = "line " + std::to_string(number) + ": ";
  if (unwritable) {
    std::string why;
    for (const std::string& change : changes) {
      if (change.ends_with(" left out") && !change.starts_with("accent") &&
          !change.starts_with("invisible")) {
        why = change.substr(0, change.size() - std::string_view(" left out").size());
        break;
      }
    }
    return platform::Fail(at + VisibleText(why) +
                          " cannot be written in the letter file's character set");
  }
  for (const std::string& change : changes) {
    notes.push_back(at + VisibleText(change));
  }
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// Reads the whole text to import, a line at a time, and stops at the first
// line the letter editor could not hold.
platform::Result<LetterText, Refusal> ReadLetterText(platform::FileSystem& fs,
                                                     const std::string& name) {
  const std::string shown =
      name == "-" ? std::string(kStandardInputName) : VisibleText(MixedTextToUtf8(name));
  const auto opened = OpenText(fs, name);
  if (!opened.ok()) {
    return platform::Fail(Refused(shown + " cannot be read: " + opened.error(), kExitFailed));
  }
  FileSource source(fs, *opened);
  LineReader reader(source);
  if (LooksBinary(reader.Head())) {
    return platform::Fail(Refused(shown + " holds binary data, not a letter's text", kExitUsage));
  }
  LetterText text;
  std::string raw;
  bool overlong = false;
  int last_used = 0;
  LinePiece piece;
  while (reader.Next(piece)) {
    if (piece.first) {
      raw.clear();
      overlong = false;
    }
    if (!overlong) {
      raw += piece.text;
      overlong = raw.size() > kLongestLineKept;
    }
    if (!piece.last) {
      continue;
    }
    if (!raw.empty() && raw.back() == '\n') {
      raw.pop_back();
    }
    if (!raw.empty() && raw.back() == '\r') {
      raw.pop_back();
    }
    const std::string at = shown + " line " + std::to_string(piece.line);
    if (overlong) {
      return platform::Fail(Refused(at + " has more than " + std::to_string(kLetterTextWidth) +
                                        " characters; a letter's line holds at most " +
                                        std::to_string(kLetterTextWidth),
                                    kExitUsage));
    }
    auto line = LetterLine(raw, piece.line, text.notes);
    if (!line.ok()) {
      return platform::Fail(Refused(shown + " " + line.error(), kExitUsage));
    }
    if (line->empty()) {
      continue;  // empty lines at the end are no part of the letter
    }
    if (piece.line > kLetterLineCount) {
      return platform::Fail(
          Refused(at + " is past the " + std::to_string(kLetterLineCount) + " lines a letter holds",
                  kExitUsage));
    }
    if (line->size() > static_cast<size_t>(kLetterTextWidth)) {
      return platform::Fail(Refused(at + " has " + std::to_string(line->size()) +
                                        " characters; a letter's line holds at most " +
                                        std::to_string(kLetterTextWidth),
                                    kExitUsage));
    }
    text.lines[static_cast<size_t>(piece.line - 1)] = std::move(line).value();
    last_used = piece.line;
  }
  if (const auto failed = reader.error()) {
    return platform::Fail(
        Refused(shown + " cannot be read: it cannot be read - " + platform::DosErrorText(*failed),
                kExitFailed));
  }
  if (last_used == 0) {
    return platform::Fail(Refused(shown + " holds no text", kExitUsage));
  }
  return text;
}

// What became of an import under the lock.
struct Stored {
  std::optional<Refusal> refusal;
  int record = 0;
  bool replaced = false;
};

// Stores the letter under the letter file's lock: over the active letter
// of that name with `replace`, else as a new letter where the letter
// functions put one.
Stored StoreLetter(letters::LetterFile& file, const std::string& name,
                   const letters::LetterLines& lines, bool replace) {
  Stored s;
  auto refuse = [&](std::string text) {
    s.refusal = Refused(std::move(text) + "; nothing stored", kExitFailed);
  };
  if (!file.is_open()) {
    refuse(UnreadableText(platform::DosError::kInvalidHandle));
    return s;
  }
  LetterCatalogue catalogue;
  if (const platform::Result<void> read = ReadRecords(file, catalogue); !read.ok()) {
    refuse(UnreadableText(read.error()));
    return s;
  }
  if (!catalogue.damage.empty()) {
    refuse(std::string(kLetterFileName) + " is damaged: " + catalogue.damage);
    s.refusal->text += " (F7's Clean Letter File mends it)";
    return s;
  }
  const auto same =
      std::find_if(catalogue.letters.begin(), catalogue.letters.end(),
                   [&](const StoredLetter& l) { return letters::KeyName(l.key) == name; });
  const std::string shown = "\"" + VisibleText(platform::Utf8(name)) + "\"";
  if (same != catalogue.letters.end() && !replace) {
    refuse("a letter named " + shown + " exists (--replace writes over it)");
    return s;
  }
  if (same != catalogue.letters.end()) {
    s.record = same->record;
    s.replaced = true;
  } else {
    const platform::Result<int64_t> length = file.Length();
    if (!length.ok()) {
      refuse(UnreadableText(length.error()));
      return s;
    }
    s.record = letters::NewLetterRecord(file, *length);
    if (s.record > letters::kMaxLetterRecords) {
      refuse(std::string(kLetterFileName) + " holds " + std::to_string(letters::kMaxLetterRecords) +
             " letter records, the most it takes (Clean Letter File drops the deleted ones)");
      return s;
    }
    const auto listed = std::count_if(catalogue.letters.begin(), catalogue.letters.end(),
                                      [](const StoredLetter& l) { return l.listed; });
    if (s.record > letters::kLetterRecordsRead || listed >= letters::kMaxListedLetters) {
      refuse("F7's letter list takes no more (" + std::to_string(letters::kMaxListedLetters) +
             " letters, in the first " + std::to_string(letters::kLetterRecordsRead) + " records)");
      return s;
    }
  }
  letters::LetterRecord record = letters::BlankLetterRecord();
  letters::PackLetter(record, name, lines);
  letters::SetLetterNumber(record, s.record);
  if (const platform::Result<void> written = file.Write(s.record, record); !written.ok()) {
    s.refusal = Refused(std::string(kLetterFileName) + " was not changed - " +
                            files::ChangeErrorText(kLetterFileName, written.error()),
                        kExitFailed);
  }
  return s;
}

int ImportLetter(std::span<const std::string> args, Context& context) {
  std::optional<std::string> file_name;
  std::optional<std::string> given;
  bool replace = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--name") {
      if (i + 1 >= args.size()) {
        return UsageError(context, "letters import", "--name needs a letter name");
      }
      given = args[++i];
    } else if (a == "--replace") {
      replace = true;
    } else if ((a.starts_with("-") && a != "-") || file_name) {
      return UsageError(context, "letters import", "unexpected " + a);
    } else {
      file_name = a;
    }
  }
  if (!file_name) {
    return UsageError(context, "letters import",
                      "name the text file to import (- reads standard input)");
  }
  if (!given) {
    return UsageError(context, "letters import", "give the letter a name with --name NAME");
  }
  const auto name = LetterName(*given);
  if (!name.ok()) {
    return UsageError(context, "letters import", name.error().text);
  }
  Output& err = context.err;
  auto text = ReadLetterText(context.fs, *file_name);
  if (!text.ok()) {
    err << "torb letters import: " << text.error().text << "; nothing stored\n";
    return text.error().status;
  }
  for (const std::string& note : text->notes) {
    err << "torb letters import: " << note << "\n";
  }

  AnsweringConsole console;
  screen::Screen screen(console);
  letters::LetterFile file;
  Stored stored;
  const letters::LetterFilePlace place{screen, context.fs, context.home, file};
  if (const platform::Result<void> locked = letters::WithLetterFileLocked(
          place, [&] { stored = StoreLetter(file, *name, text->lines, replace); });
      !locked.ok()) {
    // The message names the file when the error does not.
    const std::string why = files::ChangeErrorText(kLetterFileName, locked.error());
    err << "torb letters import: "
        << (why.find(kLetterFileName) == std::string::npos
                ? std::string(kLetterFileName) + " cannot be changed - " + why
                : why)
        << "; nothing stored\n";
    return kExitFailed;
  }
  const platform::Result<void> closed = file.Close();
  if (stored.refusal) {
    err << "torb letters import: " << stored.refusal->text << "\n";
    return stored.refusal->status;
  }
  if (!closed.ok()) {
    err << "torb letters import: " << kLetterFileName << " may not hold the letter - "
        << files::ChangeErrorText(kLetterFileName, closed.error()) << "\n";
    return kExitFailed;
  }
  const int used = letters::LastUsedLine(text->lines, kLetterLineCount);
  err << "torb letters import: \"" << VisibleText(platform::Utf8(*name)) << "\" "
      << (stored.replaced ? "replaced" : "stored") << ", " << used
      << (used == 1 ? " line" : " lines") << "\n";
  return kExitOk;
}

// The subcommands of `torb letters`.
struct LettersSubcommand {
  std::string_view name;
  int (*run)(std::span<const std::string> args, Context& context);
};

constexpr std::array kLettersSubcommands{
    LettersSubcommand{"list", ListLetters}, LettersSubcommand{"import", ImportLetter},
    LettersSubcommand{"export", ExportLetter},
    LettersSubcommand{"print", RunLettersPrint},  // letters_print_command.cpp
};

}  // namespace

int RunLetters(std::span<const std::string> args, Context& context) {
  if (args.empty()) {
    return UsageError(context, "letters", "name what to do: list, import, export or print");
  }
  for (const LettersSubcommand& sub : kLettersSubcommands) {
    if (args.front() == sub.name) {
      return sub.run(args.subspan(1), context);
    }
  }
  return UsageError(context, "letters", "unknown subcommand " + args.front());
}

}  // namespace torb::cli
