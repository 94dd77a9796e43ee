// Opening shared modules: the first path that loads, or why none did.
#include "platform/system/shared_module.h"

#include <gtest/gtest.h>

#include <string>

namespace torb::platform {
namespace {

TEST(SharedModuleTest, NoPathToTryGivesNoModuleAndSaysSo) {
  const SharedModule::Opened opened = SharedModule::Open({});
  EXPECT_EQ(opened.module, nullptr);
  EXPECT_EQ(opened.error, "no module to load");
}

TEST(SharedModuleTest, AModuleThatCannotBeLoadedIsNamedInTheError) {
  const SharedModule::Opened opened =
      SharedModule::Open({"/no/such/dir/first.so", "/no/such/dir/last.so"});
  EXPECT_EQ(opened.module, nullptr);
  // Open reports the failure of the last path tried, so the first one's name must be absent from
  // the error.
  EXPECT_EQ(opened.error.find("/no/such/dir/first.so"), std::string::npos);
  EXPECT_NE(opened.error.find("/no/such/dir/last.so"), std::string::npos) << opened.error;
}

TEST(SharedModuleTest, TheFirstPathThatLoadsIsOpened) {
  // The first path fails, so Open has to go on to the second; a name without a slash is looked up
  // in the loader's library search path.
  const SharedModule::Opened opened = SharedModule::Open({"/no/such/dir/first.so", "libc.so.6"});
  ASSERT_NE(opened.module, nullptr) << opened.error;
  // A later success leaves no trace of the earlier failure.
  EXPECT_EQ(opened.error, "");
  EXPECT_NE(opened.module->Symbol("strlen"), nullptr);
  EXPECT_EQ(opened.module->Symbol("torb_no_such_symbol"), nullptr);
}

}  // namespace
}  // namespace torb::platform
