// The event card's live parts: the countdown to (or since) the event, once a second; the choice
// of a decay report's shown version through its level buttons (shared with the news screen); and
// the observe control, which switches the AR view and opens the event with its satellites.
//
// One countdown chain per event: every opening starts a new chain for its event and the older one
// ends at its next tick, as does every chain once the card no longer shows its event.
#include <cmath>

#include "common/EventTexts.h"
#include "main_screen/catalogue/CatalogueRules.h"
#include "main_screen/events/ConjunctionEvents.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/json/Json.h"

namespace {

constexpr double kCountdownTick = 1.0;

}  // namespace

void ConjunctionEvents::updateEventCountdown(size_t index, uint64_t chain) {
  if (index >= eventCache.size()) return;
  const auto current = cdmCountdownChain.find(index);
  if (current == cdmCountdownChain.end() || current->second != chain) return;
  const CdmEvent& event = eventCache[index];
  if (eventText(event, "EventID") != cdmEventIdStore) {
    cdmCountdownChain.erase(current);
    return;
  }
  // Without a shown version the event has no time, and the card says "NOW".
  int64_t d = 0;
  if (const auto shown = shownEventVersion(event)) {
    const double eventTime = json::parseNumber(shown->datetime).value_or(0);
    const double difference = std::trunc(platform::now() - eventTime);
    d = std::fabs(difference) < 9e18 ? static_cast<int64_t>(difference) : 0;
  }
  if (cdmDatetimeLabel) cdmDatetimeLabel->setText(cdmCountdownText(d));
  later(kCountdownTick,
        [index, chain](ConjunctionEvents& self) { self.updateEventCountdown(index, chain); });
}

void ConjunctionEvents::setEventMainPrecedence(const std::string& eventId, int level, bool redraw) {
  const std::optional<size_t> index = eventIndexOf(eventId);
  if (!index) return;
  CdmEvent& event = eventCache[*index];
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
    showEvent(cdmEventIdStore, 1);
  }
  host_.eventCacheChanged(eventCache, true);
}

void ConjunctionEvents::Precedence1ButtonAction() {
  setEventMainPrecedence(cdmEventIdStore, 1, true);
}
void ConjunctionEvents::Precedence2ButtonAction() {
  setEventMainPrecedence(cdmEventIdStore, 2, true);
}
void ConjunctionEvents::Precedence3ButtonAction() {
  setEventMainPrecedence(cdmEventIdStore, 3, true);
}
void ConjunctionEvents::Precedence4ButtonAction() {
  setEventMainPrecedence(cdmEventIdStore, 4, true);
}

void ConjunctionEvents::ObserveCDMButtonAction() {
  observeEventInAr();
}

void ConjunctionEvents::observeEventInAr() {
  std::string sat1 = "-1", sat2 = "-1";
  if (const auto index = eventIndexOf(cdmEventIdStore)) {
    sat1 = eventText(eventCache[*index], "Sat1Id");
    sat2 = eventText(eventCache[*index], "Sat2Id");
  }
  std::string list = "-" + cdmEventIdStore + ",";
  for (const std::string& id : catalogue_.satID())
    if (id == sat1 || id == sat2) list += id + ",";
  // The AR switch: on from the globe, off from the AR view.
  roles_.sky.pressStartAr();
  roles_.card.goToIdList(list, 0, 1);
}
