// The layout of a chat message's bubble: the text wraps on as many lines as it takes, and the
// bubble, the time under it and the row's height follow.
#pragma once

#include <string>

#include "social/LeaderCells.h"

// Shows the message in the cell (main thread: the text is measured as the window draws it).
void showChatMessage(ChatBubbleCell& cell, const std::string& content, const std::string& time);
