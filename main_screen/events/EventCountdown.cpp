// The event card's live parts: the countdown to (or since) the event, once a second; the choice
// of a decay report's shown version through its level buttons (shared with the news screen); and
// the observe control, which switches the AR view and opens the event with its satellites.
//
// One countdown chain per event: every opening starts a new chain for its event and the older one
// ends at its next tick, as does every chain once the card no longer shows its event.
#include <cmath>

#include "main_screen/ViewController.h"
#include "main_screen/catalogue/CatalogueRules.h"
#include "common/EventTexts.h"
#include "platform/dispatch/Dispatch.h"

namespace {

constexpr double kCountdownTick = 1.0;

}  // namespace

void ViewController::updateEventCountdown(size_t index, uint64_t chain) {
  if (index >= events.eventCache.size()) return;
  const auto current = events.cdmCountdownChain.find(index);
  if (current == events.cdmCountdownChain.end() || current->second != chain) return;
  const CdmEvent& event = events.eventCache[index];
  if (eventText(event, "EventID") != events.cdmEventIdStore) {
    events.cdmCountdownChain.erase(current);
    return;
  }
  // Without a shown version the event has no time, and the card says "NOW".
  int64_t d = 0;
  if (const auto shown = shownEventVersion(event)) {
    const double eventTime = decimalNumber(shown->datetime).value_or(0);
    const double difference =
        std::trunc(platform::now() - (std::isfinite(eventTime) ? eventTime : 0));
    d = std::fabs(difference) < 9e18 ? static_cast<int64_t>(difference) : 0;
  }
  if (cdmDatetimeLabel) cdmDatetimeLabel->setText(cdmCountdownText(d));
  later(kCountdownTick,
        [index, chain](ViewController& self) { self.updateEventCountdown(index, chain); });
}

void ViewController::setEventMainPrecedence(const std::string& eventId, int level, bool redraw) {
  const std::optional<size_t> index = eventIndexOf(eventId);
  if (!index) return;
  CdmEvent& event = events.eventCache[*index];
  const json::Reader reader(event);
  bool listed = false;
  for (const json::Reader& entry : reader["Precedence"].array())
    if (entry["precedence"].integer() == level) listed = true;
  // A level the event does not list changes nothing.
  if (!listed || !event.is_object()) return;
  event["MainPrecedence"] = level;
  if (redraw) {
    // The old version's point, node and tracks go before the new version is drawn.
    removeEventObjects(*index);
    showEvent(events.cdmEventIdStore, 1);
  }
  if (NewsPageVC) {
    NewsPageVC->eventCache = events.eventCache;
    if (NewsPageVC->NewsList) NewsPageVC->NewsList->reloadData();
  }
}

void ViewController::Precedence1ButtonAction() {
  setEventMainPrecedence(events.cdmEventIdStore, 1, true);
}
void ViewController::Precedence2ButtonAction() {
  setEventMainPrecedence(events.cdmEventIdStore, 2, true);
}
void ViewController::Precedence3ButtonAction() {
  setEventMainPrecedence(events.cdmEventIdStore, 3, true);
}
void ViewController::Precedence4ButtonAction() {
  setEventMainPrecedence(events.cdmEventIdStore, 4, true);
}

void ViewController::ObserveCDMButtonAction() {
  observeEventInAr();
}

void ViewController::observeEventInAr() {
  std::string sat1 = "-1", sat2 = "-1";
  if (const auto index = eventIndexOf(events.cdmEventIdStore)) {
    sat1 = eventText(events.eventCache[*index], "Sat1Id");
    sat2 = eventText(events.eventCache[*index], "Sat2Id");
  }
  std::string list = "-" + events.cdmEventIdStore + ",";
  for (const std::string& id : catalogue.satID)
    if (id == sat1 || id == sat2) list += id + ",";
  // The AR switch: on from the globe, off from the AR view.
  if (sky.StartAR) sky.StartAR->sendTouchUpInside();
  goToIdList(list, 0, 1);
}
