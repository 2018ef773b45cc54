#include "tools/screen_audit/TourApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "common/Storage.h"
#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/location/LocationManager.h"
#include "platform/location/LocationOption.h"
#include "platform/net/RequestCount.h"
#include "platform/net/UrlSession.h"
#include "platform/settings/Settings.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/system/Links.h"
#include "tools/local_service/AccountScripts.h"
#include "tools/local_service/ArticleScripts.h"
#include "tools/local_service/CardScripts.h"
#include "tools/local_service/CheckinScripts.h"
#include "tools/local_service/EventSearchScripts.h"
#include "tools/local_service/LeaderScripts.h"
#include "tools/local_service/ListScripts.h"
#include "tools/local_service/NewsScripts.h"
#include "tools/local_service/Scripts.h"

namespace screenaudit {

namespace {

double realNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<ui::View> findIn(const std::shared_ptr<ui::View>& view, const std::string& name) {
  if (!view) return nullptr;
  if (view->name() == name) return view;
  for (const auto& child : view->subviews())
    if (auto found = findIn(child, name)) return found;
  return nullptr;
}

}  // namespace

TourApp::TourApp() = default;

TourApp::~TourApp() {
  stop();
}

bool TourApp::start(std::string* error) {
  // One zone and one clock for every run: the pictures do not depend on the machine.
  setenv("TZ", "UTC", 1);
  tzset();
  platform::useManualClock(kTourEpoch);
  dataDir_ = platform::files::makeTemporaryDirectory("orbelune-screens");
  platform::files::setDataDirectory(dataDir_);
  platform::observerCenter().reset();
  platform::clearConsole();
  ui::window().reset();
  net::UrlSession::setLoopbackOnly(true);

  localservice::CatalogueWorldOptions options;
  options.catalogueSize = kTourCatalogueSize;
  registerPingScript(service_);
  world_ = localservice::registerListScripts(
      service_, localservice::registerCatalogueScripts(service_, options));
  localservice::registerCardScripts(service_, world_);
  localservice::registerAccountScripts(service_);
  localservice::registerNewsScripts(service_);
  localservice::registerArticleScripts(service_);
  localservice::registerLeaderScripts(service_);
  service_.update([](localservice::ServiceData& data) {
    data.chatMessages = localservice::sampleChatMessages();
  });
  localservice::registerCheckinScripts(service_, world_);
  localservice::registerEventSearchScripts(service_, world_);
  service_.setRequestObserver([this](const localservice::ServiceRequest& request) {
    const std::lock_guard<std::mutex> lock(requestsMutex_);
    ++requestCounts_[request.path];
  });
  if (!service_.start(0)) {
    if (error) *error = "the loopback service did not start";
    return false;
  }
  platform::Config::values().service = service_.baseUrl();
  platform::Config::values().newsService = service_.baseUrl();
  // The maker's web pages (questions and answers, contact) come from it too, as in scripts/run.
  platform::Config::values().makerSite = service_.baseUrl();

  // Links the screens open (web pages, the store) are only written down: the tour stays on
  // this machine.
  platform::setUrlOpener([](const std::string& link) {
    platform::console("screens: not opening " + link);
    return true;
  });

  renderer_.banner().attach();
  renderer_.shareSheet().attach();
  started_ = true;
  return bringUp(true, error);
}

bool TourApp::bringUp(bool located, std::string* error) {
  // A returning user: the tutorial done, the location allowed, at a fixed place (or, without a
  // location, with no position given, no location service and none stored).
  auto& settings = platform::Settings::shared();
  settings.setBool("tutorialComplete", true);
  settings.setString(platform::kLocationPermissionKey, "granted");
  // The chat history kept on the device: the first friend's conversation loaded and read, no
  // message in it yet (a member with no friends shows none of it).
  settings.setString("ChatString", "1");
  settings.setString("ChangeLog", "0,");
  platform::setLocationOption(
      located ? std::optional(platform::Coordinate{kTourLatitude, kTourLongitude}) : std::nullopt);
  located_ = located;

  main_ = std::make_shared<ViewController>();
  ui::window().setRootViewController(main_);
  const bool up = waitFor(
      [&] {
        return platform::consoleContains("propagation: wave complete") &&
               main_->session().state().myAccHold == 0;
      },
      90.0);
  if (!up) {
    if (error) *error = "the catalogue and its first positions did not come within 90 s";
    return false;
  }
  settle(3.0);
  return true;
}

bool TourApp::restart(bool located) {
  // The app ends as at a stop, and starts again on a data directory of its own.
  ui::window().reset();
  advance(1.0);
  main_.reset();
  dataDir_ = platform::files::makeTemporaryDirectory("orbelune-screens");
  platform::files::setDataDirectory(dataDir_);
  platform::observerCenter().reset();
  platform::clearConsole();
  // The notification centre forgets its handler with the old data directory.
  renderer_.banner().attach();
  std::string error;
  if (!bringUp(located, &error)) {
    std::fprintf(stderr, "screens: %s\n", error.c_str());
    return false;
  }
  return true;
}

bool TourApp::isLocationKnown() const {
  if (!main_) return false;
  const auto& location = main_->location();
  if (location.firstLocationReceived() || location.manualLocationEnabled()) return true;
  const auto dir = Storage::directoryUrl(StorageDirectory::documents);
  std::error_code ec;
  return dir && std::filesystem::exists(std::filesystem::path(*dir) / kStoredLocationFile, ec);
}

void TourApp::stop() {
  if (!started_) return;
  started_ = false;
  ui::window().reset();
  advance(1.0);
  main_.reset();
  service_.stop();
  platform::Config::reset();
  platform::setLocationOption(std::nullopt);
  platform::setUrlOpener({});
}

void TourApp::advance(double seconds) {
  // Other threads' completions first, then time in steps no longer than a quarter second.
  double left = seconds;
  platform::mainQueue().waitUntil([] { return true; }, 0);
  while (left > 1e-9) {
    const double step = std::min(0.25, left);
    platform::mainQueue().advance(step);
    quiesce();
    left -= step;
  }
  if (seconds <= 0) platform::mainQueue().advance(0);
}

bool TourApp::waitFor(const std::function<bool()>& done, double realSeconds) {
  // What other threads answer (the loopback service, the script engine) needs no app time: wait
  // for it first without moving the clock, so the app's time does not depend on how fast the
  // machine answers. Only what still does not come is given app time, in small steps.
  if (platform::mainQueue().waitUntil(done, std::min(realSeconds, kPatience))) return true;
  const double until = realNow() + realSeconds;
  while (!done()) {
    if (realNow() > until) return false;
    platform::mainQueue().waitUntil(done, 0.02);
    platform::mainQueue().advance(0.05);
  }
  return true;
}

void TourApp::settle(double seconds) {
  advance(seconds);
}

void TourApp::quiesce() {
  // The script engine's evaluations take the time of their issue, and the loopback service's
  // replies are taken in before time moves on: what is drawn then depends on the clock alone. A
  // request that does not come back within kPatience is not waited for again until none is out.
  std::shared_ptr<platform::js::HiddenWebView> view;
  if (main_) view = main_->chains().scriptViewIfMade();
  if (stalledRequests_ && net::requestsOutstanding() == 0) stalledRequests_ = false;
  const bool answered = platform::mainQueue().waitUntil(
      [&] {
        return (!view || view->pendingCount() == 0) &&
               (stalledRequests_ || net::requestsOutstanding() == 0);
      },
      kPatience);
  if (!answered && net::requestsOutstanding() > 0) {
    std::fprintf(stderr, "screens: a request is not answered within %.0f s; not waited for\n",
                 kPatience);
    stalledRequests_ = true;
  }
  platform::mainQueue().drain();
}

double TourApp::now() const {
  return platform::clock().monotonic();
}

bool TourApp::advanceTo(double monotonic) {
  const double left = monotonic - now();
  if (left < 0) return false;
  advance(left);
  return true;
}

void TourApp::waitUntilTime(double unixTime) {
  const double until = std::min(unixTime, platform::now() + kLongestWait);
  while (platform::now() < until) {
    platform::mainQueue().advance(std::min(1.0, until - platform::now()));
    quiesce();
  }
}

void TourApp::home() {
  renderer_.shareSheet().close();
  // The screens' popups close by their own buttons, top-most first: those of the presented
  // screens, and those the screens keep between presentations (shown again at the next).
  for (const char* close :
       {"NotificationConfirmNo", "PassOkay", "RecolorDismiss", "MoreOkay", "RequestCancel",
        "NewsFilterCancel", "FilterDismiss", "PurposeSelectorDone", "OriginSelectorDone",
        "closeLoginPopupButton", "closeNewAccPopupButton", "closeMemberPopupButton",
        "SettingsPaneDismiss", "webViewFAQdismiss", "SuggestionPopupCancel", "RenderFilterDismiss",
        "PersonalPopupOkay", "HelpPopupOkay"}) {
    auto button = std::dynamic_pointer_cast<ui::Button>(find(close));
    for (const auto& root : screenRoots())
      if (!button) button = std::dynamic_pointer_cast<ui::Button>(findIn(root, close));
    if (!button) continue;
    bool shown = true;
    for (std::shared_ptr<ui::View> v = button; v; v = v->superview())
      shown = shown && !v->isHidden() && v->alpha() > 0.01;
    if (shown) {
      button->sendTouchUpInside();
      advance(0.5);
    }
  }
  for (int i = 0; i < 4 && ui::window().screens().size() > 1; ++i) {
    main_->dismiss(false);
    advance(ui::kPresentDuration);
  }
  auto& vc = *main_;
  // A start-up left failed by a state: the service answers again and the retry reruns it.
  if (vc.tutorials().NetworkErrorPopup && !vc.tutorials().NetworkErrorPopup->isHidden())
    rerunStartUp(false);
  // A member signed in by a state signs out, and leaves no friends behind.
  if (vc.session().state().myID > 0) {
    vc.applyLogout();
    platform::Settings::shared().setString("myPals", "");
    advance(0.5);
  }
  // A manual location set by a state gives way to the tour's place again.
  if (vc.location().manualLocationEnabled()) {
    vc.location().disableManualLocation();
    advance(0.5);
  }
  if (vc.sky().arOn()) vc.sky().toggleAr();
  vc.closeTicker();
  vc.closePopup();
  vc.hideEventPopup();
  vc.tutorials().closeHelpOverlay();
  if (vc.tutorials().PromotionPopup && !vc.tutorials().PromotionPopup->isHidden())
    vc.tutorials().dismissPromotion();
  if (vc.tutorials().NotificationPopup && !vc.tutorials().NotificationPopup->isHidden())
    vc.tutorials().dismissNotification();
  if (vc.menu().rightMenuOpen()) vc.menu().RightMainMenuButtonAction();
  vc.tutorials().dropPictureTutorial();
  settle(1.5);
}

bool TourApp::rerunStartUp(bool failing) {
  auto& vc = *main_;
  if (failing) {
    if (auto dir = Storage::directoryUrl(StorageDirectory::documents)) {
      std::error_code ec;
      std::filesystem::remove(std::filesystem::path(*dir) / kStoredCatalogueFile, ec);
    }
    service_.dropConnection(kCatalogueScript);
    vc.tutorials().networkErrorRetry();
    return waitFor(
        [&] {
          return vc.tutorials().NetworkErrorPopup && !vc.tutorials().NetworkErrorPopup->isHidden();
        },
        30.0);
  }
  service_.clearFaults(kCatalogueScript);
  platform::clearConsole();
  if (auto retry = std::dynamic_pointer_cast<ui::Button>(find("NetworkErrorRetry")))
    retry->sendTouchUpInside();
  else
    vc.tutorials().networkErrorRetry();
  const bool up = waitFor(
      [&] {
        return platform::consoleContains("propagation: wave complete") &&
               vc.feed().state().NetworkErrorBool == -1;
      },
      90.0);
  settle(3.0);
  return up;
}

std::shared_ptr<ui::View> TourApp::find(const std::string& name) const {
  const auto screens = ui::window().screens();
  for (auto it = screens.rbegin(); it != screens.rend(); ++it)
    if ((*it)->isViewLoaded())
      if (auto found = findIn((*it)->view(), name)) return found;
  return nullptr;
}

bool TourApp::press(const std::string& name) {
  auto button = std::dynamic_pointer_cast<ui::Button>(find(name));
  if (!button) {
    unreachable("no button named " + name);
    return false;
  }
  button->sendTouchUpInside();
  return true;
}

bool TourApp::click(const std::string& name) {
  auto view = find(name);
  if (!view) {
    unreachable("no view named " + name);
    return false;
  }
  const ui::Rect r = view->frameInWindow();
  input_.click({r.x + r.width / 2, r.y + r.height / 2});
  return true;
}

void TourApp::unreachable(const std::string& why) {
  unreachable_.push_back(why);
}

std::vector<std::string> TourApp::takeUnreachable() {
  return std::exchange(unreachable_, {});
}

std::vector<std::shared_ptr<ui::View>> TourApp::screenRoots() const {
  std::vector<std::shared_ptr<ui::View>> roots;
  if (!main_) return roots;
  for (const std::shared_ptr<ui::ScreenController>& screen :
       std::initializer_list<std::shared_ptr<ui::ScreenController>>{
           main_, main_->SatListVC, main_->NewsPageVC, main_->SupPageVC, main_->LeadersVC})
    if (screen && screen->isViewLoaded()) roots.push_back(screen->view());
  return roots;
}

std::map<std::string, size_t> TourApp::requestCounts() const {
  const std::lock_guard<std::mutex> lock(requestsMutex_);
  return requestCounts_;
}

std::string TourApp::satellite(
    const std::function<bool(const localservice::SampleSatellite&)>& test) {
  for (const auto& sat : world_->ready().catalogue.satellites) {
    if (sat.orbit != 1 || !test(sat)) continue;
    const int64_t row = main_->catalogue().rowOf(sat.satID);
    if (row < 0) continue;
    return sat.satID;
  }
  return "";
}

std::string TourApp::eventOfType(const std::string& type) {
  auto text = [](const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
  };
  for (const auto& event : world_->ready().events)
    if (event.contains("typeid") && text(event["typeid"]) == type && event.contains("EventID"))
      return text(event["EventID"]);
  return "";
}

}  // namespace screenaudit
