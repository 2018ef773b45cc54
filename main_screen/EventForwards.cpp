// The main screen's answers that the events give: the news screen's delegate calls and the event
// card as the other concerns open and close it.
#include "main_screen/ViewController.h"

void ViewController::mergeConjunctionEvents(const std::vector<CdmEvent>& arrived) {
  events.mergeConjunctionEvents(arrived);
}
void ViewController::setEventMainPrecedence(const std::string& eventId, int level, bool redraw) {
  events.setEventMainPrecedence(eventId, level, redraw);
}
void ViewController::showEvent(const std::string& eventId, int flag) {
  events.showEvent(eventId, flag);
}
void ViewController::hideEventPopup() {
  events.hideEventPopup();
}
