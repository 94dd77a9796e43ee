/*
 * Reads a folder of XML label descriptions into LabelTemplate values and finds one of them by
 * name. LoadTemplates parses the paper sizes first and then the other XML files, passing one
 * ParseState through all of them; the expat callbacks OnStart and OnEnd fill its current template
 * and append it when its element closes. Entries that only point to another sheet are set aside
 * and turned into full templates by Resolve once everything is read. The first error ends the
 * whole load. Labels of other shapes are loaded too, marked by a negative corner radius, and
 * FindTemplate is where they are refused.
 */
#include "labels/template_database.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <utility>

namespace torb::labels {
namespace {

using platform::ErrorMessage;
using platform::Fail;
using platform::FileSystem;
using platform::Result;

// Has to be parsed before the other files, because StartTemplate looks up paper names in what it
// defined.
constexpr std::string_view kPaperFile = "paper-sizes.xml";
constexpr double kPointsPerInch = 72.0;
constexpr double kPointsPerMm = 72.0 / 25.4;

// A template of labels that are not rectangles keeps its shape in a
// negative corner radius, which no rectangle has.
constexpr double kRoundMark = -1;
constexpr double kEllipseMark = -2;
constexpr double kCdMark = -3;
constexpr double kOtherMark = -4;

// The cast to unsigned char is needed because std::tolower is undefined for negative char values,
// which bytes above 127 can be.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// A decimal number at the start of `text` ("12", "-0.5", "2.625"), and
// what follows it. Written out rather than taken from the library's
// conversions, which bring the maths library into the program's start.
std::optional<std::pair<double, std::string_view>> ParseDecimal(std::string_view text) {
  // "2.625in" gives 2.625 and "in". An exponent is not read: "1e3" gives 1 and "e3", which
  // ParseLength then refuses as a unit.
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  double value = 0;
  int digits = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i, ++digits) {
    value = value * 10 + (text[i] - '0');
  }
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0;
         ++i, ++digits) {
      value += (text[i] - '0') * scale;
      scale /= 10;
    }
  }
  // Digits before and after the point count together. None at all, as in "in" or ".", is no
  // number; 15 is as many decimal digits as a double holds reliably.
  if (digits == 0 || digits > 15) {
    return std::nullopt;
  }
  return std::pair(negative ? -value : value, text.substr(i));
}

// A length as the database writes it: a number and a unit (in, mm, cm,
// pt, pc), or a bare number of points; in points.
std::optional<double> ParseLength(std::string_view text) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  auto number = ParseDecimal(text);
  if (!number) {
    return std::nullopt;
  }
  const double value = number->first;
  std::string_view unit = number->second;
  // Allows a gap between number and unit, as in "8.5 in".
  while (!unit.empty() && unit.front() == ' ') {
    unit.remove_prefix(1);
  }
  if (unit.empty() || unit == "pt") {
    return value;
  }
  if (unit == "in") {
    return value * kPointsPerInch;
  }
  if (unit == "mm") {
    return value * kPointsPerMm;
  }
  if (unit == "cm") {
    return value * kPointsPerMm * 10;
  }
  if (unit == "pc") {
    return value * 12;
  }
  // An unknown unit is refused rather than taken as points. Units are matched in lower case only.
  return std::nullopt;
}

std::optional<int> ParseCount(std::string_view text) {
  int value = 0;
  auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be digits, so "3x" and an empty attribute are refused; 0 is accepted.
  // With both counts at most 10000, nx * ny is at most 100 million and fits an int.
  if (error != std::errc() || rest != text.data() + text.size() || value < 0 || value > 10000) {
    return std::nullopt;
  }
  return value;
}

// A number for a media name: at most two decimals, no trailing zeros.
std::string MediaNumber(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.2f", value);
  std::string out = text.data();
  // The two decimals always printed put a point in the text, and the loop stops there: "210.00"
  // becomes "210." and then "210", keeping its own zero, while "8.50" becomes "8.5".
  while (out.back() == '0') {
    out.pop_back();
  }
  if (out.back() == '.') {
    out.pop_back();
  }
  return out;
}

// The dimensions of a PWG media name, "8.5x11in" or "210x297mm", in the
// unit the paper was given in.
std::string MediaDimensions(double width, double height, bool inches) {
  if (inches) {
    return MediaNumber(width / kPointsPerInch) + "x" + MediaNumber(height / kPointsPerInch) + "in";
  }
  return MediaNumber(width / kPointsPerMm) + "x" + MediaNumber(height / kPointsPerMm) + "mm";
}

// Any other unit, bare points included, leads to a name in millimetres: a width of 612 points is
// written as 215.9.
bool InInches(std::string_view length) { return length.ends_with("in"); }

// A paper size with its sides in points, stored in ParseState::papers under its id.
struct Paper {
  double width = 0;
  double height = 0;
  std::string pwg_media;
};

// An entry that names its sheet by another part.
struct Equivalent {
  std::string brand;
  std::string part;
  std::string description;
  std::string equiv;
  size_t position = 0;  // where it stands among the templates
};

// What one parse collects, for the expat callbacks.
struct ParseState {
  std::string file;
  XML_Parser parser = nullptr;
  // The three collections belong to LoadTemplates and grow from file to file; ParseFile does not
  // clear them.
  std::map<std::string, Paper>* papers = nullptr;
  std::vector<LabelTemplate>* templates = nullptr;
  std::vector<Equivalent>* equivalents = nullptr;
  // The first failure in the file being parsed; Stop never overwrites it.
  std::optional<std::string> error;

  bool in_template = false;
  // Meaningful only while in_template is true: StartTemplate resets it and OnEnd moves it out.
  LabelTemplate current;
  int label_depth = 0;      // inside the template's first label element
  bool label_seen = false;  // the first label element has been read
  int element_depth = 0;    // within the template
};

using Attributes = std::map<std::string, std::string, std::less<>>;

// Expat passes names and values in turn, ended by a null pointer. They are copied into the map, so
// the handlers work on strings of their own.
Attributes ReadAttributes(const XML_Char** attributes) {
  Attributes out;
  for (int i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
    out.emplace(attributes[i], attributes[i + 1]);
  }
  return out;
}

// A missing attribute and an empty one look the same here. Length searches the map itself because
// it has to tell them apart.
std::string Attribute(const Attributes& attributes, std::string_view name) {
  auto it = attributes.find(name);
  return it == attributes.end() ? std::string() : it->second;
}

void Stop(ParseState& state, const std::string& what) {
  // Expat may still deliver an end tag after the stop, as for an empty element. A template refused
  // for its paper could then also be reported as having no label, so the first message is kept.
  if (!state.error) {
    state.error = state.file + " line " + std::to_string(XML_GetCurrentLineNumber(state.parser)) +
                  ": " + what;
  }
  XML_StopParser(state.parser, XML_FALSE);
}

// A length attribute that must be there; false (and the parse stopped)
// when it is missing or not understood.
bool Length(ParseState& state, const Attributes& attributes, std::string_view name, double& out,
            bool required = true) {
  auto it = attributes.find(name);
  if (it == attributes.end()) {
    if (required) {
      Stop(state, "the length " + std::string(name) + " is missing");
      return false;
    }
    // The output keeps the value it had, so callers set their default before the call.
    return true;
  }
  std::optional<double> length = ParseLength(it->second);
  // Refusing negative lengths also keeps a "round" attribute from being mistaken for one of the
  // shape marks.
  if (!length || *length < 0) {
    if (!required) {
      return true;  // a corner or margin the database gets wrong ("in"): none
    }
    Stop(state, "the length " + std::string(name) + "=\"" + it->second + "\" is not understood");
    return false;
  }
  out = *length;
  return true;
}

void StartPaper(ParseState& state, const Attributes& attributes) {
  Paper paper;
  if (!Length(state, attributes, "width", paper.width) ||
      !Length(state, attributes, "height", paper.height)) {
    return;
  }
  std::string pwg = Attribute(attributes, "pwg_size");
  // The unit of the width decides for both sides. With pwg_size "na_letter", 8.5in by 11in gives
  // "na_letter_8.5x11in"; without one it gives "custom_8.5x11in_8.5x11in".
  std::string dimensions =
      MediaDimensions(paper.width, paper.height, InInches(Attribute(attributes, "width")));
  paper.pwg_media =
      pwg.empty() ? "custom_" + dimensions + "_" + dimensions : pwg + "_" + dimensions;
  (*state.papers)[Attribute(attributes, "id")] = std::move(paper);
}

void StartTemplate(ParseState& state, const Attributes& attributes) {
  std::string description = Attribute(attributes, "_description");
  if (description.empty()) {
    description = Attribute(attributes, "description");
  }
  std::string equiv = Attribute(attributes, "equiv");
  if (!equiv.empty()) {
    // The number of templates read so far marks the place of this entry in the order, which
    // Resolve restores. in_template stays false, so OnStart and OnEnd pass over the children and
    // the end tag of the entry.
    state.equivalents->push_back(Equivalent{Attribute(attributes, "brand"),
                                            Attribute(attributes, "part"), description, equiv,
                                            state.templates->size()});
    return;  // nothing of its own to read
  }
  state.in_template = true;
  state.element_depth = 0;
  state.label_depth = 0;
  state.label_seen = false;
  state.current = LabelTemplate{};
  state.current.brand = Attribute(attributes, "brand");
  state.current.part = Attribute(attributes, "part");
  state.current.description = description;
  state.current.paper_name = Attribute(attributes, "size");
  // "Other" means that the template carries its own paper width and height instead of naming a
  // listed paper.
  if (state.current.paper_name == "Other") {
    if (!Length(state, attributes, "width", state.current.paper_width) ||
        !Length(state, attributes, "height", state.current.paper_height)) {
      return;
    }
    std::string dimensions = MediaDimensions(state.current.paper_width, state.current.paper_height,
                                             InInches(Attribute(attributes, "width")));
    state.current.pwg_media = "custom_" + dimensions + "_" + dimensions;
    return;
  }
  auto paper = state.papers->find(state.current.paper_name);
  // An unknown paper stops the load, since without it the sheet would have no size.
  if (paper == state.papers->end()) {
    Stop(state,
         "the paper \"" + state.current.paper_name + "\" is not one of " + std::string(kPaperFile));
    return;
  }
  state.current.paper_width = paper->second.width;
  state.current.paper_height = paper->second.height;
  state.current.pwg_media = paper->second.pwg_media;
}

// Sets the label's size and, through corner_radius, its shape. Only a rectangle keeps a real
// radius; the other branches store a mark that ShapeOf reads back.
void StartLabel(ParseState& state, std::string_view element, const Attributes& attributes) {
  LabelTemplate& t = state.current;
  if (element == "Label-rectangle") {
    if (!Length(state, attributes, "width", t.label_width) ||
        !Length(state, attributes, "height", t.label_height) ||
        !Length(state, attributes, "round", t.corner_radius, false)) {
      return;
    }
  } else if (element == "Label-round" || element == "Label-cd") {
    double radius = 0;
    if (!Length(state, attributes, "radius", radius)) {
      return;
    }
    // The size is that of the square around the circle: a radius of 60 mm gives a label 120 mm
    // wide and high.
    t.label_width = 2 * radius;
    t.label_height = 2 * radius;
    // A CD label may be cut straight across on two sides.
    Length(state, attributes, "width", t.label_width, false);
    Length(state, attributes, "height", t.label_height, false);
    t.corner_radius = element == "Label-round" ? kRoundMark : kCdMark;
  } else if (element == "Label-ellipse") {
    if (!Length(state, attributes, "width", t.label_width) ||
        !Length(state, attributes, "height", t.label_height)) {
      return;
    }
    t.corner_radius = kEllipseMark;
  } else {
    // A label element of another kind does not fail the load. Its size stays 0 where the
    // attributes are absent.
    Length(state, attributes, "width", t.label_width, false);
    Length(state, attributes, "height", t.label_height, false);
    t.corner_radius = kOtherMark;
  }
}

// Appends one grid to the current template. Only the counts are required; a missing corner or step
// stays 0, which is enough for a grid of a single label at the sheet's corner.
void StartLayout(ParseState& state, const Attributes& attributes) {
  LabelLayout layout;
  std::optional<int> nx = ParseCount(Attribute(attributes, "nx"));
  std::optional<int> ny = ParseCount(Attribute(attributes, "ny"));
  if (!nx || !ny) {
    Stop(state, "the layout's nx and ny are not counts");
    return;
  }
  layout.nx = *nx;
  layout.ny = *ny;
  if (!Length(state, attributes, "x0", layout.x0, false) ||
      !Length(state, attributes, "y0", layout.y0, false) ||
      !Length(state, attributes, "dx", layout.dx, false) ||
      !Length(state, attributes, "dy", layout.dy, false)) {
    return;
  }
  state.current.layouts.push_back(layout);
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attribute_list) {
  auto& state = *static_cast<ParseState*>(data);
  std::string_view element = name;
  Attributes attributes = ReadAttributes(attribute_list);
  if (element == "Paper-size") {
    StartPaper(state, attributes);
    return;
  }
  if (element == "Template") {
    // Nesting is refused because there is only one current template, and the inner one would
    // overwrite the outer.
    if (state.in_template) {
      Stop(state, "a template inside a template");
      return;
    }
    StartTemplate(state, attributes);
    return;
  }
  // Skips the elements around the templates and the children of an entry that only names another
  // sheet.
  if (!state.in_template) {
    return;
  }
  // Every element below the template is counted, known or not, so that OnEnd can count back. For a
  // Layout inside a Label-rectangle both depths rise to 2 and return to 0 before the template's
  // own end tag.
  ++state.element_depth;
  if (state.label_depth > 0) {
    ++state.label_depth;
    // Margins and layouts count at any depth inside the first label element. Each Layout adds a
    // grid, while a later Markup-margin replaces the earlier one.
    if (element == "Markup-margin") {
      Length(state, attributes, "size", state.current.markup_margin, false);
    } else if (element == "Layout") {
      StartLayout(state, attributes);
    }
    return;
  }
  // Only the first label element describes the sheet. For a later one label_depth stays 0, so its
  // margin and layouts are ignored as well.
  if (element.starts_with("Label-") && !state.label_seen) {
    state.label_seen = true;
    state.label_depth = 1;
    StartLabel(state, element, attributes);
  }
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
  auto& state = *static_cast<ParseState*>(data);
  if (!state.in_template) {
    return;
  }
  if (std::string_view(name) == "Template" && state.element_depth == 0) {
    state.in_template = false;
    // The template is stored only at its end tag, when it is known whether a label was found.
    if (!state.label_seen) {
      Stop(state, "the template " + TemplateName(state.current) + " has no label");
      return;
    }
    // Leaves current moved from; StartTemplate assigns a fresh one before it is used again.
    state.templates->push_back(std::move(state.current));
    return;
  }
  --state.element_depth;
  if (state.label_depth > 0) {
    --state.label_depth;
  }
}

// The file's bytes, read through the file system.
Result<std::string, ErrorMessage> ReadFile(FileSystem& fs, const std::string& path) {
  auto handle = fs.Open(path, platform::OpenMode::kRead);
  if (!handle) {
    return Fail(
        ErrorMessage{"cannot read " + path + ": " + platform::DosErrorText(handle.error())});
  }
  std::string bytes;
  std::array<char, 65536> buffer{};
  while (true) {
    auto count = fs.Read(*handle, buffer);
    // The handle is closed on this path too, before the error is returned.
    if (!count) {
      (void)fs.Close(*handle);
      return Fail(
          ErrorMessage{"cannot read " + path + ": " + platform::DosErrorText(count.error())});
    }
    // A count of zero is the end of the file; a short read only means another turn of the loop.
    if (*count == 0) {
      break;
    }
    bytes.append(buffer.data(), *count);
  }
  (void)fs.Close(*handle);
  return bytes;
}

// Parses one file with a parser of its own and returns the error text, or nullopt on success. The
// flags for a single file are reset here, while the papers, templates and equivalents gathered so
// far stay.
std::optional<std::string> ParseFile(ParseState& state, const std::string& bytes) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (parser == nullptr) {
    return state.file + ": out of memory";
  }
  state.parser = parser;
  state.in_template = false;
  state.error.reset();
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  // The whole file goes in as one final piece, so an unclosed element is reported as broken XML.
  XML_Status status = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
  // Stop makes XML_Parse fail as well, so its message is taken first; expat's own would only say
  // that parsing was aborted.
  std::optional<std::string> error = state.error;
  if (status == XML_STATUS_ERROR && !error) {
    // The line number and error code come from the parser, so the text has to be built before the
    // parser is freed.
    error = state.file + " line " + std::to_string(XML_GetCurrentLineNumber(parser)) +
            ": the XML is broken (" + XML_ErrorString(XML_GetErrorCode(parser)) + ")";
  }
  XML_ParserFree(parser);
  state.parser = nullptr;
  return error;
}

// One message for a missing folder, a folder without the paper file and one whose files hold no
// template.
std::string NotFound(const std::string& folder) {
  return "label templates not found in " + folder + " (install the glabels-data package)";
}

// Each equivalent made a whole template of its sheet, standing where the
// entry stood; the sheet and its equivalents learn each other's parts.
std::vector<LabelTemplate> Resolve(std::vector<LabelTemplate> templates,
                                   const std::vector<Equivalent>& equivalents) {
  std::map<std::pair<std::string, std::string>, size_t> index;
  for (size_t i = 0; i < templates.size(); ++i) {
    // The keys ignore case, and emplace keeps the first of two templates with the same brand and
    // part.
    index.emplace(std::pair(Lower(templates[i].brand), Lower(templates[i].part)), i);
  }
  // All links are made before any copy. Copying in the same pass would give the early copies an
  // unfinished list of sister parts.
  std::vector<std::optional<size_t>> sheet_of(equivalents.size());
  for (size_t e = 0; e < equivalents.size(); ++e) {
    // The sheet is sought under the entry's own brand and only among full templates, so an entry
    // that points to another such entry finds nothing and is left out.
    auto it = index.find(std::pair(Lower(equivalents[e].brand), Lower(equivalents[e].equiv)));
    if (it != index.end()) {
      sheet_of[e] = it->second;
      templates[it->second].equivalents.push_back(equivalents[e].part);
    }
  }
  std::vector<LabelTemplate> out;
  out.reserve(templates.size() + equivalents.size());
  size_t e = 0;
  // Runs one past the last template to take in the entries read after it. The positions never
  // decrease, so a single index e is enough: an entry with position 1 lands between the first and
  // the second template.
  for (size_t i = 0; i <= templates.size(); ++i) {
    for (; e < equivalents.size() && equivalents[e].position == i; ++e) {
      if (!sheet_of[e]) {
        continue;  // names a sheet the database lacks
      }
      const LabelTemplate& sheet = templates[*sheet_of[e]];
      LabelTemplate copy = sheet;
      copy.brand = equivalents[e].brand;
      copy.part = equivalents[e].part;
      if (!equivalents[e].description.empty()) {
        copy.description = equivalents[e].description;
      }
      // The copy lists the sheet's part first and then its sisters without itself: if 5160 has the
      // equivalents 5260 and 5660, the copy for 5260 lists 5160 and 5660.
      copy.equivalents.clear();
      copy.equivalents.push_back(sheet.part);
      for (const std::string& other : sheet.equivalents) {
        if (other != copy.part) {
          copy.equivalents.push_back(other);
        }
      }
      out.push_back(std::move(copy));
    }
    if (i < templates.size()) {
      out.push_back(templates[i]);
    }
  }
  return out;
}

// Brings names to one form for comparison: lower case, each run of white space a single blank,
// none at the ends. "  Avery   5160 " becomes "avery 5160".
std::string Squeeze(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      if (!out.empty() && out.back() != ' ') {
        out.push_back(' ');
      }
    } else {
      out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  if (!out.empty() && out.back() == ' ') {
    out.pop_back();
  }
  return out;
}

}  // namespace

std::string TemplateFolder(FileSystem& fs) {
  std::optional<std::string> folder = fs.GetEnv(kTemplateFolderVariable);
  // A variable that is set but empty counts as unset.
  if (folder && !folder->empty()) {
    return *folder;
  }
  return std::string(kDefaultTemplateFolder);
}

Result<std::vector<LabelTemplate>, ErrorMessage> LoadTemplates(FileSystem& fs,
                                                               const std::string& folder_given) {
  // An empty argument asks for the folder that TemplateFolder chooses.
  const std::string folder = folder_given.empty() ? TemplateFolder(fs) : folder_given;
  auto names = fs.ListDirectory(folder);
  if (!names) {
    return Fail(ErrorMessage{NotFound(folder)});
  }
  std::vector<std::string> files;
  bool has_papers = false;
  for (const std::string& name : *names) {
    if (name == kPaperFile) {
      has_papers = true;
    } else if (name.ends_with(".xml")) {
      files.push_back(name);
    }
  }
  if (!has_papers) {
    return Fail(ErrorMessage{NotFound(folder)});
  }

  std::map<std::string, Paper> papers;
  std::vector<LabelTemplate> templates;
  std::vector<Equivalent> equivalents;
  ParseState state;
  state.papers = &papers;
  state.templates = &templates;
  state.equivalents = &equivalents;

  files.insert(files.begin(), std::string(kPaperFile));
  for (const std::string& name : files) {
    std::string path = folder;
    path += "/";
    path += name;
    auto bytes = ReadFile(fs, path);
    if (!bytes) {
      return Fail(bytes.error());
    }
    state.file = path;
    // One bad file fails the whole load; no partial list is returned.
    if (std::optional<std::string> error = ParseFile(state, *bytes)) {
      return Fail(ErrorMessage{*error});
    }
  }
  if (templates.empty()) {
    return Fail(ErrorMessage{NotFound(folder)});
  }
  return Resolve(std::move(templates), equivalents);
}

LabelShape ShapeOf(const LabelTemplate& label_template) {
  const double mark = label_template.corner_radius;
  if (mark >= 0) {
    return LabelShape::kRectangle;
  }
  // Exact comparison works because the marks are stored and read back without arithmetic.
  if (mark == kRoundMark) {
    return LabelShape::kRound;
  }
  if (mark == kEllipseMark) {
    return LabelShape::kEllipse;
  }
  if (mark == kCdMark) {
    return LabelShape::kCd;
  }
  return LabelShape::kOther;
}

std::string_view ShapeText(LabelShape shape) {
  switch (shape) {
    case LabelShape::kRectangle:
      return "a rectangular label";
    case LabelShape::kRound:
      return "a round label";
    case LabelShape::kEllipse:
      return "an elliptical label";
    case LabelShape::kCd:
      return "a CD label";
    case LabelShape::kOther:
      // Shares the text after the switch, which also answers for a value outside the enumeration.
      break;
  }
  return "a shaped label";
}

std::string TemplateName(const LabelTemplate& label_template) {
  // Without a brand the part stands alone, with no leading blank that would spoil messages.
  if (label_template.brand.empty()) {
    return label_template.part;
  }
  return label_template.brand + " " + label_template.part;
}

// Tries the full name first and the part alone only if that fails, so "5160" finds a template
// without a brand before it is compared with the parts of branded ones. The result is a copy,
// independent of the list.
Result<LabelTemplate, ErrorMessage> FindTemplate(const std::vector<LabelTemplate>& templates,
                                                 std::string_view name) {
  const std::string wanted = Squeeze(name);
  if (wanted.empty()) {
    return Fail(ErrorMessage{"name a label template (torb labels --list shows them)"});
  }
  const LabelTemplate* found = nullptr;
  for (const LabelTemplate& t : templates) {
    if (Squeeze(TemplateName(t)) == wanted) {
      found = &t;
      break;
    }
  }
  if (found == nullptr) {
    std::vector<const LabelTemplate*> candidates;
    for (const LabelTemplate& t : templates) {
      if (Squeeze(t.part) != wanted) {
        continue;
      }
      // Templates with the same full name count once, so a repeated entry does not make the part
      // ambiguous; the first one stands for them.
      const bool again = std::any_of(candidates.begin(), candidates.end(), [&](const auto* c) {
        return Squeeze(TemplateName(*c)) == Squeeze(TemplateName(t));
      });
      if (!again) {
        candidates.push_back(&t);
      }
    }
    if (candidates.empty()) {
      return Fail(ErrorMessage{"no label template is named \"" + std::string(name) +
                               "\" (torb labels --list shows them)"});
    }
    // Two brands sharing a part cannot be told apart, so the message names up to four of them and
    // the caller has to add the brand.
    if (candidates.size() > 1) {
      constexpr size_t kShown = 4;
      std::string list;
      for (size_t i = 0; i < candidates.size() && i < kShown; ++i) {
        list += (i == 0 ? "" : ", ") + TemplateName(*candidates[i]);
      }
      if (candidates.size() > kShown) {
        list += ", ...";
      }
      return Fail(ErrorMessage{"\"" + std::string(name) + "\" is the part of " +
                               std::to_string(candidates.size()) + " templates: " + list +
                               "; give the brand too"});
    }
    found = candidates.front();
  }
  // Checked after the search, so a label that exists but has another shape is reported as such and
  // not as unknown.
  const LabelShape shape = ShapeOf(*found);
  if (shape != LabelShape::kRectangle) {
    return Fail(ErrorMessage{TemplateName(*found) + " is " + std::string(ShapeText(shape)) +
                             "; torb prints rectangular labels only"});
  }
  return *found;
}

}  // namespace torb::labels
