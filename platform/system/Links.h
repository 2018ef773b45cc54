// Opening outside links in the desktop's browser, in place of the phone's "open URL".
//
// Promises:
// - Only http and https links with a host are opened; any other link (file:, javascript:, a
//   custom scheme, text with blanks or control characters) is refused with a console line.
// - The link goes to "xdg-open" as one argument through posix_spawn, never through a shell; the
//   call returns at once and a background thread collects the child when it ends. When xdg-open
//   cannot be started or ends with a failure (no browser for the link), a notice titled
//   kLinkNotOpenedTitle names the address (platform/system/Notices.h).
// - Tests install an opener that records links instead of starting a program.
#pragma once

#include <functional>
#include <string>

namespace platform {

inline constexpr const char* kLinkNotOpenedTitle = "THE LINK COULD NOT BE OPENED";

// Opens `url` outside the app; true when it was handed to the opener.
bool openUrl(const std::string& url);
// True for a link openUrl() accepts.
bool isOpenableUrl(const std::string& url);
// Replaces the opener (tests, the window); an empty function restores xdg-open.
void setUrlOpener(std::function<bool(const std::string&)> opener);

}  // namespace platform
