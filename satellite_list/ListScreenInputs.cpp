// What the main screen hands the list screen: the filter pages, the satellites' notes, the
// signed-out member's check-ins forgotten, the catalogue rows and categories, and the details popup
// closed before the rows change.
#include <algorithm>
#include <climits>

#include "platform/dispatch/Dispatch.h"
#include "satellite_list/SatListViewController.h"

void SatListViewController::setFilterPages(FilterPages pages) {
  FilterObjectsCache = std::move(pages.pages);
  filterView->FilterObjectsCache = std::move(pages.popupPages);
  filterView->filterObject = std::move(pages.filter);
  filterView->defaultFilterObject = std::move(pages.defaultFilter);
}

void SatListViewController::setSatelliteNotes(std::vector<std::vector<std::string>> descriptions,
                                              std::vector<std::vector<std::string>> tags,
                                              std::vector<std::vector<std::string>> tagNames) {
  satDescriptionHold = std::move(descriptions);
  satTagHold = std::move(tags);
  satTagTable = std::move(tagNames);
}

void SatListViewController::forgetCheckIns(bool redraw) {
  for (auto* column :
       {&checkDist, &checkName, &checkCountry, &checkPurpose, &checkID, &checkinData})
    column->clear();
  if (!redraw || !Satlist) return;
  std::weak_ptr<ui::ScreenController> weak = weak_from_this();
  platform::mainQueue().asyncAfter(0, [weak] {
    auto self = std::dynamic_pointer_cast<SatListViewController>(weak.lock());
    if (self && self->Satlist) self->Satlist->reloadData();
  });
}

void SatListViewController::closeSatelliteDetails() {
  if (MoreIDHold == -1) return;
  hideDetailsPopup();
  MoreIDHold = -1;
}

void SatListViewController::clearCatalogueCopies(size_t rows) {
  for (auto* column : {&satID, &satName, &satCountry, &satPurpose, &satTLE, &satLaunch, &satNorads,
                       &decayDate, &intldes}) {
    column->clear();
    column->reserve(rows);
  }
  orbit.clear();
  orbit.reserve(rows);
}

void SatListViewController::appendCatalogueCopy(const CatalogueRowCopy& row) {
  satID.emplace_back(row.id);
  satName.emplace_back(row.name);
  satCountry.emplace_back(row.country);
  satPurpose.emplace_back(row.purpose);
  satTLE.emplace_back(row.tle);
  satLaunch.emplace_back(row.launch);
  satNorads.emplace_back(row.norad);
  orbit.push_back(static_cast<int>(std::clamp<int64_t>(row.orbit, INT32_MIN, INT32_MAX)));
  decayDate.emplace_back(row.decayDate);
  intldes.emplace_back(row.intldes);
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
  purposeImageBin.assign(purposeIDs.size(), std::make_shared<const ui::Image>());
}

void SatListViewController::forgetCategories() {
  for (auto* table : {&purposeIDs, &purposeList, &purposeCounts, &purposeDesc, &purposeWeblink,
                      &purposeImagelink, &countryIDs, &countryList, &countryCounts, &countryDesc})
    table->clear();
  purposeImageBin.clear();
}
