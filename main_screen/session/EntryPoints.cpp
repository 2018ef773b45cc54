// Deep-link and reminder entry points: each waits on the main queue for the data it needs, then
// hands over to the card, the go-to list or the list screen's details.
#include <algorithm>

#include "main_screen/ViewController.h"
#include "platform/system/Console.h"

namespace {

// How many re-checks fit in a wait of `seconds` at one re-check every `interval`.
constexpr int pollsFor(double seconds, double interval) {
  return static_cast<int>(seconds / interval + 0.5);
}

// Whether a row's position texts hold a computed position ("0" and "null" mean none).
bool hasPosition(const std::array<std::string, 3>& position) {
  return position[0] != "0" && position[0] != "null" && !position[0].empty();
}

}  // namespace

bool ViewController::catalogueAndCategoriesLoaded() const {
  return !catalogue.satID.empty() && !catalogue.purposeID.empty();
}

void ViewController::openByNorad(const std::string& norad) {
  feed.startOpening();
  openByNoradStep(norad, false);
}

void ViewController::openByNoradStep(const std::string& norad, bool fetched) {
  if (!catalogueAndCategoriesLoaded()) {
    later(kEntryRecheckSeconds,
          [norad, fetched](ViewController& self) { self.openByNoradStep(norad, fetched); });
    return;
  }
  const auto found = std::find(catalogue.satNorad.begin(), catalogue.satNorad.end(), norad);
  const size_t row = static_cast<size_t>(found - catalogue.satNorad.begin());
  if (found != catalogue.satNorad.end() && row < catalogue.satID.size()) {
    const std::string id = catalogue.satID[row];
    const bool onGlobe = row < catalogue.orbit.size() && catalogue.orbit[row] >= 1;
    if (!onGlobe) {
      // Not drawn on the globe: the list screen shows its details. A list screen already up
      // stays; any other child screen makes way for it first.
      const auto presented = presentedViewController();
      const bool listShown =
          presented && presented == std::static_pointer_cast<ui::ViewController>(SatListVC);
      if (!listShown) {
        dismissPresentedChildScreen();
        if (menu.SatList) menu.SatList->sendTouchUpInside();
      }
      showSatelliteDetailsInList(id);
      return;
    }
    dismissPresentedChildScreen();
    showSatellitePopup(id);
    return;
  }
  if (fetched) {
    // One fetch per link: a number the service does not know ends here.
    platform::console("link: no satellite with NORAD number " + norad);
    return;
  }
  // Waits on this request's own completion: another request's reply does not wake it.
  auto arrived = whileAlive(
      [norad](ViewController& self, const FetchResult&) { self.openByNoradStep(norad, true); });
  if (!fetchSatDataByNorad(norad, false, arrived)) openByNoradStep(norad, true);
}

void ViewController::openByIdLink(const std::string& idList) {
  feed.startOpening();
  openByIdLinkStep(idList);
}

void ViewController::openByIdLinkStep(const std::string& idList) {
  // The go-to list fetches the satellites and events it lacks, so only the catalogue and the
  // categories are waited for, not the event cache.
  if (!catalogueAndCategoriesLoaded()) {
    later(kEntryRecheckSeconds, [idList](ViewController& self) { self.openByIdLinkStep(idList); });
    return;
  }
  dismissPresentedChildScreen();
  goToIdList(idList, 0, 1);
}

void ViewController::openByIntldes(const std::string& designator) {
  feed.startOpening();
  openByIntldesStep(designator, false);
}

void ViewController::openByIntldesStep(const std::string& designator, bool fetched) {
  // Rows fetched before the catalogue loads would be lost when it is rebuilt, so the fetch waits
  // for the catalogue too.
  if (!catalogueAndCategoriesLoaded()) {
    later(kEntryRecheckSeconds, [designator, fetched](ViewController& self) {
      self.openByIntldesStep(designator, fetched);
    });
    return;
  }
  // The list is built once this request's own pieces have arrived.
  auto arrived = whileAlive([designator](ViewController& self, const FetchResult&) {
    self.openByIntldesStep(designator, true);
  });
  if (!fetched && fetchSatDataByIntldes(designator, false, arrived)) return;
  std::string list;
  const size_t rows = std::min(catalogue.satID.size(), catalogue.intldes.size());
  for (size_t row = 0; row < rows; ++row)
    if (catalogue.intldes[row].find(designator) != std::string::npos)
      list += catalogue.satID[row] + ",";
  dismissPresentedChildScreen();
  goToIdList(list, 0, 1);
}

void ViewController::openNotifiedSatellite(const std::string& satId) {
  feed.startOpening();
  openNotifiedSatelliteStep(satId, 0);
}

void ViewController::openNotifiedSatelliteStep(const std::string& satId, int polls) {
  if (!catalogueAndCategoriesLoaded()) {
    later(kEntryRecheckSeconds,
          [satId](ViewController& self) { self.openNotifiedSatelliteStep(satId, 0); });
    return;
  }
  const auto found = std::find(catalogue.satID.begin(), catalogue.satID.end(), satId);
  const size_t row = static_cast<size_t>(found - catalogue.satID.begin());
  const bool inCatalogue = found != catalogue.satID.end();
  const bool positioned =
      inCatalogue && row < catalogue.posList.size() && hasPosition(catalogue.posList[row]);
  // A satellite outside the catalogue goes to the card at once (it fetches and positions it);
  // one in the catalogue gets a bounded wait for its first position.
  if (inCatalogue && !positioned && polls < pollsFor(kPositionWaitSeconds, kEntryRecheckSeconds)) {
    later(kEntryRecheckSeconds, [satId, polls](ViewController& self) {
      self.openNotifiedSatelliteStep(satId, polls + 1);
    });
    return;
  }
  dismissPresentedChildScreen();
  showSatellitePopup(satId);
}

void ViewController::whenSatDataArrived(std::function<void()> continuation) {
  whenSatDataArrivedStep(std::move(continuation), 0);
}

void ViewController::whenSatDataArrivedStep(std::function<void()> continuation, int polls) {
  if (feed.checkIfSatDataNeededBool == 1) {
    // Cleared first, so a continuation that waits again does not see this reply twice.
    feed.checkIfSatDataNeededBool = 0;
    continuation();
    return;
  }
  if (polls >= pollsFor(kSatDataWaitSeconds, kSatDataRecheckSeconds)) {
    platform::console("link: gave up waiting for the satellite data");
    return;
  }
  later(kSatDataRecheckSeconds,
        [continuation = std::move(continuation), polls](ViewController& self) {
          self.whenSatDataArrivedStep(continuation, polls + 1);
        });
}

void ViewController::didReceiveResponse(const std::string& identifier,
                                        const platform::NotificationUserInfo& userInfo) {
  openNotifiedSatellite(identifier);
}

void ViewController::showSatelliteDetailsInList(const std::string& satId) {
  if (SatListVC) SatListVC->showSatelliteDetails(satId);
}

bool ViewController::dismissPresentedChildScreen() {
  if (!presentedViewController()) return false;
  dismiss(true);
  return true;
}
