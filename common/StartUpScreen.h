// What the main screen's start-up and session hand to the list screen and the news screen.
//
// Promises (the implementer keeps them): each call replaces what the screen holds with what it is
// given, on the main thread; none sends a request.
#pragma once

#include <string>
#include <vector>

#include "common/MemberScreen.h"
#include "platform/json/Json.h"

// A screen with the filter popup: the filter pages of the start-up news bundle and the screen's
// default filter (the popup starts from it).
class FilterPagesScreen {
 public:
  virtual ~FilterPagesScreen() = default;
  virtual void setFilterPages(const json::Document& pages, const json::Document& defaultFilter) = 0;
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
