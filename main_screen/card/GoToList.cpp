// The go-to list: opening a list of satellites and events, the multi-select add, the ticker and
// its stepping, the card's swipes and close button, the multi-select switch and the More button.
#include <algorithm>
#include <charconv>
#include <optional>

#include "common/TextSplit.h"
#include "main_screen/ViewController.h"
#include "platform/settings/Settings.h"
#include "platform/system/Console.h"

namespace {

// An entry is an event exactly when it reads as a whole decimal number below 0; its EventID is
// the number without the minus.
std::optional<std::string> eventIdOf(const std::string& entry) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
  if (entry.empty() || error != std::errc() || end != entry.data() + entry.size() || value >= 0)
    return std::nullopt;
  return entry.substr(1);
}

}  // namespace

void ViewController::goToIdList(const std::string& idList, int startIndex, int drawOthers) {
  // A newer list ends the wait of an older one.
  const uint64_t request = ++card.goToRequest;
  openGoToList(idList, startIndex, drawOthers, request, false);
}

void ViewController::openGoToList(const std::string& idList, int startIndex, int drawOthers,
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
    const std::string sent = fetchSatDataByIds(
        entries, false,
        whileAlive([list, startIndex, drawOthers, request](ViewController& self,
                                                           const FetchResult& result) {
          if (self.card.goToRequest != request || self.card.pendingGoTo != request) return;
          self.card.pendingGoTo = 0;
          if (!result.ok) {
            platform::console("go-to list: the fetch failed; the list is not opened");
            return;
          }
          self.openGoToList(list, startIndex, drawOthers, request, true);
        }));
    if (!sent.empty()) {
      card.pendingGoTo = request;
      later(kCardWaitSeconds, [request](ViewController& self) {
        if (self.card.pendingGoTo == request) self.card.pendingGoTo = 0;
      });
      return;
    }
  }

  // 4. The list on both screens, at the start index.
  card.multiGoToSatBin = entries;
  card.multiGoToSatIndex = startIndex;
  if (SatListVC) {
    SatListVC->multiGoToSatBin = entries;
    SatListVC->multiGoToSatIndex = startIndex;
  }

  // 5. The other events are drawn; the other satellites start moving when they have no position.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (static_cast<int>(i) == startIndex) continue;
    if (const auto eventId = eventIdOf(entries[i])) {
      if (drawOthers) showEvent(*eventId, 0);
      continue;
    }
    for (size_t r = 0; r < catalogue.satID.size(); ++r)
      if (catalogue.satID[r] == entries[i] && r < catalogue.posList.size() &&
          r < catalogue.orbit.size() && catalogue.posList[r][0] == "0" && catalogue.orbit[r] >= 1)
        positionSatellite(static_cast<int64_t>(r), 1, "", "", "", chains.CurrentThread, 0);
  }

  // 6. The entry of the start index.
  openGoToEntry(entries[startIndex], false);

  // 7. One entry, or a tutorial step: no ticker.
  if (entries.size() == 1 || TutorialModeOn != 0)
    closeTicker();
  else
    showGoToTicker();
}

void ViewController::openGoToEntry(const std::string& entry, bool closeCardFirst) {
  if (const auto eventId = eventIdOf(entry)) {
    if (closeCardFirst) closePopup();
    showEvent(*eventId, 1);
  } else {
    showSatellitePopup(entry);
  }
}

void ViewController::addToGoToList(const std::string& id) {
  auto& bin = card.multiGoToSatBin;
  // 1. A list is open: select the id, appending it when new.
  if (!bin.empty()) {
    const auto found = std::find(bin.begin(), bin.end(), id);
    if (found != bin.end()) {
      card.multiGoToSatIndex = found - bin.begin();
    } else {
      bin.push_back(id);
      card.multiGoToSatIndex = static_cast<int64_t>(bin.size()) - 1;
    }
    openGoToEntry(id, false);
    showGoToTicker();
    return;
  }
  // 2. The satellite card is open: a list of its satellite and the id.
  const int64_t row = card.AltitudeOnPopupRenderID;
  if (row >= 0 && row < static_cast<int64_t>(catalogue.satID.size())) {
    if (catalogue.satID[row] == id) {
      showSatellitePopup(id);
      return;
    }
    goToIdList(catalogue.satID[row] + "," + id, 1, 1);
    return;
  }
  // 3. The event card is open: a list of its event and the id.
  if (events.cdmEventIdStore != "-1") {
    if (id == "-" + events.cdmEventIdStore) {
      showEvent(events.cdmEventIdStore, 1);
      return;
    }
    goToIdList("-" + events.cdmEventIdStore + "," + id, 1, 1);
    return;
  }
  // 4. Nothing open: the id alone, without a ticker.
  openGoToEntry(id, false);
}

void ViewController::stepGoToList(int step) {
  const auto count = static_cast<int64_t>(card.multiGoToSatBin.size());
  if (count == 0) return;
  int64_t index = card.multiGoToSatIndex + step;
  if (index < 0) index = count - 1;
  if (index >= count) index = 0;
  card.multiGoToSatIndex = index;
  if (SatListVC) SatListVC->multiGoToSatIndex = static_cast<int>(index);
  openGoToEntry(card.multiGoToSatBin[index], true);
  showGoToTicker();
}

void ViewController::showPreviousInGoToList() {
  stepGoToList(-1);
}

void ViewController::showNextInGoToList() {
  stepGoToList(1);
}

void ViewController::PopupTickerPrevButton() {
  showPreviousInGoToList();
}

void ViewController::PopupTickerNextButton() {
  showNextInGoToList();
}

void ViewController::showGoToTicker() {
  const auto count = card.multiGoToSatBin.size();
  const int64_t index = card.multiGoToSatIndex;
  if (count == 0 || index < 0 || static_cast<size_t>(index) >= count) return;
  const std::string text = std::to_string(index + 1) + " / " + std::to_string(count);
  const std::string& entry = card.multiGoToSatBin[index];
  const bool listLoaded = SatListVC && SatListVC->SatMoreTickerHeight;
  ui::animate(0.3, [&] {
    // The ticker on the globe's card, docked to the event card or the satellite card.
    const auto onGlobe = [&](bool onEventCard) {
      if (PopupTickerText) PopupTickerText->setText(text);
      if (listLoaded) SatListVC->SatMoreTickerHeight->setConstant(0);
      if (PopupTickerHeight) PopupTickerHeight->setConstant(CardState::PopupTickerHeightOn);
      if (PopupTickerBottomConstraint)
        PopupTickerBottomConstraint->setPriority(onEventCard ? 250 : 750);
      if (CdmPopupTickerBottomConstraint)
        CdmPopupTickerBottomConstraint->setPriority(onEventCard ? 750 : 250);
    };
    if (eventIdOf(entry)) {
      onGlobe(true);
    } else {
      const int64_t row = catalogue.rowOf(entry);
      if (row >= 0 && static_cast<size_t>(row) < catalogue.orbit.size()) {
        if (catalogue.orbit[row] < 1) {
          // Shown in the list screen's details: its own ticker.
          if (SatListVC && SatListVC->SatMoreTickerText)
            SatListVC->SatMoreTickerText->setText(text);
          if (PopupTickerHeight) PopupTickerHeight->setConstant(0);
        } else {
          onGlobe(false);
        }
      }
    }
  });
}

void ViewController::closeTicker() {
  if (SatListVC && SatListVC->SatMoreTickerHeight) SatListVC->SatMoreTickerHeight->setConstant(0);
  ui::animate(0.3, [&] {
    if (PopupTickerHeight) PopupTickerHeight->setConstant(0);
  });
  card.multiGoToSatBin.clear();
  card.multiGoToSatIndex = 0;
  if (SatListVC) {
    SatListVC->multiGoToSatBin.clear();
    SatListVC->multiGoToSatIndex = 0;
  }
}

void ViewController::ClosePopupAction() {
  closeTicker();
  clearPathObjects(1);
  closePopup();
}

void ViewController::MultiSelectButtonAction() {
  const bool on = card.MultiSelectEnabled == 0;
  platform::Settings::shared().setBool("MultiSelectEnabled", on);
  card.MultiSelectEnabled = on ? 1 : 0;
  if (MultiSelectButton)
    MultiSelectButton->setImageName(on ? "multiselectblue" : "multiselectwhite");
}

void ViewController::MorePopupAction() {
  // The card's buttons act only while it names a row.
  if (card.AltitudeOnPopupRenderID < 0) return;
  const std::string id = card.selectedID;
  closeTicker();
  if (ClosePopup) ClosePopup->sendTouchUpInside();
  if (session.myAccHold == 1 && session.myID > 0) return;
  if (SatList) SatList->sendTouchUpInside();
  showSatelliteDetailsInList(id);
}

void ViewController::respondToSwipeGestureWithGesture(ui::SwipeGestureRecognizer& gesture) {
  const size_t count = card.multiGoToSatBin.size();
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
      expand(162, 30, 4, CardState::PopupImageWidthValue);
      break;
    case ui::SwipeDirection::Down:
      expand(0, 0, 0, 0);
      break;
  }
}
