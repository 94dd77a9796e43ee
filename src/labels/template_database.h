// The label sheets torb knows: the template database of XML files that
// the glabels-data package installs (one file of paper sizes, files of
// templates by maker), read into LabelTemplates, and a template found by
// the name a user gives it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "labels/label_template.h"
#include "platform/errors/result.h"
#include "platform/files/file_system.h"

namespace torb::labels {

// Where the database is installed; the environment variable named below
// names another folder (the tests' own small database among them).
inline constexpr std::string_view kDefaultTemplateFolder = "/usr/share/libglabels-3.0/templates";
inline constexpr std::string_view kTemplateFolderVariable = "TORB_LABEL_TEMPLATES";

// The folder LoadTemplates reads when it is given none.
std::string TemplateFolder(platform::FileSystem& fs);

// Every template of the folder's files, in the order of the files (by
// name) and of the templates in each. An entry that names another part as
// the same sheet (equiv) is a whole template of that sheet under its own
// brand and part. A template whose labels are not rectangles is kept, so
// that choosing it can be refused by name (ShapeOf), with the size of its
// labels and their layout. Fails with a message when the folder holds no
// database, or a file is no well-formed XML or holds a length, number or
// paper that is not understood (the message names the file and line).
platform::Result<std::vector<LabelTemplate>, platform::ErrorMessage> LoadTemplates(
    platform::FileSystem& fs, const std::string& folder = "");

// The shape of a template's labels. Only rectangles (round-cornered or
// not) are printed.
enum class LabelShape { kRectangle, kRound, kEllipse, kCd, kOther };
LabelShape ShapeOf(const LabelTemplate& label_template);
// "a round label", "an elliptical label", "a CD label", "a shaped label";
// "a rectangular label".
std::string_view ShapeText(LabelShape shape);

// The template a user names: "Avery 5160" (brand and part, in any case)
// or "5160" (the part alone, when one brand has it). Fails with a message
// for a name that matches none, a part that several brands have (the
// message names them), and a template whose labels are not rectangles.
platform::Result<LabelTemplate, platform::ErrorMessage> FindTemplate(
    const std::vector<LabelTemplate>& templates, std::string_view name);

// The template's brand and part: "Avery 5160".
std::string TemplateName(const LabelTemplate& label_template);

}  // namespace torb::labels
