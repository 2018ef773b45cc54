// The e-mail address check shared by the account catch-up, sign-up, login and profile changes.
//
// Promises: `isValidEmailAddress` tells whether the whole text matches
// [A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,64}, by hand (no regular expression runs on text
// that came from a server); texts longer than 254 bytes never match.
#pragma once

#include <string>

bool isValidEmailAddress(const std::string& text);
