// Starting again after the network-error popup's RETRY: every concern gives up what it loaded,
// then the whole start-up runs again.
#include "main_screen/ViewController.h"

namespace {
constexpr double kRetryFade = 0.2;
constexpr double kLoadingMessageAlpha = 0.7;
}  // namespace

void ViewController::emptyLoadedState() {
  // Every chain and every reply in flight is stale from here on.
  chains_.stop();
  chains_.newRunToken();
  feed_.resetNetworkState();
  chains_.forgetWave();

  // The title ladder, the past check-ins and the satellite descriptions.
  session_.forgetLoaded();
  SatListVC->forgetSatelliteDescriptions();
  card_.forgetDescriptions();

  // The categories and the rows with their per-row state, here and in the list screen's copies.
  catalogue_.replaceCategories(CategoryTables{});
  SatListVC->forgetCategories();
  catalogue_.replace(CatalogueRows{}, SatListVC.get());
  // No catalogue is loaded until the new start-up's arrives: as at the first start, the account
  // reply alone does not end the wait for it.
  catalogue_.markNotLoaded();
}

void ViewController::startAgain() {
  // The cards and the ticker close first: nothing may read a row of the emptied lists.
  closeTicker();
  closePopup();
  hideEventPopup();
  card_.forgetRow();
  events_.forgetGoTo();
  sky_.publishArrowAim();
  globeCamera_.endHighlight();
  catalogue_.stopHighlights();
  // The old globe's tracks and event spheres go with it; the kept events are unplaced.
  globeCamera_.clearPathObjects(1);

  emptyLoadedState();

  tutorials_.hideNetworkErrorForRetry();
  ui::animate(kRetryFade, [this] {
    if (feed_.ActivityWheel) {
      feed_.ActivityWheel->setHidden(false);
      feed_.ActivityWheel->setAlpha(1);
    }
    if (feed_.LoadingMessage) {
      feed_.LoadingMessage->setHidden(false);
      feed_.LoadingMessage->setAlpha(kLoadingMessageAlpha);
    }
  });
  viewDidLoad();
}
