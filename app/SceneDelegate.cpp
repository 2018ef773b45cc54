// Links into the app: the scene's URL contexts and the deep-link handler.
#include "app/SceneDelegate.h"

#include <memory>

#include "app/QueryParameters.h"
#include "common/LinkValues.h"
#include "main_screen/ViewController.h"
#include "platform/net/Url.h"
#include "platform/system/Console.h"
#include "platform/ui/Window.h"

namespace app {

void SceneDelegate::sceneWillConnect(const ConnectionOptions& options) {
  // Both the first URL context and the first user activity are handled, so a connection carrying
  // both acts on each.
  if (!options.urlContexts.empty()) handleIncomingUrl(options.urlContexts.front());
  if (!options.userActivities.empty() && options.userActivities.front())
    handleIncomingUrl(*options.userActivities.front());
}

void SceneDelegate::openURLContexts(const std::vector<std::string>& urls) {
  if (!urls.empty()) handleIncomingUrl(urls.front());
}

void SceneDelegate::continueUserActivity(const std::optional<std::string>& webpageUrl) {
  if (webpageUrl) handleIncomingUrl(*webpageUrl);
}

void SceneDelegate::handleIncomingUrl(const std::string& url) {
  // The text is parsed here only to report non-links; QueryParameters parses it again.
  if (!net::Url::parse(url)) {
    platform::console("link: ignored a text that is not a link");
    return;
  }
  const QueryParameters query(url);
  std::shared_ptr<ViewController> main;
  // dynamic_pointer_cast yields null when the root screen is not a ViewController, and that case
  // is then handled like having no window.
  if (window) main = std::dynamic_pointer_cast<ViewController>(window->rootViewController());

  // Each of the three items is looked at on its own, in this order.
  struct Item {
    const char* name;
    std::optional<std::string> (*check)(const std::string&);
    void (ViewController::*open)(const std::string&);
  };
  static const Item kItems[] = {
      {"norad", &checkedNorad, &ViewController::openByNorad},
      {"ID", &checkedIdList, &ViewController::openByIdLink},
      {"intldes", &checkedIntldes, &ViewController::openByIntldes},
  };
  for (const Item& item : kItems) {
    const auto found = query.firstItem(item.name);
    // An item without a value, written without "=", is skipped without a console line.
    if (!found || !found->value) continue;
    if (!main) {
      platform::console(std::string("link: ignored ") + item.name + " (the main screen is not up)");
      continue;
    }
    // The open method receives the value returned by check, not the raw text; with
    // "?norad=25544&ID=5,7", openByNorad and then openByIdLink run if both pass.
    if (const auto value = item.check(*found->value)) ((*main).*item.open)(*value);
  }
}

}  // namespace app
