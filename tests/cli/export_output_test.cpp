// Where an export goes, and what a failed one leaves behind: standard
// output or a device that cannot take the text is a failure, never "written".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli_rig.h"

namespace torb::cli {
namespace {

using Device = testing::FakeFileSystem::Device;

// A 450-byte record: Name at 0, City at 93, record number at 336.
std::string Record(const std::string& name, const std::string& city, const std::string& number) {
  std::string r(450, ' ');
  r.replace(0, name.size(), name);
  r.replace(93, city.size(), city);
  r.replace(336, number.size(), number);
  return r;
}

class ExportOutputTest : public ::testing::Test {
 protected:
  ExportOutputTest() { rig.fs.WriteWhole("ENV.DAT", Record("Ann Lee", "Rome", "1")); }

  CliRig rig;
};

// `torb export > FULL`: the text stays in the stream's buffer until the
// last flush, and that flush is what fails.
TEST_F(ExportOutputTest, AFullStandardOutputIsAFailureNotAnAddressWritten) {
  if (!rig.fs.MakeDevice("full", Device::kFull)) {
    GTEST_SKIP() << "making a device node needs root";
  }
  std::FILE* full = std::fopen(rig.fs.Path("full").c_str(), "w");
  ASSERT_NE(full, nullptr);
  rig.out = Output(full);
  EXPECT_EQ(rig.Run({"export"}), kExitFailed);
  EXPECT_EQ(rig.err.str(), "torb export: the addresses could not be written\n");
  (void)std::fclose(full);
  EXPECT_TRUE(rig.fs.IsCharacterDevice("full"));
}

}  // namespace
}  // namespace torb::cli
