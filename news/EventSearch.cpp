// The conjunction and decay event search: requests, paging, rows, countdowns, opening an event on
// the globe and choosing the report version shown.
#include "common/EventTexts.h"
#include "common/SectionCell.h"
#include "common/WirePress.h"
#include "common/filter/FilteredSearch.h"
#include "news/EventCells.h"
#include "news/NewsViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"
#include "platform/system/Notices.h"
#include "platform/ui/TextBounds.h"

namespace {

constexpr const char* kEventSearchScript = "appEventSearch.php";
constexpr double kRefreshFade = 0.2;
constexpr double kDimmedLevel = 0.4;
constexpr const char* kFailedTitle = "THE EVENTS COULD NOT BE LOADED";
constexpr const char* kTryAgain = " PRESS REFRESH TO TRY AGAIN.";

void setText(const std::shared_ptr<ui::Label>& label, const std::string& text) {
  if (label) label->setText(text);
}
void setHidden(const std::shared_ptr<ui::View>& view, bool hidden) {
  if (view) view->setHidden(hidden);
}

std::string textOf(const json::Reader& event, const char* key) {
  return event[key].text();
}

// A button's action that finds the row under the button when pressed.
template <class Method>
void attachRowAction(const std::shared_ptr<ui::Button>& button,
                     const std::shared_ptr<NewsViewController>& screen, Method method) {
  if (!button) return;
  button->removeAllActions();
  std::weak_ptr<ui::Button> pressed = button;
  button->addAction(whileAlive(std::weak_ptr<NewsViewController>(screen),
                               [pressed, method](NewsViewController& self) {
                                 if (const auto b = pressed.lock()) method(self, *b);
                               }));
}

// The data of an event search reply read as JSON, each event's texts kept only up to a name's
// bound (any thread).
json::Reader readEventSearchReply(const std::string& data) {
  std::optional<json::Document> read = json::parseDocument(data);
  if (!read) return json::Reader();
  json::Document& parsed = *read;
  // An event's texts are names, ids, dates and numbers: none is longer than a name's bound.
  if (parsed.is_object()) {
    auto list = parsed.find("cacheList");
    if (list != parsed.end() && list->is_array()) {
      for (auto& event : *list) {
        if (!event.is_object()) continue;
        for (auto& value : event) {
          if (value.is_string()) ui::boundText(value.get_ref<std::string&>(), ui::kMaxNameBytes);
        }
      }
    }
  }
  return json::Reader(std::move(parsed));
}

}  // namespace

void NewsViewController::searchEvents(const std::string& text, int page,
                                      const std::string& oldCacheId) {
  // A layout that shows the trigger row again asks for the same page: one request is enough.
  if (page > 1 && eventPageOut && eventPageOut->number == SearchNumber &&
      eventPageOut->page == page && eventPageOut->oldCacheId == oldCacheId)
    return;
  const EventSearchRequest request{page, ++SearchNumber, oldCacheId};
  eventPageOut.reset();
  if (page > 1) eventPageOut = request;
  LoadingNewsSearch = true;
  EventSearchFailed = false;
  if (NewsList) NewsList->reloadData();
  if (auto refresh = Refresh) ui::animate(kRefreshFade, [refresh] { refresh->setAlpha(0.5); });

  // The filter object's entries first; the three keys of the search replace any of that name.
  net::Request http = filteredSearchRequest(
      kEventSearchScript, filterView.get(),
      {{"oldCacheId", oldCacheId}, {"searchText", text}, {"pageNumber", page}});
  std::weak_ptr<NewsViewController> weak = sharedAs<NewsViewController>();
  net::UrlSession::shared().send(std::move(http), [weak, request](net::Response reply) {
    auto shared = std::make_shared<net::Response>(std::move(reply));
    // A reply of many megabytes takes its time to read: a worker reads it, never the main queue
    // nor the session's completion thread, which every other reply waits for. Replies read in
    // parallel may finish out of order; the main queue drops all but the newest search's.
    platform::globalQueue().async([weak, request, shared] {
      if (weak.expired()) return;
      std::optional<json::Reader> read;
      if (shared->ok() && shared->status == 200 && !shared->data.empty())
        read = readEventSearchReply(shared->data);
      platform::mainQueue().async(
          whileAlive(weak, [request, shared, read = std::move(read)](NewsViewController& self) {
            self.applyEventSearchReply(request, *shared, read);
          }));
    });
  });
}

void NewsViewController::applyEventSearchReply(const EventSearchRequest& request,
                                               const net::Response& reply,
                                               std::optional<json::Reader> read) {
  if (eventPageOut && eventPageOut->number == request.number) eventPageOut.reset();
  const bool current = request.number == SearchNumber;  // else a newer search was sent
  const auto finish = [this] {
    LoadingNewsSearch = false;
    if (NewsList) NewsList->reloadData();
    if (auto refresh = Refresh) ui::animate(kRefreshFade, [refresh] { refresh->setAlpha(1); });
  };
  // A failure keeps the rows and counters as they are; the newest search's ends its wait, and the
  // user is told why and that refresh tries again.
  const auto fail = [&](const std::string& consoleLine, const std::string& why) {
    platform::console("Error Grabbing Event Search Data: " + consoleLine);
    if (!current) return;
    EventSearchFailed = true;
    finish();
    platform::postNotice(kFailedTitle, why + kTryAgain);
  };
  if (!reply.ok()) {
    fail(reply.error, "THE EVENT SERVICE COULD NOT BE REACHED.");
    return;
  }
  if (reply.status != 200) {
    fail("HTTP status " + std::to_string(reply.status),
         "THE EVENT SERVICE ANSWERED WITH AN ERROR (HTTP " + std::to_string(reply.status) + ").");
    return;
  }
  if (request.page > 1 && request.page == prevPageId) return;
  if (reply.data.empty()) {
    fail("the reply is empty", "THE EVENT SERVICE SENT AN EMPTY REPLY.");
    return;
  }
  if (!current) return;
  LoadingNewsSearch = false;

  const json::Reader data = read ? std::move(*read) : readEventSearchReply(reply.data);
  if (!data.isObject()) {
    fail("the reply is not a JSON object", "THE EVENT SERVICE'S REPLY COULD NOT BE READ.");
    return;
  }
  std::vector<CdmEvent> events;
  for (const json::Reader& event : data["cacheList"].array()) events.push_back(event.document());
  if (newsDelegate) newsDelegate->mergeConjunctionEvents(events);
  const std::string cacheId = data["cacheId"].text();
  if (cacheId != request.oldCacheId) {
    filteredEventCache = std::move(events);
    // A new list shows from its top, its header included (the table keeps its offset otherwise).
    if (NewsList) NewsList->setContentOffset({0, 0});
  } else
    filteredEventCache.insert(filteredEventCache.end(), events.begin(), events.end());
  prevPageId = request.page;
  prevNewsCacheId = cacheId;
  NewsTotalCount = static_cast<int>(data["totalCount"].integer());
  finish();
}

std::shared_ptr<ui::TableViewCell> NewsViewController::makeEventCell(ui::TableView& table,
                                                                     int row) {
  if (eventCellsTable != &table) {
    std::weak_ptr<NewsViewController> weak = sharedAs<NewsViewController>();
    table.registerCell("cdmCell", [weak]() -> std::shared_ptr<ui::TableViewCell> {
      auto self = weak.lock();
      return self ? self->scene().makeCell<CdmCell>("cdmCell") : std::make_shared<CdmCell>();
    });
    table.registerCell("sectionCell", [weak]() -> std::shared_ptr<ui::TableViewCell> {
      auto self = weak.lock();
      return self ? self->scene().makeCell<SectionCell>("sectionCell")
                  : std::make_shared<SectionCell>();
    });
    eventCellsTable = &table;
  }
  const auto self = sharedAs<NewsViewController>();

  if (row == 0) {
    auto header = table.dequeue<SectionCell>("sectionCell");
    if (!header) return nullptr;
    for (const auto& button : {header->FilterCellEventSort, header->FilterCellEventFilter})
      if (button) button->removeAllActions();
    wirePress(header->FilterCellEventFilter, self,
              &NewsViewController::FilterCellEventFilterAction);
    wirePress(header->FilterCellEventSort, self, &NewsViewController::FilterCellEventSortAction);
    setText(header->Count,
            eventHeaderCountText(LoadingNewsSearch, EventSearchFailed, NewsTotalCount));
    return header;
  }

  auto cell = table.dequeue<CdmCell>("cdmCell");
  if (!cell || row < 1 || static_cast<size_t>(row - 1) >= filteredEventCache.size()) return cell;
  const json::Reader event(filteredEventCache[static_cast<size_t>(row - 1)]);
  const double now = platform::now();

  setText(cell->Sat1Name, textOf(event, "Sat1Name"));
  setText(cell->Sat1Type, textOf(event, "Sat1Purpose"));
  setText(cell->Sat1Country, textOf(event, "Sat1Country"));
  attachRowAction(cell->ObserveCDM, self,
                  [](NewsViewController& s, ui::Button& b) { s.observeEvent(b); });

  int64_t d = 0;
  if (textOf(event, "typeid") == "0") {
    setText(cell->DatetimeLabel, "CLOSEST APPROACH TIME");
    setText(cell->TopLeftLabel, "CONJUNCTION REPORT");
    setHidden(cell->PrecedenceBox, true);
    if (cell->MarginAboveSat1Name) cell->MarginAboveSat1Name->setConstant(7);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             cell->LineBetweenSatNames, cell->Sat2Name, cell->Sat2Type, cell->Sat2Country})
      setHidden(view, false);
    setText(cell->Sat2Name, textOf(event, "Sat2Name"));
    setText(cell->Sat2Type, textOf(event, "Sat2Purpose"));
    setText(cell->Sat2Country, textOf(event, "Sat2Country"));
    setText(cell->cdmProb, eventProbabilityText(textOf(event, "Probability")));
    setText(cell->cdmMinRange, textOf(event, "MinRange") + " METERS");
    // A decay row hides them; a reused cell shows them again.
    setHidden(cell->cdmProb, false);
    setHidden(cell->cdmMinRange, false);
    d = eventCountdownSeconds(now, textOf(event, "Datetime"));
    setText(cell->cdmCreated, "UPDATED " + cdmReportTimeText(textOf(event, "created")));
  } else {
    const PrecedenceButtons buttons = cell->precedenceButtons();
    for (int level = 4; level >= 1; --level) {
      const auto& button = buttons[level - 1];
      if (!button) continue;
      attachRowAction(button, self, [level](NewsViewController& s, ui::Button& b) {
        s.selectEventPrecedence(b, level);
      });
      button->setAlpha(kDimmedLevel);
      button->setImageName("precedence" + std::to_string(level));
    }
    // The version the main screen shows wins over the one this reply carried.
    int64_t mainLevel = event["MainPrecedence"].integer();
    const std::string eventId = textOf(event, "EventID");
    for (const CdmEvent& cached : eventCache) {
      const json::Reader known(cached);
      if (known["EventID"].text() != eventId) continue;
      mainLevel = known["MainPrecedence"].integer();
      break;
    }
    // No version at the main level: no report time (a reused cell keeps none of another row's).
    setText(cell->cdmCreated, "");
    for (const json::Reader& version : event["Precedence"].array()) {
      const int64_t level = version["precedence"].integer();
      // Every level lights a button: one outside 2 to 4 lights the first.
      const auto button = precedenceButton(buttons, precedenceButtonLevel(level));
      if (button) button->setAlpha(1.0);
      if (level != mainLevel) continue;
      d = eventCountdownSeconds(now, version["Datetime"].text());
      setText(cell->cdmCreated, "UPDATED " + cdmReportTimeText(version["created"].text()));
      if (button)
        button->setImageName("precedence" + std::to_string(precedenceButtonLevel(level)) + "s");
    }
    setText(cell->DatetimeLabel, "APPROXIMATE REENTRY");
    setText(cell->TopLeftLabel, "DECAY REPORT");
    setHidden(cell->PrecedenceBox, false);
    if (cell->MarginAboveSat1Name) cell->MarginAboveSat1Name->setConstant(40);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             cell->LineBetweenSatNames, cell->Sat2Name, cell->Sat2Type, cell->Sat2Country,
             cell->cdmProb, cell->cdmMinRange})
      setHidden(view, true);
  }
  setText(cell->cdmDatetime, cdmCountdownText(d));
  return cell;
}

void NewsViewController::observeEvent(const ui::View& button) {
  if (!NewsList) return;
  const auto path = NewsList->indexPathForRow(button.convert({0, 0}, *NewsList));
  if (!path || path->row < 1) return;
  const size_t index = static_cast<size_t>(path->row - 1);
  if (index >= filteredEventCache.size()) return;
  const json::Reader event(filteredEventCache[index]);
  std::string list = "-" + textOf(event, "EventID") + "," + textOf(event, "Sat1Id");
  if (textOf(event, "typeid") == "0") list += "," + textOf(event, "Sat2Id");
  if (newsDelegate) newsDelegate->goToIdList(list, 0, 1);
  pressGoAway();
}

void NewsViewController::selectEventPrecedence(const ui::View& button, int level) {
  if (!NewsList || !newsDelegate) return;
  const auto path = NewsList->indexPathForRow(button.convert({0, 0}, *NewsList));
  if (!path || path->row < 1) return;
  const size_t index = static_cast<size_t>(path->row - 1);
  if (index >= filteredEventCache.size()) return;
  const std::string eventId = json::Reader(filteredEventCache[index])["EventID"].text();
  newsDelegate->setEventMainPrecedence(eventId, level, false);
}
