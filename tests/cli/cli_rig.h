// A command-line run through the fakes: a file system in a temporary
// directory (the data home), printer ports that record, scripted prompt
// keys, and the two output streams as strings.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "fake_console.h"
#include "fake_file_system.h"
#include "fake_printer_ports.h"

namespace torb::cli {

// An address record of ENV.DAT with only a name, a city and its record
// number (bytes 1, 94 and 337 of the 450), deleted when asked.
inline std::string BookRecord(const std::string& name, const std::string& city, int n,
                              bool deleted = false) {
  std::string r = std::string(450, ' ');
  r.replace(0, name.size(), name);
  r.replace(93, city.size(), city);
  r.replace(336, std::to_string(n).size(), std::to_string(n));
  if (deleted) {
    r[0] = '\xFF';
  }
  return r;
}

struct CliRig {
  testing::FakeFileSystem fs;
  testing::FakePrinterPorts ports;
  // The ports the commands print on, when not `ports` (ports that draw in
  // front of them).
  platform::PrinterPorts* ports_in_use = nullptr;
  testing::FakeClock clock;
  PrintSettings print_settings;
  Output out;
  Output err;
  bool interactive = false;
  std::deque<int> keys;  // prompt answers; none left reads as the end of input
  int prompts = 0;
  // Asked between the letters of a run whether to stop; empty: never.
  std::function<bool()> stop_requested;
  // What a secret read at the terminal gives, and the prompts it was asked
  // with.
  std::optional<std::string> secret;
  std::vector<std::string> secret_prompts;

  // The context a command runs in, over the rig's fakes.
  Context MakeContext() {
    return Context{fs,
                   ports_in_use != nullptr ? *ports_in_use : ports,
                   clock,
                   fs.root(),
                   out,
                   err,
                   print_settings,
                   [this] { return interactive; },
                   [this] {
                     ++prompts;
                     if (keys.empty()) {
                       return -1;
                     }
                     int key = keys.front();
                     keys.pop_front();
                     return key;
                   },
                   [this] { return stop_requested && stop_requested(); },
                   [this](std::string_view prompt) {
                     secret_prompts.emplace_back(prompt);
                     return secret;
                   }};
  }

  // Runs torb with the arguments; the exit status.
  int Run(const std::vector<std::string>& args) {
    out.clear();
    err.clear();
    const auto parsed = ParseInvocation(args);
    if (!parsed.ok()) {
      err << parsed.error().text << "\n";
      return kExitUsage;
    }
    Context context = MakeContext();
    return RunCommand(*parsed, context);
  }

  std::string Book() const { return fs.ReadWhole("ENV.DAT").value_or(std::string()); }
};

}  // namespace torb::cli
