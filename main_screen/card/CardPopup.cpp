// The satellite card: opening it for a satellite id, filling it from the catalogue row and the
// category tables, its buttons, its banners and closing it.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "common/CivilCalendar.h"
#include "common/LaunchAnniversary.h"
#include "main_screen/card/SatelliteCard.h"
#include "main_screen/catalogue/CatalogueRecords.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/json/NumberText.h"
#include "platform/system/Console.h"
#include "platform/system/Links.h"

namespace {

// A whole decimal number of 1 to `maxDigits` digits.
bool readNumber(std::string_view text, int maxDigits, int64_t& value) {
  if (static_cast<int>(text.size()) > maxDigits) return false;
  const auto number = json::numberFromText<int64_t>(text, json::PlusSign::Refused);
  if (number) value = *number;
  return number.has_value();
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

// The height taken to three decimals (halves away from zero), in its shortest text with at
// least one digit after the point: 408.12345 gives "408.123", 408 gives "408.0".
std::string altitudeText(double km) {
  const double rounded = std::round(km * 1000.0) / 1000.0;
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, rounded);
  std::string text = error == std::errc() ? std::string(buffer, end) : "0";
  if (std::isfinite(rounded) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// The outline star is white: the card is dark.
void setStar(ui::Button* star, bool favourite) {
  if (!star) return;
  star->setTintColor(favourite ? ui::Color::systemYellow() : ui::Color::white());
  star->setImageName(favourite ? "star.fill" : "star");
}

}  // namespace

SatelliteCard::SatelliteCard(const SatelliteCatalogue& catalogue, CardRoles roles, CardHost& host)
    : catalogue_(catalogue), roles_(roles), host_(host) {
  bold.font = ui::Font::bold(9);
  regular.font = ui::Font::medium(9);
}

void SatelliteCard::later(double seconds, std::function<void(SatelliteCard&)> step) {
  platform::mainQueue().asyncAfter(seconds, whileAlive(weakSelf(), std::move(step)));
}

void SatelliteCard::Inbox::operator()(std::function<void(SatelliteCard&)> step) const {
  platform::mainQueue().async(whileAlive(card, std::move(step)));
}

std::string SatelliteCard::launchMark(const std::string& launch, double todaysDateDate,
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
  if (launchdate::isLaunchAnniversary(launch, todaysDate)) mark = " \U0001F382";
  return mark;
}

std::string SatelliteCard::cardAltitudeText(const std::string& heightKm) {
  const double height = json::parseNumber(heightKm).value_or(0);
  const double rounded = std::round(height * 1000) / 1000;
  char buffer[64];
  const auto [last, problem] = std::to_chars(buffer, buffer + sizeof buffer, rounded);
  std::string text = problem == std::errc() ? std::string(buffer, last) : "0";
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

int64_t SatelliteCard::purposeIndexOf(const std::string& purposeField) const {
  const std::string first = purposeField.substr(0, purposeField.find(';'));
  const auto& ids = catalogue_.purposeID();
  const auto found = std::find(ids.begin(), ids.end(), first);
  return found == ids.end() ? -1 : static_cast<int64_t>(found - ids.begin());
}

void SatelliteCard::showSatellitePopup(const std::string& satId) {
  if (roleWatch_ && !roleWatch_("popup " + satId)) return;
  prepareCard(satId, false);
}

void SatelliteCard::prepareCard(const std::string& id, bool fetched) {
  // 1. The card needs the whole catalogue and the categories.
  if (!catalogueLoaded()) return;
  const uint64_t opening = ++cardOpening;
  pendingFetchOpening = 0;

  // 2. One fetch per opening; its own completion (or 60 s, or a newer opening) ends the wait.
  if (!fetched) {
    const std::string sent = roles_.feed.fetchSatDataByIds(
        {id}, false,
        whileAlive(weakSelf(), [id, opening](SatelliteCard& card, const FetchRole::FetchResult&) {
          if (card.pendingFetchOpening != opening) return;
          card.pendingFetchOpening = 0;
          card.prepareCard(id, true);
        }));
    if (!sent.empty()) {
      pendingFetchOpening = opening;
      later(kCardWaitSeconds, [opening](SatelliteCard& card) {
        if (card.pendingFetchOpening == opening) card.pendingFetchOpening = 0;
      });
      return;
    }
  }

  // 7. Not positioned yet: position it first; the host calls back once it has a position.
  const int64_t row = catalogue_.rowOf(id);
  if (row >= 0 && row < static_cast<int64_t>(catalogue_.posList().size()) &&
      static_cast<size_t>(row) < catalogue_.orbit().size() && catalogue_.orbit()[row] >= 1 &&
      catalogue_.posList()[row][0] == "0") {
    roles_.positions.positionSatellite(row, 1, "0.0", "0.0", "0.0", roles_.positions.runToken(), 1);
    return;
  }
  openSatelliteCard(id);
}

void SatelliteCard::satellitePositioned(const std::string& satId) {
  if (roleWatch_ && !roleWatch_("positioned " + satId)) return;
  if (!catalogueLoaded()) return;
  openSatelliteCard(satId);
}

void SatelliteCard::openSatelliteCard(const std::string& id) {
  // 3. The event card makes way.
  roles_.eventCard.hideEventPopup();

  // 4. Without a row the card stays as it is and the camera does not move.
  const int64_t row = catalogue_.rowOf(id);
  if (row < 0 || row >= static_cast<int64_t>(catalogue_.posList().size())) {
    platform::console("card: no satellite " + id);
    roles_.banner.show(kSatelliteNotFoundBanner);
    return;
  }
  const size_t i = static_cast<size_t>(row);

  // 5. Not drawn on the globe: the list screen shows its details.
  if (i >= catalogue_.orbit().size() || catalogue_.orbit()[i] < 1) {
    closePopup();
    if (PopupTickerHeight) PopupTickerHeight->setConstant(0);
    host_.cardShowListDetails(id, true);
    return;
  }

  // 6. The list screen's details make way.
  if (ListScreen* screen = listScreen()) screen->hideDetailsWhenLoaded();

  // 7. Still not positioned (the positioning ended without a position of this run): ask again.
  if (catalogue_.posList()[i][0] == "0") {
    roles_.positions.positionSatellite(row, 1, "0.0", "0.0", "0.0", roles_.positions.runToken(), 1);
    return;
  }

  // 8. The previous track goes (kept in multi-select) and the new one starts.
  if (MultiSelectEnabled == 0)
    clearCardOrbitTrack();
  else
    trackToken += 1;
  if (!roles_.sky.arOn()) {
    const double minutes =
        i < catalogue_.period().size() ? periodMinutes(catalogue_.period()[i]) : 0;
    const auto span = static_cast<int64_t>(minutes * 60);
    const auto step = static_cast<int64_t>(minutes * 60 / 180);
    roles_.camera.drawOrbitPath(row, 0, span, step, 1);
  }

  // 9. The More button and the selected id.
  if (MorePopup) {
    MorePopup->setAlpha(1);
    MorePopup->setHidden(false);
  }
  if (MorePopupWidth) MorePopupWidth->setConstant(27);
  selectedID = id;

  // 10 to 23. The card's content.
  fillCard(row);

  // 24. The card slides up (it stays below the screen during a tutorial).
  if (PopupBottom) {
    const double bottom = roles_.guides.tutorialOn() ? PopupBottomOff : PopupBottomOn;
    ui::animate(0.3, [&] { PopupBottom->setConstant(bottom); });
  }

  // 25. The camera, or the banner when there is no usable position.
  const std::string& latitude = catalogue_.posList()[i][0];
  if (latitude != "0" && latitude != "null") {
    roles_.sky.addArrowNode(row);
    roles_.camera.flyToSatellite(row);
  } else {
    showNoPositionBanner();
  }

  // 26. The AR view's path of the next hour.
  if (roles_.sky.arOn()) drawMinutePath(id);
}

void SatelliteCard::fillCard(int64_t row) {
  const size_t j = static_cast<size_t>(row);
  const auto text = [j](const std::vector<std::string>& column) -> std::string {
    return j < column.size() ? column[j] : std::string();
  };
  const std::string id = text(catalogue_.satID());

  // 11. The picture side, no picture width yet, the row.
  if (ViewingPopupLaunchedList == 1 && PopupImageLaunchToggle)
    PopupImageLaunchToggle->sendTouchUpInside();
  if (PopupImageWidth) PopupImageWidth->setConstant(0);
  AltitudeOnPopupRenderID = row;
  roles_.sky.publishArrowAim();

  // 12. The category (the first of several ids).
  const int64_t k = purposeIndexOf(text(catalogue_.satPurpose()));
  const auto category = [&](const std::vector<std::string>& column) -> std::string {
    return k >= 0 && static_cast<size_t>(k) < column.size() ? column[k] : std::string(" ");
  };

  // 13. Pictures cleared; the launched-with toggle decided by the launch's list.
  if (PopupImage) PopupImage->setImage(nullptr);
  if (PopupImageExpanded) PopupImageExpanded->setImage(nullptr);
  if (k < 0 || text(catalogue_.intldes()) == "TBD") {
    if (PopupImageLaunchToggle) PopupImageLaunchToggle->setHidden(true);
  } else {
    fetchLaunchedWithList(static_cast<int>(row), static_cast<int>(k), true);
  }

  // 14. The category picture, from the cache or downloaded.
  if (k >= 0 && category(catalogue_.purposeImagelink()) != " ") {
    if (PopupImageWidth) PopupImageWidth->setConstant(PopupImageWidthValue);
    const auto image = static_cast<size_t>(k) < catalogue_.purposeImageBin().size()
                           ? catalogue_.purposeImageBin()[k]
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
    if (category(catalogue_.purposeDesc()) == " ")
      fetchPurposeDescription(static_cast<int>(k));
    else
      description = category(catalogue_.purposeDesc());
  }
  if (!description && k < 0) description = "";
  if (description) {
    showDescription(std::move(*description));
  }

  // 16. The category's web link.
  if (PopupWeblink) PopupWeblink->setHidden(true);
  if (k >= 0 && category(catalogue_.purposeWeblink()) != " ") {
    if (PopupWeblink) PopupWeblink->setHidden(false);
    PurposeIndexForWeblink = k;
  } else {
    PurposeIndexForWeblink = -1;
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
  const std::string launch = text(catalogue_.satLaunch());
  const std::string mark = launchMark(launch, TodaysDateDate, TodaysDate);
  const std::string height = j < catalogue_.posList().size() ? catalogue_.posList()[j][2] : "";
  const auto line = [&](const std::shared_ptr<ui::Label>& label, std::string head,
                        std::string tail) {
    if (label) label->setAttributedText(twoPart(*label, bold, regular, head, tail));
  };
  line(PopupLaunch, "LAUNCHED: ", launch);
  line(PopupLaunch2, "ALTITUDE: ", cardAltitudeText(height) + "KM");
  line(PopupNorad, "NORAD: ", text(catalogue_.satNorad()));
  line(PopupIntldes, "INTLDES: ", text(catalogue_.intldes()));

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
  const ListScreen* screen = listScreen();
  popupIsFav = screen && screen->isFavourite(id) ? 1 : 0;
  setStar(PopupFavorite.get(), popupIsFav == 1);

  // 22 and 23. The name with its mark; origin and category names (none when unknown).
  const std::string country = text(catalogue_.satCountry());
  std::string origin;
  for (size_t m = 0; m < catalogue_.countryID().size() && m < catalogue_.countries().size(); ++m)
    if (catalogue_.countryID()[m] == country) {
      origin = catalogue_.countries()[m];
      break;
    }
  const std::string purpose = k >= 0 && static_cast<size_t>(k) < catalogue_.purposes().size()
                                  ? catalogue_.purposes()[k]
                                  : "";
  if (PopupLabel2) PopupLabel2->setText(text(catalogue_.satName()) + mark);
  if (PopupLabel)
    PopupLabel->setText(origin.empty() && purpose.empty() ? "" : origin + ": " + purpose);
}

void SatelliteCard::showAltitude(double km) {
  if (!PopupLaunch2) return;
  PopupLaunch2->setAttributedText(
      twoPart(*PopupLaunch2, bold, regular, "ALTITUDE: ", altitudeText(km) + "KM"));
}

void SatelliteCard::pressClosePopup() {
  if (AltitudeOnPopupRenderID == -1) return;
  if (ClosePopup)
    ClosePopup->sendTouchUpInside();
  else
    ClosePopupAction();
}

void SatelliteCard::keepArrowNode(std::shared_ptr<platform::ar::Node> arrow) {
  if (arrowNode && arrowNode != arrow) arrowNode->removeFromParent();
  arrowNode = std::move(arrow);
}

void SatelliteCard::closePopup() {
  if (closeWatch_ && !closeWatch_()) return;
  // The AR arrow and minute labels go; the minute path stays in multi-select.
  if (arrowNode) arrowNode->removeFromParent();
  for (const auto& node : textNodeBin)
    if (node) node->removeFromParent();
  textNodeBin.clear();
  if (MultiSelectEnabled != 1) {
    for (const auto& node : nodeBin)
      if (node) node->removeFromParent();
    nodeBin.clear();
  }
  if (PopupBottom) ui::animate(0.3, [&] { PopupBottom->setConstant(PopupBottomOff); });
  // The camera's go-to mark and every selection blink end.
  roles_.camera.forgetGoTo();
  roles_.catalogueMarks.stopHighlights();
  AltitudeOnPopupRenderID = -1;
  roles_.sky.publishArrowAim();
  trackToken += 1;
  if (PopupImageWidth) PopupImageWidth->setConstant(0);
}

void SatelliteCard::showNoPositionBanner() {
  roles_.banner.show(roles_.positions.waveRunning() ? kStillCalculatingBanner : kOutOfRangeBanner);
}

// --- Buttons: each acts only while the card names a row ------------------------------------------

void SatelliteCard::PopupWeblinkAction() {
  const int64_t k = PurposeIndexForWeblink;
  if (AltitudeOnPopupRenderID < 0 || k < 0 ||
      static_cast<size_t>(k) >= catalogue_.purposeWeblink().size())
    return;
  // Only web links leave the app; anything else is refused with a console line.
  platform::openUrl(catalogue_.purposeWeblink()[k]);
}

void SatelliteCard::PopupFavoriteAction() {
  const int64_t row = AltitudeOnPopupRenderID;
  if (row < 0 || row >= static_cast<int64_t>(catalogue_.satID().size())) return;
  const std::string id = catalogue_.satID()[row];
  ListScreen* screen = listScreen();
  if (screen) screen->toggleFavourite(id);
  popupIsFav = screen && screen->isFavourite(id) ? 1 : 0;
  setStar(PopupFavorite.get(), popupIsFav == 1);
}

void SatelliteCard::PopupGoToSatAction() {
  const int64_t row = AltitudeOnPopupRenderID;
  if (row < 0 || row >= static_cast<int64_t>(catalogue_.satID().size())) return;
  const std::string id = catalogue_.satID()[row];
  roles_.sky.pressStartAr();
  showSatellitePopup(id);
}

void SatelliteCard::PopupRecolor() {
  const int64_t row = AltitudeOnPopupRenderID;
  if (!roles_.feed.catalogueReady() || row < 0 ||
      row >= static_cast<int64_t>(catalogue_.satID().size()))
    return;
  host_.cardRestyle(catalogue_.satID()[row]);
}

void SatelliteCard::PopupNextPass() {
  const int64_t row = AltitudeOnPopupRenderID;
  if (!roles_.feed.catalogueReady() || row < 0 ||
      row >= static_cast<int64_t>(catalogue_.satID().size()))
    return;
  host_.cardShowNextPass(row);
}

void SatelliteCard::PopupImageTappedWithTapGestureRecognizer(ui::GestureRecognizer&) {
  if (!PopupImageExpanded) return;
  PopupImageExpanded->setHidden(false);
  ui::animate(0.4, [&] { PopupImageExpanded->setAlpha(1); });
}

void SatelliteCard::PopupImageExpandedTappedWithTapGestureRecognizer(ui::GestureRecognizer&) {
  if (!PopupImageExpanded) return;
  ui::animate(0.4, [&] { PopupImageExpanded->setAlpha(0); });
  later(0.4, [](SatelliteCard& card) {
    if (card.PopupImageExpanded) card.PopupImageExpanded->setHidden(true);
  });
}

void SatelliteCard::clearCardOrbitTrack() {
  trackToken += 1;
  removeDrawnPaths(roles_.camera.globe());
}

void SatelliteCard::writeTodaysDate() {
  TodaysDate = launchdate::todaysDateText(TodaysDateDate);
}
