// What the main screen's start-up and session hand to the list screen and the news screen.
//
// Promises (the implementer keeps them): each call replaces what the screen holds with what it is
// given, on the main thread; none sends a request.
#pragma once

#include <string>
#include <vector>

#include "common/MemberScreen.h"
#include "platform/json/Json.h"

// The filter pages of the start-up news bundle and a screen's default filter (its popup starts
// from it), as the screen keeps them: the pages for itself and for its popup, the default as the
// popup's filter and as what the popup goes back to. Each is a copy of its own, made by `of` where
// the bundle is read, so that handing them to the screen only moves them: a bundle may be tens
// of megabytes.
struct FilterPages {
  json::Document pages = json::Document::object();
  json::Document popupPages = json::Document::object();
  json::Document filter = json::Document::object();
  json::Document defaultFilter = json::Document::object();

  static FilterPages of(const json::Document& pages, const json::Document& defaultFilter) {
    return {pages, pages, defaultFilter, defaultFilter};
  }
};

// A screen with the filter popup.
class FilterPagesScreen {
 public:
  virtual ~FilterPagesScreen() = default;
  virtual void setFilterPages(FilterPages pages) = 0;
};

// The list screen as the main screen's session hands it the member and the start-up's data (the
// rest of what other screens ask of it is common/ListScreen.h).
class ListStartUpView : public MemberScreen, public FilterPagesScreen {
 public:
  virtual void setFavourites(std::vector<std::string> favourites) = 0;
  // The observer's place (degrees).
  virtual void setObserver(double latitude, double longitude) = 0;
  // Descriptions and tags of single satellites (id and text; id and tag id; tag id and name).
  virtual void setSatelliteNotes(std::vector<std::vector<std::string>> descriptions,
                                 std::vector<std::vector<std::string>> tags,
                                 std::vector<std::vector<std::string>> tagNames) = 0;
  // Forgets the signed-out member's check-ins; the table shows it at once when `redraw`.
  virtual void forgetCheckIns(bool redraw) = 0;
};

// The news screen as the main screen's session sees it.
class NewsScreen : public FilterPagesScreen {
 public:
  // The article rules of the start-up news bundle (objects as the bundle gave them).
  virtual void setArticleRules(std::vector<json::Document> rules) = 0;
};
