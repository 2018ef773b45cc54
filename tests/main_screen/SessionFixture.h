// A main screen as the window's root with its view loaded and its child screens made, on the
// manual clock, for the session, menu, lifecycle and news bundle tests.
#pragma once

#include <memory>

#include "main_screen/ViewController.h"
#include "support/TestEnv.h"

namespace orbtest {

// Counts the in-app notices the screen shows.
class NoticeCountingViewController : public ViewController {
 public:
  int noticesShown = 0;
  void fillNotificationPopup() override { ++noticesShown; }
};

class MainScreenFixture : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    vc_ = std::make_shared<NoticeCountingViewController>();
    ui::window().setRootViewController(vc_);
  }
  void TearDown() override {
    ui::window().reset();
    vc_.reset();
    ManualTimeTest::TearDown();
  }
  // Closes whatever the main screen presents and lets the transition end.
  void dismissChild() {
    vc_->dismiss(false);
    advance(ui::kPresentDuration);
  }

  std::shared_ptr<NoticeCountingViewController> vc_;
};

}  // namespace orbtest
