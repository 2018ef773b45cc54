// The desktop clipboard: text the app copies (the share sheet stand-in copies the shared link).
//
// Promises:
// - setClipboardText() keeps the text as the app's clipboard and hands it to the backend the
//   window installs (the desktop's clipboard); clipboardText() gives the last text set.
// - Safe from any thread; the backend runs on the caller's thread.
#pragma once

#include <functional>
#include <string>

namespace platform {

void setClipboardText(const std::string& text);
std::string clipboardText();
// The window's clipboard; an empty function leaves the text in the app only.
void setClipboardBackend(std::function<void(const std::string&)> backend);

}  // namespace platform
