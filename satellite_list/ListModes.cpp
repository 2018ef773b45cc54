// The satellite list's modes: the four mode switches, the footer's tap by mode, and going to a
// whole group on the globe (with the bounded wait for a fetch).
#include "satellite_list/ListModes.h"

#include "common/ScreenActions.h"
#include "common/WirePress.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/OutletLists.h"
#include "satellite_list/ListRows.h"

namespace {

constexpr double kButtonFade = 0.2;
// Seconds a group jump waits for its fetch before the timed-out message. The check goes through
// `groupWaitNumber`, so a completed or newer jump silences it.
constexpr double kGroupWaitBound = 60.0;

// The satellites modes' placeholder (the layout's own): a group mode's text goes with its mode.
const char* const kSatellitesPlaceholder = "SEARCH SATELLITES";

// Shown when the fetch's completion reports a failure.
const char* const kGroupFailed =
    "THE SATELLITES OF THIS GROUP COULD NOT BE LOADED. PLEASE TRY AGAIN.";
const char* const kGroupTimedOut =
    "THE SATELLITES OF THIS GROUP TOOK TOO LONG TO LOAD. PLEASE TRY AGAIN.";

}  // namespace

// Every outlet of ListModes: X(field).
// clang-format off
#define ORB_LIST_MODES_OUTLETS(X)                                                                  \
  X(SatlistButton) X(OriginButton) X(PurposeButton) X(CheckinButton)
// clang-format on

void ListModes::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_LIST_MODES_OUTLETS)
}

void ListModes::wireControls() {
  const auto self = this->self();
  wirePress(SatlistButton, self, &ListModes::showSatelliteList);
  wirePress(OriginButton, self, &ListModes::showOriginList);
  wirePress(PurposeButton, self, &ListModes::showCategoryList);
  wirePress(CheckinButton, self, &ListModes::showCheckInList);
}

// --- Mode switches ---

void ListModes::colourModeButtons(const std::shared_ptr<ui::Button>& highlighted) {
  // The buttons are copied into a vector the animation block captures by value. Null outlets are
  // skipped inside it.
  const std::vector<std::shared_ptr<ui::Button>> buttons = {SatlistButton, OriginButton,
                                                            PurposeButton, CheckinButton};
  ui::animate(kButtonFade, [buttons, highlighted] {
    for (const auto& button : buttons) {
      if (!button) continue;
      // For a null `highlighted` no button matches, so all of them go light grey.
      const bool on = highlighted && button == highlighted;
      button->setBackgroundColor(on ? ui::Color::darkGray() : ui::Color::lightGray());
      button->setTitleColor(on ? ui::Color::white() : ui::Color::black());
    }
  });
}

void ListModes::showSatelliteList() {
  colourModeButtons(SatlistButton);
  host_.modesSearchPlaceholder(kSatellitesPlaceholder);
  // With the filter on, mode 6 is chosen, so the footer resets the filter instead of opening the
  // request popup.
  listMode = host_.modesFilterOn() ? 6 : 0;
  // The search runs again with the current text so the rows fit the new mode.
  host_.modesSearch(host_.modesSearchText());
}

void ListModes::showGroupMode(int mode) {
  struct Mode {
    std::shared_ptr<ui::Button> button;
    const char* placeholder;
  };
  // Any mode other than 1 or 2 takes the check-in button and text. The callers pass only 1, 2 or
  // 3.
  const Mode m = mode == 1   ? Mode{OriginButton, "FIND AN ORIGIN"}
                 : mode == 2 ? Mode{PurposeButton, "FIND A CATEGORY"}
                             : Mode{CheckinButton, "SEARCH THROUGH YOUR CHECK-INS"};
  // Choosing the shown mode again skips the recolouring and the row rebuild, but the list still
  // scrolls to its top and reloads.
  if (listMode != mode) {
    colourModeButtons(m.button);
    host_.modesSearchPlaceholder(m.placeholder);
    host_.modesShowGroupRows(mode, host_.modesSearchText());
  }
  // Mode 3 leaves `IDtype` at its earlier value.
  if (mode != 3) IDtype = mode;
  host_.modesScrollToTop();
  listMode = mode;
  host_.modesReload();
}

void ListModes::showOriginList() {
  showGroupMode(1);
}
void ListModes::showCategoryList() {
  showGroupMode(2);
}
void ListModes::showCheckInList() {
  showGroupMode(3);
}

// --- The footer ---

void ListModes::footerTapped() {
  // Modes 1 and 2 open the request popup. Modes 3, 4, 5 and any other value press `SatlistButton`,
  // going back to the satellites.
  switch (listMode) {
    case 0:
    case 6:
      // A false answer means the host acted on the tap itself, such as the next page or a retry.
      if (!host_.modesSearchFooterTapped()) break;
      // Every result is shown: ask for what the list lacks, or clear the filter.
      if (listMode == 0)
        host_.modesOpenRequest();
      else
        host_.modesResetFilter();
      break;
    case 1:
    case 2:
      host_.modesOpenRequest();
      break;
    default:
      pressIfLoaded(SatlistButton);
      break;
  }
}

// --- Group jumps ---

void ListModes::goToGroupOfRow(const std::string& id) {
  // `IDtype` takes the current mode, so a row jump from mode 3 is a tag jump.
  IDtype = listMode;
  goToGroup(id, listMode);
}

std::string ListModes::groupIdList(const std::string& id, int idType) const {
  const GroupTables t = host_.modesGroupTables();
  std::string ids;
  // For tags, each pair whose second entry is `id` adds its first. For example, {"25544","7"} and
  // {"20580","7"} with id "7" give "25544,20580,". Pairs shorter than 2 are skipped.
  if (idType == 3) {
    for (const auto& pair : t.satTagHold)
      if (pair.size() >= 2 && pair[1] == id) ids += pair[0] + ",";
    return ids;
  }
  for (size_t i = 0; i < t.satID.size(); ++i) {
    // Rows past the end of the country or purpose column count as non-members.
    const bool member =
        idType == 1 ? i < t.satCountry.size() && t.satCountry[i] == id
                    : i < t.satPurpose.size() && satlist::purposeFieldHolds(t.satPurpose[i], id);
    if (member) ids += t.satID[i] + ",";
  }
  return ids;
}

void ListModes::goToGroup(const std::string& id, int idType) {
  // A newer jump ends any wait of an older one.
  const int number = ++groupWaitNumber;
  SatDelegate* main = host_.modesMainScreen();
  // Tag jumps never fetch and go straight to `goToIdList` below. Without a main screen, nothing
  // happens.
  if (idType != 3 && main) {
    const bool started = main->fetchGroupForList(
        id, idType, whileAlive(weakSelf(), [number, id, idType](ListModes& self, bool ok) {
          // The number has moved on when a newer jump or the 60 s bound has ended this wait.
          if (self.groupWaitNumber != number) return;
          // Incrementing ends the wait, so the bound's later check fails and no timed-out message
          // follows.
          ++self.groupWaitNumber;
          if (!ok) {
            self.host_.modesMessage(kGroupFailed);
            return;
          }
          // The main screen is asked for again, since it may have gone during the fetch.
          if (SatDelegate* main = self.host_.modesMainScreen())
            main->goToIdList(self.groupIdList(id, idType), 0, 1);
        }));
    // When no fetch started, control falls through and the ids are shown at once.
    if (started) {
      platform::mainQueue().asyncAfter(kGroupWaitBound,
                                       whileAlive(weakSelf(), [number](ListModes& self) {
                                         // A completion or newer jump already advanced the number,
                                         // so the wait is over.
                                         if (self.groupWaitNumber != number) return;
                                         ++self.groupWaitNumber;
                                         self.host_.modesMessage(kGroupTimedOut);
                                       }));
      return;
    }
  }
  if (main) main->goToIdList(groupIdList(id, idType), 0, 1);
}
