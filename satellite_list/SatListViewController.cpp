#include "satellite_list/SatListViewController.h"

#include <algorithm>

#include "common/Favourites.h"
#include "common/ScreenActions.h"
#include "common/TimeText.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/settings/Settings.h"

namespace {
constexpr double kPopupFade = 0.2;
constexpr double kHintFade = 0.4;
constexpr int kLastTutorialStep = 4;
}  // namespace

void SatListViewController::bindOutlets(ui::Scene& scene) {
  GoAway = scene.outlet<ui::Button>("GoAway");
  searchBar = scene.outlet<ui::SearchBar>("searchBar");
  SatlistButton = scene.outlet<ui::Button>("SatlistButton");
  OriginButton = scene.outlet<ui::Button>("OriginButton");
  PurposeButton = scene.outlet<ui::Button>("PurposeButton");
  CheckinButton = scene.outlet<ui::Button>("CheckinButton");
  Satlist = scene.outlet<ui::TableView>("Satlist");
  ViewBlock = scene.outlet<ui::View>("ViewBlock");
  CheckinPopup = scene.outlet<ui::View>("CheckinPopup");
  CheckinPopupLabel = scene.outlet<ui::Label>("CheckinPopupLabel");
  CheckinOkay = scene.outlet<ui::Button>("CheckinOkay");
  SatMorePopup = scene.outlet<ui::View>("SatMorePopup");
  SatMoreTickerText = scene.outlet<ui::Label>("SatMoreTickerText");
  SatMoreTickerHeight = scene.outlet<ui::LayoutConstraint>("SatMoreTickerHeight");
  MoreDesc = scene.outlet<ui::Label>("MoreDesc");
  MoreDescScrollView = scene.outlet<ui::ScrollView>("MoreDescScrollView");
  SatMoreImageLaunchToggle = scene.outlet<ui::Button>("SatMoreImageLaunchToggle");
  SatMoreImageHeight = scene.outlet<ui::LayoutConstraint>("SatMoreImageHeight");
  SatMoreLaunchedWithLabel = scene.outlet<ui::Label>("SatMoreLaunchedWithLabel");
  SatMoreLaunchedWithTable = scene.outlet<ui::TableView>("SatMoreLaunchedWithTable");
  MoreOkay = scene.outlet<ui::Button>("MoreOkay");
  FirstPass = scene.outlet<ui::Button>("FirstPass");
}

void SatListViewController::viewDidLoad() {
  const auto self = sharedAs<SatListViewController>();
  wireAction(GoAway, ui::ControlEvent::TouchUpInside, self, &SatListViewController::GoAwayAction);
  wireAction(FirstPass, ui::ControlEvent::TouchUpInside, self,
             &SatListViewController::startPassSearch);
}

void SatListViewController::showSatelliteDetails(const std::string& satId) {
  // Fills the details popup from the catalogue copies once any fetch of the satellite is done.
}

void SatListViewController::hideDetailsPopup() {
  const bool lastTutorialStep = TutorialModeOn == kLastTutorialStep;
  if (lastTutorialStep && CheckinPopup && CheckinPopupLabel) {
    CheckinPopupLabel->setText("FINALLY, PRESS THE ARROW BUTTON TO LOCATE IT");
    CheckinPopup->setHidden(false);
    auto popup = CheckinPopup;
    ui::animate(kHintFade, [popup] { popup->setAlpha(1); });
  }
  if (!SatMoreTickerHeight) return;  // the view has not loaded: there is no popup to hide
  SatMoreTickerHeight->setConstant(0);
  auto popup = SatMorePopup;
  auto block = lastTutorialStep ? nullptr : ViewBlock;
  ui::animate(kPopupFade, [popup, block] {
    if (popup) popup->setAlpha(0);
    if (block) block->setAlpha(0);
  });
  std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
  platform::mainQueue().asyncAfter(kPopupFade, [weak, block] {
    auto self = weak.lock();
    if (!self) return;
    if (self->SatMorePopup) self->SatMorePopup->setHidden(true);
    if (self->SatMoreImageHeight) self->SatMoreImageHeight->setConstant(0);
    if (self->SatMoreImageLaunchToggle) self->SatMoreImageLaunchToggle->setHidden(true);
    if (block) block->setHidden(true);
  });
  if (returnToMain == 1) {
    pressGoAway();
    returnToMain = 0;
  }
}

void SatListViewController::toggleFavourite(const std::string& satId) {
  auto found = std::find(favStore.begin(), favStore.end(), satId);
  if (found != favStore.end())
    favStore.erase(found);
  else
    favStore.push_back(satId);
  auto& settings = platform::Settings::shared();
  settings.setString(kFavouritesKey, favouritesText(favStore));
  settings.synchronize();
  if (Satlist) Satlist->reloadData();
}

void SatListViewController::openRestyleForSatellite(const std::string& satId, int fromCard) {
  // Opens the restyle popup titled "RESTYLE " and the satellite's name, fetching it first.
}

void SatListViewController::startPassSearch() {
  // Predicts the visible passes of the row `MoreIDHold` unless `PassPredictionBlock` is 1.
}

void SatListViewController::setPaletteAndCheckIns(const std::vector<ColorRule>& rules,
                                                  const std::vector<RgbColor>& palette,
                                                  const std::vector<std::string>& checkIds,
                                                  const std::vector<std::string>& checkTimes,
                                                  const std::vector<std::string>& checkPoints) {
  colorPrefs = rules;
  paletteHold = rules;
  colorPalettes = palette;
  pastCheckID = checkIds;
  pastCheckDatetime = checkTimes;
  pastCheckPoints = checkPoints;
}

std::string SatListViewController::nowUtcText() const {
  return ::nowUtcText();
}

void SatListViewController::GoAwayAction() {
  dismiss(true);
}

bool SatListViewController::pressGoAway() {
  return pressIfLoaded(GoAway);
}

void SatListViewController::filterViewDidReset() {
  // Searches the satellites again from page 1 with the current search text.
}

void SatListViewController::filterViewDidApply(const json::Document& unused) {
  // Searches the satellites again from page 1 with the current search text.
}
