// The network-error popup: RETRY empties what was loaded and runs the whole start-up again;
// OKAY sends the user to the support page.
#include "main_screen/ViewController.h"

namespace {
constexpr double kRetryFade = 0.2;
constexpr double kOkayFade = 0.4;
constexpr double kLoadingMessageAlpha = 0.7;
}  // namespace

void ViewController::NetworkErrorRetry() {
  networkErrorRetry();
}
void ViewController::NetworkErrorOkay() {
  networkErrorOkay();
}

void ViewController::emptyLoadedState() {
  // Every chain and every reply in flight is stale from here on.
  chains.killThread = 1;
  ++chains.CurrentThread;
  feed.LoadingBarBool = 0;
  feed.NetworkErrorBool = 0;
  chains.shownSats = 0;
  feed.errorCount = 0;

  // The title ladder, the past check-ins and the satellite descriptions.
  session.TitleString.clear();
  session.TitleStartMark.clear();
  session.TitleDescription.clear();
  session.TitleLink.clear();
  SupPageVC->TitleString.clear();
  SupPageVC->TitleStartMark.clear();
  SupPageVC->TitleDescription.clear();
  SupPageVC->TitleLink.clear();
  LeadersVC->TitleString.clear();
  LeadersVC->TitleStartMark.clear();
  LeadersVC->TitleDescription.clear();
  session.prevCheckID.clear();
  session.prevCheckDatetime.clear();
  session.prevCheckPoints.clear();
  SatListVC->satDescriptionHold.clear();
  card.satDescriptionHold.clear();

  // The categories and the rows with their per-row state, here and in the list screen's copies.
  catalogue.replaceCategories(CategoryTables{});
  auto& list = *SatListVC;
  for (auto* table : {&list.purposeIDs, &list.purposeList, &list.purposeCounts, &list.purposeDesc,
                      &list.purposeWeblink, &list.purposeImagelink, &list.countryIDs,
                      &list.countryList, &list.countryCounts, &list.countryDesc})
    table->clear();
  list.purposeImageBin.clear();
  catalogue.replace(CatalogueRows{}, SatListVC.get());
  // No catalogue is loaded until the new start-up's arrives: as at the first start, the account
  // reply alone does not end the wait for it.
  catalogue.sats = -1;
}

void ViewController::networkErrorRetry() {
  // The cards and the ticker close first: nothing may read a row of the emptied lists.
  closeTicker();
  closePopup();
  hideEventPopup();
  card.AltitudeOnPopupRenderID = -1;
  events.lastGoToCdmID = -1;
  sky.publishArrowAim();
  ++globeCamera.highlightGeneration;
  for (auto& stop : catalogue.highlightStop) stop = 1;
  // The old globe's tracks and event spheres go with it; the kept events are unplaced.
  globeCamera.clearPathObjects(1);

  emptyLoadedState();

  ui::animate(kRetryFade, [this] {
    if (NetworkErrorPopup) NetworkErrorPopup->setAlpha(0);
    if (feed.ActivityWheel) {
      feed.ActivityWheel->setHidden(false);
      feed.ActivityWheel->setAlpha(1);
    }
    if (feed.LoadingMessage) {
      feed.LoadingMessage->setHidden(false);
      feed.LoadingMessage->setAlpha(kLoadingMessageAlpha);
    }
  });
  later(kRetryFade, [](ViewController& self) {
    if (self.NetworkErrorPopup) self.NetworkErrorPopup->setHidden(true);
  });

  viewDidLoad();
}

void ViewController::networkErrorOkay() {
  if (auto popup = NetworkErrorPopup) {
    ui::animate(kOkayFade, [popup] { popup->setAlpha(0); });
    later(kOkayFade, [](ViewController& self) {
      if (self.NetworkErrorPopup) self.NetworkErrorPopup->setHidden(true);
    });
  }
  if (Contact) Contact->sendTouchUpInside();
  showSupportRedirectPopup();
}

void ViewController::showSupportRedirectPopup() {
  SupPageVC->showRedirectPopup();
}
