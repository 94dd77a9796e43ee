/*
 * Turns the program's arguments into an Invocation, settles the data directory and hands control
 * to one command. ParseInvocation takes the general options out and leaves the rest, in order, as
 * the command's name and arguments. RunCommand answers help and version itself, otherwise picks
 * the function by the first word and passes it the remaining words. Errors found while sorting
 * come back as values, without output; RunCommand and UsageError write theirs to the error stream
 * of the Context and return the exit status.
 */
#include "cli/command_line.h"

#include <string>
#include <utility>

#include "cli/commands.h"
#include "cli/output.h"
#include "files/data_file.h"
#include "files/file_services.h"
#include "models/printer_models.h"

namespace torb::cli {

// One pass from left to right, where the meaning of some options depends on whether a command word
// has been seen yet. The first error ends the pass, and what was sorted before it is dropped. With
// no arguments the result is an empty Invocation, which RunsFullScreen accepts.
platform::Result<Invocation, platform::ErrorMessage> ParseInvocation(
    std::span<const std::string> args) {
  // A usage error: its text, and nothing to run.
  auto usage_error = [](std::string error) {
    return platform::Fail(platform::ErrorMessage{std::move(error)});
  };
  Invocation invocation;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Tested before anything else and without a look at the command, so "export --help" sets the
    // flag too, and "--help" does not reach the command as an argument.
    if (a == "--help" || a == "-h") {
      invocation.help = true;
    } else if (a == "--version" && invocation.command.empty()) {
      // Counts only before the command. In "export --version" the word falls through to the last
      // branch and becomes an argument of export.
      invocation.version = true;
    } else if (a == "--data-dir" || a.starts_with("--data-dir=")) {
      std::string dir;
      if (a == "--data-dir") {
        if (i + 1 >= args.size()) {
          return usage_error("--data-dir needs a directory");
        }
        // Steps over the value as well, so that the loop does not sort the directory as a command
        // word.
        dir = args[++i];
      } else {
        dir = a.substr(std::string_view("--data-dir=").size());
      }
      // Catches both "--data-dir=" and an empty argument after "--data-dir". ResolveDataDirectory
      // reads an empty directory as none given, so without this test the option would be ignored
      // silently.
      if (dir.empty()) {
        return usage_error("--data-dir needs a directory");
      }
      // When the option is repeated, the last directory wins. It is taken after the command too,
      // so commands do not see it.
      invocation.data_dir = dir;
    } else if (invocation.command.empty() && a.starts_with("-")) {
      // An unknown dash word is an error only while there is no command. After one it belongs to
      // the command, which judges it: "export -o book.vcf" keeps "-o" as its first argument.
      return usage_error("unknown option " + a);
    } else {
      // The first word to arrive here is the command's name and later ones its arguments, the
      // layout RunCommand relies on.
      invocation.command.push_back(a);
    }
  }
  return invocation;
}

platform::Result<std::string, platform::ErrorMessage> ResolveDataDirectory(
    platform::FileSystem& fs, const Invocation& invocation, const std::string& start_directory) {
  // The option goes before the environment variable. A variable that is set but empty counts the
  // same as one that is not set.
  std::string dir =
      invocation.data_dir.value_or(fs.GetEnv(files::kDataDirVariable).value_or(std::string()));
  // Returns before the checks below, since there is no directory to look at; the empty string is a
  // success here, not an error.
  if (dir.empty()) {
    return dir;
  }
  // Only a relative path is joined to the start directory; one that begins with a slash stands as
  // given.
  if (dir.front() != '/') {
    dir = files::JoinPath(start_directory, dir);
  }
  // Drops trailing slashes, so "/srv/book//" becomes "/srv/book". The size test leaves the root as
  // "/" instead of emptying it, which would read as no directory given.
  while (dir.size() > 1 && dir.back() == '/') {
    dir.pop_back();
  }
  // The order matters: the info may be looked into only once the call is known to have succeeded.
  // A failed call, a missing path and a path that is a plain file all give the same message.
  if (const platform::Result<platform::FileInfo> info = fs.Stat(dir);
      !info.ok() || !info->exists || !info->directory) {
    return platform::Fail(
        platform::ErrorMessage{"the data directory " + dir + " is not a directory"});
  }
  return dir;
}

// The text has no line end; RunCommand adds it. The std::string comes first because + cannot join
// two plain character arrays.
std::string VersionText() { return std::string("torb ") + TORB_VERSION; }

namespace {

// The numbers of the printer types of `family`, in the table's order, as
// "10, 15, 16, 18".
std::string TypeNumbers(models::Family family) {
  std::string numbers;
  for (const models::PrinterModel& model : models::kPrinterModels) {
    if (model.family == family) {
      // The separator goes in front of each number but the first, so none trails: "10", then "10,
      // 15". A family without models gives an empty string.
      numbers += (numbers.empty() ? "" : ", ") + std::to_string(model.number);
    }
  }
  return numbers;
}

}  // namespace

// The text is three raw literals with two TypeNumbers calls between them, so the printer types
// named under calibrate follow the model table. Spaces and line breaks inside the literals are
// printed exactly as they stand, and the last literal ends with a line break, so nothing is added
// when it is written out.
std::string UsageText() {
  return R"(usage: torb [--data-dir DIR]                  the full-screen program
       torb [--data-dir DIR] COMMAND [ARGUMENTS]
       torb --help | --version

commands:
  import [--dry-run] FILE...
      adds the contacts of vCard (2.1, 3.0, 4.0), CSV (Google, Outlook,
      Thunderbird and torb's own export) and LDIF files (Thunderbird) to
      the address book, each through the checks of a typed address; a line
      per contact says whether it was stored. FILE - reads standard input;
      files of any size and pipes are read as they come. --dry-run reports
      without changing the book.
  export [--format vcard|csv] [-o FILE]
      writes every address of the book as vCard 4.0 (the default) or as
      CSV with a header row, in UTF-8, to FILE or standard output.
  sync [URL] [--user NAME] [--dry-run]
      keeps the book and one address book of a CardDAV server (URL: the
      collection) the same both ways: its cards with a US address go
      through the checks of import; what was stored, changed or deleted
      in torb since the last sync goes to the server, changing only the
      lines torb holds. A card changed on both sides keeps the server's
      version; torb's goes to ENVSYNC.VCF. The URL and user are kept: torb
      sync alone repeats it. The password: TORB_CARDDAV_PASSWORD, else
      ~/.netrc (mode 600), else asked on a terminal; never an argument.
      --dry-run says what would change on both sides and changes nothing.
  envelopes [--all | --match TEXT ...] [--dry-run]
            [--return | --no-return] [--size NAME [--save]]
      prints the envelope of every address (--all) or of those whose name
      or city contains one of the TEXTs (any case), in list order, on the
      printer and envelope size that are set. On a terminal it asks before
      each envelope (Enter prints, Esc stops); otherwise it prints them all.
      The envelopes are one print job, handed over when the run ends.
      --return prints the sender as return address on every envelope
      whose address has none of its own; --no-return prints no return
      address. --dry-run lists the envelopes without printing.
      --size NAME, any case: 6, 9, 10, 14 (or #6 ... #14), and, drawn on
      pdf:, png:, svg: and cups+pdf: ports only, A2, A6, A7, A9, 6x9,
      Monarch, DL, C6, C5 or WxHin, WxHmm (such as 5x7in, 162x114mm;
      5 x 3.5 to 10.5 x 7.25 inches). --save keeps it (in ENVSIZE.CFG) for
      later runs without --size; TORB.CFG and F9 keep theirs.
  sender [--name TEXT --street TEXT [--street2 TEXT] --city TEXT
         --state XX --zip DIGITS [--attention TEXT]] | [--clear]
      keeps the sender, the return address of envelopes (--return) and of
      letters (^MY_NAME^ ...) whose address has none, and the one the
      RETURN ADDRESS window starts with; each field as that window takes
      it (State a state's code, ZIP 5 or 9 digits). Without options it
      shows the sender; --clear removes it.
  labels --template NAME [--all | --match TEXT ...] [--start N] [--dry-run]
  labels --template NAME --sender [--match TEXT] [--count N]
      prints the addresses chosen as envelopes chooses them, one a label, on
      the sheet NAME of the template database (labels --list: "Avery 5160",
      "L7160", any case): across a row, then down, from label N of the
      first sheet. --sender fills the sheet (or N labels) with the
      sender, or with the return address of the address --match chooses.
      A PCL printer or a drawn port prints them, all one job.
  letters list
      names the form letters of ENVLTR.DAT with the lines each uses.
  letters import FILE --name NAME [--replace]
      stores a UTF-8 text file (FILE - reads standard input) as the letter
      NAME (at most 8 characters), as the letter editor would: at most 68
      lines of 70 characters, else refused with the line number; a
      character the code page lacks is written as a close one (one
      without, Chinese say, refuses the file). A name in use is refused
      unless --replace.
  letters export NAME [-o FILE]
      writes the letter as UTF-8 text, to FILE or standard output.
  letters print NAME [--all | --match TEXT ...] [--dry-run]
      prints the letter NAME of ENVLTR.DAT, merged for each address
      chosen as envelopes chooses them, all of it one print job: a form
      feed between letters, or on a printer fed sheet by sheet a question
      before each sheet when on a terminal (Enter prints, Esc stops). A
      line per letter says it was printed; Ctrl-C (or Esc on a terminal)
      stops the run between letters. --dry-run lists who would get it.
  labels --list [TEXT]
      names the label sheets of the template database (glabels-data; its
      folder TORB_LABEL_TEMPLATES when set), one a line: brand and part,
      paper, label size, labels a sheet, description; with TEXT (any
      case) only the lines that hold it ("5160", "avery", "a4").
  calibrate [--port PORT] [--right MM] [--down MM] [--print]
      shows or sets how far everything printed on PORT (LPT1..4, COM1..4;
      the port of the printer setup when not given) is moved, right and
      down in millimetres (negative: left and up, at most 25 either way),
      kept in CALIB.CFG; 0 0 removes the port's line. --print prints a
      test envelope with two marks, each with how far from the envelope's
      left and top edges it is meant to be written under it (and said
      here): measure them and set the difference. Drawn ports (pdf:,
      png:, svg:, cups+pdf:) move exactly; PCL printers
      (types )" +
         TypeNumbers(models::Family::kPcl) +
         R"() by their offset registration, to 1/720 inch;
      the other printers in their own steps, 1/12 inch (2.12 mm) both
      ways, on type )" +
         TypeNumbers(models::Family::kPlain) +
         R"( 1/10 inch (2.54 mm) across and 1/6 inch (4.23 mm)
      down; an offset up cannot pass the first line.

options:
  --data-dir DIR   keep the data files in DIR (also TORB_DATA_DIR); without
                   it they are looked for in the current directory, then
                   along PATH, and new ones are made in the current directory
  --help, -h       this text
  --version        the version of torb

data files:
  ENV.DAT     the address book (at most 200 addresses)
  ENVLTR.DAT  the form letters
  PRNT.SET    printer type and port (set with F5)
  TORB.CFG    envelope size (set with F9)
  ENVSIZE.CFG the command line's envelope size (torb envelopes --save)
  CALIB.CFG   the calibration of each port (set with torb calibrate)
  SENDER.CFG  the sender (set with torb sender)
  ENVSYNC.DAT which record is which card of the server (torb sync)
  ENVSYNC.VCF torb's version of each card changed on both sides (torb sync)

printer ports (environment):
  TORB_LPT1 .. TORB_LPT4, TORB_COM1 .. TORB_COM4, each one of
    file:PATH    append the bytes to PATH
    cups:QUEUE   each print job sent raw to the queue (cups: the default)
    pdf:PATH, png:PATH, svg:PATH   draw each sheet instead
    cups+pdf:QUEUE   each print job drawn, one PDF job on the queue
    a device such as /dev/usb/lp0 or /dev/ttyS0
  with none set, LPT1 is file:LPT1.PRN in the current directory: the
  printer's own codes, which torb-preview draws; for "Printer NOT Setup":
  torb-preview --type 17 LPT1.PRN -o envelope.png

environment:
  TORB_DATA_DIR   the data directory, as --data-dir
  TORB_LPT1 .. TORB_LPT4, TORB_COM1 .. TORB_COM4   the printer ports, above
  NO_COLOR        when set and not empty: no colours, only bold and reverse
                  video in the terminal's own colours (for light themes)
  TORB_LABEL_TEMPLATES   the label template database's folder (torb labels)
  TORB_CARDDAV_PASSWORD  the server's password for torb sync
  TORB_CA_FILE    a CA certificate torb sync trusts besides the system's

exit status: 0 done, 1 a failure (reported), 2 a usage error.
)";
}

// Call it only when RunsFullScreen is false: with no help, no version and an empty command,
// front() below would have no element to return.
int RunCommand(const Invocation& invocation, Context& context) {
  // Help goes first, so it wins over version and over a command: "import --help" prints this text
  // and imports nothing.
  if (invocation.help) {
    context.out << UsageText();
    return kExitOk;
  }
  if (invocation.version) {
    context.out << VersionText() << "\n";
    return kExitOk;
  }
  const std::string& name = invocation.command.front();
  // A view into the invocation's own strings, without the name; nothing is copied, so the
  // invocation must outlive the command's run. For a command given alone the view is empty.
  const std::span<const std::string> rest(invocation.command.begin() + 1, invocation.command.end());
  // Names are compared exactly, case included, and the command's status is returned unchanged.
  if (name == "export") {
    return RunExport(rest, context);
  }
  if (name == "import") {
    return RunImport(rest, context);
  }
  if (name == "envelopes") {
    return RunEnvelopes(rest, context);
  }
  if (name == "calibrate") {
    return RunCalibrate(rest, context);
  }
  if (name == "letters") {
    return RunLetters(rest, context);
  }
  if (name == "sender") {
    return RunSender(rest, context);
  }
  if (name == "sync") {
    return RunSync(rest, context);
  }
  if (name == "labels") {
    return RunLabels(rest, context);
  }
  // Reached when no name matched; nothing has run by then, and the status is that of a usage
  // error.
  context.err << "torb: unknown command " << name << " (torb --help lists them)\n";
  return kExitUsage;
}

// Writes the message and gives back the status, but stops nothing: the caller has to return it.
// With "calibrate" and "--port needs a value" the line reads "torb calibrate: --port needs a value
// (torb --help tells more)".
int UsageError(Context& context, std::string_view command, std::string_view message) {
  context.err << "torb " << command << ": " << message << " (torb --help tells more)\n";
  return kExitUsage;
}

}  // namespace torb::cli
