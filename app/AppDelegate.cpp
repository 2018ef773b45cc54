// Launch: registered settings defaults and the scene configuration.
#include "app/AppDelegate.h"

#include "platform/notifications/NotificationCentre.h"
#include "platform/settings/Settings.h"
#include "satellite_list/PassTexts.h"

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
  // A reminder that fell due while the app was closed shows only while its pass lasts.
  platform::NotificationCentre::shared().setLateDeliveryRule(passes::lateReminder);
  return true;
}

SceneConfiguration AppDelegate::configurationForConnectingSceneSession(
    const std::string& role) const {
  return SceneConfiguration{"Default Configuration", role};
}

}  // namespace app
