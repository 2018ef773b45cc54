// Short notices from the platform layer for the user: a failure that no screen owns (a link that
// no browser opened, a map service that cannot be reached) is said in the window, not only on
// the console.
//
// Promises:
// - postNotice() is safe from any thread: it writes one console line at once, and hands the title
//   and body to the presenter on the main queue, when one is installed then (the window installs
//   its banner; without a window, tests and the screen audit, only the console line is left).
// - The presenter runs on the main thread only.
#pragma once

#include <functional>
#include <string>

namespace platform {

void postNotice(const std::string& title, const std::string& body);
// The window's presenter (main thread); an empty function removes it.
void setNoticePresenter(std::function<void(const std::string& title, const std::string& body)>);

}  // namespace platform
