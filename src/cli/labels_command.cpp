// torb labels: --list names the label sheets of the template database;
// every other form prints labels (RunLabelSheets).
#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "labels/template_database.h"

namespace torb::cli {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// A length with at most `decimals` decimals and no trailing zeros.
std::string Number(double value, int decimals) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  std::string out = text.data();
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') {
      out.pop_back();
    }
    if (out.back() == '.') {
      out.pop_back();
    }
  }
  return out;
}

// The size of a label: in inches on the US papers, in millimetres on
// every other.
std::string LabelSize(const labels::LabelTemplate& t) {
  if (t.paper_name.starts_with("US-")) {
    return Number(t.label_width / 72, 3) + " x " + Number(t.label_height / 72, 3) + " in";
  }
  constexpr double kPointsPerMm = 72 / 25.4;
  return Number(t.label_width / kPointsPerMm, 1) + " x " +
         Number(t.label_height / kPointsPerMm, 1) + " mm";
}

// "Avery 5160  US-Letter  2.625 x 1 in  30 a sheet  Address Labels".
std::string ListLine(const labels::LabelTemplate& t) {
  std::string line = labels::TemplateName(t) + "  " + t.paper_name + "  " + LabelSize(t) + "  " +
                     std::to_string(t.LabelCount()) + " a sheet  " + t.description;
  const labels::LabelShape shape = labels::ShapeOf(t);
  if (shape != labels::LabelShape::kRectangle) {
    line += " (" + std::string(labels::ShapeText(shape)) + ", not printed)";
  }
  return line;
}

int RunList(std::span<const std::string> args, Context& context) {
  if (args.size() > 1) {
    return UsageError(context, "labels", "--list takes one TEXT at most");
  }
  auto templates = labels::LoadTemplates(context.fs);
  if (!templates) {
    context.err << "torb labels: " << templates.error().text << "\n";
    return kExitFailed;
  }
  const std::string wanted = args.empty() ? std::string() : Lower(args.front());
  int shown = 0;
  for (const labels::LabelTemplate& t : *templates) {
    const std::string line = ListLine(t);
    if (Lower(line).find(wanted) != std::string::npos) {
      context.out << line << "\n";
      ++shown;
    }
  }
  if (shown == 0) {
    context.err << "torb labels: no label template matches \"" << args.front() << "\"\n";
  }
  return kExitOk;
}

}  // namespace

int RunLabels(std::span<const std::string> args, Context& context) {
  if (!args.empty() && args.front() == "--list") {
    return RunList(args.subspan(1), context);
  }
  return RunLabelSheets(args, context);
}

}  // namespace torb::cli
