#include "social/ChatBox.h"

void ChatBox::bindOutlets(ui::Scene& scene) {
  MessageBox = scene.outlet<ui::TextField>("MessageBox");
  SendButton = scene.outlet<ui::Button>("SendButton");
}
