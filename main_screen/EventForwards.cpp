// The main screen's answers that the events give: the news screen's delegate calls, and the event
// card's closing for the screen's start-again.
#include "main_screen/ViewController.h"

void ViewController::mergeConjunctionEvents(const std::vector<CdmEvent>& arrived) {
  events_.mergeConjunctionEvents(arrived);
}
void ViewController::setEventMainPrecedence(const std::string& eventId, int level, bool redraw) {
  events_.setEventMainPrecedence(eventId, level, redraw);
}
void ViewController::hideEventPopup() {
  events_.hideEventPopup();
}
