// The values that choose the printer ports and the settings files' places:
// TORB_LPT1..4 and TORB_COM1..4 of any bytes, the preview ports among them
// (pdf:, png:, svg:, cups+pdf:), and PATH, searched for PRNT.SET on the fake disk.
// A port is what its variable says, LPT1 a file only when none is set; a
// preview target is one only for its prefixes; a settings file is found
// only where one is.
//
// Input: eight values (a length byte and its bytes each), then PATH.
#include <cstdint>
#include <map>
#include <string>

#include "fuzz_rig.h"
#include "platform/ports/printer_ports.h"
#include "preview/preview_ports.h"
#include "setup/settings_file.h"

namespace {

using torb::fuzz::Check;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torb;
  fuzz::Rig& rig = fuzz::TheRig();
  rig.Reset();
  fuzz::Bytes in(data, size);
  std::map<std::string, std::string> env;
  bool any = false;
  for (int n = 1; n <= 4; ++n) {
    env["TORB_LPT" + std::to_string(n)] = in.Text(64);
    env["TORB_COM" + std::to_string(n)] = in.Text(64);
  }
  for (const auto& [name, value] : env) {
    any = any || !value.empty();
  }
  const platform::PortConfig config = platform::PortConfigFrom([&](const std::string& name) {
    auto it = env.find(name);
    return it == env.end() ? std::string() : it->second;
  });
  for (int n = 1; n <= 4; ++n) {
    const std::string& lpt = env["TORB_LPT" + std::to_string(n)];
    const std::string& com = env["TORB_COM" + std::to_string(n)];
    Check(config.com[n] == com, "a serial port is what its variable says");
    if (any || n != 1) {
      Check(config.lpt[n] == lpt, "a parallel port is what its variable says");
    } else {
      Check(config.lpt[1] == "file:LPT1.PRN", "with no port set, LPT1 is a file");
    }
    for (const std::string* value : {&config.lpt[n], &config.com[n]}) {
      const auto target = preview::PreviewTargetOf(*value, rig.fs.root());
      const bool preview = StartsWith(*value, "pdf:") || StartsWith(*value, "png:") ||
                           StartsWith(*value, "svg:") || StartsWith(*value, "cups+pdf:");
      Check(target.has_value() == preview, "a preview port is one of pdf:, png:, svg:, cups+pdf:");
      if (target && !target->path.empty() && value->size() > 4 && (*value)[4] != '/') {
        Check(StartsWith(target->path, rig.fs.root().c_str()),
              "a relative preview file is taken from the start-up directory");
      }
    }
  }

  // PATH: a settings file is found in the current directory or in a
  // directory PATH names, and only where one exists.
  const std::string path(in.Rest());
  rig.fs.env["PATH"] = path;
  rig.fs.MakeDirectory("bin");
  rig.fs.WriteWhole("bin/PRNT.SET", "10\r\n1\r\n");
  const std::string found = setup::FindSettingsFile(rig.fs, rig.fs.root(), "PRNT.SET");
  if (!found.empty()) {
    Check(rig.fs.Stat(found).ok(), "a settings file found is there");
  }
  if (path.find(rig.fs.root() + "/bin") == std::string::npos &&
      path.find("bin") == std::string::npos) {
    Check(found.empty(), "no settings file where PATH names none");
  }
  rig.fs.env.erase("PATH");
  return 0;
}
