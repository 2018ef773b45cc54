// What the main screen's start-up hands the news screen: the article rules and the filter pages.
#include "news/NewsViewController.h"

void NewsViewController::setFilterPages(const json::Document& pages,
                                        const json::Document& defaultFilter) {
  FilterObjectsCache = pages;
  filterView->FilterObjectsCache = pages;
  filterView->filterObject = defaultFilter;
  filterView->defaultFilterObject = defaultFilter;
}
