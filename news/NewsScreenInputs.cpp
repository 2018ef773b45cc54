// What the main screen's start-up hands the news screen: the article rules and the filter pages.
#include "news/NewsViewController.h"

void NewsViewController::setFilterPages(FilterPages pages) {
  FilterObjectsCache = std::move(pages.pages);
  filterView->setPages(std::move(pages.popupPages), std::move(pages.filter),
                       std::move(pages.defaultFilter));
}
