// The window scene's delegate: where links reach the app. The link given on the command line at
// start is the connection's first URL context; a link handed over by a later start arrives as a
// further URL context while the app runs. Both go to handleIncomingUrl.
//
// Promises:
// - handleIncomingUrl reads the query items "norad", "ID" and "intldes", in that order and each
//   on its own; an item is used when it has a value that passes its form check (LinkValues.h)
//   and the window's root screen is the main screen; it then calls openByNorad, openByIdLink or
//   openByIntldes. The first item of a name wins; host and path are not examined, so a custom
//   scheme link and a web link with the same query act alike.
// - Anything else (no window, another root screen, a text that is no URL, a refused value) is
//   ignored with a console line.
// Limits: main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ui {
class Window;
}

namespace app {

// What the platform hands over when the scene connects.
struct ConnectionOptions {
  // Links the app was opened with (the command line's link argument).
  std::vector<std::string> urlContexts;
  // Web page links of user activities (none on this platform, kept for the same flow).
  std::vector<std::optional<std::string>> userActivities;
};

class SceneDelegate {
 public:
  // The scene's window; none until the scene is set up.
  ui::Window* window = nullptr;

  // The scene connects: the first URL context's link, then the first activity's web page link.
  void sceneWillConnect(const ConnectionOptions& options);
  // Further links while the app runs: the first of the set.
  void openURLContexts(const std::vector<std::string>& urls);
  // A user activity with a web page link.
  void continueUserActivity(const std::optional<std::string>& webpageUrl);
  void sceneDidDisconnect() {}
  void sceneDidBecomeActive() {}
  void sceneWillResignActive() {}
  void sceneWillEnterForeground() {}
  void sceneDidEnterBackground() {}

  void handleIncomingUrl(const std::string& url);
};

}  // namespace app
