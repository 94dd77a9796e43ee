/*
 * Runs the torb-preview command: the arguments become Options, the input bytes are interpreted as
 * pages, and the pages are drawn into one PDF or into one image file each. Messages go to `err`
 * and the path of each written file to `out`, so `out` can serve as a list of results. The exit
 * status is 2 when the options are wrong or help was asked for, 1 when reading, drawing or writing
 * fails, and 0 otherwise.
 */
#include "preview/preview_command.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "models/envelope_sizes.h"
#include "models/printer_models.h"
#include "preview/drawing.h"
#include "preview/interpreter.h"
#include "preview/output_files.h"

namespace torb::preview {
namespace {

// "1 #6, 2 #9, 3 #10 (default), 4 #14": each size's code and the first word
// of its paper's name.
std::string EnvelopeSizeList() {
  std::string list;
  for (const models::EnvelopeSize& size : models::kEnvelopeSizes) {
    if (!models::IsEnvelopeSize(size.code)) {
      continue;  // the command line's sizes are not stored with a code
    }
    if (!list.empty()) {
      list += ", ";
    }
    list += std::to_string(size.code) + " ";
    list += size.paper_name.substr(0, size.paper_name.find(' '));
    if (size.code == models::kDefaultEnvelopeSize) {
      list += " (default)";
    }
  }
  return list;
}

std::string Usage() {
  return "usage: torb-preview --type N [--size S] [--paper auto|envelope|letter]\n"
         "                    [--dpi D] [--format pdf|png|svg] INPUT -o OUTPUT\n"
         "  N  printer type 1-" +
         std::to_string(models::kPrinterTypeCount) +
         " the bytes were printed for\n"
         "  S  envelope size: " +
         EnvelopeSizeList() + "\n";
}

// kNoPrinterType, an empty path and an empty format mean "not given". Once ParseOptions succeeds
// the format is set, which RunPreviewCommand relies on when it dereferences it.
struct Options {
  models::PrinterType type = models::kNoPrinterType;
  int size = models::kDefaultEnvelopeSize;
  PaperChoice paper = PaperChoice::kAuto;
  double dpi = kDefaultDpi;
  std::optional<ImageFormat> format;
  std::string input;
  std::string output;
};

// Takes the text only as a whole: "", "12x", "+5" and " 12" give nullopt. "-3" is read as a number
// and left to the callers' range checks.
std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) {
    return std::nullopt;
  }
  return value;
}

// Reads the options; a message on `err` and nullopt when they are wrong.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::ostream& err) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that comes last without its value matches none of the value branches and ends up
    // in the final one, as an argument that cannot be used.
    const bool has_value = i + 1 < args.size();
    // Moves i on to the value, so each branch may call it just once; a second call would take the
    // next option as a value.
    auto value = [&]() -> const std::string& { return args[++i]; };
    if (a == "--type" && has_value) {
      const auto n = WholeNumber(value());
      if (!n || !models::IsPrinterType(models::PrinterType{*n})) {
        err << "torb-preview: the printer type is a number from 1 to " << models::kPrinterTypeCount
            << "\n";
        return std::nullopt;
      }
      o.type = models::PrinterType{*n};
    } else if (a == "--size" && has_value) {
      const auto n = WholeNumber(value());
      if (!n || !models::IsEnvelopeSize(*n)) {
        err << "torb-preview: the envelope size is a number from 1 to "
            << models::kEnvelopeSizeCount << "\n";
        return std::nullopt;
      }
      o.size = *n;
    } else if (a == "--paper" && has_value) {
      const std::string& p = value();
      if (p == "auto") {
        o.paper = PaperChoice::kAuto;
      } else if (p == "envelope") {
        o.paper = PaperChoice::kEnvelope;
      } else if (p == "letter") {
        o.paper = PaperChoice::kSheet;
      } else {
        err << "torb-preview: --paper is auto, envelope or letter\n";
        return std::nullopt;
      }
    } else if (a == "--dpi" && has_value) {
      // Whole numbers only, although dpi is a double: "150" passes and "150.5" is refused.
      const auto n = WholeNumber(value());
      if (!n || *n < 10 || *n > 1200) {
        err << "torb-preview: --dpi is a number from 10 to 1200\n";
        return std::nullopt;
      }
      o.dpi = *n;
    } else if (a == "--format" && has_value) {
      o.format = ImageFormatOfName(value());
      if (!o.format) {
        err << "torb-preview: --format is pdf, png or svg\n";
        return std::nullopt;
      }
    } else if (a == "-o" && has_value) {
      // A repeated option replaces the earlier value, unlike the input, which may be given once.
      o.output = value();
    } else if (a == "-h" || a == "--help") {
      err << Usage();
      return std::nullopt;
    } else if ((a.empty() || a[0] != '-' || a == "-") && o.input.empty()) {
      // A lone "-" counts as an input name, meaning standard input, and not as an option. With an
      // input already set, a second one goes to the error below.
      o.input = a;
    } else {
      err << "torb-preview: cannot use the argument \"" << a << "\"\n" << Usage();
      return std::nullopt;
    }
  }
  if (o.type == models::kNoPrinterType || o.input.empty() || o.output.empty()) {
    err << Usage();
    return std::nullopt;
  }
  // --format wins over the extension: "-o page.dat --format png" writes a PNG to page.dat, and the
  // extension is looked at only when the option is absent.
  if (!o.format) {
    o.format = ImageFormatOfPath(o.output);
    if (!o.format) {
      err << "torb-preview: give OUTPUT the extension .pdf, .png or .svg, or use --format\n";
      return std::nullopt;
    }
  }
  return o;
}

bool ReadInput(const std::string& name, std::istream& in, std::string& bytes) {
  if (name == "-") {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
  }
  // Binary mode keeps carriage returns and line feeds as they are on platforms that would
  // translate them; to a printer they are separate movements.
  std::ifstream file(name, std::ios::binary);
  if (!file) {
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

// The path is listed on `out` after the file has been written, so a failed file appears only in
// the message on `err`.
bool Write(const std::string& path, const std::string& bytes, std::ostream& out,
           std::ostream& err) {
  if (!WriteWholeFile(path, bytes)) {
    err << "torb-preview: cannot write " << path << "\n";
    return false;
  }
  out << path << "\n";
  return true;
}

}  // namespace

int RunPreviewCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                      std::ostream& err) {
  const std::optional<Options> o = ParseOptions(args, err);
  if (!o) {
    return 2;
  }
  std::string bytes;
  if (!ReadInput(o->input, in, bytes)) {
    err << "torb-preview: cannot read " << o->input << "\n";
    return 1;
  }
  const std::vector<Page> pages = Interpret(bytes, o->type, o->size, o->paper);
  // A PDF holds the pages together in one file, and --dpi has no part in drawing it.
  if (*o->format == ImageFormat::kPdf) {
    const std::optional<std::string> drawn = DrawPdf(pages);
    if (!drawn) {
      err << "torb-preview: drawing failed\n";
      return 1;
    }
    return Write(o->output, *drawn, out, err) ? 0 : 1;
  }
  // Each page is written before the next is drawn, so a failure at the third leaves the first two
  // on disk and listed.
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::optional<std::string> drawn = DrawPage(pages[i], *o->format, o->dpi);
    if (!drawn) {
      err << "torb-preview: drawing failed\n";
      return 1;
    }
    // A single page keeps the name as given; with more, each gets a numbered path, counted from 1.
    const std::string path =
        pages.size() == 1 ? o->output : NumberedPath(o->output, static_cast<int>(i) + 1);
    if (!Write(path, *drawn, out, err)) {
      return 1;
    }
  }
  return 0;
}

}  // namespace torb::preview
