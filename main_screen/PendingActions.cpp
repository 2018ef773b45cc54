// Actions and operations whose behaviour comes with later work: each group says what it will do.
// They exist now so the scene's controls, the child screens and the entry points can reach them.
#include "main_screen/ViewController.h"

// Satellite card: the More button (it opens the list screen's details with the go-to list).
void ViewController::MorePopupAction() {}

// Launched-with list: fetch and show the satellites launched with the card's satellite.
std::string ViewController::launchedWithIdList(int row, bool includeDebris) {
  return "-1";
}
void ViewController::fetchLaunchedWithList(int row, int categoryIndex, bool forCard) {}
void ViewController::PopupImageLaunchToggleAction() {}
void ViewController::LaunchedWithGoToSat(ui::Button& sender) {}
void ViewController::loadLaunchedWithListFromPopup(ui::GestureRecognizer& gesture) {}
int ViewController::numberOfRows(ui::TableView& table, int section) {
  return 0;
}
std::shared_ptr<ui::TableViewCell> ViewController::cellForRow(ui::TableView& table,
                                                              ui::IndexPath indexPath) {
  return std::make_shared<ui::TableViewCell>();
}
void ViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {}

// Go-to list and ticker: open a list of satellites and events and step through it.
void ViewController::goToIdList(const std::string& idList, int startIndex, int drawOthers) {}
void ViewController::closeTicker() {}
void ViewController::showPreviousInGoToList() {}
void ViewController::showNextInGoToList() {}
void ViewController::PopupTickerPrevButton() {}
void ViewController::PopupTickerNextButton() {}
void ViewController::MultiSelectButtonAction() {}
void ViewController::respondToSwipeGestureWithGesture(ui::SwipeGestureRecognizer& gesture) {}

// News links to groups: open an origin, category or tag group in the list screen.
void ViewController::goToGroupFromNews(const std::string& id, int kind) {}

// AR sky view: enter and leave it, pick what was tapped in it.
void ViewController::StartARAction() {}
void ViewController::handleTapWithRec(ui::GestureRecognizer& gesture) {}
