// Starting again after the network-error popup's RETRY: every concern gives up what it loaded,
// then the whole start-up runs again.
#include "main_screen/ViewController.h"

namespace {
constexpr double kRetryFade = 0.2;
constexpr double kLoadingMessageAlpha = 0.7;
}  // namespace

void ViewController::emptyLoadedState() {
  // Every chain and every reply in flight is stale from here on.
  chains.stop();
  chains.newRunToken();
  feed.resetNetworkState();
  chains.forgetWave();

  // The title ladder, the past check-ins and the satellite descriptions.
  session.forgetLoaded();
  SatListVC->forgetSatelliteDescriptions();
  card.forgetDescriptions();

  // The categories and the rows with their per-row state, here and in the list screen's copies.
  catalogue.replaceCategories(CategoryTables{});
  SatListVC->forgetCategories();
  catalogue.replace(CatalogueRows{}, SatListVC.get());
  // No catalogue is loaded until the new start-up's arrives: as at the first start, the account
  // reply alone does not end the wait for it.
  catalogue.markNotLoaded();
}

void ViewController::startAgain() {
  // The cards and the ticker close first: nothing may read a row of the emptied lists.
  closeTicker();
  closePopup();
  hideEventPopup();
  card.forgetRow();
  events.forgetGoTo();
  sky.publishArrowAim();
  globeCamera.endHighlight();
  catalogue.stopHighlights();
  // The old globe's tracks and event spheres go with it; the kept events are unplaced.
  globeCamera.clearPathObjects(1);

  emptyLoadedState();

  tutorials.hideNetworkErrorForRetry();
  ui::animate(kRetryFade, [this] {
    if (feed.ActivityWheel) {
      feed.ActivityWheel->setHidden(false);
      feed.ActivityWheel->setAlpha(1);
    }
    if (feed.LoadingMessage) {
      feed.LoadingMessage->setHidden(false);
      feed.LoadingMessage->setAlpha(kLoadingMessageAlpha);
    }
  });
  viewDidLoad();
}
