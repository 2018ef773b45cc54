// The app as the screen audit tours it: the main screen as the window's root against the
// loopback service (in this process), on a manual clock, at a fixed place, with a fixed
// catalogue, and the window's own renderer (scale 2, the share sheet and banner attached as the
// window attaches them).
//
// Promises:
// - start() brings the app up as a returning user finds it (the tutorial done, location allowed
//   at kTourLatitude, kTourLongitude), waits (bounded) for the catalogue and the first positions,
//   and returns false with the reason when they do not come.
// - home() brings it back to the idle main screen: presented screens dismissed, cards, popups,
//   panels and the sky view closed.
// - Time passes only through advance(); other threads are awaited with bounded waits.
// - Runs repeat: a wait for other threads moves app time only when it is not answered within
//   kPatience, and each step of advance() lets the script engine answer before time moves on.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/UIKit.h"
#include "platform/window/InputRouter.h"
#include "platform/window/WindowRenderer.h"
#include "tools/local_service/CatalogueScripts.h"
#include "tools/local_service/LocalService.h"

class ViewController;

namespace screenaudit {

// 2026-12-14 12:00:00 UTC, as the tests' clock starts.
inline constexpr double kTourEpoch = 1797249600.0;
inline constexpr double kTourLatitude = 51.4779;
inline constexpr double kTourLongitude = -0.0015;
inline constexpr size_t kTourCatalogueSize = 400;
// How long (real seconds) the tour waits for other threads before it gives them app time.
inline constexpr double kPatience = 10.0;
// The longest wait for a time of day the tour takes (app time).
inline constexpr double kLongestWait = 6 * 3600.0;
// The start-up's catalogue request, and the catalogue the app keeps between starts.
inline constexpr const char* kCatalogueScript = "appSats8-19-2023.php";
inline constexpr const char* kStoredCatalogueFile = "appSatsString2.txt";
// The position the app keeps between starts.
inline constexpr const char* kStoredLocationFile = "myLoc.txt";

class TourApp {
 public:
  TourApp();
  ~TourApp();
  TourApp(const TourApp&) = delete;
  TourApp& operator=(const TourApp&) = delete;

  bool start(std::string* error);
  void stop();
  // Ends the app and starts it again as start() does, on a fresh data directory; `located`
  // false: with no location given, no location service (none on the tour's machine) and none
  // stored. False when it does not come up.
  bool restart(bool located);
  // Whether the app was started at the tour's place, and whether it has a position now (a
  // fix, a manual location or a stored one).
  bool isLocated() const { return located_; }
  bool isLocationKnown() const;

  ViewController& main() { return *main_; }
  std::shared_ptr<ViewController> mainPointer() { return main_; }
  localservice::LocalService& service() { return service_; }
  localservice::CatalogueWorld& world() { return *world_; }
  window::WindowRenderer& renderer() { return renderer_; }
  window::InputRouter& input() { return input_; }

  // Runs what falls due within `seconds` of app time, taking in other threads' work as it goes.
  void advance(double seconds);
  // Waits (real time, bounded) for `done`, advancing app time in small steps meanwhile.
  bool waitFor(const std::function<bool()>& done, double realSeconds = 20.0);
  // Lets animations and fades end.
  void settle(double seconds = 2.0);
  // Waits (real time, bounded) until the script engine has answered everything asked of it.
  void quiesce();
  // App time (the manual clock's monotonic seconds).
  double now() const;
  // Advances to that app time; false (and no move) when it has passed.
  bool advanceTo(double monotonic);
  // A long wait (a reminder's time, Unix seconds; at most kLongestWait) in one-second steps.
  void waitUntilTime(double unixTime);
  void home();
  // The start-up again, as the network-error popup's retry runs it. `failing`: as on a first
  // start (no stored catalogue), with the service dropping the catalogue request; waits
  // (bounded) until the popup shows. Otherwise the service answers again, the popup's retry
  // button is pressed, and it waits (bounded) until the catalogue and its first positions are
  // back. False when that does not come.
  bool rerunStartUp(bool failing);

  // The named view in the top-most screen that has it (presented screens first), or null.
  std::shared_ptr<ui::View> find(const std::string& name) const;
  // Sends the named button's touch-up-inside action; false (and a step that cannot be taken,
  // below) when there is no such button.
  bool press(const std::string& name);
  // A click through the window's input at the named view's centre; false (and a step that
  // cannot be taken) when there is no such view.
  bool click(const std::string& name);
  // A step of a state that cannot be taken, and why: the state is not what it names. Kept until
  // taken.
  void unreachable(const std::string& why);
  std::vector<std::string> takeUnreachable();
  // The root views of the screens the app keeps, shown or not: the main screen and the screens
  // it presents.
  std::vector<std::shared_ptr<ui::View>> screenRoots() const;

  // The requests the loopback service has received since start(), by script.
  std::map<std::string, size_t> requestCounts() const;

  // A catalogue satellite id passing `test` (in orbit and positioned unless `anyState`).
  std::string satellite(const std::function<bool(const localservice::SampleSatellite&)>& test);
  // The id of the first event of that type ("0" conjunction, "1" decay).
  std::string eventOfType(const std::string& type);

 private:
  localservice::LocalService service_;
  std::shared_ptr<localservice::CatalogueWorld> world_;
  std::shared_ptr<ViewController> main_;
  window::WindowRenderer renderer_{window::GlobeDrawing::Inline};
  window::InputRouter input_{&renderer_};
  std::string dataDir_;
  bool bringUp(bool located, std::string* error);

  std::vector<std::string> unreachable_;
  bool started_ = false;
  bool located_ = true;
  bool stalledRequests_ = false;
  mutable std::mutex requestsMutex_;
  std::map<std::string, size_t> requestCounts_;
};

}  // namespace screenaudit
