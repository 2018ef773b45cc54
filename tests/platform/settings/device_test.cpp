// The vendor identifier: an upper-case random UUID kept in the settings across launches, one per
// installation, and a stored value that is not one replaced.
#include "platform/settings/Device.h"

#include "platform/files/Files.h"
#include "platform/settings/Settings.h"
#include "support/TestEnv.h"

namespace {

using DeviceTest = orbtest::ManualTimeTest;

TEST_F(DeviceTest, VendorIdentifierIsAnUpperCaseUuidKeptAcrossLaunches) {
  const std::string id = platform::identifierForVendor();
  EXPECT_TRUE(platform::isUuidText(id)) << id;
  EXPECT_EQ(id[14], '4');  // a random (version 4) UUID
  EXPECT_EQ(platform::identifierForVendor(), id);
  platform::Settings::shared().reload();
  EXPECT_EQ(platform::identifierForVendor(), id);

  // Another installation (data directory) gets another identifier.
  platform::files::setDataDirectory(platform::files::makeTemporaryDirectory("orbelune-test"));
  EXPECT_NE(platform::identifierForVendor(), id);
}

TEST_F(DeviceTest, AStoredIdentifierThatIsNotAUuidIsReplaced) {
  platform::Settings::shared().setString(platform::kVendorIdentifierKey, "not-a-uuid");
  const std::string id = platform::identifierForVendor();
  EXPECT_TRUE(platform::isUuidText(id));
  EXPECT_EQ(platform::Settings::shared().string(platform::kVendorIdentifierKey), id);
  EXPECT_FALSE(platform::isUuidText("0f1e2d3c-4b5a-4968-8776-655443322110"));  // lower case
}

}  // namespace
