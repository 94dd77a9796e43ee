// The settings files are replaced whole, in one rename, and only when they
// are plain files.
#include "setup/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "setup/calibration.h"
#include "setup/envelope_size.h"
#include "setup/printer_setup.h"
#include "setup_fixture.h"

namespace torb::setup {
namespace {

using SettingsSave = SetupTest;

// Each settings file a link to a device (a node of the test's own with the
// null device's numbers): a save would put a plain file in the node's
// place. It is refused, the error screen says why, and the node, the link
// and the node's directory are as they were.
TEST_F(SettingsSave, ASettingsFileThatIsADeviceIsNotReplaced) {
  fs.MakeDirectory("dev");
  if (!fs.MakeDevice("dev/null", testing::FakeFileSystem::Device::kNull)) {
    GTEST_SKIP() << "making a device node needs root";
  }
  std::vector<std::string> shown;  // row 10 and row 12 at each key wait
  console.on_wait = [&] {
    shown.push_back(Row(10));
    shown.push_back(Row(12));
  };
  struct Case {
    const char* name;
    const char* temp;
    std::function<int()> save;
    const char* message;
    const char* location;
  } cases[] = {
      {"PRNT.SET", "PRNT.NEW",
       [&] {
         return platform::ErrorNumber(SavePrinterSetup(screen, fs, home, models::PrinterOf(10, 1)));
       },
       "Error #40 Creating /PRNT.SET - not a plain file", "OCCURED AT SavPrntr"},
      {"TORB.CFG", "TORB.NEW",
       [&] { return platform::ErrorNumber(SaveEnvelopeSize(screen, fs, home, 1)); },
       "Error #40 Creating /TORB.CFG - not a plain file", "OCCURED AT SavCFG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs.MakeLink(c.name, "dev/null");
    shown.clear();
    console.Key(27);  // the error screen
    EXPECT_EQ(c.save(), platform::DosNumber(platform::DosError::kNotPlainFile));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find(c.message), std::string::npos) << shown[0];
    EXPECT_NE(shown[1].find(c.location), std::string::npos) << shown[1];
    EXPECT_TRUE(fs.IsCharacterDevice("dev/null"));
    EXPECT_TRUE(std::filesystem::is_symlink(fs.Path(c.name)));
    EXPECT_FALSE(fs.Exists(std::string("dev/") + c.temp));
    EXPECT_FALSE(fs.Exists(c.temp));
    EXPECT_EQ(console.cells, before);
  }
  // CALIB.CFG, which only the command line saves, says it in its result.
  fs.MakeLink("CALIB.CFG", "dev/null");
  EXPECT_EQ(platform::ErrorNumber(SaveCalibration(fs, home, models::PrinterPort::Parallel(1),
                                                  {.right_mm = 2, .down_mm = 0})),
            platform::DosNumber(platform::DosError::kNotPlainFile));
  EXPECT_TRUE(fs.IsCharacterDevice("dev/null"));
}

// A rename the system refuses (the file mounted over another) gives the
// reason after the number, which is one of our own.
TEST_F(SettingsSave, ABusyNameIsShownWithItsReason) {
  fs.WriteWhole("PRNT.SET", "10\r\n1\r\n");
  std::vector<std::string> shown;
  console.on_wait = [&] { shown.push_back(Row(10)); };
  fs.Fail(testing::FsOp::kRename, platform::DosError::kBusy);
  console.Key(27);
  EXPECT_EQ(platform::ErrorNumber(SavePrinterSetup(screen, fs, home, models::PrinterOf(3, 2))),
            platform::DosNumber(platform::DosError::kBusy));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Error #41 Creating /PRNT.SET - in use by the system"), std::string::npos)
      << shown[0];
  EXPECT_EQ(fs.ReadWhole("PRNT.SET"), "10\r\n1\r\n");
  EXPECT_FALSE(fs.Exists("PRNT.NEW"));
}

}  // namespace
}  // namespace torb::setup
