// The forwards of the delegate calls the satellite card serves, and its closing for the screen's
// start-again.
#include "common/ViewHelpers.h"
#include "main_screen/ViewController.h"

// --- Forwards: the child screens' delegate calls and the other concerns' calls -----------------

void ViewController::showSatellitePopup(const std::string& satId) {
  card.showSatellitePopup(satId);
}
void ViewController::goToIdList(const std::string& idList, int startIndex, int drawOthers) {
  card.goToIdList(idList, startIndex, drawOthers);
}
void ViewController::closeTicker() {
  card.closeTicker();
}
void ViewController::showPreviousInGoToList() {
  card.showPreviousInGoToList();
}
void ViewController::showNextInGoToList() {
  card.showNextInGoToList();
}
std::string ViewController::launchedWithIdList(int row, bool includeDebris) {
  return card.launchedWithIdList(row, includeDebris);
}
void ViewController::fetchLaunchedWithList(int row, int categoryIndex, bool forCard) {
  card.fetchLaunchedWithList(row, categoryIndex, forCard);
}
void ViewController::fetchPurposeDescription(int categoryIndex) {
  card.fetchPurposeDescription(categoryIndex);
}
void ViewController::clearCardOrbitTrack() {
  card.clearCardOrbitTrack();
}
void ViewController::storePurposeImage(int categoryIndex, std::shared_ptr<const ui::Image> image) {
  catalogue.keepPurposeImage(categoryIndex, std::move(image));
}
void ViewController::closePopup() {
  card.closePopup();
}
int ViewController::numberOfRows(ui::TableView& table, int section) {
  return card.numberOfRows(table, section);
}
std::shared_ptr<ui::TableViewCell> ViewController::cellForRow(ui::TableView& table,
                                                              ui::IndexPath indexPath) {
  return card.cellForRow(table, indexPath);
}
void ViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  card.didSelectRow(table, indexPath);
}
double ViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  return card.heightForRow(table, indexPath);
}

// --- The banner --------------------------------------------------------------------------------
