// The satellite list screen as the other screens may ask it. `SatListViewController` alone
// implements it; the main screen, which creates the list screen, calls it instead of writing the
// list screen's fields.
//
// Promises (the implementer keeps them):
// - Every call is made on the main queue and returns at once.
// - Every call works before the list screen's view has loaded: what would change a view then
//   changes only the screen's state (nothing is drawn, nothing fails).
// - Calls that take a catalogue row or a category index take the main screen's own numbering;
//   the list screen reads the catalogue's own columns, and its category tables are in the same
//   order. An index out of range is ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/SharedTypes.h"
#include "common/StartUpScreen.h"
#include "platform/ui/Image.h"

// The catalogue's columns as the list screen reads them: the main screen's own storage, one entry
// per catalogue row in its order, read in place and never copied. `satNorads` is the catalogue's
// NORAD number column.
struct CatalogueColumns {
  const std::vector<std::string>& satID;
  const std::vector<std::string>& satName;
  const std::vector<std::string>& satCountry;
  const std::vector<std::string>& satPurpose;
  const std::vector<std::string>& satTLE;
  const std::vector<std::string>& satLaunch;
  const std::vector<std::string>& satNorads;
  const std::vector<int64_t>& orbit;
  const std::vector<std::string>& decayDate;
  const std::vector<std::string>& intldes;
};

// The catalogue's categories as the list screen keeps them, each table in the main screen's order.
struct ListCategories {
  std::vector<std::string> purposeIDs{}, purposeList{}, purposeCounts{}, purposeDesc{},
      purposeWeblink{}, purposeImagelink{};
  std::vector<std::string> countryIDs{}, countryList{}, countryCounts{}, countryDesc{};
  // Index of the debris purpose, -1 when none.
  int debrisIndex = -1;
};

// What the start-up and the session hand over is `ListStartUpView` (common/StartUpScreen.h).
class ListScreen : public ListStartUpView {
 public:
  // --- The details popup ---

  // Fills and shows the details popup for the satellite (waits for a pending fetch of it).
  virtual void showSatelliteDetails(const std::string& satId) = 0;
  // Fades the details popup out; at tutorial step 4 shows the last hint and keeps the dimming.
  virtual void hideDetailsPopup() = 0;
  // The same, only once the screen's view has loaded (nothing at all before).
  virtual void hideDetailsWhenLoaded() = 0;
  // True while the details popup is for catalogue row `row`.
  virtual bool detailsShowRow(int64_t row) const = 0;
  // The next closing of the details popup, the pass list or the restyle popup closes the whole
  // screen too (the main screen opened them for its card); the closing that does it forgets it.
  virtual void returnToMainAfterwards() = 0;

  // When the details popup holds a satellite: hides it and forgets which (its row is about to be
  // replaced).
  virtual void closeSatelliteDetails() = 0;

  // --- The main screen's catalogue ---

  // The catalogue the list reads from now on; the list keeps it weakly and reads no rows once
  // the catalogue is gone.
  virtual void readCatalogue(std::weak_ptr<const CatalogueColumns> columns) = 0;
  // Replaces the category tables; every category picture becomes a blank one until kept again.
  virtual void setCategories(ListCategories categories) = 0;
  // Empties the category tables and pictures (a new start-up follows); the debris index stays
  // until the next tables.
  virtual void forgetCategories() = 0;
  // Forgets the single satellites' descriptions (their tags stay).
  virtual void forgetSatelliteDescriptions() = 0;
  // Whether an on-demand fetch the main screen started for the list is still awaited: raised when
  // it starts, lowered once its reply has been applied.
  virtual void setSatDataAwaited(bool awaited) = 0;

  // --- What the details popup shows for the main screen's card ---

  // Keeps category `categoryIndex`'s picture, so both screens show the same one.
  virtual void keepCategoryImage(int64_t categoryIndex, std::shared_ptr<const ui::Image> image) = 0;
  // Keeps category `categoryIndex`'s description and shows it when the details popup is for a
  // satellite of that category (its text scrolled to the top).
  virtual void showCategoryDescription(int64_t categoryIndex, const std::string& text) = 0;
  // The details popup's description reads "LOADING...".
  virtual void showCategoryDescriptionLoading() = 0;
  // The go-to list the main screen's card steps through, and the entry shown.
  virtual void showGoToList(const std::vector<std::string>& entries, int64_t index) = 0;
  // The details popup's go-to ticker: closed (nullopt), or its text replaced.
  virtual void showGoToTicker(const std::optional<std::string>& text) = 0;
  // The details popup's launched-with list emptied (its count unknown until shown again).
  virtual void clearLaunchedWith() = 0;
  // The details popup's launched-with list: `rows` (cell texts) and the `debris` count. Without a
  // category picture (`hasPicture` false) a list with anything in it takes the picture's place.
  virtual void showLaunchedWith(std::vector<std::string> rows, int64_t debris, bool hasPicture) = 0;

  // --- Passes, favourites and colours ---

  // The pass list is to be for catalogue row `row` (no prediction block) and goes back to the
  // main screen when closed; `startPassSearch` runs it.
  virtual void preparePassesFor(int64_t row) = 0;
  // Runs the pass prediction as the list's NEXT PASS button does; false (nothing done) while
  // the screen's view has not loaded.
  virtual bool startPassSearch() = 0;
  // True when the id is among the favourites.
  virtual bool isFavourite(const std::string& satId) const = 0;
  // Adds the id to the favourites, or removes its first occurrence; stores "myFavs".
  virtual void toggleFavourite(const std::string& satId) = 0;
  // Opens the restyle popup for one satellite; `fromCard` 1 when the card asks.
  virtual void openRestyleForSatellite(const std::string& satId, int fromCard) = 0;

  // --- The globe ---

  // Shows every satellite of a group on the globe through the main screen's go-to list: `idType`
  // 1 an origin, 2 a category, 3 a tag. A group whose satellites are not loaded is fetched first
  // and shown once the fetch has ended (bounded by 60 s; a newer jump ends an older one's wait,
  // and a failure or the bound shows a short message instead).
  virtual void goToGroup(const std::string& id, int idType) = 0;

  // --- The screen ---

  // Presses the screen's close button when its view has loaded; false (nothing done) otherwise.
  virtual bool pressGoAway() = 0;
};
