// The sample files of tests/cli/samples/, in the shapes other programs
// export.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace torb::cli {

// The bytes of the sample file; "" when there is none.
inline std::string SampleFile(const std::string& name) {
  std::ifstream in(std::string(TORB_CLI_SAMPLES) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace torb::cli
