// The main screen's start-up sequence: settings, chrome, the propagation script, the child
// screens, the stored files, the catalogue from its day cache or the web service, the start-up
// requests, the globe with its imagery and the first camera position.
//
// Promises:
// - `run` waits for no reply: every later step starts from the main queue when a reply or a
//   watcher calls for it, and only while the start-up lives.
// - A second run (the network-error popup's retry) replaces the globe drawn by the first, leaves
//   an open AR view as it is, and registers the lifecycle observers once.
// - It works on the screen's objects named in `StartUpParts`, sets off their later work (the
//   location permission, the nearby cycle, the news bundle, the pin) through their roles
//   (`StartUpRoles`) and reaches the child screens and the rest of the screen only through
//   `StartUpHost`.
//
// Limits: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/AccountPage.h"
#include "common/StartUpScreen.h"
#include "common/WeakSelf.h"
#include "main_screen/roles/Roles.h"

namespace ui {
class View;
}
class CatalogueFeed;
class MainMenu;
class PropagationChains;
class SatelliteCard;
class SkyView;
class GlobeCamera;
class ObserverLocation;
class SphereLayer;
class Session;
class Tutorials;

// What the start-up needs of the screen it belongs to.
class StartUpHost {
 public:
  virtual ~StartUpHost() = default;

  // Makes the four child screens, each with the screen as its delegate.
  virtual void startUpMakeChildScreens() = 0;
  // The screen becomes the launched-with table's and the notification centre's delegate.
  virtual void startUpTakeDelegateRoles() = 0;
  // Going to the background and coming back are observed (once however often this runs).
  virtual void startUpObserveLifecycle() = 0;
  // The child screens, as the start-up sees them.
  virtual MemberAccountView& startUpAccountPage() = 0;
  virtual ListStartUpView& startUpList() = 0;
  // The joysticks are switched on and drawn.
  virtual void startUpEnableJoysticks() = 0;
  // The view the globe fills (null when not bound).
  virtual std::shared_ptr<ui::View> startUpGlobeBox() = 0;
};

// The screen's objects the start-up sets up.
struct StartUpParts {
  CatalogueFeed& feed;
  MainMenu& menu;
  PropagationChains& chains;
  SatelliteCard& card;
  SkyView& sky;
  GlobeCamera& globeCamera;
  ObserverLocation& location;
  SphereLayer& spheres;
  Session& session;
  Tutorials& tutorials;
};

// The later work the start-up sets off, each through its object's role (main_screen/roles/Roles.h):
// the observer asks for the device location, the check-ins start the nearby cycle, the session
// applies the news bundle's reply and the camera shows the observer's pin.
struct StartUpRoles {
  ObserverRole& observer;
  NearbyRole& nearby;
  NewsBundleRole& newsBundle;
  CameraRole& camera;
};

class StartUp : public WeakSelf<StartUp> {
 public:
  StartUp(StartUpParts parts, StartUpRoles roles, StartUpHost& host);
  StartUp(const StartUp&) = delete;
  StartUp& operator=(const StartUp&) = delete;

  // Runs the whole sequence (the screen's viewDidLoad, and the retry's start again).
  void run();
  // Asks `host` from now on (a test hands in one that watches or answers some of the calls and
  // passes the rest to the screen's); it must outlive its use here.
  void setHost(StartUpHost& host) { host_ = &host; }
  // Test hook: the later work goes through `roles` from now on (a test records its order); they
  // must outlive their use here.
  void setRolesForTest(StartUpRoles roles) { roles_.emplace(roles); }

 private:
  // What the stored files hold for the later steps.
  struct StoredStart {
    std::string locationText;
    std::string idText;
  };
  // The named steps, in the order `run` takes them.
  void readyPropagationScript();
  void prepareScreenChrome();
  StoredStart restoreStoredFiles();
  // "myLoc.txt"'s "latitude longitude" into the observer and the list screen's copy.
  void readStoredObserver(const std::string& locationText);
  void restoreSettingsChoices();
  void startCatalogue();
  void sendStartupRequests(const std::string& idText);
  void makeGlobe();
  void placeCamera(const std::string& locationText);

  StartUpParts p_;
  // Never empty: an optional only so that a test can put other roles in.
  std::optional<StartUpRoles> roles_;
  StartUpHost* host_;
};
