// The torb-preview command: arguments, the files it writes, its failures.
#include "preview/preview_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "preview_rig.h"
#include "temp_dir.h"

namespace torb::preview::test {
namespace {

// What one run leaves behind. The two streams are kept apart so that a test can ask for text on
// one and nothing on the other.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs the command inside the test process, with string streams for the standard ones. `args`
// starts at the first option, without a program name, and `input` is what the command reads when
// its INPUT is "-". Files named in `args` are real ones on disk.
Outcome Command(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunPreviewCommand(args, in, out, err);
  return {status, out.str(), err.str()};
}

// Binary mode keeps the printer's CR and control bytes as they are. The stream is a temporary, so
// it is flushed and closed when the statement ends, before the command opens the file.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Two envelopes on type 10: each ends with ESC E.
const std::string kTwoEnvelopes = ESC + "&l1O" + ESC + "&l81A" + "John Smith" + ESC + "E\r" + ESC +
                                  "&l1O" + ESC + "&l81A" + "Mary Jones" + ESC + "E\r";

TEST(PreviewCommand, WritesOnePdfOfEverySheet) {
  TempDir dir;
  WriteFile(dir / "LPT1.PRN", kTwoEnvelopes);
  const Outcome r =
      Command({"--type", "10", "--size", "3", dir / "LPT1.PRN", "-o", dir / "env.pdf"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, dir / "env.pdf" + "\n");
  const std::string pdf = FileBytes(dir / "env.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // The page tree's count is looked for as plain text: two envelopes in the input, two pages in
  // the one file.
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
}

TEST(PreviewCommand, NumbersPngFilesWhenThereAreSeveralSheets) {
  TempDir dir;
  WriteFile(dir / "in.prn", kTwoEnvelopes);
  const Outcome r =
      Command({"--type", "10", dir / "in.prn", "-o", dir / "env.png", "--dpi", "100"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, dir / "env-1.png" + "\n" + dir / "env-2.png" + "\n");
  // No --size is given, so the default #10 holds: 9.5 by 4.125 inches at 100 dots an inch is 950
  // by 412.5, and the half dot rounds up to 413.
  EXPECT_EQ(PngSize(FileBytes(dir / "env-1.png")), std::make_pair(950u, 413u));
  EXPECT_FALSE(Exists(dir / "env.png"));
}

TEST(PreviewCommand, OneSheetIsTheOutputItselfAndStandardInputWorks) {
  TempDir dir;
  // The extension .out names no format, so --format has to. The CR after the form feed must not
  // start a second sheet, or the output's name would get a number.
  const Outcome r = Command({"--type", "17", "--format", "svg", "-", "-o", dir / "env.out"},
                            "  John Smith\r\f\r");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(FileBytes(dir / "env.out").find("<svg"), std::string::npos);
}

TEST(PreviewCommand, RefusesWhatItCannotDo) {
  TempDir dir;
  // The input exists, so the rows that name it must fail for some other reason.
  WriteFile(dir / "in.prn", "x");
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // Status 2 is for arguments the command cannot use, 1 for a file it cannot read or write.
  const Case cases[] = {
      {{}, 2},
      {{dir / "in.prn", "-o", dir / "a.pdf"}, 2},                  // no type
      {{"--type", "19", dir / "in.prn", "-o", dir / "a.pdf"}, 2},  // no such type
      {{"--type", "10", "--size", "5", dir / "in.prn", "-o", dir / "a.pdf"}, 2},
      {{"--type", "x", dir / "in.prn", "-o", dir / "a.pdf"}, 2},
      {{"--type", "10", dir / "in.prn", "-o", dir / "a.jpg"}, 2},  // no format
      {{"--type", "10", dir / "in.prn", "-o", dir / "a.pdf", "--bogus"}, 2},
      {{"--type", "10", dir / "in.prn"}, 2},                                   // no output
      {{"--type", "10", dir / "missing.prn", "-o", dir / "a.pdf"}, 1},         // no input
      {{"--type", "10", dir / "in.prn", "-o", dir / "no/such/dir/a.pdf"}, 1},  // unwritable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Outcome r = Command(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_FALSE(r.err.empty());
  }
  // The rows share one directory, so this single look at the end covers each of them that names
  // a.pdf there.
  EXPECT_FALSE(Exists(dir / "a.pdf"));
}

// The help text and the messages of a type or size out of range, word for
// word.
TEST(PreviewCommand, HelpAndRangeMessagesNameTheTypesAndSizes) {
  const std::string usage =
      "usage: torb-preview --type N [--size S] [--paper auto|envelope|letter]\n"
      "                    [--dpi D] [--format pdf|png|svg] INPUT -o OUTPUT\n"
      "  N  printer type 1-18 the bytes were printed for\n"
      "  S  envelope size: 1 #6, 2 #9, 3 #10 (default), 4 #14\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Each range is tried just past both ends: 0 and 19 for the type, 0 and 5 for the size. The test
  // creates neither in.prn nor a.pdf, so the range message has to come before any complaint about
  // files.
  const Case cases[] = {
      {{"--help"}, usage},
      {{"-h"}, usage},
      {{"--type", "0", "in.prn", "-o", "a.pdf"},
       "torb-preview: the printer type is a number from 1 to 18\n"},
      {{"--type", "19", "in.prn", "-o", "a.pdf"},
       "torb-preview: the printer type is a number from 1 to 18\n"},
      {{"--type", "10", "--size", "0", "in.prn", "-o", "a.pdf"},
       "torb-preview: the envelope size is a number from 1 to 4\n"},
      {{"--type", "10", "--size", "5", "in.prn", "-o", "a.pdf"},
       "torb-preview: the envelope size is a number from 1 to 4\n"},
      {{"--bogus"}, "torb-preview: cannot use the argument \"--bogus\"\n" + usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Outcome r = Command(c.args);
    // Asking for help also ends with 2 and prints to the error stream, leaving standard output
    // empty.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace torb::preview::test
