#include "account/SupPageViewController.h"

#include "common/ScreenActions.h"
#include "platform/dispatch/Dispatch.h"

namespace {

// One "id>name>count" row per id, in the order of the ids.
std::vector<std::string> rows(const std::vector<std::string>& names,
                              const std::vector<std::string>& ids,
                              const std::vector<std::string>& counts) {
  std::vector<std::string> out;
  out.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    const std::string name = i < names.size() ? names[i] : "";
    const std::string count = i < counts.size() ? counts[i] : "";
    out.push_back(ids[i] + ">" + name + ">" + count);
  }
  return out;
}

}  // namespace

void SupPageViewController::bindOutlets(ui::Scene& scene) {
  GoAway = scene.outlet<ui::Button>("GoAway");
  SupportOuterView = scene.outlet<ui::View>("SupportOuterView");
  SettingsList = scene.outlet<ui::TableView>("SettingsList");
  ViewBlock = scene.outlet<ui::View>("ViewBlock");
  ViewBlock2 = scene.outlet<ui::View>("ViewBlock2");
  RedirectPopup = scene.outlet<ui::View>("RedirectPopup");
  ManualLocationButton = scene.outlet<ui::Button>("ManualLocationButton");
  SettingsPaneBody = scene.outlet<ui::Label>("SettingsPaneBody");
  ContinuousLocationSwitch = scene.outlet<ui::Switch>("ContinuousLocationSwitch");
  JoystickSwitch = scene.outlet<ui::Switch>("JoystickSwitch");
  MapSatelliteButton = scene.outlet<ui::Button>("MapSatelliteButton");
  MapStreetViewButton = scene.outlet<ui::Button>("MapStreetViewButton");
  SettingsPaneDismiss = scene.outlet<ui::Button>("SettingsPaneDismiss");
}

void SupPageViewController::viewDidLoad() {
  const auto self = sharedAs<SupPageViewController>();
  wireAction(GoAway, ui::ControlEvent::TouchUpInside, self, &SupPageViewController::GoAwayAction);
  wireAction(ManualLocationButton, ui::ControlEvent::TouchUpInside, self,
             &SupPageViewController::ManualLocationButtonAction);
  wireAction(ContinuousLocationSwitch, ui::ControlEvent::ValueChanged, self,
             &SupPageViewController::toggleContinuousLocation);
  wireAction(JoystickSwitch, ui::ControlEvent::ValueChanged, self,
             &SupPageViewController::toggleJoysticks);
  wireAction(MapSatelliteButton, ui::ControlEvent::TouchUpInside, self,
             &SupPageViewController::OnMapSatelliteButtonAction);
  wireAction(MapStreetViewButton, ui::ControlEvent::TouchUpInside, self,
             &SupPageViewController::OnMapStreetViewButtonAction);
}

void SupPageViewController::logOut() {
  const int previousId = myID;
  myID = -1;
  if (SettingsList && previousId >= 1) SettingsList->reloadData();
  for (auto* text : {&myName, &myPersonal, &myTP, &myTPrank, &myTC, &myTCrank, &mySS, &mySSrank})
    text->clear();
  if (loginDelegate) loginDelegate->applyLogout();
}

void SupPageViewController::showNewAccountPopup() {
  // Unhides the new-account popup and `ViewBlock`, fades them to 1 and 0.7 over 0.2 s and
  // focuses the user-name field.
}

void SupPageViewController::showRedirectPopup() {
  // Unhides `ViewBlock` and `RedirectPopup` and fades them to 0.7 and 1 over 0.2 s.
}

void SupPageViewController::setRenderFilterLists(const std::vector<std::string>& purposeNames,
                                                 const std::vector<std::string>& purposeIds,
                                                 const std::vector<std::string>& purposeCounts,
                                                 const std::vector<std::string>& originNames,
                                                 const std::vector<std::string>& originIds,
                                                 const std::vector<std::string>& originCounts) {
  auto purposes = rows(purposeNames, purposeIds, purposeCounts);
  auto origins = rows(originNames, originIds, originCounts);
  auto& queue = platform::mainQueue();
  if (queue.isMainThread()) {
    replaceRenderFilterLists(std::move(purposes), std::move(origins));
    return;
  }
  std::weak_ptr<SupPageViewController> weak = sharedAs<SupPageViewController>();
  queue.async([weak, purposes = std::move(purposes), origins = std::move(origins)]() mutable {
    if (auto self = weak.lock())
      self->replaceRenderFilterLists(std::move(purposes), std::move(origins));
  });
}

void SupPageViewController::replaceRenderFilterLists(std::vector<std::string> purposes,
                                                     std::vector<std::string> origins) {
  purposeData = purposes;
  purposeDataFiltered = std::move(purposes);
  countryData = origins;
  countryDataFiltered = std::move(origins);
}

void SupPageViewController::GoAwayAction() {
  dismiss(true);
}

bool SupPageViewController::pressGoAway() {
  return pressIfLoaded(GoAway);
}

void SupPageViewController::ManualLocationButtonAction() {
  // Closes the pane and the page unless a manual location is in force, then asks the main
  // screen's `openManualLocationPopup`.
}

void SupPageViewController::toggleContinuousLocation() {
  // Flips the main screen's continuous location (or multi-select on that pane) and its texts.
}

void SupPageViewController::toggleJoysticks() {
  // Flips and stores "joysticksEnabled" and shows or hides the main screen's joysticks.
}

void SupPageViewController::OnMapSatelliteButtonAction() {
  // Colours the imagery buttons and switches the globe to satellite imagery.
}

void SupPageViewController::OnMapStreetViewButtonAction() {
  // Colours the imagery buttons and switches the globe to the street map.
}
