// What the main screen hands the list screen: the filter pages, the satellites' notes, and the
// signed-out member's check-ins forgotten.
#include "platform/dispatch/Dispatch.h"
#include "satellite_list/SatListViewController.h"

// The controller and its filter view hold the same pages, and the view's current and default
// filter objects both start as defaultFilter.
void SatListViewController::setFilterPages(const json::Document& pages,
                                           const json::Document& defaultFilter) {
  FilterObjectsCache = pages;
  filterView->FilterObjectsCache = pages;
  filterView->filterObject = defaultFilter;
  filterView->defaultFilterObject = defaultFilter;
}

void SatListViewController::setSatelliteNotes(std::vector<std::vector<std::string>> descriptions,
                                              std::vector<std::vector<std::string>> tags,
                                              std::vector<std::vector<std::string>> tagNames) {
  // The arguments are taken by value and moved in, so the caller's vectors are copied only once.
  satDescriptionHold = std::move(descriptions);
  satTagHold = std::move(tags);
  satTagTable = std::move(tagNames);
}

void SatListViewController::forgetCheckIns(bool redraw) {
  // All six check-in columns are emptied, whether or not a redraw follows.
  for (auto* column :
       {&checkDist, &checkName, &checkCountry, &checkPurpose, &checkID, &checkinData})
    column->clear();
  // With no redraw asked, or no list view yet, only the data is dropped.
  if (!redraw || !Satlist) return;
  // The reload is queued with a weak reference, so a controller that is gone by the time it runs,
  // or has no list then, is left alone.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  platform::mainQueue().asyncAfter(0, [weak] {
    auto self = std::dynamic_pointer_cast<SatListViewController>(weak.lock());
    if (self && self->Satlist) self->Satlist->reloadData();
  });
}
