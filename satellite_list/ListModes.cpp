// The satellite list's modes and taps: the four mode switches, row and footer taps, going to a
// satellite or a whole group on the globe (with the bounded wait for a fetch), the dimming views
// and the swipe that closes the screen.
#include <glib.h>

#include <algorithm>

#include "common/ScreenActions.h"
#include "common/TextSplit.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"
#include "satellite_list/ListRows.h"
#include "satellite_list/RestyleRules.h"
#include "satellite_list/SatListViewController.h"

namespace {

constexpr double kButtonFade = 0.2;
constexpr double kGroupWaitBound = 60.0;

const char* const kGroupFailed =
    "THE SATELLITES OF THIS GROUP COULD NOT BE LOADED. PLEASE TRY AGAIN.";
const char* const kGroupTimedOut =
    "THE SATELLITES OF THIS GROUP TOOK TOO LONG TO LOAD. PLEASE TRY AGAIN.";

}  // namespace

// --- Mode switches ---

void SatListViewController::colourModeButtons(const std::shared_ptr<ui::Button>& highlighted) {
  const std::vector<std::shared_ptr<ui::Button>> buttons = {SatlistButton, OriginButton,
                                                            PurposeButton, CheckinButton};
  ui::animate(kButtonFade, [buttons, highlighted] {
    for (const auto& button : buttons) {
      if (!button) continue;
      const bool on = highlighted && button == highlighted;
      button->setBackgroundColor(on ? ui::Color::darkGray() : ui::Color::lightGray());
      button->setTitleColor(on ? ui::Color::white() : ui::Color::black());
    }
  });
}

void SatListViewController::showSatelliteList() {
  colourModeButtons(SatlistButton);
  listMode = dropdown.FilterOn ? 6 : 0;
  applySearchText(searchBar ? searchBar->text() : "");
}

void SatListViewController::showGroupMode(int mode) {
  struct Mode {
    std::shared_ptr<ui::Button> button;
    const char* placeholder;
    const std::vector<std::string>* source;
  };
  const Mode m = mode == 1   ? Mode{OriginButton, "FIND AN ORIGIN", &countryData}
                 : mode == 2 ? Mode{PurposeButton, "FIND A CATEGORY", &purposeData}
                             : Mode{CheckinButton, "SEARCH THROUGH YOUR CHECK-INS", &checkinData};
  if (listMode != mode) {
    colourModeButtons(m.button);
    if (searchBar) searchBar->setPlaceholder(m.placeholder);
    filteredData = satlist::filterRows(*m.source, searchBar ? searchBar->text() : "");
  }
  if (mode != 3) IDtype = mode;
  if (Satlist) Satlist->scrollToRow({0, 0}, ui::ScrollPosition::Top);
  listMode = mode;
  if (Satlist) Satlist->reloadData();
}

void SatListViewController::showOriginList() {
  showGroupMode(1);
}
void SatListViewController::showCategoryList() {
  showGroupMode(2);
}
void SatListViewController::showCheckInList() {
  showGroupMode(3);
}

// --- Rows ---

int SatListViewController::listRowOfButton(const ui::View& button) const {
  if (!Satlist) return -1;
  const ui::Point at = button.convert({0, 0}, *Satlist);
  const std::optional<ui::IndexPath> path = Satlist->indexPathForRow(at);
  return path ? path->row : -1;
}

std::string SatListViewController::dataRowText(int row) const {
  if (row < 1 || row > static_cast<int>(filteredData.size())) return "";
  return filteredData[static_cast<size_t>(row - 1)];
}

void SatListViewController::goToSatellite(const ui::View& button) {
  const std::vector<std::string> fields = splitFields(dataRowText(listRowOfButton(button)));
  if (fields.empty()) return;  // no row under the button: nothing to open
  if (satDelegate) satDelegate->showSatellitePopup(fields.front());
  dismiss(true);
}

void SatListViewController::goToGroupOfRow(const ui::View& button) {
  if (searchBar) searchBar->resignFirstResponder();
  const std::vector<std::string> fields = splitFields(dataRowText(listRowOfButton(button)));
  if (fields.empty()) return;
  IDtype = listMode;
  goToGroup(fields.front(), listMode);
}

std::string SatListViewController::groupIdList(const std::string& id, int idType) const {
  std::string ids;
  if (idType == 3) {
    for (const auto& pair : satTagHold)
      if (pair.size() >= 2 && pair[1] == id) ids += pair[0] + ",";
    return ids;
  }
  for (size_t i = 0; i < satID.size(); ++i) {
    const bool member =
        idType == 1 ? i < satCountry.size() && satCountry[i] == id
                    : i < satPurpose.size() && satlist::purposeFieldHolds(satPurpose[i], id);
    if (member) ids += satID[i] + ",";
  }
  return ids;
}

void SatListViewController::goToGroup(const std::string& id, int idType) {
  // A newer jump ends any wait of an older one.
  const int number = ++groupWaitNumber;
  if (idType != 3 && satDelegate) {
    std::weak_ptr<SatListViewController> weak = sharedAs<SatListViewController>();
    const bool started =
        satDelegate->fetchGroupForList(id, idType, [weak, number, id, idType](bool ok) {
          auto self = weak.lock();
          if (!self || self->groupWaitNumber != number) return;
          ++self->groupWaitNumber;
          if (!ok) {
            self->messages.showListMessage(kGroupFailed);
            return;
          }
          if (self->satDelegate) self->satDelegate->goToIdList(self->groupIdList(id, idType), 0, 1);
        });
    if (started) {
      platform::mainQueue().asyncAfter(kGroupWaitBound, [weak, number] {
        auto self = weak.lock();
        if (!self || self->groupWaitNumber != number) return;
        ++self->groupWaitNumber;
        self->messages.showListMessage(kGroupTimedOut);
      });
      return;
    }
  }
  if (satDelegate) satDelegate->goToIdList(groupIdList(id, idType), 0, 1);
}

// --- Dimming views and swipes ---

void SatListViewController::tapViewBlock() {
  if (TutorialModeOn != 0) return;
  // Only the popup that is open closes: another popup's close button has side effects of its
  // own (the details close empties the main screen's go-to list).
  if (request.requestShown()) pressIfLoaded(request.RequestCancel);
  if (messages.messageShown()) pressIfLoaded(messages.CheckinOkay);
  if (messages.helpShown()) pressIfLoaded(messages.HelpOkayButton);
  if (details.detailsShown()) pressIfLoaded(details.MoreOkay);
  if (dropdown.filterShown()) pressIfLoaded(dropdown.FilterDismiss);
  if (restyle.restyleShown()) pressIfLoaded(restyle.RecolorDismiss);
}

void SatListViewController::tapViewBlockTwo() {
  if (returnToMain == 1) details.hideDetailsPopup();
  if (passList.passListShown()) pressIfLoaded(passList.PassOkay);
  if (restyle.restyleShown()) pressIfLoaded(restyle.RecolorDismiss);
}

void SatListViewController::respondToSwipe(ui::SwipeDirection direction) {
  if (direction == ui::SwipeDirection::Down) pressGoAway();
}

// --- Row taps ---

void SatListViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  selectListRow(table, indexPath.row);
}

void SatListViewController::selectListRow(ui::TableView& table, int row) {
  if (&table != Satlist.get() || fetchingSatData) return;
  const int rows = static_cast<int>(filteredData.size());
  if (row <= 0) return;
  if (row <= rows) {
    const std::vector<std::string> fields = splitFields(dataRowText(row));
    if (!fields.empty()) details.showSatelliteDetails(fields.front());
    return;
  }
  if (row != rows + 1) return;
  switch (listMode) {
    case 0:
    case 6:
      if (searchFailed) {
        searchSatellitesOnServer(searchBarText, prevPageId, lastSearchReplace);
      } else if (searchDataCount == rows) {
        if (listMode == 0)
          request.openRequestPopup();
        else
          pressIfLoaded(dropdown.FilterReset);
      } else if (g_utf8_strlen(searchBarText.c_str(), -1) >= 3) {
        loadRemainingRows();
      } else if (searchBar) {
        searchBar->becomeFirstResponder();
      }
      break;
    case 1:
    case 2:
      request.openRequestPopup();
      break;
    default:
      pressIfLoaded(SatlistButton);
      break;
  }
}

// --- Colour buttons of the rows ---

void SatListViewController::SatColorOfRow(const ui::View& button) {
  const int row = listRowOfButton(button);
  if (row < 1) return;
  const std::string id = satlist::rowField(dataRowText(row), 0);
  if (!id.empty()) restyle.openRestyleForSatellite(id, 1);
}

void SatListViewController::GroupColorOfRow(const ui::View& button) {
  const int row = listRowOfButton(button);
  if (row < 1) return;
  const std::string text = dataRowText(row);
  const std::string kind = satlist::rowField(text, 3);
  const std::string id = satlist::rowField(text, 0);
  if (id.empty()) return;
  restyle.openRestyleForGroup(satlist::idValue(kind).value_or(listMode == 1 ? 0 : 1), id);
}

void SatListViewController::SatMoreOfRow(const ui::View& button) {
  const int row = listRowOfButton(button);
  if (row < 1) return;
  const std::string id = satlist::rowField(dataRowText(row), 0);
  if (!id.empty()) details.showSatelliteDetails(id);
}
