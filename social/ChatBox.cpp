// The conversation's message input row.
#include "social/ChatBox.h"

void ChatBox::bindOutlets(ui::Scene& scene) {
  Bubble = scene.outlet<ui::View>("Bubble");
  MessageBox = scene.outlet<ui::TextField>("MessageBox");
  SendButton = scene.outlet<ui::Button>("SendButton");
}
