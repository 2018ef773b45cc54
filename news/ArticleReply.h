// Reading the article feed's reply, on any thread.
#pragma once

#include <string>

#include "platform/json/Json.h"

// The reply read as JSON, each article's texts kept only up to a name's bound; its links stay
// whole, as a cut link would lead elsewhere. Text that is not JSON gives the empty document.
json::Reader readArticleReply(const std::string& data);
