// The message input row of a conversation on the leaderboard screen (reuse identifier
// "chatBox"): the text field `MessageBox` and its send button.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

class ChatBox : public ui::TableViewCell {
 public:
  std::shared_ptr<ui::TextField> MessageBox;
  std::shared_ptr<ui::Button> SendButton;

  void bindOutlets(ui::Scene& scene) override;
};
