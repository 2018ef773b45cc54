// The main screen's start-up sequence (`viewDidLoad`): settings, chrome, the propagation script,
// the child screens, the stored files, the catalogue from its day cache or the web service, the
// start-up requests, the globe with its imagery and the first camera position. It waits for no
// reply: every later step starts from the main queue when a reply or a watcher calls for it.
#include "main_screen/session/StartUp.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "common/Favourites.h"
#include "common/LaunchAnniversary.h"
#include "common/Storage.h"
#include "common/TextSplit.h"
#include "common/Utf8Text.h"
#include "main_screen/ar/SkyView.h"
#include "main_screen/card/SatelliteCard.h"
#include "main_screen/feed/CatalogueFeed.h"
#include "main_screen/globe/GlobeCamera.h"
#include "main_screen/globe/ObserverLocation.h"
#include "main_screen/propagation/ColourRules.h"
#include "main_screen/propagation/PropagationChains.h"
#include "main_screen/propagation/PropagationSegment.h"
#include "main_screen/propagation/SphereLayer.h"
#include "main_screen/session/MainMenu.h"
#include "main_screen/session/NewsBundleReply.h"
#include "main_screen/session/Session.h"
#include "main_screen/tutorials/Tutorials.h"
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

}  // namespace

StartUp::StartUp(StartUpParts parts, StartUpRoles roles, StartUpHost& host)
    : p_(parts), roles_(roles), host_(&host) {}

void StartUp::run() {
  p_.feed.readShowAllSettings();
  p_.menu.layOutHeaderGradients();
  // The AR view's delegate, the swipes on the cards and the image and title layout: the
  // swipes are wired with the outlets (once per view); the rest has no counterpart here.

  readyPropagationScript();
  prepareScreenChrome();
  // The taps are wired with the outlets (once per view).
  host_->startUpObserveLifecycle();
  if (p_.feed.LoadingBar) p_.feed.LoadingBar->setProgress(0);
  host_->startUpMakeChildScreens();
  // The stored files first: a sky view the settings bring back opens around the stored
  // observer, not around 0 N 0 E.
  const StoredStart stored = restoreStoredFiles();
  readStoredObserver(stored.locationText);
  restoreSettingsChoices();
  startCatalogue();
  sendStartupRequests(stored.idText);
  makeGlobe();
  p_.session.shareAccount();
  placeCamera(stored.locationText);
}

void StartUp::readyPropagationScript() {
  // Chains may run; the full script is defined before the first call.
  p_.chains.allowRunning();
  if (auto script = platform::js::fullPropagationScript())
    p_.chains.scriptView().load(std::move(*script));
}

void StartUp::prepareScreenChrome() {
  p_.card.writeTodaysDate();

  // The card's launched-with table and the notification centre answer to this screen.
  host_->startUpTakeDelegateRoles();

  p_.menu.placeUnreadChatBadge();
}

void StartUp::restoreSettingsChoices() {
  auto& settings = platform::Settings::shared();
  // The AR view opens at once, without a camera flight; a second run (the network-error retry)
  // leaves it as it is.
  if (settings.boolean("inAR") && !p_.sky.arOn()) {
    p_.globeCamera.withoutFlightTime([&] {
      if (p_.sky.StartAR) p_.sky.StartAR->sendTouchUpInside();
    });
  }
  if (settings.boolean("MultiSelectEnabled") && p_.card.MultiSelectButton) {
    p_.card.MultiSelectButton->sendTouchUpInside();
  }

  host_->startUpAccountPage().reloadSettingsList();

  // The first run shows the tutorial panel and asks for nothing yet.
  if (settings.boolean("tutorialComplete")) {
    if (settings.boolean("manualLocation")) {
      p_.location.setManualLocationEnabled(true);
      if (p_.location.ManualLocationBadgeHeight) {
        auto badge = p_.location.ManualLocationBadgeHeight;
        ui::animate(0.2, [badge] { badge->setConstant(64); });
      }
    } else {
      roles_->observer.requestLocationPermission();
    }
  } else {
    p_.tutorials.openPictureTutorial();
  }
  if (settings.boolean("ActiveTrackerOn")) p_.location.setActiveTrackerOn(true);
  if (settings.boolean("joysticksEnabled")) {
    host_->startUpEnableJoysticks();
  }
}

StartUp::StoredStart StartUp::restoreStoredFiles() {
  auto& settings = platform::Settings::shared();
  // The colour rules; a damaged file keeps the current rules whole.
  if (auto text = storedText(kColorPrefsFile); text && !text->empty()) {
    if (auto rules = colorRulesFromText(*text)) {
      p_.spheres.useStoredColourRules(std::move(*rules));
    } else {
      platform::console(std::string(kColorPrefsFile) + ": not 33 whole numbers, rules kept");
    }
  }
  StoredStart stored;
  stored.locationText = storedText("myLoc.txt").value_or("");
  if (auto filter = storedText("renderFilterString.txt")) {
    p_.feed.restoreRenderFilter(*filter);
  }
  host_->startUpAccountPage().setRenderFilterText(p_.feed.state().renderFilterString);
  stored.idText = "-1";
  if (auto text = storedText("myID.txt")) {
    stored.idText = *text;
  } else if (auto key = settings.string("myID")) {
    stored.idText = *key;
  }
  // Empty pieces and the empty-list placeholder are not favourites.
  host_->startUpList().setFavourites(favouritesFromText(
      settings.isSet(kFavouritesKey) ? settings.string(kFavouritesKey).value_or("")
                                     : std::optional<std::string>()));
  p_.session.restoreMemberId(stored.idText);
  return stored;
}

void StartUp::startCatalogue() {
  // The catalogue from the day cache (then validated) or from the web service.
  p_.feed.applyDayCacheRule();

  // The nearby loop repeats itself from then on.
  const auto startNearby = [](StartUp& self) { self.roles_->nearby.requestNearbySatellites(); };
  platform::mainQueue().asyncAfter(1.0, whileAlive(weakSelf(), startNearby));
}

void StartUp::sendStartupRequests(const std::string& idText) {
  // A reply goes on from the main queue, while the screen lives.
  auto onMainQueue = [weak = weakSelf()](std::function<void(StartUp&)> step) {
    platform::mainQueue().async(whileAlive(weak, std::move(step)));
  };
  // The start-up leaderboard, with the id text as it was read.
  net::UrlSession::shared().postForm(
      platform::Config::serviceUrl(kLeadersScript), {{"userID", idText}, {"listMode", "0"}},
      [onMainQueue](net::Response response) {
        onMainQueue([response = std::move(response)](StartUp& self) {
          self.p_.session.applyLeadersReply(response.data, response.error, response.status);
        });
      });
  // The start-up news bundle.
  net::UrlSession::shared().get(
      platform::Config::serviceUrl(kNewsScript), {}, [onMainQueue](net::Response response) {
        // Parsed here, off the main queue, which only applies it.
        onMainQueue([reply = readNewsBundleReply(response)](StartUp& self) mutable {
          self.roles_->newsBundle.applyNewsBootstrapReply(std::move(reply));
        });
      });
}

void StartUp::makeGlobe() {
  auto& settings = platform::Settings::shared();
  // The globe fills `GlobeBox`; the camera hears its taps and moves.
  const auto GlobeBox = host_->startUpGlobeBox();
  const ui::Rect box =
      GlobeBox ? GlobeBox->bounds() : ui::Rect{0, 0, ui::kScreenWidth, ui::kScreenHeight};
  const auto view = std::make_shared<globe::GlobeView>(box.width, box.height);
  p_.globeCamera.setGlobe(view);
  view->setDelegate(&p_.globeCamera);
  if (GlobeBox) {
    // A second run (network-error retry) replaces the globe drawn by the first.
    for (const auto& old : std::vector(GlobeBox->subviews()))
      if (std::dynamic_pointer_cast<window::GlobeHostView>(old)) old->removeFromSuperview();
    GlobeBox->addSubview(std::make_shared<window::GlobeHostView>(box, view));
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
  p_.globeCamera.addImageryLayers(std::move(shipped), std::move(remote));
}

void StartUp::readStoredObserver(const std::string& locationText) {
  const size_t blank = locationText.find(' ');
  if (locationText.empty() || blank == std::string::npos) return;
  p_.location.setObserver(positionNumber(locationText.substr(0, blank)).value_or(0),
                          positionNumber(locationText.substr(blank + 1)).value_or(0));
  host_->startUpList().setObserver(p_.location.latitude(), p_.location.longitude());
}

void StartUp::placeCamera(const std::string& locationText) {
  // The camera over the stored location, with its pin.
  globe::GlobeView& globe = *p_.globeCamera.globe();
  globe::CameraState camera = globe.camera();
  camera.height = kStartCameraHeight;
  globe.setCamera(camera);
  if (locationText.find(' ') != std::string::npos && p_.location.latitude() != 0 &&
      p_.location.longitude() != 0) {
    globe.flyTo(p_.location.longitude(), p_.location.latitude(), camera.height, camera.heading,
                1.0);
    roles_->camera.showLocationPin();
  }
}
