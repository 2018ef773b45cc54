// The forwards of the delegate calls the satellite card serves, and its closing for the screen's
// start-again.
#include "common/ViewHelpers.h"
#include "main_screen/ViewController.h"

// --- Forwards: the child screens' delegate calls and the other concerns' calls -----------------

void ViewController::showSatellitePopup(const std::string& satId) {
  // Each method here passes its arguments unchanged to the card object and returns its result, so
  // the behaviour lives in card_; a change to a parameter must be made in both places.
  card_.showSatellitePopup(satId);
}
void ViewController::goToIdList(const std::string& idList, int startIndex, int drawOthers) {
  card_.goToIdList(idList, startIndex, drawOthers);
}
void ViewController::closeTicker() {
  card_.closeTicker();
}
void ViewController::showPreviousInGoToList() {
  card_.showPreviousInGoToList();
}
void ViewController::showNextInGoToList() {
  card_.showNextInGoToList();
}
std::string ViewController::launchedWithIdList(int row, bool includeDebris) {
  return card_.launchedWithIdList(row, includeDebris);
}
void ViewController::fetchLaunchedWithList(int row, int categoryIndex, bool forCard) {
  card_.fetchLaunchedWithList(row, categoryIndex, forCard);
}
void ViewController::fetchPurposeDescription(int categoryIndex) {
  card_.fetchPurposeDescription(categoryIndex);
}
void ViewController::clearCardOrbitTrack() {
  card_.clearCardOrbitTrack();
}
// This is the one forward here that goes to the catalogue instead of the card: the image is kept
// under its category index, and ownership moves into keepPurposeImage.
void ViewController::storePurposeImage(int categoryIndex, std::shared_ptr<const ui::Image> image) {
  catalogue_.keepPurposeImage(categoryIndex, std::move(image));
}
void ViewController::closePopup() {
  card_.closePopup();
}
// All four table callbacks (rows, cell, selection, height) go to the card, so the card answers for
// any table that calls them on this screen.
int ViewController::numberOfRows(ui::TableView& table, int section) {
  return card_.numberOfRows(table, section);
}
std::shared_ptr<ui::TableViewCell> ViewController::cellForRow(ui::TableView& table,
                                                              ui::IndexPath indexPath) {
  return card_.cellForRow(table, indexPath);
}
void ViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  card_.didSelectRow(table, indexPath);
}
double ViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  return card_.heightForRow(table, indexPath);
}

// --- The banner --------------------------------------------------------------------------------
