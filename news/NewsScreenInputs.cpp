// What the main screen's start-up hands the news screen: the article rules and the filter pages.
#include "news/NewsViewController.h"

void NewsViewController::setFilterPages(FilterPages pages) {
  FilterObjectsCache = std::move(pages.pages);
  filterView->FilterObjectsCache = std::move(pages.popupPages);
  filterView->filterObject = std::move(pages.filter);
  filterView->defaultFilterObject = std::move(pages.defaultFilter);
}
