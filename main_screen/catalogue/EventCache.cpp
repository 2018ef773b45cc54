// The event cache: conjunction and decay events merged in arrival order, each with its placeholder
// globe sphere, AR node and globe handle, and the news screen's copy.
#include "main_screen/ViewController.h"
#include "main_screen/catalogue/CatalogueRules.h"

void ViewController::mergeConjunctionEvents(const std::vector<CdmEvent>& arrived) {
  for (const CdmEvent& incoming : arrived) {
    const std::string id = eventText(incoming, "EventID");
    auto cached =
        std::find_if(events.eventCache.begin(), events.eventCache.end(), [&](const CdmEvent& e) {
          return eventText(e, "typeid") == "1" && eventText(e, "EventID") == id;
        });
    if (cached != events.eventCache.end()) {
      // A newer report of a decay event keeps the version chosen for display.
      CdmEvent replacement = incoming;
      if (replacement.is_object()) {
        auto shown = cached->is_object() ? cached->find("MainPrecedence") : cached->end();
        if (shown != cached->end())
          replacement["MainPrecedence"] = *shown;
        else
          replacement.erase("MainPrecedence");
      }
      *cached = std::move(replacement);
      continue;
    }
    events.eventCache.push_back(incoming);
    events.cdmShapeSphere.push_back(EventState::unplacedSphere(events.cdmShapeSphere.size()));
    events.cdmNodes.push_back(platform::ar::Node::make());
    events.cdmComponentObject.push_back(globe::Handle{});
  }
  if (NewsPageVC) NewsPageVC->eventCache = events.eventCache;
}
