// The details popup: statistics, radio details, launch list and sharing.
#include <algorithm>

#include "common/ScreenActions.h"
#include "common/TextSplit.h"
#include "common/ViewHelpers.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/UrlSession.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/system/Links.h"
#include "platform/system/ShareSheet.h"
#include "satellite_list/DetailsText.h"
#include "satellite_list/ListRows.h"
#include "satellite_list/RestyleRules.h"
#include "satellite_list/SatListViewController.h"

namespace {

constexpr double kFade = 0.2;
constexpr double kImageFade = 0.4;
constexpr double kDimmed = 0.5;
constexpr double kAppearRetry = 0.05;
// How long an opening waits for the satellite fetch or for the screen to appear.
constexpr double kWaitBound = 60;
constexpr const char* kUserSatDetailsScript = "appUserSatDetails7-29-2023.php";
constexpr const char* kNotFound = "SATELLITE NOT FOUND";
constexpr const char* kNotLoaded = "THE SATELLITE COULD NOT BE LOADED, PLEASE TRY AGAIN";

int looksWithin(double seconds, double step) {
  return static_cast<int>(seconds / step + 0.5);
}

// Caption in bold, value in medium, both 9 points in the label's colour.
void setCaptioned(const std::shared_ptr<ui::Label>& label, const std::string& caption,
                  const std::string& value) {
  if (!label) return;
  ui::TextRun head;
  head.text = caption;
  head.font = ui::Font::bold(9);
  head.color = label->textColor();
  ui::TextRun tail = head;
  tail.text = value;
  tail.font = ui::Font::medium(9);
  ui::AttributedText runs{head};
  if (!value.empty()) runs.push_back(tail);
  label->setAttributedText(std::move(runs));
}

int indexOf(const std::vector<std::string>& list, const std::string& value) {
  const auto at = std::find(list.begin(), list.end(), value);
  return at == list.end() ? -1 : static_cast<int>(at - list.begin());
}

std::string at(const std::vector<std::string>& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] : std::string();
}

bool hasPicture(const std::shared_ptr<const ui::Image>& image) {
  return image && (image->width() > 0 || image->isSymbol());
}

}  // namespace

void SatListViewController::bindDetailsOutlets(ui::Scene& scene) {
  MoreName = scene.outlet<ui::Label>("MoreName");
  MoreCountry = scene.outlet<ui::Label>("MoreCountry");
  MorePurpose = scene.outlet<ui::Label>("MorePurpose");
  MoreDate = scene.outlet<ui::Label>("MoreDate");
  MoreDate2 = scene.outlet<ui::Label>("MoreDate2");
  MoreNorad = scene.outlet<ui::Label>("MoreNorad");
  MoreNorad2 = scene.outlet<ui::Label>("MoreNorad2");
  MoreCheckPoints = scene.outlet<ui::Label>("MoreCheckPoints");
  MoreCheckPoints2 = scene.outlet<ui::Label>("MoreCheckPoints2");
  ExtraSatDetailsTextView = scene.outlet<ui::Label>("ExtraSatDetailsTextView");
  SatMoreTag = scene.outlet<ui::Label>("SatMoreTag");
  SatMoreTagHeightPriority = scene.outlet<ui::LayoutConstraint>("SatMoreTagHeightPriority");
  SatMoreImage = scene.outlet<ui::ImageView>("SatMoreImage");
  SatMoreImageExpanded = scene.outlet<ui::ImageView>("SatMoreImageExpanded");
  SatMoreWeblink = scene.outlet<ui::Button>("SatMoreWeblink");
  SatMoreTickerNextButton = scene.outlet<ui::Button>("SatMoreTickerNextButton");
  SatMoreTickerPrevButton = scene.outlet<ui::Button>("SatMoreTickerPrevButton");
  PassPredictionButton = scene.outlet<ui::Button>("PassPredictionButton");
  SatMoreFavorite = scene.outlet<ui::Button>("SatMoreFavorite");
  SatMoreRecolor = scene.outlet<ui::Button>("SatMoreRecolor");
  SatMoreGoToSat = scene.outlet<ui::Button>("SatMoreGoToSat");
  MorePopupShareButton = scene.outlet<ui::Button>("MorePopupShareButton");
}

void SatListViewController::wireDetailsControls() {
  const auto self = sharedAs<SatListViewController>();
  using Method = void (SatListViewController::*)();
  const auto press = [&](const std::shared_ptr<ui::Button>& button, Method method) {
    wireAction(button, ui::ControlEvent::TouchUpInside, self, method);
  };
  const auto tap = [&](const std::shared_ptr<ui::View>& view, Method method) {
    wireTap(view, self, method);
  };
  press(MoreOkay, &SatListViewController::closeDetails);
  press(SatMoreWeblink, &SatListViewController::SatMoreWeblinkAction);
  press(SatMoreFavorite, &SatListViewController::SatMoreFavoriteAction);
  press(SatMoreRecolor, &SatListViewController::SatMoreRecolorAction);
  press(SatMoreGoToSat, &SatListViewController::SatMoreGoToSatAction);
  press(MorePopupShareButton, &SatListViewController::MorePopupShare);
  press(SatMoreTickerNextButton, &SatListViewController::SatMoreTickerNext);
  press(SatMoreTickerPrevButton, &SatListViewController::SatMoreTickerPrev);
  press(SatMoreImageLaunchToggle, &SatListViewController::SatMoreImageLaunchToggleAction);
  tap(SatMoreImage, &SatListViewController::SatMoreImageTapped);
  tap(SatMoreImageExpanded, &SatListViewController::SatMoreImageExpandedTapped);
  tap(SatMoreLaunchedWithLabel, &SatListViewController::loadLaunchedWithListFromSatMore);
  if (SatMorePopup) {
    for (auto direction : {ui::SwipeDirection::Left, ui::SwipeDirection::Right}) {
      auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(direction);
      std::weak_ptr<SatListViewController> weak = self;
      swipe->addAction([weak, direction](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->respondToSwipeGesture2(direction);
      });
      SatMorePopup->addGestureRecognizer(swipe);
    }
  }
}

// --- Opening ---

void SatListViewController::showSatelliteDetails(const std::string& satId) {
  openDetails(satId, false, 0);
}

void SatListViewController::openDetails(const std::string& satId, bool fetched, int attempt) {
  restyle.IDHold = {2, satlist::idValue(satId).value_or(-1)};
  // A newer opening ends any wait of an older one.
  const int wait = ++detailsWaitNumber;
  if (!fetched && satDelegate) {
    std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
    const bool started = satDelegate->fetchIdsForList({satId}, [weak, satId, wait](bool) {
      auto self = weak.lock();
      if (!self || wait != self->detailsWaitNumber) return;
      // One completed fetch is enough: what it did not bring is not asked for again.
      self->openDetails(satId, true, 0);
    });
    if (started) {
      platform::mainQueue().asyncAfter(kWaitBound, [weak, wait] {
        auto self = weak.lock();
        if (!self || wait != self->detailsWaitNumber) return;
        ++self->detailsWaitNumber;
        self->showListMessage(kNotLoaded);
      });
      return;
    }
  }
  // The popup waits for the screen to be on view; from here on nothing is fetched again.
  if (!SatMorePopup || viewHasAppeared == 0) {
    if (attempt >= looksWithin(kWaitBound, kAppearRetry)) {
      platform::console("details: the list screen never appeared for " + satId);
      return;
    }
    std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
    platform::mainQueue().asyncAfter(kAppearRetry, [weak, satId, attempt] {
      if (auto self = weak.lock()) self->openDetails(satId, true, attempt + 1);
    });
    return;
  }
  const int row = indexOf(satID, satId);
  if (row < 0) {
    // Nothing of the satellite shown before may be acted on under this id.
    platform::console("details: no satellite " + satId);
    if (SatMorePopup && !SatMorePopup->isHidden()) {
      SatMorePopup->setAlpha(0);
      SatMorePopup->setHidden(true);
    }
    showListMessage(kNotFound);
    return;
  }
  fillDetails(satId, row);
}

void SatListViewController::fillDetails(const std::string& satId, int row) {
  ++detailsGeneration;
  // 1. The keyboard goes; the ticker opens for a go-to list.
  if (searchBar) searchBar->resignFirstResponder();
  if (!multiGoToSatBin.empty() && SatMoreTickerHeight)
    SatMoreTickerHeight->setConstant(SatMoreTickerHeightOn);

  // 2. The buttons a satellite with an orbit offers.
  if (PassPredictionButton) {
    PassPredictionButton->setAlpha(1);
    PassPredictionButton->setTitle("NEXT PASS");
  }
  if (SatMoreFavorite) SatMoreFavorite->setHidden(false);
  if (SatMoreGoToSat) SatMoreGoToSat->setHidden(false);

  // 3. The record.
  const std::string countryName = at(countryList, indexOf(countryIDs, at(satCountry, row)));
  const std::string purposeId = satlist::firstPurposeId(at(satPurpose, row));
  const std::string purposeName = at(purposeList, indexOf(purposeIDs, purposeId));
  const std::string name = at(satName, row);
  const std::string launch = at(satLaunch, row);
  const int orbitValue = static_cast<size_t>(row) < orbit.size() ? orbit[row] : 0;
  const std::string designator = at(intldes, row);
  const std::string norad = at(satNorads, row);
  MoreIDHold = row;

  // 4. Category: link, description, pictures and launched-with list.
  const int k = purposeName.empty() ? -1 : indexOf(purposeList, purposeName);
  if (SatMoreWeblink) SatMoreWeblink->setHidden(true);
  if (ViewingSatMoreLaunchedList == 1) SatMoreImageLaunchToggleAction();
  if (SatMoreImage) SatMoreImage->setImage(nullptr);
  if (SatMoreImageExpanded) SatMoreImageExpanded->setImage(nullptr);
  if (k >= 0) {
    purposeIndexForWeblink = k;
    if (SatMoreWeblink && platform::isOpenableUrl(at(purposeWeblink, k)))
      SatMoreWeblink->setHidden(false);
    std::optional<std::string> description;
    for (const auto& hold : satDescriptionHold)
      if (hold.size() >= 2 && hold[0] == satId) {
        description = hold[1];
        break;
      }
    if (!description && at(purposeDesc, k) != " ") description = at(purposeDesc, k);
    if (description) {
      if (MoreDesc) MoreDesc->setText(*description);
    } else if (satDelegate) {
      satDelegate->fetchPurposeDescription(k);
    } else if (MoreDesc) {
      MoreDesc->setText("LOADING...");
    }
    if (MoreDescScrollView)
      MoreDescScrollView->setContentOffset({0, -MoreDescScrollView->contentInset().top});
    if (designator == "TBD") {
      if (SatMoreImageLaunchToggle) SatMoreImageLaunchToggle->setHidden(true);
    } else if (satDelegate) {
      satDelegate->fetchLaunchedWithList(MoreIDHold, k, false);
    }
    if (at(purposeImagelink, k) != " ") {
      if (SatMoreImageHeight && SatMorePopup)
        SatMoreImageHeight->setConstant(SatMorePopup->frame().height / 3);
      const auto picture =
          static_cast<size_t>(k) < purposeImageBin.size() ? purposeImageBin[k] : nullptr;
      if (hasPicture(picture)) {
        if (SatMoreImage) SatMoreImage->setImage(picture);
        if (SatMoreImageExpanded) SatMoreImageExpanded->setImage(picture);
      } else {
        loadPurposeImage(k);
      }
    }
  } else {
    // No known category: nothing of the satellite shown before stays.
    purposeIndexForWeblink = -1;
    if (MoreDesc) MoreDesc->setText("");
    LaunchedWithData.clear();
    LaunchedWithDebrisCount = -1;
    if (SatMoreLaunchedWithLabel) SatMoreLaunchedWithLabel->setText("");
    if (SatMoreLaunchedWithTable) SatMoreLaunchedWithTable->reloadData();
    if (SatMoreImageLaunchToggle) SatMoreImageLaunchToggle->setHidden(true);
    if (SatMoreImageHeight) SatMoreImageHeight->setConstant(0);
  }

  // 5. Tag: only the first tag row of the satellite counts.
  if (SatMoreTagHeightPriority) SatMoreTagHeightPriority->setPriority(1000);
  if (SatMoreTag) SatMoreTag->setText("");
  for (const auto& hold : satTagHold) {
    if (hold.size() < 2 || hold[0] != satId) continue;
    for (const auto& tag : satTagTable)
      if (tag.size() >= 2 && tag[0] == hold[1]) {
        if (SatMoreTag) SatMoreTag->setText(tag[1]);
        if (SatMoreTagHeightPriority) SatMoreTagHeightPriority->setPriority(1);
        break;
      }
    break;
  }

  // 6. Name, origin and category.
  if (MoreName) {
    fadeTransition(*MoreName, kFade);
    MoreName->setText(name);
  }
  if (MoreCountry) MoreCountry->setText("ORIGIN: " + countryName);
  if (MorePurpose) MorePurpose->setText("CATEGORY: " + purposeName);

  // 7 and 8. Tracking and status.
  const bool trackable = orbitValue != 0 && orbitValue != -1;
  PassPredictionBlock = trackable ? 0 : 1;
  if (PassPredictionButton) PassPredictionButton->setAlpha(trackable ? 1 : 0.5);
  if (!trackable && SatMoreGoToSat) SatMoreGoToSat->setHidden(true);
  const std::string status = satlist::statusText(orbitValue, at(decayDate, row));

  // 9. The captioned lines; statistics wait for the reply.
  setCaptioned(MoreDate, "LAUNCHED: ", launch);
  if (MoreDate2) fadeTransition(*MoreDate2, kFade);
  const auto [statusHead, statusValue] = satlist::statusCaption(status);
  setCaptioned(MoreDate2, statusHead, statusValue);
  setCaptioned(MoreNorad, "NORAD: ", norad);
  setCaptioned(MoreNorad2, "INTLDES: ", designator);
  setCaptioned(MoreCheckPoints, "CHECKS: ...", "");
  setCaptioned(MoreCheckPoints2, "POINTS: ...", "");
  if (ExtraSatDetailsTextView) ExtraSatDetailsTextView->setText("");

  // 10 and 11. The statistics request; the description from its top.
  requestUserSatDetails(satId);
  if (MoreDescScrollView)
    MoreDescScrollView->setContentOffset({0, -MoreDescScrollView->contentInset().top});

  // 12. The star.
  showDetailsStar();

  // 13. On view.
  if (SatMorePopup) SatMorePopup->setHidden(false);
  if (ViewBlock) ViewBlock->setHidden(false);
  auto popup = SatMorePopup;
  auto block = ViewBlock;
  ui::animate(kFade, [popup, block] {
    if (block) block->setAlpha(kDimmed);
    if (popup) popup->setAlpha(1);
  });
}

void SatListViewController::showDetailsStar() {
  const std::string id = at(satID, MoreIDHold);
  satMoreIsFav = !id.empty() && std::find(favStore.begin(), favStore.end(), id) != favStore.end();
  if (!SatMoreFavorite) return;
  SatMoreFavorite->setImageName(satMoreIsFav ? "star.fill" : "star");
  SatMoreFavorite->setTintColor(satMoreIsFav ? ui::Color::systemYellow() : ui::Color::black());
}

// --- Statistics and radio details ---

void SatListViewController::requestUserSatDetails(const std::string& satId) {
  const int number = ++detailsRequestNumber;
  std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
  net::UrlSession::shared().get(platform::Config::serviceUrl(kUserSatDetailsScript),
                                {{"userID", std::to_string(myID)}, {"satID", satId}},
                                [weak, number, satId](net::Response reply) {
                                  if (!reply.ok()) {
                                    platform::console("error: " + reply.error);
                                    return;
                                  }
                                  if (reply.data.empty()) return;
                                  auto body = std::make_shared<std::string>(std::move(reply.data));
                                  platform::mainQueue().async([weak, number, satId, body] {
                                    if (auto self = weak.lock())
                                      self->applyUserSatDetails(number, satId, *body);
                                  });
                                });
}

void SatListViewController::applyUserSatDetails(int number, const std::string& satId,
                                                const std::string& body) {
  // Only the latest request's reply, and only while its satellite is shown.
  if (number != detailsRequestNumber || at(satID, MoreIDHold) != satId) {
    platform::console("details: statistics for " + satId + " dropped");
    return;
  }
  const satlist::UserSatDetails details = satlist::readUserSatDetails(body);
  setCaptioned(MoreCheckPoints, "CHECKS: ", std::to_string(details.checks));
  setCaptioned(MoreCheckPoints2, "POINTS: ", std::to_string(details.points));
  if (details.radioIncluded && ExtraSatDetailsTextView)
    ExtraSatDetailsTextView->setText(details.radioText);
}

// --- Closing ---

void SatListViewController::closeDetails() {
  if (satDelegate) {
    satDelegate->closeTicker();
    satDelegate->clearCardOrbitTrack();
  }
  hideDetailsPopup();
}

// --- Category picture ---

void SatListViewController::loadPurposeImage(int index) {
  const std::string link = at(purposeImagelink, index);
  const std::string purposeId = at(purposeIDs, index);
  // Only web links; the URL session caps the size and the time of the read.
  if (!platform::isOpenableUrl(link)) return;
  std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
  net::UrlSession::shared().getResource(link, [weak, purposeId](net::Response reply) {
    if (!reply.ok() || reply.status != 200 || reply.data.empty()) return;
    auto image = std::shared_ptr<const ui::Image>(ui::Image::decode(reply.data));
    if (!image) return;
    platform::mainQueue().async([weak, purposeId, image] {
      auto self = weak.lock();
      if (!self) return;
      // The tables may have been reloaded meanwhile: the id finds its place anew.
      const int k = indexOf(self->purposeIDs, purposeId);
      if (k < 0) return;
      if (static_cast<size_t>(k) < self->purposeImageBin.size()) self->purposeImageBin[k] = image;
      if (self->satDelegate) self->satDelegate->storePurposeImage(k, image);
      if (self->MoreIDHold != -1 &&
          satlist::firstPurposeId(at(self->satPurpose, self->MoreIDHold)) == purposeId) {
        if (self->SatMoreImage) self->SatMoreImage->setImage(image);
        if (self->SatMoreImageExpanded) self->SatMoreImageExpanded->setImage(image);
      }
    });
  });
}

// --- Launch list ---

void SatListViewController::loadLaunchedWithListFromSatMore() {
  returnToMain = 0;
  loadLaunchedWithList(false);
}

void SatListViewController::loadLaunchedWithList(bool includeDebris) {
  if (MoreIDHold < 0 || static_cast<size_t>(MoreIDHold) >= intldes.size()) return;
  // 1. The launch's objects the catalogue lacks are fetched first, once; after that fetch the
  // list shows what is loaded.
  if (satDelegate) {
    const std::string ids = satDelegate->launchedWithIdList(MoreIDHold, includeDebris);
    std::vector<std::string> list;
    if (ids != "-1")
      for (const std::string& id : components(ids, ","))
        if (!id.empty()) list.push_back(id);
    const int wait = ++launchWaitNumber;
    std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
    const auto done = [weak, includeDebris, wait](bool) {
      auto self = weak.lock();
      if (self && wait == self->launchWaitNumber) self->showLaunchList(includeDebris);
    };
    if (!list.empty() && satDelegate->fetchIdsForList(list, done)) {
      platform::mainQueue().asyncAfter(kWaitBound, [weak, wait] {
        auto self = weak.lock();
        if (!self || wait != self->launchWaitNumber) return;
        ++self->launchWaitNumber;
        self->showListMessage(kNotLoaded);
      });
      return;
    }
  }
  showLaunchList(includeDebris);
}

void SatListViewController::showLaunchList(bool includeDebris) {
  ++launchWaitNumber;
  if (MoreIDHold < 0 || static_cast<size_t>(MoreIDHold) >= intldes.size()) return;
  // 2. No mode button is selected.
  colourModeButtons(nullptr);

  // 3. Every row of the launch, debris only when asked.
  moreFromLaunchData.clear();
  const std::string key = intldes[MoreIDHold].substr(0, 8);
  for (size_t r = 0; r < satID.size() && r < intldes.size(); ++r) {
    if (intldes[r].find(key) == std::string::npos) continue;
    if (!includeDebris && at(satPurpose, static_cast<int>(r)) == "61") continue;
    const int i = static_cast<int>(r);
    moreFromLaunchData.push_back(satlist::launchRow(
        satID[r], at(satName, i), at(satCountry, i), at(satPurpose, i), at(satLaunch, i),
        r < orbit.size() ? orbit[r] : 0, intldes[r], at(satNorads, i)));
  }

  // 4 and 5. List mode 5, favourites first.
  listMode = 5;
  filteredData = satlist::favouritesFirst(moreFromLaunchData, favStore);
  searchDataCount = static_cast<int>(filteredData.size());
  if (Satlist && Satlist->numberOfRows(0) > 1)
    Satlist->scrollToRow({0, 0}, ui::ScrollPosition::Top);

  // 6. The list shows, the popup goes.
  if (searchBar) searchBar->setText("");
  searchBarText.clear();
  if (Satlist) Satlist->reloadData();
  hideDetailsPopup();
}

// --- Buttons of the popup ---

void SatListViewController::SatMoreWeblinkAction() {
  const std::string link = at(purposeWeblink, purposeIndexForWeblink);
  if (platform::isOpenableUrl(link)) platform::openUrl(link);
}

void SatListViewController::SatMoreFavoriteAction() {
  const std::string id = at(satID, MoreIDHold);
  if (id.empty()) return;
  toggleFavourite(id);
  showDetailsStar();
}

void SatListViewController::SatMoreRecolorAction() {
  if (ViewBlockTwo) {
    ViewBlockTwo->setHidden(false);
    auto block = ViewBlockTwo;
    ui::animate(kFade, [block] { block->setAlpha(kDimmed); });
  }
  if (restyle.IDHold.size() > 1 && restyle.IDHold[0] == 2) {
    const std::string id = at(satID, MoreIDHold);
    if (!id.empty()) restyle.openRestyleForSatellite(id, 1);
  } else if (restyle.IDHold.size() > 1) {
    restyle.openRestyleForGroup(restyle.IDHold[0], std::to_string(restyle.IDHold[1]));
  }
}

void SatListViewController::SatMoreGoToSatAction() {
  const std::string id = at(satID, MoreIDHold);
  if (id.empty()) return;
  dismiss(true);
  if (satDelegate) satDelegate->showSatellitePopup(id);
  hideDetailsPopup();
}

void SatListViewController::MorePopupShare() {
  // The satellite shown: after a restyle of its category the restyle target names the category.
  const std::string id = at(satID, MoreIDHold);
  if (multiGoToSatBin.empty() && id.empty()) return;
  const satlist::ShareText share = satlist::detailsShareText(
      multiGoToSatBin, id, MoreName ? MoreName->text() : "", platform::Config::webAddress());
  if (!platform::isOpenableUrl(share.link)) return;
  platform::ShareRecord record;
  record.items = {platform::ShareItem::text(share.phrase + "\n"),
                  platform::ShareItem::url(share.link)};
  record.excludedActivities = {"AirDrop", "AddToReadingList"};
  platform::ShareSheet::shared().present(std::move(record));
}

void SatListViewController::SatMoreTickerNext() {
  if (satDelegate) satDelegate->showNextInGoToList();
}

void SatListViewController::SatMoreTickerPrev() {
  if (satDelegate) satDelegate->showPreviousInGoToList();
}

void SatListViewController::respondToSwipeGesture2(ui::SwipeDirection direction) {
  if (multiGoToSatBin.size() < 2 || !satDelegate) return;
  if (direction == ui::SwipeDirection::Left) satDelegate->showNextInGoToList();
  if (direction == ui::SwipeDirection::Right) satDelegate->showPreviousInGoToList();
}

void SatListViewController::SatMoreImageLaunchToggleAction() {
  if (ViewingSatMoreLaunchedList == 0) {
    ViewingSatMoreLaunchedList = 1;
    if (SatMoreImageLaunchToggle) SatMoreImageLaunchToggle->setImageName("picture");
    if (SatMoreLaunchedWithTable) SatMoreLaunchedWithTable->setHidden(false);
    auto image = SatMoreImage;
    if (image) ui::animate(kFade, [image] { image->setAlpha(0); });
    std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
    platform::mainQueue().asyncAfter(kFade, [weak] {
      auto self = weak.lock();
      if (self && self->ViewingSatMoreLaunchedList == 1 && self->SatMoreImage)
        self->SatMoreImage->setHidden(true);
    });
    return;
  }
  if (SatMoreImageLaunchToggle) SatMoreImageLaunchToggle->setImageName("rocket");
  if (SatMoreImage) {
    SatMoreImage->setHidden(false);
    auto image = SatMoreImage;
    ui::animate(kFade, [image] { image->setAlpha(1); });
  }
  ViewingSatMoreLaunchedList = 0;
}

void SatListViewController::SatMoreImageTapped() {
  if (!SatMoreImageExpanded) return;
  SatMoreImageExpanded->setHidden(false);
  auto expanded = SatMoreImageExpanded;
  ui::animate(kImageFade, [expanded] { expanded->setAlpha(1); });
}

void SatListViewController::SatMoreImageExpandedTapped() {
  if (!SatMoreImageExpanded) return;
  auto expanded = SatMoreImageExpanded;
  ui::animate(kImageFade, [expanded] { expanded->setAlpha(0); });
  platform::mainQueue().asyncAfter(kImageFade, [weak = std::weak_ptr<ui::ImageView>(expanded)] {
    if (auto view = weak.lock()) view->setHidden(true);
  });
}

void SatListViewController::SatMoreOfRow(const ui::View& button) {
  const int row = listRowOfButton(button);
  if (row < 1) return;
  const std::string id = satlist::rowField(dataRowText(row), 0);
  if (!id.empty()) showSatelliteDetails(id);
}

void SatListViewController::LaunchedWithGoToSat(const ui::View& button) {
  if (satDelegate) satDelegate->closeTicker();
  if (!SatMoreLaunchedWithTable) return;
  const auto indexPath =
      SatMoreLaunchedWithTable->indexPathForRow(button.convert({0, 0}, *SatMoreLaunchedWithTable));
  if (!indexPath || indexPath->row < 0 ||
      static_cast<size_t>(indexPath->row) >= LaunchedWithData.size())
    return;
  const std::string id = satlist::rowField(LaunchedWithData[indexPath->row], 0);
  if (!id.empty()) showSatelliteDetails(id);
}
