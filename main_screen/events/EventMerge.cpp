// The event cache: conjunction and decay events merged in arrival order, each with its placeholder
// globe sphere, AR node and globe handle, and the news screen's copy; the events' outlets and the
// wiring of the event card's buttons.
#include <algorithm>

#include "common/EventTexts.h"
#include "common/WirePress.h"
#include "main_screen/events/ConjunctionEvents.h"
#include "platform/ar/SceneGraph.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/OutletLists.h"

namespace {

// The scene's button that closes the event card but is no outlet of it.
constexpr const char* kCdmClosePopupButton = "cdmClosePopupButton";

// An event's id as text, whether the service sent a text or a number.
std::string eventIdText(const CdmEvent& event) {
  // Anything but an object, or an object with no EventID or a null one, gives "". A string id
  // comes back as it is; any other value comes back as its JSON text, so the number 42 gives "42".
  if (!event.is_object()) return "";
  const auto it = event.find("EventID");
  if (it == event.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

// Every outlet of the event card: X(field).
// clang-format off
#define ORB_EVENT_OUTLETS(X)                                                                          \
  X(cdmPopup) X(cdmPopupHeight) X(cdmSat1Name) X(cdmSat2Name) X(cdmSat1Type) X(cdmSat2Type)        \
  X(cdmSat1Country) X(cdmSat2Country) X(cdmCreatedLabel) X(cdmProbLabel) X(cdmMinRangeLabel)       \
  X(cdmDatetimeLabel) X(TopLeftLabel) X(CdmDatetimeTopLabel) X(CdmSatellitesInvolvedLabel)         \
  X(MarginAboveSat1Name) X(LineBetweenSatNames) X(PrecedenceBox) X(Precedence1Button)              \
  X(Precedence2Button) X(Precedence3Button) X(Precedence4Button) X(ObserveCDMButton)
// clang-format on

std::optional<EventCardRole::EventSphere> ConjunctionEvents::eventSphere(
    int64_t tag, const globe::Handle& handle) const {
  // The tag maps back to the cache index: tag -1 is index 0, and tag -3 is index 2. The handle
  // must be the one stored at that index, so a sphere whose slot now holds another handle is
  // refused. Each vector is bounds-checked before it is read.
  const size_t w = EventState::eventIndexOfSphereTag(tag);
  if (w >= cdmComponentObject.size() || cdmComponentObject[w] != handle) return std::nullopt;
  if (w >= cdmShapeSphere.size() || w >= eventCache.size()) return std::nullopt;
  return EventSphere{cdmShapeSphere[w], eventIdText(eventCache[w])};
}

// A linear search over the handles of every event track piece.
bool ConjunctionEvents::isEventTrackPiece(const globe::Handle& handle) const {
  return std::find(cdmSatPathComponentObject.begin(), cdmSatPathComponentObject.end(), handle) !=
         cdmSatPathComponentObject.end();
}

// One id per cached event, in cache order, so id i belongs to cache index i.
std::vector<std::string> ConjunctionEvents::eventIds() const {
  std::vector<std::string> ids;
  ids.reserve(eventCache.size());
  for (const auto& event : eventCache) ids.push_back(eventText(event, "EventID"));
  return ids;
}

ConjunctionEvents::ConjunctionEvents(const SatelliteCatalogue& catalogue, EventRoles roles,
                                     EventHost& host)
    : catalogue_(catalogue), roles_(roles), host_(host) {}

ORB_OUTLET_FUNCTIONS(ConjunctionEvents, ORB_EVENT_OUTLETS)

void ConjunctionEvents::bindOutlets(ui::Scene& scene) {
  // The close button is not an outlet, so it is looked up by name and cast here. Each press
  // reaches this object through weakSelf().
  ORB_BIND_OUTLETS(ORB_EVENT_OUTLETS)

  wirePress(std::dynamic_pointer_cast<ui::Button>(scene.view(kCdmClosePopupButton)), weakSelf(),
            &ConjunctionEvents::cdmClosePopup);
  wirePress(ObserveCDMButton, weakSelf(), &ConjunctionEvents::ObserveCDMButtonAction);
  wirePress(Precedence1Button, weakSelf(), &ConjunctionEvents::Precedence1ButtonAction);
  wirePress(Precedence2Button, weakSelf(), &ConjunctionEvents::Precedence2ButtonAction);
  wirePress(Precedence3Button, weakSelf(), &ConjunctionEvents::Precedence3ButtonAction);
  wirePress(Precedence4Button, weakSelf(), &ConjunctionEvents::Precedence4ButtonAction);
}

// The step runs on the main queue after `seconds`, but only while this object still lives.
void ConjunctionEvents::later(double seconds, std::function<void(ConjunctionEvents&)> step) {
  platform::mainQueue().asyncAfter(seconds, whileAlive(weakSelf(), std::move(step)));
}

// An incoming event replaces a cached one in place only when the cached one has typeid "1" and the
// same id. Every other incoming event is appended, together with an unplaced sphere, a new AR node
// and an empty handle, so the four vectors stay parallel.
void ConjunctionEvents::mergeConjunctionEvents(const std::vector<CdmEvent>& arrived) {
  for (const CdmEvent& incoming : arrived) {
    const std::string id = eventText(incoming, "EventID");
    auto cached = std::find_if(eventCache.begin(), eventCache.end(), [&](const CdmEvent& e) {
      return eventText(e, "typeid") == "1" && eventText(e, "EventID") == id;
    });
    if (cached != eventCache.end()) {
      // A newer report of a decay event keeps the version chosen for display.
      CdmEvent replacement = incoming;
      if (replacement.is_object()) {
        // The replacement keeps the cached MainPrecedence. It drops its own when the cached event
        // has none. A replacement that is not an object is stored whole.
        auto shown = cached->is_object() ? cached->find("MainPrecedence") : cached->end();
        if (shown != cached->end())
          replacement["MainPrecedence"] = *shown;
        else
          replacement.erase("MainPrecedence");
      }
      *cached = std::move(replacement);
      continue;
    }
    eventCache.push_back(incoming);
    // The sphere's tag comes from the sphere vector's size before the push, which is the new
    // event's index: the fourth event gets tag -4.
    cdmShapeSphere.push_back(unplacedSphere(cdmShapeSphere.size()));
    cdmNodes.push_back(platform::ar::Node::make());
    cdmComponentObject.push_back(globe::Handle{});
  }
  // The host gets the whole cache once per call, even when `arrived` is empty.
  host_.eventCacheChanged(eventCache, false);
}

// An index out of range is ignored. A different node already held leaves its parent before it is
// replaced; the same node is simply kept.
void ConjunctionEvents::keepArNode(size_t index, std::shared_ptr<platform::ar::Node> node) {
  if (index >= cdmNodes.size()) return;
  if (cdmNodes[index] && cdmNodes[index] != node) cdmNodes[index]->removeFromParent();
  cdmNodes[index] = std::move(node);
}

// True only when the index lies inside the sphere, handle and node vectors; eventCache itself is
// not checked.
bool ConjunctionEvents::hasEventObjects(size_t index) const {
  return index < cdmShapeSphere.size() && index < cdmComponentObject.size() &&
         index < cdmNodes.size();
}

// Only indexes present in all four vectors are scanned, so an event without its objects is not
// found. With duplicate ids, the first match wins.
std::optional<size_t> ConjunctionEvents::eventIndexOf(const std::string& eventId) const {
  const size_t known = std::min(
      {eventCache.size(), cdmShapeSphere.size(), cdmComponentObject.size(), cdmNodes.size()});
  for (size_t i = 0; i < known; ++i)
    if (eventText(eventCache[i], "EventID") == eventId) return i;
  return std::nullopt;
}
