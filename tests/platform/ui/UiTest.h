// Fixture for the view model's tests: manual time, quiet console and a fresh window.
#pragma once

#include "platform/ui/UIKit.h"
#include "support/TestEnv.h"

namespace uitest {

class UiTest : public orbtest::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    ui::window().reset();
  }
  void TearDown() override { ui::window().reset(); }
};

}  // namespace uitest
