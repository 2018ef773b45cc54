// The conversation's message input row.
#include "social/ChatBox.h"

#include "platform/ui/OutletLists.h"

// Every outlet of ChatBox: X(field).
// clang-format off
#define ORB_CHAT_BOX_OUTLETS(X)                                                                    \
  X(Bubble) X(MessageBox) X(SendButton)
// clang-format on

void ChatBox::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_CHAT_BOX_OUTLETS)
}
