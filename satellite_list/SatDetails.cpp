// The details popup: the record, statistics, radio details, launch list, ticker and sharing.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "common/LaunchedWithCells.h"
#include "common/ScreenActions.h"
#include "common/TextSplit.h"
#include "common/ViewHelpers.h"
#include "common/WirePress.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/UrlSession.h"
#include "platform/system/Config.h"
#include "platform/system/Console.h"
#include "platform/system/Links.h"
#include "platform/system/ShareSheet.h"
#include "platform/ui/OutletLists.h"
#include "satellite_list/DetailsText.h"
#include "satellite_list/ListCellTypes.h"
#include "satellite_list/ListDetails.h"
#include "satellite_list/ListRows.h"
#include "satellite_list/PassSteps.h"
#include "satellite_list/RestyleRules.h"

namespace {

// Length of the popup's fades. The delayed hides wait the same span, so views are hidden only
// after their fade ends.
constexpr double kFade = 0.2;
constexpr double kHintFade = 0.4;
// At this tutorial step, closing the popup shows the final hint and leaves the dimming view up.
constexpr int kLastTutorialStep = 4;
constexpr double kImageFade = 0.4;
// Alpha of the dimming views while a popup is up.
constexpr double kDimmed = 0.5;
// Interval between checks that the list screen is on view. With kWaitBound this gives
// looksWithin(60, 0.05) = 1200 attempts.
constexpr double kAppearRetry = 0.05;
// How long an opening waits for the satellite fetch or for the screen to appear.
constexpr double kWaitBound = 60;
// Service script the statistics request goes to, resolved through Config::serviceUrl.
constexpr const char* kUserSatDetailsScript = "appUserSatDetails7-29-2023.php";
// Message shown when the satellite id has no row in the tables.
constexpr const char* kNotFound = "SATELLITE NOT FOUND";
// Message shown when a fetch has not completed within kWaitBound.
constexpr const char* kNotLoaded = "THE SATELLITE COULD NOT BE LOADED, PLEASE TRY AGAIN";

// The orbit value of a row as the popup's texts take it (0 for a row out of range), kept within
// an int's range.
int orbitAt(const std::vector<int64_t>& orbit, size_t row) {
  if (row >= orbit.size()) return 0;
  // Clamped before narrowing, so a huge value becomes INT32_MAX rather than wrapping.
  return static_cast<int>(std::clamp<int64_t>(orbit[row], INT32_MIN, INT32_MAX));
}

// Number of steps of `step` that fit in `seconds`, rounded to the nearest: 60 / 0.05 + 0.5 =
// 1200.5, which gives 1200.
int looksWithin(double seconds, double step) {
  return static_cast<int>(seconds / step + 0.5);
}

// Caption in bold, value in medium, both 9 points in the label's colour.
void setCaptioned(const std::shared_ptr<ui::Label>& label, const std::string& caption,
                  const std::string& value) {
  // A missing label is ignored, as with every optional outlet here.
  if (!label) return;
  ui::TextRun head;
  head.text = caption;
  head.font = ui::Font::bold(9);
  head.color = label->textColor();
  // The value run copies the caption's colour and size and changes only the text and weight.
  ui::TextRun tail = head;
  tail.text = value;
  tail.font = ui::Font::medium(9);
  ui::AttributedText runs{head};
  // An empty value leaves the caption run alone; the "CHECKS: ..." placeholders rely on this.
  if (!value.empty()) runs.push_back(tail);
  label->setAttributedText(std::move(runs));
}

// Position of the first equal entry, or -1 when there is none.
int indexOf(const std::vector<std::string>& list, const std::string& value) {
  const auto at = std::find(list.begin(), list.end(), value);
  return at == list.end() ? -1 : static_cast<int>(at - list.begin());
}

std::string at(const std::vector<std::string>& list, int index) {
  // Negative or out-of-range indices give "". This lets chained lookups such as at(list,
  // indexOf(...)) yield an empty text instead of failing.
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] : std::string();
}

bool hasPicture(const std::shared_ptr<const ui::Image>& image) {
  // An image counts as a picture when it has a nonzero width or is a symbol.
  return image && (image->width() > 0 || image->isSymbol());
}

}  // namespace

// Every outlet of ListDetails: X(field).
// clang-format off
#define ORB_LIST_DETAILS_OUTLETS(X)                                                                \
  X(SatMorePopup) X(SatMoreTickerText) X(SatMoreTickerHeight) X(MoreDesc) X(MoreDescScrollView)    \
  X(SatMoreImageLaunchToggle) X(SatMoreImageHeight) X(SatMoreLaunchedWithLabel)                    \
  X(SatMoreLaunchedWithTable) X(MoreOkay) X(MoreName) X(MoreCountry) X(MorePurpose) X(MoreDate)    \
  X(MoreDate2) X(MoreNorad) X(MoreNorad2) X(MoreCheckPoints) X(MoreCheckPoints2)                   \
  X(ExtraSatDetailsTextView) X(SatMoreTag) X(SatMoreTagHeightPriority) X(SatMoreImage)             \
  X(SatMoreImageExpanded) X(SatMoreWeblink) X(SatMoreTickerNextButton)                             \
  X(SatMoreTickerPrevButton) X(PassPredictionButton) X(SatMoreFavorite) X(SatMoreRecolor)          \
  X(SatMoreGoToSat) X(MorePopupShareButton)
// clang-format on

void ListDetails::bindOutlets(ui::Scene& scene) {
  // The scene is kept for the cell factories that wireControls registers, so binding must come
  // before wiring.
  scene_ = &scene;
  ORB_BIND_OUTLETS(ORB_LIST_DETAILS_OUTLETS)
}

void ListDetails::wireControls() {
  const auto self = this->self();
  using Method = void (ListDetails::*)();
  // Taps on plain views go through wireTap; buttons go through wirePress.
  const auto tap = [&](const std::shared_ptr<ui::View>& view, Method method) {
    wireTap(view, self, method);
  };
  wirePress(MoreOkay, self, &ListDetails::closeDetails);
  wirePress(SatMoreWeblink, self, &ListDetails::SatMoreWeblinkAction);
  wirePress(SatMoreFavorite, self, &ListDetails::SatMoreFavoriteAction);
  wirePress(SatMoreRecolor, self, &ListDetails::SatMoreRecolorAction);
  wirePress(SatMoreGoToSat, self, &ListDetails::SatMoreGoToSatAction);
  wirePress(MorePopupShareButton, self, &ListDetails::MorePopupShare);
  wirePress(SatMoreTickerNextButton, self, &ListDetails::SatMoreTickerNext);
  wirePress(SatMoreTickerPrevButton, self, &ListDetails::SatMoreTickerPrev);
  wirePress(SatMoreImageLaunchToggle, self, &ListDetails::SatMoreImageLaunchToggleAction);
  tap(SatMoreImage, &ListDetails::SatMoreImageTapped);
  tap(SatMoreImageExpanded, &ListDetails::SatMoreImageExpandedTapped);
  tap(SatMoreLaunchedWithLabel, &ListDetails::loadLaunchedWithListFromSatMore);
  // A left swipe on the popup goes to the next entry of the go-to list and a right swipe to the
  // previous one, through respondToSwipeGesture2.
  if (SatMorePopup) {
    for (auto direction : {ui::SwipeDirection::Left, ui::SwipeDirection::Right}) {
      auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(direction);
      swipe->addAction(
          whileAlive(weakSelf(), [direction](ListDetails& details, ui::GestureRecognizer&) {
            details.respondToSwipeGesture2(direction);
          }));
      SatMorePopup->addGestureRecognizer(swipe);
    }
  }
  if (SatMoreLaunchedWithTable && scene_) {
    ui::Scene* scene = scene_;
    // These identifiers must match the ones cellForRow dequeues. "footerCell" builds a FooterCell,
    // and any other identifier builds a LaunchedWithCell.
    for (const char* id : {"launchedWithCell", "footerCell"}) {
      const std::string cellId = id;
      SatMoreLaunchedWithTable->registerCell(
          cellId, [scene, cellId]() -> std::shared_ptr<ui::TableViewCell> {
            if (cellId == "footerCell") return scene->makeCell<FooterCell>(cellId);
            return scene->makeCell<LaunchedWithCell>(cellId);
          });
    }
    // This object answers the table's row count, heights, cells and selection.
    SatMoreLaunchedWithTable->setDataSource(
        std::static_pointer_cast<ui::TableViewDataSource>(self));
    SatMoreLaunchedWithTable->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  }
}

// --- Opening ---

void ListDetails::showSatelliteDetails(const std::string& satId) {
  // A plain opening always starts with a fetch of the id, at attempt 0.
  openDetails(satId, false, 0);
}

void ListDetails::openDetails(const std::string& satId, bool fetched, int attempt) {
  // The restyle target is named before anything else, even when the opening later fails.
  host_.detailsRestyleTarget(satId);
  // A newer opening ends any wait of an older one.
  const int wait = ++detailsWaitNumber;
  SatDelegate* satDelegate = host_.detailsMainScreen();
  // Only the first pass fetches. If the fetch does not start, the opening goes on with the tables
  // as they are.
  if (!fetched && satDelegate) {
    const bool started = satDelegate->fetchIdsForList(
        {satId}, whileAlive(weakSelf(), [satId, wait](ListDetails& self, bool) {
          if (wait != self.detailsWaitNumber) return;
          // One completed fetch is enough: what it did not bring is not asked for again.
          self.openDetails(satId, true, 0);
        }));
    if (started) {
      // If the fetch has not completed within kWaitBound, the wait number is bumped so a late
      // completion is ignored, and the failure message is shown.
      platform::mainQueue().asyncAfter(kWaitBound,
                                       whileAlive(weakSelf(), [wait](ListDetails& self) {
                                         if (wait != self.detailsWaitNumber) return;
                                         ++self.detailsWaitNumber;
                                         self.host_.detailsMessage(kNotLoaded);
                                       }));
      return;
    }
  }
  // The popup waits for the screen to be on view; from here on nothing is fetched again.
  if (!SatMorePopup || !host_.detailsScreenAppeared()) {
    if (attempt >= looksWithin(kWaitBound, kAppearRetry)) {
      platform::console("details: the list screen never appeared for " + satId);
      return;
    }
    platform::mainQueue().asyncAfter(kAppearRetry,
                                     whileAlive(weakSelf(), [satId, attempt](ListDetails& self) {
                                       self.openDetails(satId, true, attempt + 1);
                                     }));
    return;
  }
  // The row is looked up only now, after the fetch and the wait, so it reflects the tables as they
  // stand.
  const int row = indexOf(host_.detailsTables().satID, satId);
  if (row < 0) {
    // Nothing of the satellite shown before may be acted on under this id.
    platform::console("details: no satellite " + satId);
    // A popup left on view from another satellite is hidden at once, without a fade.
    if (SatMorePopup && !SatMorePopup->isHidden()) {
      SatMorePopup->setAlpha(0);
      SatMorePopup->setHidden(true);
    }
    host_.detailsMessage(kNotFound);
    return;
  }
  fillDetails(satId, row);
}

// Fills every part of the popup from the satellite's row, then fades it in. Bumping
// detailsGeneration cancels the delayed hide of any earlier close.
void ListDetails::fillDetails(const std::string& satId, int row) {
  ++detailsGeneration;
  // The tables are taken once, so every step below reads the same snapshot.
  const DetailsTables t = host_.detailsTables();
  SatDelegate* satDelegate = host_.detailsMainScreen();
  // 1. The keyboard goes; the ticker opens for a go-to list.
  host_.detailsHidesKeyboard();
  // The ticker opens only when a go-to list has been given through showGoToList.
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
  const std::string countryName = at(t.countryList, indexOf(t.countryIDs, at(t.satCountry, row)));
  const std::string purposeId = satlist::firstPurposeId(at(t.satPurpose, row));
  const std::string purposeName = at(t.purposeList, indexOf(t.purposeIDs, purposeId));
  const std::string name = at(t.satName, row);
  const std::string launch = at(t.satLaunch, row);
  const int orbitValue = orbitAt(t.orbit, static_cast<size_t>(row));
  const std::string designator = at(t.intldes, row);
  const std::string norad = at(t.satNorads, row);
  // Every later handler (star, share, launch list, statistics check) finds the shown satellite
  // through this row.
  MoreIDHold = row;

  // 4. Category: link, description, pictures and launched-with list.
  const int k = purposeName.empty() ? -1 : indexOf(t.purposeList, purposeName);
  if (SatMoreWeblink) SatMoreWeblink->setHidden(true);
  // A popup left showing the launch list is switched back to the picture before being filled.
  if (ViewingSatMoreLaunchedList == 1) SatMoreImageLaunchToggleAction();
  // Pictures are cleared so the previous satellite's picture does not stay while the new one
  // loads.
  if (SatMoreImage) SatMoreImage->setImage(nullptr);
  if (SatMoreImageExpanded) SatMoreImageExpanded->setImage(nullptr);
  if (k >= 0) {
    purposeIndexForWeblink = k;
    if (SatMoreWeblink && platform::isOpenableUrl(at(t.purposeWeblink, k)))
      SatMoreWeblink->setHidden(false);
    std::optional<std::string> description;
    // A satellite's own description comes first. After it comes the category's description unless
    // that is a single space, then a fetch through the main screen. "LOADING..." appears only when
    // there is no main screen.
    for (const auto& hold : t.satDescriptionHold)
      if (hold.size() >= 2 && hold[0] == satId) {
        description = hold[1];
        break;
      }
    if (!description && at(t.purposeDesc, k) != " ") description = at(t.purposeDesc, k);
    if (description) {
      if (MoreDesc) MoreDesc->setText(*description);
    } else if (satDelegate) {
      satDelegate->fetchPurposeDescription(k);
    } else if (MoreDesc) {
      MoreDesc->setText("LOADING...");
    }
    if (MoreDescScrollView)
      MoreDescScrollView->setContentOffset({0, -MoreDescScrollView->contentInset().top});
    // A designator of "TBD" gets no launch list. Otherwise the list is fetched for this row and
    // category, and its result arrives through showLaunchedWith.
    if (designator == "TBD") {
      if (SatMoreImageLaunchToggle) SatMoreImageLaunchToggle->setHidden(true);
    } else if (satDelegate) {
      satDelegate->fetchLaunchedWithList(MoreIDHold, k, false);
    }
    // A single-space image link means the category has no picture. Otherwise the picture takes a
    // third of the popup's height, from the cache or from loadPurposeImage.
    if (at(t.purposeImagelink, k) != " ") {
      if (SatMoreImageHeight && SatMorePopup)
        SatMoreImageHeight->setConstant(SatMorePopup->frame().height / 3);
      const auto picture = host_.detailsCategoryImage(k);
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
  for (const auto& hold : t.satTagHold) {
    if (hold.size() < 2 || hold[0] != satId) continue;
    for (const auto& tag : t.satTagTable)
      if (tag.size() >= 2 && tag[0] == hold[1]) {
        if (SatMoreTag) SatMoreTag->setText(tag[1]);
        if (SatMoreTagHeightPriority) SatMoreTagHeightPriority->setPriority(1);
        break;
      }
    // The outer loop stops after the first tag row of the satellite, even when its tag is missing
    // from the tag table.
    break;
  }

  // 6. Name, origin and category.
  if (MoreName) {
    // The name fades into its new text instead of switching to it.
    fadeTransition(*MoreName, kFade);
    MoreName->setText(name);
  }
  if (MoreCountry) MoreCountry->setText("ORIGIN: " + countryName);
  if (MorePurpose) MorePurpose->setText("CATEGORY: " + purposeName);

  // 7 and 8. Tracking and status.
  const bool trackable = orbitValue != 0 && orbitValue != -1;
  // PassPredictionBlock is 1 when the pass button is shown dimmed to 0.5 and the go-to button is
  // hidden.
  PassPredictionBlock = trackable ? 0 : 1;
  if (PassPredictionButton) PassPredictionButton->setAlpha(trackable ? 1 : 0.5);
  if (!trackable && SatMoreGoToSat) SatMoreGoToSat->setHidden(true);
  // Its NEXT PASS button may come next: the pass search's script is made ready meanwhile.
  if (trackable) passes::PassSteps::prepareInBackground();
  const std::string status = satlist::statusText(orbitValue, at(t.decayDate, row));

  // 9. The captioned lines; statistics wait for the reply.
  setCaptioned(MoreDate, "LAUNCHED: ", launch);
  if (MoreDate2) fadeTransition(*MoreDate2, kFade);
  const auto [statusHead, statusValue] = satlist::statusCaption(status);
  setCaptioned(MoreDate2, statusHead, statusValue);
  setCaptioned(MoreNorad, "NORAD: ", norad);
  setCaptioned(MoreNorad2, "INTLDES: ", designator);
  // Placeholders until applyUserSatDetails writes the numbers; a dropped or failed reply leaves
  // them.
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
  auto popup = SatMorePopup;
  // The popup and the dimming view are unhidden before the fade, so the alpha change is seen.
  auto block = host_.detailsDimming();
  if (popup) popup->setHidden(false);
  if (block) block->setHidden(false);
  ui::animate(kFade, [popup, block] {
    if (block) block->setAlpha(kDimmed);
    if (popup) popup->setAlpha(1);
  });
}

void ListDetails::showDetailsStar() {
  // With no valid row the id is empty and the star shows as not a favourite.
  const std::string id = at(host_.detailsTables().satID, MoreIDHold);
  satMoreIsFav = !id.empty() && host_.detailsIsFavourite(id);
  if (!SatMoreFavorite) return;
  // A filled yellow star for a favourite, an outline in black otherwise.
  SatMoreFavorite->setImageName(satMoreIsFav ? "star.fill" : "star");
  SatMoreFavorite->setTintColor(satMoreIsFav ? ui::Color::systemYellow() : ui::Color::black());
}

bool ListDetails::detailsShown() const {
  return SatMorePopup && !SatMorePopup->isHidden();
}

void ListDetails::hideDetailsPopup() {
  // At the last tutorial step the hint is shown and the dimming view is left up (block is null),
  // so the screen stays dimmed for the next step.
  const bool lastTutorialStep = host_.detailsTutorialStep() == kLastTutorialStep;
  if (lastTutorialStep) host_.detailsHint("FINALLY, PRESS THE ARROW BUTTON TO LOCATE IT");
  // This early return also skips detailsClosed.
  if (!SatMoreTickerHeight) return;  // the view has not loaded: there is no popup to hide
  SatMoreTickerHeight->setConstant(0);
  auto popup = SatMorePopup;
  auto block = lastTutorialStep ? nullptr : host_.detailsDimming();
  ui::animate(kFade, [popup, block] {
    if (popup) popup->setAlpha(0);
    if (block) block->setAlpha(0);
  });
  // Views are hidden and the picture area collapsed only after the fade, and only if no
  // fillDetails has run since.
  platform::mainQueue().asyncAfter(
      kFade, whileAlive(weakSelf(), [block, generation = detailsGeneration](ListDetails& self) {
        // The popup was filled again meanwhile: it stays.
        if (generation != self.detailsGeneration) return;
        if (self.SatMorePopup) self.SatMorePopup->setHidden(true);
        if (self.SatMoreImageHeight) self.SatMoreImageHeight->setConstant(0);
        if (self.SatMoreImageLaunchToggle) self.SatMoreImageLaunchToggle->setHidden(true);
        if (block) block->setHidden(true);
      }));
  // The host hears of the close at once, before the delayed hide.
  host_.detailsClosed();
}

// --- Statistics and radio details ---

void ListDetails::requestUserSatDetails(const std::string& satId) {
  // Each request takes a new number; applyUserSatDetails accepts only the reply carrying the
  // latest one.
  const int number = ++detailsRequestNumber;
  std::weak_ptr<ListDetails> weak = weakSelf();
  net::UrlSession::shared().get(
      platform::Config::serviceUrl(kUserSatDetailsScript),
      {{"userID", std::to_string(host_.detailsUserId())}, {"satID", satId}},
      [weak, number, satId](net::Response reply) {
        // Failed replies are only logged, and empty ones are dropped, so the placeholders stay.
        if (!reply.ok()) {
          platform::console("error: " + reply.error);
          return;
        }
        if (reply.data.empty()) return;
        auto body = std::make_shared<std::string>(std::move(reply.data));
        // The reply is applied on the main queue, where the outlets are touched.
        platform::mainQueue().async(whileAlive(weak, [number, satId, body](ListDetails& self) {
          self.applyUserSatDetails(number, satId, *body);
        }));
      });
}

void ListDetails::applyUserSatDetails(int number, const std::string& satId,
                                      const std::string& body) {
  // Only the latest request's reply, and only while its satellite is shown.
  if (number != detailsRequestNumber || at(host_.detailsTables().satID, MoreIDHold) != satId) {
    platform::console("details: statistics for " + satId + " dropped");
    return;
  }
  const satlist::UserSatDetails details = satlist::readUserSatDetails(body);
  setCaptioned(MoreCheckPoints, "CHECKS: ", std::to_string(details.checks));
  setCaptioned(MoreCheckPoints2, "POINTS: ", std::to_string(details.points));
  // Radio text replaces the empty field only when the reply includes it.
  if (details.radioIncluded && ExtraSatDetailsTextView)
    ExtraSatDetailsTextView->setText(details.radioText);
}

// --- Closing ---

void ListDetails::closeDetails() {
  // The main screen's ticker and card orbit track go before the popup fades.
  if (SatDelegate* satDelegate = host_.detailsMainScreen()) {
    satDelegate->closeTicker();
    satDelegate->clearCardOrbitTrack();
  }
  hideDetailsPopup();
}

// --- Category picture ---

void ListDetails::loadPurposeImage(int index) {
  const DetailsTables t = host_.detailsTables();
  // The category is carried by its id rather than its index, because the tables may be reloaded
  // before the reply.
  const std::string link = at(t.purposeImagelink, index);
  const std::string purposeId = at(t.purposeIDs, index);
  // Only web links; the URL session caps the size and the time of the read.
  if (!platform::isOpenableUrl(link)) return;
  std::weak_ptr<ListDetails> weak = weakSelf();
  net::UrlSession::shared().getResource(link, [weak, purposeId](net::Response reply) {
    // Any failure, a non-200 status, an empty body or an image that does not decode, ends the load
    // silently.
    if (!reply.ok() || reply.status != 200 || reply.data.empty()) return;
    auto image = std::shared_ptr<const ui::Image>(ui::Image::decode(reply.data));
    if (!image) return;
    platform::mainQueue().async(whileAlive(weak, [purposeId, image](ListDetails& self) {
      // The tables may have been reloaded meanwhile: the id finds its place anew.
      const DetailsTables tables = self.host_.detailsTables();
      const int k = indexOf(tables.purposeIDs, purposeId);
      if (k < 0) return;
      // The picture is kept both by the host and by the main screen, under the index the id has
      // now.
      self.host_.detailsKeepCategoryImage(k, image);
      if (SatDelegate* satDelegate = self.host_.detailsMainScreen())
        satDelegate->storePurposeImage(k, image);
      // The picture is shown only if the satellite on view still has this category as its first
      // one.
      if (self.MoreIDHold != -1 &&
          satlist::firstPurposeId(at(tables.satPurpose, self.MoreIDHold)) == purposeId) {
        if (self.SatMoreImage) self.SatMoreImage->setImage(image);
        if (self.SatMoreImageExpanded) self.SatMoreImageExpanded->setImage(image);
      }
    }));
  });
}

// --- What the main screen's card shows here ---

void ListDetails::showCategoryDescription(int64_t index, const std::string& text) {
  // Shown when the details are for a satellite of that category (its first category).
  const DetailsTables t = host_.detailsTables();
  // A text for another category, a missing row or a missing outlet is ignored.
  const int64_t row = MoreIDHold;
  if (index < 0 || row < 0 || row >= static_cast<int64_t>(t.satPurpose.size()) || !MoreDesc) return;
  if (indexOf(t.purposeIDs, satlist::firstPurposeId(t.satPurpose[row])) != index) return;
  MoreDesc->setText(text);
  if (MoreDescScrollView)
    MoreDescScrollView->setContentOffset({0, -MoreDescScrollView->contentInset().top});
}

void ListDetails::showCategoryDescriptionLoading() {
  if (MoreDesc) MoreDesc->setText("LOADING...");
}

void ListDetails::showGoToList(const std::vector<std::string>& entries, int64_t index) {
  // A non-empty list opens the ticker in fillDetails; swipes need at least two entries.
  multiGoToSatBin = entries;
  multiGoToSatIndex = static_cast<int>(index);
}

void ListDetails::showGoToTicker(const std::optional<std::string>& text) {
  // An empty text closes the ticker.
  if (!text) {
    if (SatMoreTickerHeight) SatMoreTickerHeight->setConstant(0);
  } else if (SatMoreTickerText) {
    SatMoreTickerText->setText(*text);
  }
}

void ListDetails::clearLaunchedWith() {
  if (SatMoreLaunchedWithLabel) SatMoreLaunchedWithLabel->setText("");
  LaunchedWithData.clear();
  // -1 marks that no debris count has been received.
  LaunchedWithDebrisCount = -1;
  if (SatMoreLaunchedWithTable) SatMoreLaunchedWithTable->reloadData();
}

void ListDetails::showLaunchedWith(std::vector<std::string> rows, int64_t debris, bool hasPicture) {
  const size_t count = rows.size();
  // The debris count is narrowed to an int for the footer text.
  LaunchedWithDebrisCount = static_cast<int>(debris);
  LaunchedWithData = std::move(rows);
  // The line above the list, the list scrolled to its top.
  if (SatMoreLaunchedWithLabel)
    SatMoreLaunchedWithLabel->setText(launchedWithLabelText(count, " - TAP HERE TO SEE ALL"));
  if (auto* table = SatMoreLaunchedWithTable.get()) {
    table->setContentOffset({0, -table->contentInset().top});
    table->reloadData();
  }
  // Without a category picture the list takes the picture's place.
  const bool anything = count > 0 || debris > 0;
  // Without a picture, a non-empty list takes the picture's place: a simulated tap on the toggle
  // switches to the list and the area is sized to a third of the popup.
  if (!hasPicture) {
    if (!anything) return;
    if (SatMoreImageLaunchToggle) SatMoreImageLaunchToggle->sendTouchUpInside();
    if (SatMoreImageHeight && SatMorePopup)
      SatMoreImageHeight->setConstant(SatMorePopup->frame().height / 3);
    return;
  }
  // With a picture, the toggle appears only when there is something to switch to.
  if (SatMoreImageLaunchToggle) SatMoreImageLaunchToggle->setHidden(!anything);
}

// --- Launch list ---

void ListDetails::loadLaunchedWithListFromSatMore() {
  // The host is told to keep the list screen before the launch list opens.
  host_.detailsStayOnList();
  loadLaunchedWithList(false);
}

void ListDetails::loadLaunchedWithList(bool includeDebris) {
  if (MoreIDHold < 0 || static_cast<size_t>(MoreIDHold) >= host_.detailsTables().intldes.size())
    return;
  // 1. The launch's objects the catalogue lacks are fetched first, once; after that fetch the
  // list shows what is loaded.
  if (SatDelegate* satDelegate = host_.detailsMainScreen()) {
    // "-1" means there are no ids to fetch; empty items of the comma list are skipped.
    const std::string ids = satDelegate->launchedWithIdList(MoreIDHold, includeDebris);
    std::vector<std::string> list;
    if (ids != "-1")
      for (const std::string& id : components(ids, ","))
        if (!id.empty()) list.push_back(id);
    // One wait number serves both the completion and the timeout. showLaunchList bumps it, so
    // whichever comes second is ignored.
    const int wait = ++launchWaitNumber;
    const auto done = whileAlive(weakSelf(), [includeDebris, wait](ListDetails& self, bool) {
      if (wait == self.launchWaitNumber) self.showLaunchList(includeDebris);
    });
    // When no ids are missing or the fetch does not start, the list shows at once.
    if (!list.empty() && satDelegate->fetchIdsForList(list, done)) {
      platform::mainQueue().asyncAfter(kWaitBound,
                                       whileAlive(weakSelf(), [wait](ListDetails& self) {
                                         if (wait != self.launchWaitNumber) return;
                                         ++self.launchWaitNumber;
                                         self.host_.detailsMessage(kNotLoaded);
                                       }));
      return;
    }
  }
  showLaunchList(includeDebris);
}

void ListDetails::showLaunchList(bool includeDebris) {
  // Bumping here also ends any timeout still pending from loadLaunchedWithList.
  ++launchWaitNumber;
  const DetailsTables t = host_.detailsTables();
  const auto& intldes = t.intldes;
  if (MoreIDHold < 0 || static_cast<size_t>(MoreIDHold) >= intldes.size()) return;
  // Every row of the launch, debris only when asked.
  std::vector<std::string> rows;
  // The launch key is the first 8 characters of the designator; for example "1998-067A" gives
  // "1998-067". Any designator containing it counts, including the shown satellite's own.
  const std::string key = intldes[MoreIDHold].substr(0, 8);
  for (size_t r = 0; r < t.satID.size() && r < intldes.size(); ++r) {
    if (intldes[r].find(key) == std::string::npos) continue;
    // Rows whose purpose text is exactly "61" are left out unless debris is asked for.
    if (!includeDebris && at(t.satPurpose, static_cast<int>(r)) == "61") continue;
    const int i = static_cast<int>(r);
    rows.push_back(satlist::launchRow(t.satID[r], at(t.satName, i), at(t.satCountry, i),
                                      at(t.satPurpose, i), at(t.satLaunch, i), orbitAt(t.orbit, r),
                                      intldes[r], at(t.satNorads, i)));
  }
  // The list shows them, the popup goes.
  host_.detailsShowLaunchRows(std::move(rows));
  // The popup is hidden after the rows are handed over.
  hideDetailsPopup();
}

// --- Buttons of the popup ---

void ListDetails::SatMoreWeblinkAction() {
  const std::string link = at(host_.detailsTables().purposeWeblink, purposeIndexForWeblink);
  // Only a link that passes isOpenableUrl is opened.
  if (platform::isOpenableUrl(link)) platform::openUrl(link);
}

void ListDetails::SatMoreFavoriteAction() {
  const std::string id = at(host_.detailsTables().satID, MoreIDHold);
  if (id.empty()) return;
  host_.detailsToggleFavourite(id);
  // The star is redrawn from the host's new state rather than flipped locally.
  showDetailsStar();
}

void ListDetails::SatMoreRecolorAction() {
  // The second dimming view covers the screen under the restyle popup.
  if (auto block = host_.detailsDimmingTwo()) {
    block->setHidden(false);
    ui::animate(kFade, [block] { block->setAlpha(kDimmed); });
  }
  // With no valid row the host receives an empty id.
  host_.detailsRecolour(at(host_.detailsTables().satID, MoreIDHold));
}

void ListDetails::SatMoreGoToSatAction() {
  const std::string id = at(host_.detailsTables().satID, MoreIDHold);
  // Nothing happens without a shown satellite; otherwise the list screen is left, the main
  // screen's popup opens and this one fades.
  if (id.empty()) return;
  host_.detailsLeaveScreen();
  if (SatDelegate* satDelegate = host_.detailsMainScreen()) satDelegate->showSatellitePopup(id);
  hideDetailsPopup();
}

void ListDetails::MorePopupShare() {
  // The satellite shown: after a restyle of its category the restyle target names the category.
  const std::string id = at(host_.detailsTables().satID, MoreIDHold);
  // Sharing goes on with either a go-to list or a shown satellite, and stops when the link built
  // for it cannot be opened.
  if (multiGoToSatBin.empty() && id.empty()) return;
  const satlist::ShareText share = satlist::detailsShareText(
      multiGoToSatBin, id, MoreName ? MoreName->text() : "", platform::Config::webAddress());
  if (!platform::isOpenableUrl(share.link)) return;
  platform::ShareRecord record;
  record.items = {platform::ShareItem::text(share.phrase + "\n"),
                  platform::ShareItem::url(share.link)};
  // AirDrop and the reading list are left out of the share sheet.
  record.excludedActivities = {"AirDrop", "AddToReadingList"};
  platform::ShareSheet::shared().present(std::move(record));
}

void ListDetails::SatMoreTickerNext() {
  if (SatDelegate* satDelegate = host_.detailsMainScreen()) satDelegate->showNextInGoToList();
}

void ListDetails::SatMoreTickerPrev() {
  if (SatDelegate* satDelegate = host_.detailsMainScreen()) satDelegate->showPreviousInGoToList();
}

void ListDetails::respondToSwipeGesture2(ui::SwipeDirection direction) {
  SatDelegate* satDelegate = host_.detailsMainScreen();
  // Swipes do nothing with fewer than two go-to entries or without a main screen.
  if (multiGoToSatBin.size() < 2 || !satDelegate) return;
  if (direction == ui::SwipeDirection::Left) satDelegate->showNextInGoToList();
  if (direction == ui::SwipeDirection::Right) satDelegate->showPreviousInGoToList();
}

void ListDetails::SatMoreImageLaunchToggleAction() {
  // State 0 shows the picture and 1 the launch list; the toggle's image names what a tap switches
  // to.
  if (ViewingSatMoreLaunchedList == 0) {
    ViewingSatMoreLaunchedList = 1;
    if (SatMoreImageLaunchToggle) SatMoreImageLaunchToggle->setImageName("picture");
    if (SatMoreLaunchedWithTable) SatMoreLaunchedWithTable->setHidden(false);
    auto image = SatMoreImage;
    if (image) ui::animate(kFade, [image] { image->setAlpha(0); });
    platform::mainQueue().asyncAfter(
        kFade, whileAlive(weakSelf(), [](ListDetails& self) {
          // The picture is hidden only if the list is still chosen when the fade ends, so a quick
          // toggle back keeps it.
          if (self.ViewingSatMoreLaunchedList == 1 && self.SatMoreImage)
            self.SatMoreImage->setHidden(true);
        }));
    return;
  }
  if (SatMoreImageLaunchToggle) SatMoreImageLaunchToggle->setImageName("rocket");
  if (SatMoreImage) {
    // Unhidden before the fade so the alpha change is seen.
    SatMoreImage->setHidden(false);
    auto image = SatMoreImage;
    ui::animate(kFade, [image] { image->setAlpha(1); });
  }
  ViewingSatMoreLaunchedList = 0;
}

void ListDetails::SatMoreImageTapped() {
  if (!SatMoreImageExpanded) return;
  SatMoreImageExpanded->setHidden(false);
  auto expanded = SatMoreImageExpanded;
  // The expanded picture is unhidden first, then faded in over kImageFade.
  ui::animate(kImageFade, [expanded] { expanded->setAlpha(1); });
}

void ListDetails::SatMoreImageExpandedTapped() {
  if (!SatMoreImageExpanded) return;
  auto expanded = SatMoreImageExpanded;
  ui::animate(kImageFade, [expanded] { expanded->setAlpha(0); });
  // Hidden after its fade; the weak pointer means a view freed meanwhile is not touched.
  platform::mainQueue().asyncAfter(kImageFade,
                                   whileAlive(std::weak_ptr<ui::ImageView>(expanded),
                                              [](ui::ImageView& view) { view.setHidden(true); }));
}

void ListDetails::LaunchedWithGoToSat(const ui::View& button) {
  if (SatDelegate* satDelegate = host_.detailsMainScreen()) satDelegate->closeTicker();
  if (!SatMoreLaunchedWithTable) return;
  // The button's origin, converted into the table's coordinates, finds the row it is drawn in.
  const auto indexPath =
      SatMoreLaunchedWithTable->indexPathForRow(button.convert({0, 0}, *SatMoreLaunchedWithTable));
  if (!indexPath || indexPath->row < 0 ||
      static_cast<size_t>(indexPath->row) >= LaunchedWithData.size())
    return;
  // Field 0 of a row is the satellite id, so pressing opens its details through a fresh fetch.
  const std::string id = satlist::rowField(LaunchedWithData[indexPath->row], 0);
  if (!id.empty()) showSatelliteDetails(id);
}

// --- The launched-with table ---

int ListDetails::numberOfRows(ui::TableView&, int) {
  // One row per entry and one more for the footer.
  return static_cast<int>(LaunchedWithData.size()) + 1;
}

double ListDetails::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  // The footer row is 34 points high and every other row 40.
  return indexPath.row == numberOfRows(table, 0) - 1 ? 34 : 40;
}

std::shared_ptr<ui::TableViewCell> ListDetails::cellForRow(ui::TableView& table,
                                                           ui::IndexPath indexPath) {
  const int row = indexPath.row;
  if (row == static_cast<int>(LaunchedWithData.size())) {
    auto footer = table.dequeue<FooterCell>("footerCell");
    const int debris = LaunchedWithDebrisCount;
    std::string text = "TAP HERE TO SEE EVERYTHING";
    // The debris line is pluralised: 1 gives "WITH 1 PIECE OF DEBRIS" and 3 gives "WITH 3 PIECES
    // OF DEBRIS". A count of 0 shows only the prompt.
    if (debris != 0)
      text = "WITH " + std::to_string(debris) + " PIECE" + (debris == 1 ? "" : "S") +
             " OF DEBRIS\n" + text;
    if (footer && footer->FooterLabel) footer->FooterLabel->setText(text);
    return footer;
  }
  if (row < 0 || row > static_cast<int>(LaunchedWithData.size())) return nullptr;
  auto cell = table.dequeue<LaunchedWithCell>("launchedWithCell");
  if (!cell) return nullptr;
  const std::string& rowText = LaunchedWithData[static_cast<size_t>(row)];
  // Field 1 of a row is the name and field 2 the orbit value, read as in fillDetails.
  const std::string status = satlist::rowField(rowText, 2);
  if (cell->SatName) cell->SatName->setText(satlist::rowField(rowText, 1));
  if (cell->SatStatus)
    cell->SatStatus->setText(status == "-1"  ? "DECAYED"
                             : status == "0" ? "UNTRACKABLE"
                                             : "TRACKABLE");
  if (cell->GoToSat) {
    cell->GoToSat->setImageName("ellipsis.circle.fill");
    // The row's go button passes itself, so the row is found where it is drawn.
    cell->GoToSat->removeAllActions();
    std::weak_ptr<ui::Button> weakButton = cell->GoToSat;
    cell->GoToSat->addAction(whileAlive(weakSelf(), [weakButton](ListDetails& self) {
      if (const auto pressed = weakButton.lock()) self.LaunchedWithGoToSat(*pressed);
    }));
  }
  return cell;
}

void ListDetails::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
  // The footer shows the whole launch, debris included.
  if (indexPath.row == static_cast<int>(LaunchedWithData.size())) {
    host_.detailsStayOnList();
    loadLaunchedWithList(true);
  }
}
