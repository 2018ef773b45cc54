// A stand-in data source for the leaderboard's table that shows a conversation's rows: the chat
// input row first, two plain rows after it.
#pragma once

#include <memory>

#include "social/LeaderViewController.h"

namespace orbtest {

class ConversationRows : public ui::TableViewDataSource {
 public:
  explicit ConversationRows(std::shared_ptr<LeaderViewController> screen)
      : screen_(std::move(screen)) {}
  int numberOfRows(ui::TableView&, int) override { return 3; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override {
    if (ip.row == 0) return screen_->scene().makeCell<ChatBox>("chatBox");
    return std::make_shared<ui::TableViewCell>();
  }

 private:
  std::shared_ptr<LeaderViewController> screen_;
};

}  // namespace orbtest
