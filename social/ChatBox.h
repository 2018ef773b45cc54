// The message input row of a conversation on the leaderboard screen (reuse identifier
// "chatBox"): the bubble around the text field `MessageBox`, and its send button.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

class ChatBox : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::View> Bubble;
  std::shared_ptr<ui::TextField> MessageBox;
  std::shared_ptr<ui::Button> SendButton;
  // The screen's mark that it has wired the send button of this cell instance.
  bool screenWired = false;

  void bindOutlets(ui::Scene& scene) override;
};
