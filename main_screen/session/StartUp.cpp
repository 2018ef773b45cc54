// The main screen's start-up sequence (`viewDidLoad`): settings, chrome, the propagation script,
// the child screens, the stored files, the catalogue from its day cache or the web service, the
// start-up requests, the globe with its imagery and the first camera position. It waits for no
// reply: every later step starts from the main queue when a reply or a watcher calls for it.
// Also the start-up leaderboard reply, and stand-ins for the operations of later work it calls.
#include <charconv>
#include <cstdio>
#include <limits>

#include "common/Favourites.h"
#include "common/Storage.h"
#include "common/TextSplit.h"
#include "common/Utf8Text.h"
#include "main_screen/ViewController.h"
#include "main_screen/propagation/ColourRules.h"
#include "main_screen/propagation/PropagationSegment.h"
#include "main_screen/session/NewsBundleReply.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/globe/MbtilesSource.h"
#include "platform/globe/RemoteTileSource.h"
#include "platform/js/PropagationScript.h"
#include "platform/net/UrlSession.h"
#include "platform/settings/Settings.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/window/GlobeHostView.h"

namespace {

constexpr const char* kLeadersScript = "appLeaders11-15-2021.php";
constexpr const char* kNewsScript = "appNews3-3-2023.php";
constexpr const char* kShippedImagery = "satellite-lowres-v1.2-z0-z5";
constexpr double kStartCameraHeight = 1.2;

// The stored text of a file when it exists and can be read.
std::optional<std::string> storedText(const std::string& fileName) {
  if (!Storage::exists(fileName)) return std::nullopt;
  return Storage::load(fileName);
}

std::string todaysDateText(double unixTime) {
  // "MM/dd", then the first "0" dropped, then every "/0" made "/", then "/" appended.
  const platform::LocalTime t = platform::localTime(unixTime);
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d/%02d", t.month, t.day);
  std::string_view text = buffer;
  if (!text.empty() && text.front() == '0') text.remove_prefix(1);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '0') ++i;
  }
  return out + "/";
}

}  // namespace

void ViewController::takeDelegateRoles() {
  if (card.LaunchedWithTable) {
    auto self = std::static_pointer_cast<ViewController>(shared_from_this());
    card.LaunchedWithTable->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    card.LaunchedWithTable->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  }
  if (center) {
    center->setDelegate(this);
    isCentreDelegate_ = true;
  }
}

void ViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  if (!startsUpOnLoad()) {
    makeChildScreens();
    takeDelegateRoles();
    return;
  }
  feed.readShowAllSettings();
  layOutHeaderGradients();
  // The AR view's delegate, the swipes on the cards and the image and title layout: the
  // swipes are wired with the outlets (once per view); the rest has no counterpart here.

  readyPropagationScript();
  prepareScreenChrome();
  // The taps are wired with the outlets (once per view).
  observeLifecycle();
  if (feed.LoadingBar) feed.LoadingBar->setProgress(0);
  makeChildScreens();
  restoreSettingsChoices();
  const StoredStart stored = restoreStoredFiles();
  startCatalogue();
  sendStartupRequests(stored.idText);
  makeGlobe();
  shareAccount();
  placeCamera(stored.locationText);
}

void ViewController::layOutHeaderGradients() {
  // Gradients under the bottom labels and the header (a second run replaces its own).
  gradientLayer->colors = {ui::Color{0, 0, 0, 0}, ui::Color{0, 0, 0, 1}};
  gradientLayer->locations = {0, 1};
  gradientLayer2->colors = {ui::Color{0, 0, 0, 1}, ui::Color{0, 0, 0, 0}};
  gradientLayer2->locations = {0, 1};
  if (LabelGradientBackground) {
    LabelGradientBackground->removeGradientLayer(gradientLayer);
    LabelGradientBackground->insertGradientLayer(gradientLayer, 0);
  }
  if (HeaderGradientBackground) {
    HeaderGradientBackground->removeGradientLayer(gradientLayer2);
    HeaderGradientBackground->insertGradientLayer(gradientLayer2, 0);
  }
}

void ViewController::readyPropagationScript() {
  // Chains may run; the full script is defined before the first call.
  chains.killThread = 0;
  if (auto script = platform::js::fullPropagationScript())
    chains.scriptView().load(std::move(*script));
}

void ViewController::prepareScreenChrome() {
  card.TodaysDate = todaysDateText(card.TodaysDateDate);

  // The card's launched-with table and the notification centre answer to this screen.
  takeDelegateRoles();

  if (UnreadChatBadgePosition) {
    UnreadChatBadgePosition->setConstant(((ui::kScreenWidth - 20) - 32) / 5 + 20);
  }
}

void ViewController::observeLifecycle() {
  // Going to the background and coming back, observed once however often this runs.
  auto& observers = platform::observerCenter();
  for (uint64_t token : lifecycleObservers) observers.removeObserver(token);
  lifecycleObservers.clear();
  auto forward = [this](void (ViewController::*handler)()) {
    return whileAlive([handler](ViewController& self) { (self.*handler)(); });
  };
  lifecycleObservers.push_back(observers.addObserver(
      platform::kWillEnterForeground, forward(&ViewController::willEnterForeground)));
  lifecycleObservers.push_back(observers.addObserver(platform::kDidEnterBackground,
                                                     forward(&ViewController::willResignActive)));
}

void ViewController::restoreSettingsChoices() {
  auto& settings = platform::Settings::shared();
  // The AR view opens at once, without a camera flight; a second run (the network-error retry)
  // leaves it as it is.
  if (settings.boolean("inAR") && sky.inAR != 1) {
    const double keep = globeCamera.animateTime;
    globeCamera.animateTime = 0;
    if (sky.StartAR) sky.StartAR->sendTouchUpInside();
    globeCamera.animateTime = keep;
  }
  if (settings.boolean("MultiSelectEnabled") && card.MultiSelectButton) {
    card.MultiSelectButton->sendTouchUpInside();
  }

  SupPageVC->settingsData = {
      "member",         "Set Satellites Shown",       "Location Settings",
      "Globe Settings", "Satellite Multiselect",      "Donate To Support The App",
      "Write A Review", "Frequently Asked Questions", "Report Issue / Request Feature"};
  if (SupPageVC->SettingsList) SupPageVC->SettingsList->reloadData();

  // The first run shows the tutorial panel and asks for nothing yet.
  if (settings.boolean("tutorialComplete")) {
    if (settings.boolean("manualLocation")) {
      location.ManualLocationEnabled = true;
      if (location.ManualLocationBadgeHeight) {
        auto badge = location.ManualLocationBadgeHeight;
        ui::animate(0.2, [badge] { badge->setConstant(64); });
      }
    } else {
      requestLocationPermission();
    }
  } else {
    openPictureTutorial();
  }
  if (settings.boolean("ActiveTrackerOn")) location.ActiveTrackerOn = true;
  if (settings.boolean("joysticksEnabled")) {
    joysticksEnabled = true;
    addJoysticks();
  }
}

ViewController::StoredStart ViewController::restoreStoredFiles() {
  auto& settings = platform::Settings::shared();
  // The colour rules; a damaged file keeps the current rules whole.
  if (auto text = storedText(kColorPrefsFile); text && !text->empty()) {
    if (auto rules = colorRulesFromText(*text)) {
      spheres.colorPref = std::move(*rules);
    } else {
      platform::console(std::string(kColorPrefsFile) + ": not 33 whole numbers, rules kept");
    }
  }
  StoredStart stored;
  stored.locationText = storedText("myLoc.txt").value_or("");
  if (auto filter = storedText("renderFilterString.txt")) {
    feed.renderFilterString = *filter;
    feed.previouslyAppliedRenderFilter = *filter;
    feed.pastRenderFilterString = *filter;
  }
  SupPageVC->renderFilterString = feed.renderFilterString;
  stored.idText = "-1";
  if (auto text = storedText("myID.txt")) {
    stored.idText = *text;
  } else if (auto key = settings.string("myID")) {
    stored.idText = *key;
  }
  // Empty pieces and the empty-list placeholder are not favourites.
  SatListVC->favStore = favouritesFromText(settings.isSet(kFavouritesKey)
                                               ? settings.string(kFavouritesKey).value_or("")
                                               : std::optional<std::string>());
  session.myID = wholeNumber(stored.idText).value_or(-1);
  // The child screens keep the id in an int: an id out of its range is refused, as a login
  // refuses one, so that no screen holds a truncated id.
  if (session.myID > std::numeric_limits<int>::max() ||
      session.myID < std::numeric_limits<int>::min()) {
    platform::consoleError("myID.txt holds an id out of range: \"" + stored.idText + "\"");
    session.myID = -1;
  }
  return stored;
}

void ViewController::startCatalogue() {
  // The catalogue from the day cache (then validated) or from the web service.
  feed.applyDayCacheRule();

  // The nearby loop repeats itself from then on.
  later(1.0, [](ViewController& vc) { vc.requestNearbySatellites(); });
}

void ViewController::sendStartupRequests(const std::string& idText) {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The start-up leaderboard, with the id text as it was read.
  net::UrlSession::shared().postForm(
      platform::Config::serviceUrl(kLeadersScript), {{"userID", idText}, {"listMode", "0"}},
      [weak](net::Response response) {
        later(weak, 0, [response = std::move(response)](ViewController& self) {
          self.applyLeadersReply(response.data, response.error, response.status);
        });
      });
  // The start-up news bundle.
  net::UrlSession::shared().get(
      platform::Config::serviceUrl(kNewsScript), {}, [weak](net::Response response) {
        later(weak, 0, [response = std::move(response)](ViewController& self) {
          self.applyNewsBootstrapReply(response.data, newsBundleFailure(response));
        });
      });
}

void ViewController::makeGlobe() {
  auto& settings = platform::Settings::shared();
  // The globe fills `GlobeBox`; this screen hears its taps and camera moves.
  const ui::Rect box =
      GlobeBox ? GlobeBox->bounds() : ui::Rect{0, 0, ui::kScreenWidth, ui::kScreenHeight};
  globeCamera.theViewC = std::make_shared<globe::GlobeView>(box.width, box.height);
  globeCamera.theViewC->setDelegate(this);
  if (GlobeBox) {
    // A second run (network-error retry) replaces the globe drawn by the first.
    for (const auto& old : std::vector(GlobeBox->subviews()))
      if (std::dynamic_pointer_cast<window::GlobeHostView>(old)) old->removeFromSuperview();
    GlobeBox->addSubview(std::make_shared<window::GlobeHostView>(box, globeCamera.theViewC));
    GlobeBox->setCornerRadius(10);
  }

  // Imagery: the shipped tiles under the remote ones. A source that cannot be made
  // skips only its own layer; the steps after it always run.
  std::string error;
  auto shipped = globe::MbtilesSource::open(platform::files::resourcePath(kShippedImagery), &error);
  if (!shipped) platform::console("imagery: shipped layer skipped");
  const int mapType = static_cast<int>(settings.integer("MapType"));
  auto remote =
      globe::RemoteTileSource::make(platform::Config::tileTemplate(mapType), "png", 0, 18);
  if (remote) {
    remote->setCacheDirectory(platform::files::cachesDirectory() + "/stamentiles/");
  } else {
    platform::console("imagery: remote layer skipped");
  }
  if (shipped) globeCamera.theViewC->addLayer(shipped);
  globeCamera.layer2 = {};
  if (remote) globeCamera.layer2 = {globeCamera.theViewC->addLayer(remote), remote};
}

void ViewController::shareAccount() {
  SupPageVC->myID = static_cast<int>(session.myID);
  LeadersVC->myID = static_cast<int>(session.myID);
  SatListVC->myID = static_cast<int>(session.myID);

  requestCatchUp();
}

void ViewController::placeCamera(const std::string& locationText) {
  // The camera over the stored location, with its pin.
  globe::CameraState camera = globeCamera.theViewC->camera();
  camera.height = kStartCameraHeight;
  globeCamera.theViewC->setCamera(camera);
  if (const size_t blank = locationText.find(' ');
      !locationText.empty() && blank != std::string::npos) {
    location.myLat = positionNumber(locationText.substr(0, blank)).value_or(0);
    location.myLong = positionNumber(locationText.substr(blank + 1)).value_or(0);
    SatListVC->myLat = location.myLat;
    SatListVC->myLong = location.myLong;
    if (location.myLat != 0 && location.myLong != 0) {
      globeCamera.theViewC->flyTo(location.myLong, location.myLat, camera.height, camera.heading,
                                  1.0);
      showLocationPin();
    }
  }
}

void ViewController::applyLeadersReply(const std::string& data, const std::string& error,
                                       long status) {
  if (!error.empty()) {
    platform::consoleError(error);
    return;
  }
  // An error page is no leaderboard: the screen keeps what it had.
  if (status != 200) {
    platform::consoleError("leaderboard: HTTP status " + std::to_string(status));
    return;
  }
  if (!isUtf8Text(data)) return;
  leaderString = data;
  LeadersVC->parseLeaderReplies(leaderString);
}
