// What the news and events screen asks of the main screen. The main screen alone implements
// it and sets itself as the news screen's `newsDelegate` right after creating the screen.
//
// Promises (the implementer keeps them): every operation is called on the main queue; after a
// merge or a change of an event's shown version the main screen hands its whole event cache to
// the news screen (`EventCacheView::takeEventCache`).
#pragma once

#include <string>
#include <vector>

#include "common/SharedTypes.h"

class NewsDelegate {
 public:
  virtual ~NewsDelegate() = default;

  // Opens a comma-separated go-to list at `startIndex`; `drawOthers` 1 also draws its events.
  virtual void goToIdList(const std::string& idList, int startIndex, int drawOthers) = 0;
  // Merges the events of an event search ("cacheList") into the main screen's event cache.
  virtual void mergeConjunctionEvents(const std::vector<CdmEvent>& events) = 0;
  // Shows report version `level` (1 to 4) of the event; `redraw` also redraws it on the globe.
  virtual void setEventMainPrecedence(const std::string& eventId, int level, bool redraw) = 0;
  // Closes the news screen and opens a group in the list screen: kind 1 origin, 2 category, 3 tag.
  virtual void goToGroupFromNews(const std::string& id, int kind) = 0;
};
