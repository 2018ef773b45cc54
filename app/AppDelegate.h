// The application delegate: what the platform calls at launch. Launching registers the settings
// defaults below and the rule for reminders delivered late (passes::lateReminder), and nothing
// else; the window, the main screen and the scene come after it.
//
// Registered values answer reads of keys that were never written; they are not stored. The key
// "ShowAllEEO" has no registered value and reads false until the settings page writes it.
#pragma once

#include <string>

#include "platform/json/Json.h"

namespace app {

struct SceneConfiguration {
  std::string name;
  std::string role;
};

class AppDelegate {
 public:
  // Registers the defaults and the late-reminder rule; returns true.
  bool didFinishLaunchingWithOptions();
  // The one scene configuration, "Default Configuration", with the connecting session's role.
  SceneConfiguration configurationForConnectingSceneSession(const std::string& role) const;
  // Nothing to do when scene sessions are discarded.
  void didDiscardSceneSessions() {}

  // The show-all rules' defaults, registered in one dictionary.
  static json::Document registeredDefaults();
  static void registerDefaults();
};

}  // namespace app
