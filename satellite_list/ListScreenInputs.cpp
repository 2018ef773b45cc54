// What the main screen hands the list screen: the filter pages, the satellites' notes, the
// signed-out member's check-ins forgotten, the catalogue (read where the main screen keeps it) and
// the categories, and the details popup closed before the rows change.
#include "common/WeakSelf.h"
#include "platform/dispatch/Dispatch.h"
#include "satellite_list/SatListViewController.h"

void SatListViewController::setFilterPages(FilterPages pages) {
  // The cached pages stay with the controller, while the popup pages, the filter and the default
  // filter are moved out of the argument into the filter view.
  FilterObjectsCache = std::move(pages.pages);
  filterView->setPages(std::move(pages.popupPages), std::move(pages.filter),
                       std::move(pages.defaultFilter));
}

void SatListViewController::setSatelliteNotes(std::vector<std::vector<std::string>> descriptions,
                                              std::vector<std::vector<std::string>> tags,
                                              std::vector<std::vector<std::string>> tagNames) {
  // Each of the three tables is replaced whole, not merged.
  satDescriptionHold = std::move(descriptions);
  satTagHold = std::move(tags);
  satTagTable = std::move(tagNames);
}

void SatListViewController::forgetCheckIns(bool redraw) {
  for (auto* column :
       {&checkDist, &checkName, &checkCountry, &checkPurpose, &checkID, &checkinData})
    column->clear();
  // The columns are cleared even without a redraw. The reload is skipped when it is not asked for
  // or when there is no table.
  if (!redraw || !Satlist) return;
  std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
  // The reload runs on a later main-queue turn and holds the controller weakly, so a controller
  // that is gone by then does nothing.
  platform::mainQueue().asyncAfter(0, whileAlive(weak, [](SatListViewController& self) {
                                     if (self.Satlist) self.Satlist->reloadData();
                                   }));
}

void SatListViewController::closeSatelliteDetails() {
  // Nothing is done while MoreIDHold is -1. Otherwise the popup is hidden before its row is
  // forgotten.
  if (details.state().MoreIDHold == -1) return;
  hideDetailsPopup();
  details.forgetRow();
}

const CatalogueColumns& SatListViewController::catalogue() const {
  // Main queue only: the catalogue cannot go while a caller reads the columns it answers with.
  if (const auto columns = catalogue_.lock()) return *columns;
  // When the catalogue is gone, static empty columns are returned, so the reference stays valid
  // after the call and callers see zero rows.
  static const std::vector<std::string> noTexts;
  static const std::vector<int64_t> noNumbers;
  static const CatalogueColumns none{noTexts, noTexts, noTexts,   noTexts, noTexts,
                                     noTexts, noTexts, noNumbers, noTexts, noTexts};
  return none;
}

void SatListViewController::setCategories(ListCategories categories) {
  purposeIDs = std::move(categories.purposeIDs);
  purposeList = std::move(categories.purposeList);
  purposeCounts = std::move(categories.purposeCounts);
  purposeDesc = std::move(categories.purposeDesc);
  purposeWeblink = std::move(categories.purposeWeblink);
  purposeImagelink = std::move(categories.purposeImagelink);
  countryIDs = std::move(categories.countryIDs);
  countryList = std::move(categories.countryList);
  countryCounts = std::move(categories.countryCounts);
  countryDesc = std::move(categories.countryDesc);
  debrisIndex = categories.debrisIndex;
  // One empty image is made per purpose id, with every entry sharing one pointer, so the image bin
  // stays as long as purposeIDs.
  purposeImageBin.assign(purposeIDs.size(), std::make_shared<const ui::Image>());
}

void SatListViewController::forgetCategories() {
  // The ten tables and the image bin are emptied together, so their lengths stay matched.
  for (auto* table : {&purposeIDs, &purposeList, &purposeCounts, &purposeDesc, &purposeWeblink,
                      &purposeImagelink, &countryIDs, &countryList, &countryCounts, &countryDesc})
    table->clear();
  purposeImageBin.clear();
}
