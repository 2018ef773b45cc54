// Set-up shared by the screen tests: a plain root screen in the window, over which a test
// presents the screen it checks, and a data source that counts the table's reloads.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"
#include "support/TestEnv.h"

namespace orbtest {

class ScreenTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    root_ = std::make_shared<ui::ScreenController>();
    ui::window().setRootViewController(root_);
  }
  void TearDown() override { ui::window().reset(); }
  // Presents `screen` over the root screen and lets the presentation finish.
  void presentOverRoot(const std::shared_ptr<ui::ScreenController>& screen) {
    root_->present(screen, true);
    advance(ui::kPresentDuration);
  }
  std::shared_ptr<ui::ScreenController> root_;
};

// Counts how often a table asks for its rows (one ask per reload).
class CountingSource : public ui::TableViewDataSource {
 public:
  int asks = 0;
  int numberOfRows(ui::TableView&, int) override {
    ++asks;
    return 0;
  }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath) override {
    return std::make_shared<ui::TableViewCell>();
  }
};

}  // namespace orbtest
