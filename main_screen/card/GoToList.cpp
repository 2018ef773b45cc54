// The go-to list: opening a list of satellites and events, the multi-select add, the ticker and
// its stepping, the card's swipes and close button, the multi-select switch and the More button.
#include <algorithm>
#include <optional>

#include "common/TextSplit.h"
#include "main_screen/card/SatelliteCard.h"
#include "platform/json/NumberText.h"
#include "platform/settings/Settings.h"
#include "platform/system/Console.h"

namespace {

// An entry is an event exactly when it reads as a whole decimal number below 0; its EventID is
// the number without the minus.
std::optional<std::string> eventIdOf(const std::string& entry) {
  const auto value = json::numberFromText<int64_t>(entry, json::PlusSign::Refused);
  if (!value || *value >= 0) return std::nullopt;
  return entry.substr(1);
}

}  // namespace

void SatelliteCard::goToIdList(const std::string& idList, int startIndex, int drawOthers) {
  if (roleWatch_ && !roleWatch_("goto " + idList + " " + std::to_string(startIndex) + " " +
                                std::to_string(drawOthers)))
    return;
  // A newer list ends the wait of an older one.
  const uint64_t request = ++goToRequest;
  openGoToList(idList, startIndex, drawOthers, request, false);
}

void SatelliteCard::openGoToList(const std::string& idList, int startIndex, int drawOthers,
                                 uint64_t request, bool fetched) {
  // 1 and 2. One trailing "," goes; empty entries are none.
  std::string list = idList;
  if (!list.empty() && list.back() == ',') list.pop_back();
  const std::vector<std::string> entries = splitIds(list);
  if (entries.empty() || startIndex < 0 || static_cast<size_t>(startIndex) >= entries.size()) {
    platform::console("go-to list \"" + list.substr(0, 80) + "\" at " + std::to_string(startIndex) +
                      ": nothing to open");
    return;
  }

  // 3. One fetch for what is missing; its own completion (or 60 s, or a newer list) ends the wait.
  if (!fetched) {
    const std::string sent = roles_.feed.fetchSatDataByIds(
        entries, false,
        whileAlive(weakSelf(), [list, startIndex, drawOthers, request](
                                   SatelliteCard& card, const FetchRole::FetchResult& result) {
          if (card.goToRequest != request || card.pendingGoTo != request) return;
          card.pendingGoTo = 0;
          if (!result.ok) {
            platform::console("go-to list: the fetch failed; the list is not opened");
            return;
          }
          card.openGoToList(list, startIndex, drawOthers, request, true);
        }));
    if (!sent.empty()) {
      pendingGoTo = request;
      later(kCardWaitSeconds, [request](SatelliteCard& card) {
        if (card.pendingGoTo == request) card.pendingGoTo = 0;
      });
      return;
    }
  }

  // 4. The list on both screens, at the start index.
  multiGoToSatBin = entries;
  multiGoToSatIndex = startIndex;
  if (ListScreen* screen = listScreen()) screen->showGoToList(entries, startIndex);

  // 5. The other events are drawn; the other satellites start moving when they have no position.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (static_cast<int>(i) == startIndex) continue;
    if (const auto eventId = eventIdOf(entries[i])) {
      if (drawOthers) roles_.eventCard.showEvent(*eventId, 0);
      continue;
    }
    // By the catalogue's index: a link's list may hold thousands of entries.
    const int64_t found = catalogue_.rowOf(entries[i]);
    if (found < 0) continue;
    const auto r = static_cast<size_t>(found);
    if (r < catalogue_.posList().size() && r < catalogue_.orbit().size() &&
        catalogue_.posList()[r][0] == "0" && catalogue_.orbit()[r] >= 1)
      roles_.positions.positionSatellite(found, 1, "", "", "", roles_.positions.runToken(), 0);
  }

  // 6. The entry of the start index.
  openGoToEntry(entries[startIndex], false);

  // 7. One entry, or a tutorial step: no ticker.
  if (entries.size() == 1 || roles_.guides.tutorialOn())
    closeTicker();
  else
    showGoToTicker();
}

void SatelliteCard::openGoToEntry(const std::string& entry, bool closeCardFirst) {
  if (const auto eventId = eventIdOf(entry)) {
    if (closeCardFirst) closePopup();
    roles_.eventCard.showEvent(*eventId, 1);
  } else {
    showSatellitePopup(entry);
  }
}

void SatelliteCard::addToGoToList(const std::string& id) {
  if (goToAddWatch_ && !goToAddWatch_(id)) return;
  auto& bin = multiGoToSatBin;
  // 1. A list is open: select the id, appending it when new.
  if (!bin.empty()) {
    const auto found = std::find(bin.begin(), bin.end(), id);
    if (found != bin.end()) {
      multiGoToSatIndex = found - bin.begin();
    } else {
      bin.push_back(id);
      multiGoToSatIndex = static_cast<int64_t>(bin.size()) - 1;
    }
    openGoToEntry(id, false);
    showGoToTicker();
    return;
  }
  // 2. The satellite card is open: a list of its satellite and the id.
  const int64_t row = AltitudeOnPopupRenderID;
  if (row >= 0 && row < static_cast<int64_t>(catalogue_.satID().size())) {
    if (catalogue_.satID()[row] == id) {
      showSatellitePopup(id);
      return;
    }
    goToIdList(catalogue_.satID()[row] + "," + id, 1, 1);
    return;
  }
  // 3. The event card is open: a list of its event and the id.
  const std::string eventOnShow = roles_.eventCard.eventOnShow();
  if (eventOnShow != "-1") {
    if (id == "-" + eventOnShow) {
      roles_.eventCard.showEvent(eventOnShow, 1);
      return;
    }
    goToIdList("-" + eventOnShow + "," + id, 1, 1);
    return;
  }
  // 4. Nothing open: the id alone, without a ticker.
  openGoToEntry(id, false);
}

void SatelliteCard::stepGoToList(int step) {
  const auto count = static_cast<int64_t>(multiGoToSatBin.size());
  if (count == 0) return;
  int64_t index = multiGoToSatIndex + step;
  if (index < 0) index = count - 1;
  if (index >= count) index = 0;
  multiGoToSatIndex = index;
  if (ListScreen* screen = listScreen()) screen->showGoToList(multiGoToSatBin, index);
  openGoToEntry(multiGoToSatBin[index], true);
  showGoToTicker();
}

void SatelliteCard::showPreviousInGoToList() {
  stepGoToList(-1);
}

void SatelliteCard::showNextInGoToList() {
  stepGoToList(1);
}

void SatelliteCard::PopupTickerPrevButton() {
  showPreviousInGoToList();
}

void SatelliteCard::PopupTickerNextButton() {
  showNextInGoToList();
}

void SatelliteCard::showGoToTicker() {
  const auto count = multiGoToSatBin.size();
  const int64_t index = multiGoToSatIndex;
  if (count == 0 || index < 0 || static_cast<size_t>(index) >= count) return;
  const std::string text = std::to_string(index + 1) + " / " + std::to_string(count);
  const std::string& entry = multiGoToSatBin[index];
  ui::animate(0.3, [&] {
    // The ticker on the globe's card, docked to the event card or the satellite card.
    const auto onGlobe = [&](bool onEventCard) {
      if (PopupTickerText) PopupTickerText->setText(text);
      if (ListScreen* screen = listScreen()) screen->showGoToTicker(std::nullopt);
      if (PopupTickerHeight) PopupTickerHeight->setConstant(PopupTickerHeightOn);
      if (PopupTickerBottomConstraint)
        PopupTickerBottomConstraint->setPriority(onEventCard ? 250 : 750);
      if (CdmPopupTickerBottomConstraint)
        CdmPopupTickerBottomConstraint->setPriority(onEventCard ? 750 : 250);
    };
    if (eventIdOf(entry)) {
      onGlobe(true);
    } else {
      const int64_t row = catalogue_.rowOf(entry);
      if (row >= 0 && static_cast<size_t>(row) < catalogue_.orbit().size()) {
        if (catalogue_.orbit()[row] < 1) {
          // Shown in the list screen's details: its own ticker.
          if (ListScreen* screen = listScreen()) screen->showGoToTicker(text);
          if (PopupTickerHeight) PopupTickerHeight->setConstant(0);
        } else {
          onGlobe(false);
        }
      }
    }
  });
}

void SatelliteCard::closeTicker() {
  if (roleWatch_ && !roleWatch_("close ticker")) return;
  if (ListScreen* screen = listScreen()) screen->showGoToTicker(std::nullopt);
  ui::animate(0.3, [&] {
    if (PopupTickerHeight) PopupTickerHeight->setConstant(0);
  });
  multiGoToSatBin.clear();
  multiGoToSatIndex = 0;
  if (ListScreen* screen = listScreen()) screen->showGoToList(multiGoToSatBin, 0);
}

void SatelliteCard::ClosePopupAction() {
  closeTicker();
  roles_.camera.clearPathObjects(1);
  closePopup();
}

void SatelliteCard::MultiSelectButtonAction() {
  const bool on = MultiSelectEnabled == 0;
  platform::Settings::shared().setBool("MultiSelectEnabled", on);
  MultiSelectEnabled = on ? 1 : 0;
  if (MultiSelectButton)
    MultiSelectButton->setImageName(on ? "multiselectblue" : "multiselectwhite");
}

void SatelliteCard::MorePopupAction() {
  // The card's buttons act only while it names a row.
  if (AltitudeOnPopupRenderID < 0) return;
  const std::string id = selectedID;
  closeTicker();
  if (ClosePopup) ClosePopup->sendTouchUpInside();
  if (roles_.member.accountWaiting()) return;
  host_.cardShowListDetails(id, false);
}

void SatelliteCard::respondToSwipeGestureWithGesture(ui::SwipeGestureRecognizer& gesture) {
  const size_t count = multiGoToSatBin.size();
  const auto expand = [this](double description, double rows, double margin, double width) {
    ui::animate(0.3, [&] {
      if (PopupDescriptionScrollViewHeight)
        PopupDescriptionScrollViewHeight->setConstant(description);
      if (NextPassHeight) NextPassHeight->setConstant(rows);
      if (IconTrayHeight) IconTrayHeight->setConstant(rows);
      if (IconTrayMargin) IconTrayMargin->setConstant(margin);
      if (LaunchImageContainerWidth) LaunchImageContainerWidth->setConstant(width);
    });
  };
  switch (gesture.direction()) {
    case ui::SwipeDirection::Right:
      if (count >= 2) showPreviousInGoToList();
      break;
    case ui::SwipeDirection::Left:
      if (count >= 2) showNextInGoToList();
      break;
    case ui::SwipeDirection::Up:
      expand(162, 30, 4, PopupImageWidthValue);
      break;
    case ui::SwipeDirection::Down:
      expand(0, 0, 0, 0);
      break;
  }
}
