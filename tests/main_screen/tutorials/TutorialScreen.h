// A main screen for the guides' and popups' tests: loading its view makes the child screens only
// (no start-up requests); the calls into parts that come with other work are recorded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "main_screen/ViewController.h"
#include "platform/settings/Settings.h"
#include "platform/system/Links.h"
#include "support/TestEnv.h"

namespace orbtest {

class TutorialScreen : public ViewController {
 public:
  bool startsUp = false;
  bool startsUpOnLoad() const override { return startsUp; }

  std::vector<std::string> calls;
  int permissionRequests = 0;

  TutorialScreen() {
    location().setPermissionWatchForTest([this] { ++permissionRequests; });
    // Ticker closings and go-to lists are recorded, not carried out.
    card().setRoleWatchForTest([this](const std::string& call) {
      if (call != "close ticker" && call.rfind("goto ", 0) != 0) return true;
      calls.push_back(call);
      return false;
    });
    card().setCloseWatchForTest([this] {
      calls.push_back("close card");
      return false;
    });
    events().setHideWatchForTest([this] {
      calls.push_back("close event card");
      return false;
    });
  }
};

class TutorialScreenTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    platform::Settings::shared().resetForTests();
    platform::setUrlOpener([this](const std::string& link) {
      opened.push_back(link);
      return true;
    });
    vc = std::make_shared<TutorialScreen>();
    vc->loadViewIfNeeded();
    vc->globeCamera().setGlobe(std::make_shared<globe::GlobeView>(390, 844));
  }
  void TearDown() override {
    platform::setUrlOpener({});
    vc.reset();
    advance(30);
    ManualTimeTest::TearDown();
  }

  std::shared_ptr<TutorialScreen> vc;
  std::vector<std::string> opened;
};

}  // namespace orbtest
