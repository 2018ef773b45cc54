// Launch: registered settings defaults and the scene configuration.
#include "app/AppDelegate.h"

#include "platform/settings/Settings.h"

namespace app {

json::Document AppDelegate::registeredDefaults() {
  json::Document defaults = json::Document::object();
  defaults["ShowAllUnderDaysOld"] = 60;
  defaults["ShowAllWithReEntryEvent"] = true;
  defaults["ShowAllWithConjunctionEvent"] = true;
  defaults["ShowAllWithActiveRadio"] = true;
  defaults["ShowAllWithInactiveRadio"] = false;
  defaults["ShowAllLEO"] = false;
  defaults["ShowAllMEO"] = false;
  defaults["ShowAllGEO"] = true;
  return defaults;
}

void AppDelegate::registerDefaults() {
  platform::Settings::shared().registerDefaults(registeredDefaults());
}

bool AppDelegate::didFinishLaunchingWithOptions() {
  registerDefaults();
  return true;
}

SceneConfiguration AppDelegate::configurationForConnectingSceneSession(
    const std::string& role) const {
  return SceneConfiguration{"Default Configuration", role};
}

}  // namespace app
