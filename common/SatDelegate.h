// What the satellite list screen asks of the main screen. The main screen alone implements it
// and sets itself as the list screen's `satDelegate` right after creating the screen.
//
// Promises (the implementer keeps them):
// - Every operation is called on the main queue and returns without waiting for the network.
// - The fetches set the list screen's `checkIfSatDataNeededBool` to 0 when they start and, when
//   `listWaits` is 1, to 1 once the fetched rows are in the catalogue and in the list's copies.
//
// Limits: the list screen keeps a plain pointer; the main screen outlives the screens it owns.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/SharedTypes.h"
#include "platform/ui/Image.h"

class SatDelegate {
 public:
  virtual ~SatDelegate() = default;

  // Opens the satellite card for the id, fetching the satellite first when it is not loaded.
  virtual void showSatellitePopup(const std::string& satId) = 0;
  // Opens a comma-separated go-to list at `startIndex`; `drawOthers` 1 also draws its events.
  virtual void goToIdList(const std::string& idList, int startIndex, int drawOthers) = 0;
  // Fetches the ids the catalogue lacks ("-" and an id for an event); returns them, each
  // followed by ",", or "" when nothing is missing and nothing was started.
  virtual std::string fetchSatDataByIds(const std::vector<std::string>& ids, int listWaits) = 0;
  // Fetches an origin's satellites; true when a fetch was started.
  virtual bool fetchSatDataByCountry(const std::string& countryId, int listWaits) = 0;
  // Fetches a category's satellites; true when a fetch was started.
  virtual bool fetchSatDataByPurpose(const std::string& purposeId, int listWaits) = 0;
  // Fetches the satellites of an origin (`idType` 1) or a category (any other) that the
  // catalogue lacks, without touching any wait flag; false when nothing was sent. Otherwise
  // `done` runs exactly once on the main queue when the request has ended, with true when the
  // reply was applied.
  virtual bool fetchGroupForList(const std::string& groupId, int idType,
                                 std::function<void(bool ok)> done) = 0;
  // Takes the 11 committed colour rules, redraws every satellite and stores the rules.
  virtual void saveColorPrefs(const std::vector<ColorRule>& rules) = 0;
  // Hides both go-to tickers and empties the go-to list on both screens.
  virtual void closeTicker() = 0;
  // Steps the go-to list back or forward (wrapping) and opens that entry.
  virtual void showPreviousInGoToList() = 0;
  virtual void showNextInGoToList() = 0;
  // The comma-joined ids launched with the row's satellite (debris too when asked); "-1" if none.
  virtual std::string launchedWithIdList(int row, bool includeDebris) = 0;
  // Fills the details popup's launched-with list for the row (forCard false) or the card's.
  virtual void fetchLaunchedWithList(int row, int categoryIndex, bool forCard) = 0;
  // Loads the category's description into the card and the list screen's `MoreDesc`.
  virtual void fetchPurposeDescription(int categoryIndex) = 0;
  // Removes the orbit track the card drew (globe handles and AR nodes) and forgets it.
  virtual void clearCardOrbitTrack() = 0;
  // Fetches the ids the catalogue lacks, without touching the list's wait flag; false when
  // nothing was sent. Otherwise `done` runs exactly once on the main queue when the request has
  // ended, with true when the reply was applied (the ids it did not bring are then unknown).
  virtual bool fetchIdsForList(const std::vector<std::string>& /*ids*/,
                               std::function<void(bool ok)> /*done*/) {
    return false;
  }
  // Keeps a category picture the list screen loaded, so that both screens show the same one.
  virtual void storePurposeImage(int /*categoryIndex*/, std::shared_ptr<const ui::Image>) {}
};
