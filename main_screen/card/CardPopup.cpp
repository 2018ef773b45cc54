// The satellite card: opening it for a satellite id, filling it from the catalogue row and the
// category tables, its buttons, its banners and closing it.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "common/CivilCalendar.h"
#include "common/ViewHelpers.h"
#include "main_screen/ViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"
#include "platform/system/Links.h"

namespace {

// A whole decimal number of 1 to `maxDigits` digits.
bool readNumber(std::string_view text, int maxDigits, int64_t& value) {
  if (text.empty() || static_cast<int>(text.size()) > maxDigits) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The civil day number of a "MM/dd/yyyy" launch text (one or two digits for month and day).
std::optional<int64_t> launchDay(const std::string& launch) {
  const size_t first = launch.find('/');
  const size_t second = first == std::string::npos ? first : launch.find('/', first + 1);
  if (second == std::string::npos) return std::nullopt;
  int64_t month = 0, day = 0, year = 0;
  const std::string_view text(launch);
  if (!readNumber(text.substr(0, first), 2, month) ||
      !readNumber(text.substr(first + 1, second - first - 1), 2, day) ||
      !readNumber(text.substr(second + 1), 4, year))
    return std::nullopt;
  if (!calendar::isValidDate(year, month, day)) return std::nullopt;
  return calendar::daysFromCivil(year, month, day);
}

// Two runs: `head` in the card's bold attributes, `tail` in its regular ones, in the label's own
// colour (the attributes carry only the fonts).
ui::AttributedText twoPart(const ui::Label& label, const ui::TextRun& bold,
                           const ui::TextRun& regular, std::string head, std::string tail) {
  ui::TextRun first = bold;
  first.text = std::move(head);
  first.color = label.textColor();
  ui::TextRun second = regular;
  second.text = std::move(tail);
  second.color = label.textColor();
  return {first, second};
}

// The outline star is white: the card is dark.
void setStar(ui::Button* star, bool favourite) {
  if (!star) return;
  star->setTintColor(favourite ? ui::Color::systemYellow() : ui::Color::white());
  star->setImageName(favourite ? "star.fill" : "star");
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

std::string ViewController::launchMark(const std::string& launch, double todaysDateDate,
                                       const std::string& todaysDate) {
  std::string mark;
  if (const auto launched = launchDay(launch)) {
    const time_t now = static_cast<time_t>(todaysDateDate);
    struct tm local {};
    localtime_r(&now, &local);
    const int64_t today =
        calendar::daysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // The launch is at its midnight, so the whole days are the calendar days between.
    if (today - *launched < 8) mark = " \U0001F195";
  }
  if (!todaysDate.empty() && launch.size() >= todaysDate.size() &&
      launch.compare(0, todaysDate.size(), todaysDate) == 0)
    mark = " \U0001F382";
  return mark;
}

std::string ViewController::cardAltitudeText(const std::string& heightKm) {
  double height = 0;
  const char* begin = heightKm.data();
  const auto [end, error] = std::from_chars(begin, begin + heightKm.size(), height);
  if (error != std::errc() || end != begin + heightKm.size() || !std::isfinite(height)) height = 0;
  const double rounded = std::round(height * 1000) / 1000;
  char buffer[64];
  const auto [last, problem] = std::to_chars(buffer, buffer + sizeof buffer, rounded);
  std::string text = problem == std::errc() ? std::string(buffer, last) : "0";
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

int64_t ViewController::purposeIndexOf(const std::string& purposeField) const {
  const std::string first = purposeField.substr(0, purposeField.find(';'));
  const auto& ids = catalogue.purposeID;
  const auto found = std::find(ids.begin(), ids.end(), first);
  return found == ids.end() ? -1 : static_cast<int64_t>(found - ids.begin());
}

void ViewController::showSatellitePopup(const std::string& satId) {
  openSatelliteCard(satId, false);
}

void ViewController::openSatelliteCard(const std::string& id, bool fetched) {
  // 1. The card needs the whole catalogue and the categories.
  if (!catalogueAndCategoriesLoaded()) return;
  const uint64_t opening = ++card.cardOpening;
  card.pendingFetchOpening = 0;

  // 2. One fetch per opening; its own completion (or 60 s, or a newer opening) ends the wait.
  if (!fetched) {
    const std::string sent = fetchSatDataByIds(
        {id}, false, whileAlive([id, opening](ViewController& self, const FetchResult&) {
          if (self.card.pendingFetchOpening != opening) return;
          self.card.pendingFetchOpening = 0;
          self.openSatelliteCard(id, true);
        }));
    if (!sent.empty()) {
      card.pendingFetchOpening = opening;
      later(kCardWaitSeconds, [opening](ViewController& self) {
        if (self.card.pendingFetchOpening == opening) self.card.pendingFetchOpening = 0;
      });
      return;
    }
  }

  // 3. The event card makes way.
  hideEventPopup();

  // 4. Without a row the card stays as it is and the camera does not move.
  const int64_t row = catalogue.rowOf(id);
  if (row < 0 || row >= static_cast<int64_t>(catalogue.posList.size())) {
    platform::console("card: no satellite " + id);
    showWaitBanner(kSatelliteNotFoundBanner);
    return;
  }
  const size_t i = static_cast<size_t>(row);

  // 5. Not drawn on the globe: the list screen shows its details.
  if (i >= catalogue.orbit.size() || catalogue.orbit[i] < 1) {
    if (NewsPageVC) NewsPageVC->pressGoAway();
    closePopup();
    if (PopupTickerHeight) PopupTickerHeight->setConstant(0);
    if (SatListVC) SatListVC->returnToMain = 1;
    if (SatList) SatList->sendTouchUpInside();
    showSatelliteDetailsInList(id);
    return;
  }

  // 6. The list screen's details make way.
  if (SatListVC && SatListVC->isViewLoaded()) SatListVC->hideDetailsPopup();

  // 7. Not positioned yet: position it first; the chain opens the card again.
  if (catalogue.posList[i][0] == "0") {
    positionSatellite(row, 1, "0.0", "0.0", "0.0", chains.CurrentThread, 1);
    return;
  }

  // 8. The previous track goes (kept in multi-select) and the new one starts.
  if (card.MultiSelectEnabled == 0)
    clearCardOrbitTrack();
  else
    card.trackToken += 1;
  if (inAR != 1) {
    double minutes = 0;
    const std::string& period = i < catalogue.period.size() ? catalogue.period[i] : std::string();
    const auto [end, error] =
        std::from_chars(period.data(), period.data() + period.size(), minutes);
    if (error != std::errc() || end != period.data() + period.size() || !std::isfinite(minutes))
      minutes = 0;
    const auto span = static_cast<int64_t>(minutes * 60);
    const auto step = static_cast<int64_t>(minutes * 60 / 180);
    drawOrbitPath(row, 0, span, step, 1);
  }

  // 9. The More button and the selected id.
  if (MorePopup) {
    MorePopup->setAlpha(1);
    MorePopup->setHidden(false);
  }
  if (MorePopupWidth) MorePopupWidth->setConstant(27);
  card.selectedID = id;

  // 10 to 23. The card's content.
  fillCard(row);

  // 24. The card slides up (it stays below the screen during a tutorial).
  if (PopupBottom) {
    const double bottom =
        TutorialModeOn != 0 ? CardState::PopupBottomOff : CardState::PopupBottomOn;
    ui::animate(0.3, [&] { PopupBottom->setConstant(bottom); });
  }

  // 25. The camera, or the banner when there is no usable position.
  const std::string& latitude = catalogue.posList[i][0];
  if (latitude != "0" && latitude != "null") {
    addArrowNode(row);
    flyToSatellite(row);
  } else {
    showNoPositionBanner();
  }

  // 26. The AR view's path of the next hour.
  if (inAR == 1) drawMinutePath(id);
}

void ViewController::fillCard(int64_t row) {
  const size_t j = static_cast<size_t>(row);
  const auto text = [j](const std::vector<std::string>& column) -> std::string {
    return j < column.size() ? column[j] : std::string();
  };
  const std::string id = text(catalogue.satID);

  // 11. The picture side, no picture width yet, the row.
  if (card.ViewingPopupLaunchedList == 1 && PopupImageLaunchToggle)
    PopupImageLaunchToggle->sendTouchUpInside();
  if (PopupImageWidth) PopupImageWidth->setConstant(0);
  card.AltitudeOnPopupRenderID = row;
  publishArrowAim();

  // 12. The category (the first of several ids).
  const int64_t k = purposeIndexOf(text(catalogue.satPurpose));
  const auto category = [&](const std::vector<std::string>& column) -> std::string {
    return k >= 0 && static_cast<size_t>(k) < column.size() ? column[k] : std::string(" ");
  };

  // 13. Pictures cleared; the launched-with toggle decided by the launch's list.
  if (PopupImage) PopupImage->setImage(nullptr);
  if (PopupImageExpanded) PopupImageExpanded->setImage(nullptr);
  if (k < 0 || text(catalogue.intldes) == "TBD") {
    if (PopupImageLaunchToggle) PopupImageLaunchToggle->setHidden(true);
  } else {
    fetchLaunchedWithList(static_cast<int>(row), static_cast<int>(k), true);
  }

  // 14. The category picture, from the cache or downloaded.
  if (k >= 0 && category(catalogue.purposeImagelink) != " ") {
    if (PopupImageWidth) PopupImageWidth->setConstant(CardState::PopupImageWidthValue);
    const auto image = static_cast<size_t>(k) < catalogue.purposeImageBin.size()
                           ? catalogue.purposeImageBin[k]
                           : nullptr;
    if (!image || image->width() == 0) {
      loadPurposeImage(k);
    } else {
      if (PopupImage) PopupImage->setImage(image);
      if (PopupImageExpanded) PopupImageExpanded->setImage(image);
    }
  }

  // 15. The satellite's own description, else its category's (fetched when not loaded).
  std::optional<std::string> description;
  for (const auto& hold : satDescriptionHold)
    if (hold.size() >= 2 && hold[0] == id) {
      description = hold[1];
      break;
    }
  if (!description && k >= 0) {
    if (category(catalogue.purposeDesc) == " ")
      fetchPurposeDescription(static_cast<int>(k));
    else
      description = category(catalogue.purposeDesc);
  }
  if (!description && k < 0) description = "";
  if (description && PopupDescription) {
    PopupDescription->setText(*description);
    if (PopupDescriptionScrollView)
      PopupDescriptionScrollView->setContentOffset(
          {0, -PopupDescriptionScrollView->contentInset().top});
  }

  // 16. The category's web link.
  if (PopupWeblink) PopupWeblink->setHidden(true);
  if (k >= 0 && category(catalogue.purposeWeblink) != " ") {
    if (PopupWeblink) PopupWeblink->setHidden(false);
    card.PurposeIndexForWeblink = k;
  } else {
    card.PurposeIndexForWeblink = -1;
  }

  // 17. The tag row shows only for a tag with a name.
  if (PopupTagHeightPriority) PopupTagHeightPriority->setPriority(1000);
  if (PopupTag) PopupTag->setText("");
  for (const auto& hold : satTagHold) {
    if (hold.size() < 2 || hold[0] != id) continue;
    for (const auto& tag : satTagTable)
      if (tag.size() >= 2 && tag[0] == hold[1]) {
        if (PopupTag) PopupTag->setText(tag[1]);
        if (PopupTagHeightPriority) PopupTagHeightPriority->setPriority(1);
        break;
      }
    break;
  }

  // 18 and 19. The launch mark and the two-part lines.
  const std::string launch = text(catalogue.satLaunch);
  const std::string mark = launchMark(launch, card.TodaysDateDate, card.TodaysDate);
  const std::string height = j < catalogue.posList.size() ? catalogue.posList[j][2] : "";
  const auto line = [&](const std::shared_ptr<ui::Label>& label, std::string head,
                        std::string tail) {
    if (label) label->setAttributedText(twoPart(*label, bold, regular, head, tail));
  };
  line(PopupLaunch, "LAUNCHED: ", launch);
  line(PopupLaunch2, "ALTITUDE: ", cardAltitudeText(height) + "KM");
  line(PopupNorad, "NORAD: ", text(catalogue.satNorad));
  line(PopupIntldes, "INTLDES: ", text(catalogue.intldes));

  // 20. Placeholders until the statistics arrive.
  const auto placeholder = [&](const std::shared_ptr<ui::Label>& label, std::string text) {
    if (!label) return;
    ui::TextRun run = bold;
    run.text = std::move(text);
    run.color = label->textColor();
    label->setAttributedText({run});
  };
  placeholder(PopupChecks, "CHECKS: ...");
  placeholder(PopupPoints, "POINTS: ...");
  if (ExtraSatDetailsTextView) ExtraSatDetailsTextView->setText("");
  requestPopupSatDetails(id);

  // 21. The star follows the favourites.
  card.popupIsFav = SatListVC && contains(SatListVC->favStore, id) ? 1 : 0;
  setStar(PopupFavorite.get(), card.popupIsFav == 1);

  // 22 and 23. The name with its mark; origin and category names (none when unknown).
  const std::string country = text(catalogue.satCountry);
  std::string origin;
  for (size_t m = 0; m < catalogue.countryID.size() && m < catalogue.countries.size(); ++m)
    if (catalogue.countryID[m] == country) {
      origin = catalogue.countries[m];
      break;
    }
  const std::string purpose =
      k >= 0 && static_cast<size_t>(k) < catalogue.purposes.size() ? catalogue.purposes[k] : "";
  if (PopupLabel2) PopupLabel2->setText(text(catalogue.satName) + mark);
  if (PopupLabel)
    PopupLabel->setText(origin.empty() && purpose.empty() ? "" : origin + ": " + purpose);
}

void ViewController::closePopup() {
  // The AR arrow and minute labels go; the minute path stays in multi-select.
  if (card.arrowNode) card.arrowNode->removeFromParent();
  lastGoToSatID = -1;
  for (const auto& node : card.textNodeBin)
    if (node) node->removeFromParent();
  card.textNodeBin.clear();
  if (card.MultiSelectEnabled != 1) {
    for (const auto& node : card.nodeBin)
      if (node) node->removeFromParent();
    card.nodeBin.clear();
  }
  if (PopupBottom) ui::animate(0.3, [&] { PopupBottom->setConstant(CardState::PopupBottomOff); });
  // Every selection blink stops.
  for (auto& stop : catalogue.highlightStop) stop = 1;
  card.AltitudeOnPopupRenderID = -1;
  publishArrowAim();
  card.trackToken += 1;
  if (PopupImageWidth) PopupImageWidth->setConstant(0);
}

void ViewController::showWaitBanner(const std::string& text) {
  if (WaitLabelText) {
    ui::TextRun run =
        strokedTextAttributes(ui::Font::bold(17), ui::Color::white(), ui::Color::black(), 4);
    run.text = text;
    WaitLabelText->setAttributedText({run});
  }
  if (WaitLabel) {
    WaitLabel->setAlpha(0);
    WaitLabel->setHidden(false);
    ui::animate(0.2, [&] { WaitLabel->setAlpha(1); });
  }
  const uint64_t token = ++waitBannerToken;
  // 0.2 s in, 3.0 s shown, 0.2 s out.
  later(3.2, [token](ViewController& self) {
    if (token != self.waitBannerToken || !self.WaitLabel) return;
    ui::animate(0.2, [&] { self.WaitLabel->setAlpha(0); });
    self.later(0.2, [token](ViewController& again) {
      if (token != again.waitBannerToken) return;
      if (again.WaitLabel) again.WaitLabel->setHidden(true);
      if (again.WaitLabelText) again.WaitLabelText->setText("");
    });
  });
}

void ViewController::showNoPositionBanner() {
  showWaitBanner(chains.currentlyUpdating == 1 ? kStillCalculatingBanner : kOutOfRangeBanner);
}

// --- Buttons: each acts only while the card names a row ------------------------------------------

void ViewController::PopupWeblinkAction() {
  const int64_t k = card.PurposeIndexForWeblink;
  if (card.AltitudeOnPopupRenderID < 0 || k < 0 ||
      static_cast<size_t>(k) >= catalogue.purposeWeblink.size())
    return;
  // Only web links leave the app; anything else is refused with a console line.
  platform::openUrl(catalogue.purposeWeblink[k]);
}

void ViewController::PopupFavoriteAction() {
  const int64_t row = card.AltitudeOnPopupRenderID;
  if (row < 0 || row >= static_cast<int64_t>(catalogue.satID.size()) || !SatListVC) return;
  const std::string id = catalogue.satID[row];
  SatListVC->toggleFavourite(id);
  card.popupIsFav = contains(SatListVC->favStore, id) ? 1 : 0;
  setStar(PopupFavorite.get(), card.popupIsFav == 1);
}

void ViewController::PopupGoToSatAction() {
  const int64_t row = card.AltitudeOnPopupRenderID;
  if (row < 0 || row >= static_cast<int64_t>(catalogue.satID.size())) return;
  const std::string id = catalogue.satID[row];
  if (StartAR) StartAR->sendTouchUpInside();
  showSatellitePopup(id);
}

void ViewController::PopupRecolor() {
  const int64_t row = card.AltitudeOnPopupRenderID;
  if (NetworkErrorBool != -1 || row < 0 || row >= static_cast<int64_t>(catalogue.satID.size()) ||
      !SatListVC)
    return;
  const std::string id = catalogue.satID[row];
  if (SatList) SatList->sendTouchUpInside();
  SatListVC->returnToMain = 1;
  SatListVC->openRestyleForSatellite(id, 1);
}

void ViewController::PopupNextPass() {
  const int64_t row = card.AltitudeOnPopupRenderID;
  if (NetworkErrorBool != -1 || row < 0 || row >= static_cast<int64_t>(catalogue.satID.size()) ||
      !SatListVC)
    return;
  SatListVC->MoreIDHold = static_cast<int>(row);
  SatListVC->PassPredictionBlock = 0;
  SatListVC->returnToMain = 1;
  if (SatList) SatList->sendTouchUpInside();
  pressFirstPassWhenReady(0);
}

void ViewController::pressFirstPassWhenReady(int polls) {
  if (SatListVC && SatListVC->FirstPass) {
    SatListVC->FirstPass->sendTouchUpInside();
    return;
  }
  if (polls * kCardRecheckSeconds >= kCardWaitSeconds) return;
  later(kCardRecheckSeconds,
        [polls](ViewController& self) { self.pressFirstPassWhenReady(polls + 1); });
}

void ViewController::PopupImageTappedWithTapGestureRecognizer(ui::GestureRecognizer&) {
  if (!PopupImageExpanded) return;
  PopupImageExpanded->setHidden(false);
  ui::animate(0.4, [&] { PopupImageExpanded->setAlpha(1); });
}

void ViewController::PopupImageExpandedTappedWithTapGestureRecognizer(ui::GestureRecognizer&) {
  if (!PopupImageExpanded) return;
  ui::animate(0.4, [&] { PopupImageExpanded->setAlpha(0); });
  later(0.4, [](ViewController& self) {
    if (self.PopupImageExpanded) self.PopupImageExpanded->setHidden(true);
  });
}

void ViewController::clearCardOrbitTrack() {
  card.trackToken += 1;
  if (theViewC)
    for (const globe::Handle& handle : card.satPathComponentObject) theViewC->remove(handle);
  for (const auto& node : card.nodeBin)
    if (node) node->removeFromParent();
  card.nodeBin.clear();
  card.satPathComponentObject.clear();
  card.satPathRenderId.clear();
  card.satPathLine.clear();
}
