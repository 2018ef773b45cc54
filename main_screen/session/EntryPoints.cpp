// Deep-link and reminder entry points: each waits on the main queue for the data it needs, then
// hands over to the card, the go-to list or the list screen's details.
#include "main_screen/session/EntryPoints.h"

#include <algorithm>
#include <array>

#include "platform/dispatch/Dispatch.h"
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

// A fetch's completion that goes on with the link whatever the reply held.
FetchRole::FetchCompletion afterFetch(std::function<void()> arrived) {
  return [arrived = std::move(arrived)](const FetchRole::FetchResult&) { arrived(); };
}

}  // namespace

EntryPoints::EntryPoints(const SatelliteCatalogue& catalogue, EntryRoles roles, EntryHost& host)
    : catalogue_(catalogue),
      card_(roles.card),
      banner_(roles.banner),
      feed_(&roles.feed),
      host_(&host) {}

void EntryPoints::later(double seconds, std::function<void(EntryPoints&)> step) {
  platform::mainQueue().asyncAfter(seconds, whileAlive(weakSelf(), std::move(step)));
}

bool EntryPoints::catalogueAndCategoriesLoaded() const {
  return !catalogue_.satID().empty() && !catalogue_.purposeID().empty();
}

void EntryPoints::openByNorad(const std::string& norad) {
  feed_->startOpening();
  openByNoradStep(norad, false);
}

void EntryPoints::openByNoradStep(const std::string& norad, bool fetched) {
  if (!catalogueAndCategoriesLoaded()) {
    later(kEntryRecheckSeconds,
          [norad, fetched](EntryPoints& self) { self.openByNoradStep(norad, fetched); });
    return;
  }
  const auto& catalogue = catalogue_;
  const auto found = std::find(catalogue.satNorad().begin(), catalogue.satNorad().end(), norad);
  const size_t row = static_cast<size_t>(found - catalogue.satNorad().begin());
  if (found != catalogue.satNorad().end() && row < catalogue.satID().size()) {
    const std::string id = catalogue.satID()[row];
    const bool onGlobe = row < catalogue.orbit().size() && catalogue.orbit()[row] >= 1;
    if (!onGlobe) {
      // Not drawn on the globe: the list screen shows its details. A list screen already up
      // stays; any other child screen makes way for it first.
      if (!host_->entryListShown()) {
        host_->entryDismissChildScreen();
        host_->entryPresentList();
      }
      // A satellite a link names replaces any go-to list on show: its ticker goes with it.
      card_.closeTicker();
      host_->entryShowDetailsInList(id);
      return;
    }
    host_->entryDismissChildScreen();
    showCard(id);
    return;
  }
  if (fetched) {
    // One fetch per link: a number the service does not know ends here.
    platform::console("link: no satellite with NORAD number " + norad);
    banner_.show("NO SATELLITE WITH NORAD NUMBER " + norad);
    return;
  }
  // Waits on this request's own completion: another request's reply does not wake it.
  auto arrived =
      whileAlive(weakSelf(), [norad](EntryPoints& self) { self.openByNoradStep(norad, true); });
  if (!feed_->fetchSatDataByNorad(norad, false, afterFetch(std::move(arrived))))
    openByNoradStep(norad, true);
}

void EntryPoints::openByIdLink(const std::string& idList) {
  feed_->startOpening();
  openByIdLinkStep(idList);
}

void EntryPoints::openByIdLinkStep(const std::string& idList) {
  // The go-to list fetches the satellites and events it lacks, so only the catalogue and the
  // categories are waited for, not the event cache.
  if (!catalogueAndCategoriesLoaded()) {
    later(kEntryRecheckSeconds, [idList](EntryPoints& self) { self.openByIdLinkStep(idList); });
    return;
  }
  host_->entryDismissChildScreen();
  card_.goToIdList(idList, 0, 1);
}

void EntryPoints::openByIntldes(const std::string& designator) {
  feed_->startOpening();
  openByIntldesStep(designator, false);
}

void EntryPoints::openByIntldesStep(const std::string& designator, bool fetched) {
  // Rows fetched before the catalogue loads would be lost when it is rebuilt, so the fetch waits
  // for the catalogue too.
  if (!catalogueAndCategoriesLoaded()) {
    later(kEntryRecheckSeconds, [designator, fetched](EntryPoints& self) {
      self.openByIntldesStep(designator, fetched);
    });
    return;
  }
  // The list is built once this request's own pieces have arrived.
  auto arrived = whileAlive(
      weakSelf(), [designator](EntryPoints& self) { self.openByIntldesStep(designator, true); });
  if (!fetched && feed_->fetchSatDataByIntldes(designator, false, afterFetch(std::move(arrived))))
    return;
  const auto& catalogue = catalogue_;
  std::string list;
  const size_t rows = std::min(catalogue.satID().size(), catalogue.intldes().size());
  for (size_t row = 0; row < rows; ++row)
    if (catalogue.intldes()[row].find(designator) != std::string::npos)
      list += catalogue.satID()[row] + ",";
  if (list.empty()) {
    platform::console("link: no satellite with designator " + designator);
    banner_.show("NO SATELLITE WITH DESIGNATOR " + designator);
    return;
  }
  host_->entryDismissChildScreen();
  card_.goToIdList(list, 0, 1);
}

void EntryPoints::openNotifiedSatellite(const std::string& satId) {
  feed_->startOpening();
  openNotifiedSatelliteStep(satId, 0);
}

void EntryPoints::openNotifiedSatelliteStep(const std::string& satId, int polls) {
  if (!catalogueAndCategoriesLoaded()) {
    later(kEntryRecheckSeconds,
          [satId](EntryPoints& self) { self.openNotifiedSatelliteStep(satId, 0); });
    return;
  }
  const auto& catalogue = catalogue_;
  const auto found = std::find(catalogue.satID().begin(), catalogue.satID().end(), satId);
  const size_t row = static_cast<size_t>(found - catalogue.satID().begin());
  const bool inCatalogue = found != catalogue.satID().end();
  const bool positioned =
      inCatalogue && row < catalogue.posList().size() && hasPosition(catalogue.posList()[row]);
  // A satellite outside the catalogue goes to the card at once (it fetches and positions it);
  // one in the catalogue gets a bounded wait for its first position.
  if (inCatalogue && !positioned && polls < pollsFor(kPositionWaitSeconds, kEntryRecheckSeconds)) {
    later(kEntryRecheckSeconds,
          [satId, polls](EntryPoints& self) { self.openNotifiedSatelliteStep(satId, polls + 1); });
    return;
  }
  host_->entryDismissChildScreen();
  showCard(satId);
}

void EntryPoints::showCard(const std::string& satId) {
  // A satellite a link names replaces any go-to list on show: its ticker goes with it.
  card_.closeTicker();
  card_.showSatellitePopup(satId);
}

void EntryPoints::whenSatDataArrived(std::function<void()> continuation) {
  whenSatDataArrivedStep(std::move(continuation), 0);
}

void EntryPoints::whenSatDataArrivedStep(std::function<void()> continuation, int polls) {
  // Cleared first, so a continuation that waits again does not see this reply twice.
  if (feed_->takeSatDataArrival()) {
    continuation();
    return;
  }
  if (polls >= pollsFor(kSatDataWaitSeconds, kSatDataRecheckSeconds)) {
    platform::console("link: gave up waiting for the satellite data");
    return;
  }
  later(kSatDataRecheckSeconds, [continuation = std::move(continuation), polls](EntryPoints& self) {
    self.whenSatDataArrivedStep(continuation, polls + 1);
  });
}
