// Actions and operations whose behaviour comes with later work: each group says what it will do.
// They exist now so the scene's controls, the child screens and the entry points can reach them.
#include "main_screen/ViewController.h"

// On-demand fetches: ask the web service for satellites and events the catalogue lacks, append
// them and raise the waiting screen's flag.
void ViewController::fetchSatDataByNorad(const std::string& norad, bool forList) {}
bool ViewController::fetchSatDataByIntldes(const std::string& designator, bool forList) {
  return false;
}
std::string ViewController::fetchSatDataByIds(const std::vector<std::string>& ids, int listWaits) {
  return "";
}
bool ViewController::fetchSatDataByCountry(const std::string& countryId, int listWaits) {
  return false;
}
bool ViewController::fetchSatDataByPurpose(const std::string& purposeId, int listWaits) {
  return false;
}

// Satellite card: open the card for a satellite, fetching and positioning it when needed.
void ViewController::showSatellitePopup(const std::string& satId) {}
void ViewController::MorePopupAction() {}
void ViewController::PopupWeblinkAction() {}
void ViewController::PopupFavoriteAction() {}
void ViewController::PopupGoToSatAction() {}
void ViewController::PopupRecolor() {}
void ViewController::PopupNextPass() {}
void ViewController::PopupImageTappedWithTapGestureRecognizer(ui::GestureRecognizer& gesture) {}
void ViewController::PopupImageExpandedTappedWithTapGestureRecognizer(
    ui::GestureRecognizer& gesture) {}
void ViewController::fetchPurposeDescription(int categoryIndex) {}
void ViewController::clearCardOrbitTrack() {}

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
void ViewController::ClosePopupAction() {}
void ViewController::PopupTickerPrevButton() {}
void ViewController::PopupTickerNextButton() {}
void ViewController::MultiSelectButtonAction() {}
void ViewController::respondToSwipeGestureWithGesture(ui::SwipeGestureRecognizer& gesture) {}

// Sharing and random satellite: share links and images, pick a random satellite.
void ViewController::LocalSearchAction() {}
void ViewController::PopupShare() {}
void ViewController::CdmPopupShare() {}

// Event cache and event card: merge events, show an event and its report versions.
void ViewController::mergeConjunctionEvents(const std::vector<CdmEvent>& events) {}
void ViewController::setEventMainPrecedence(const std::string& eventId, int level, bool redraw) {}
void ViewController::cdmClosePopup() {}
void ViewController::ObserveCDMButtonAction() {}
void ViewController::Precedence1ButtonAction() {}
void ViewController::Precedence2ButtonAction() {}
void ViewController::Precedence3ButtonAction() {}
void ViewController::Precedence4ButtonAction() {}

// Main menu and session: present the child screens, sign in and out, the unread-chat badge.
void ViewController::SatListAction() {}
void ViewController::NewsAction() {}
void ViewController::LeadersAction() {}
void ViewController::ContactAction() {}
void ViewController::RightMainMenuButtonAction() {}
void ViewController::applyLogin(const std::string& userId, const std::vector<std::string>& checkIds,
                                const std::vector<std::string>& checkTimes,
                                const std::vector<std::string>& checkPoints,
                                const std::string& name, int points) {}
void ViewController::applyLogout() {}
void ViewController::setLeaderboardName(const std::string& name) {}
void ViewController::hideUnreadChatBadge() {}
void ViewController::goToGroupFromNews(const std::string& id, int kind) {}

// Colour rules and render filter: restyle the spheres, reload for a new render filter.
void ViewController::saveColorPrefs(const std::vector<ColorRule>& rules) {}
void ViewController::applyRenderFilters() {}

// Camera, imagery and joysticks: flights, the geostationary view, tile layers, joysticks.
void ViewController::GoToMeAction() {}
void ViewController::GeostationaryAction() {}
void ViewController::HeaderAction() {}
void ViewController::useImageryTiles() {}
void ViewController::useStreetMapTiles() {}
void ViewController::addJoysticks() {}
void ViewController::hideJoysticks() {}

// Location: device fixes and the manual-location popup and badge.
void ViewController::ManualLocationConfirmAction() {}
void ViewController::CloseManualLocationButton() {}
void ViewController::ManualLocationBadgeButton() {}
void ViewController::openManualLocationPopup() {}
void ViewController::disableManualLocation() {}
void ViewController::requestLocationPermission() {}

// AR sky view: enter and leave it, pick what was tapped in it.
void ViewController::StartARAction() {}
void ViewController::handleTapWithRec(ui::GestureRecognizer& gesture) {}

// Check-in: check in with the satellites overhead.
void ViewController::CheckInAction() {}

// Tutorials and help: the first-run panel, the guided tour and the help menu.
void ViewController::NewStartTutorial(ui::GestureRecognizer& gesture) {}
void ViewController::NewestTutorialButton1Action() {}
void ViewController::NewestTutorialButton2Action() {}
void ViewController::NewestTutorialButton3Action() {}
void ViewController::TutorialAccountAction() {}
void ViewController::TutorialStartAction() {}
void ViewController::HelpOkayButtonAction() {}

// Network-error, promotion and in-app notice popups.
void ViewController::NetworkErrorRetry() {}
void ViewController::NetworkErrorOkay() {}
void ViewController::PromotionLink() {}
void ViewController::PromotionDismiss() {}
void ViewController::NotificationGoToSatAction() {}
void ViewController::NotificationDismiss() {}
