// The list screen's modes: the four mode buttons and the mode they select, what a tap on the
// footer row does in each mode, and the jump to every satellite of a group on the globe.
//
// The modes (`listMode`): 0 the satellites from the server search, 1 the origins, 2 the
// categories, 3 the member's check-ins, 4 a local search, 5 the satellites of one launch, 6 the
// satellites with the dropdown filter on.
//
// Promises:
// - A group jump that needs a fetch waits on that fetch's own completion, bounded by 60 s; a
//   failure or the bound ends the wait with a short message, and a newer jump ends an older
//   one's wait. Every delayed step and completion holds this object weakly and does nothing once
//   it is gone.
// - Reaches the rest of the screen only through `ModesHost`. Main queue only; outlets are null
//   until the view loads and are checked before use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/SatDelegate.h"
#include "common/WeakSelf.h"
#include "platform/ui/UIKit.h"

// The screen's copies of the catalogue columns a group jump reads, one entry per catalogue row,
// and the tags by satellite ("id", tag id).
struct GroupTables {
  const std::vector<std::string>& satID;
  const std::vector<std::string>& satCountry;
  const std::vector<std::string>& satPurpose;
  const std::vector<std::vector<std::string>>& satTagHold;
};

// What the modes need of the list screen.
class ModesHost {
 public:
  virtual ~ModesHost() = default;
  // The search bar's text ("" before the view loads), and its placeholder replaced.
  virtual std::string modesSearchText() const = 0;
  virtual void modesSearchPlaceholder(const std::string& text) = 0;
  // True while the dropdown filter is on.
  virtual bool modesFilterOn() const = 0;
  // The search for `text` in the mode just set (the server's, or the mode's own rows filtered).
  virtual void modesSearch(const std::string& text) = 0;
  // The rows shown become those of group mode `mode` (1, 2 or 3) that hold `text`.
  virtual void modesShowGroupRows(int mode, const std::string& text) = 0;
  // The list scrolled to its top; the list drawn again.
  virtual void modesScrollToTop() = 0;
  virtual void modesReload() = 0;
  // The footer of the satellites' modes (0 and 6) was tapped: true when it did nothing because
  // every result is shown already.
  virtual bool modesSearchFooterTapped() = 0;
  // The request popup (a satellite, origin or category the list lacks).
  virtual void modesOpenRequest() = 0;
  // The dropdown filter's reset.
  virtual void modesResetFilter() = 0;
  // The catalogue columns of a group jump, the main screen, and a short message.
  virtual GroupTables modesGroupTables() const = 0;
  virtual SatDelegate* modesMainScreen() const = 0;
  virtual void modesMessage(const std::string& text) = 0;
};

class ListModes : public WeakSelf<ListModes> {
 public:
  explicit ListModes(ModesHost& host) : host_(host) {}

  // The mode buttons' outlets, and their wiring once the view has loaded.
  void bindOutlets(ui::Scene& scene);
  void wireControls();

  // `SatlistButton:`: mode 0 (6 with the dropdown filter on) and a new search.
  void showSatelliteList();
  // `OriginButton:`, `PurposeButton:`, `CheckinButton:`: modes 1, 2 and 3.
  void showOriginList();
  void showCategoryList();
  void showCheckInList();
  // Modes 1, 2 and 3 (origins, categories, check-ins).
  void showGroupMode(int mode);
  // Mode buttons: the highlighted one dark grey with a white title, the others light grey
  // (none highlighted for null).
  void colourModeButtons(const std::shared_ptr<ui::Button>& highlighted);
  // The footer row's tap: the next page, a retry, the request popup or the satellites again.
  void footerTapped();
  // `GroupHigh:` on the row of group `id` in the current mode.
  void goToGroupOfRow(const std::string& id);
  // Shows every satellite of a group on the globe: 1 origin, 2 category, 3 tag. A group whose
  // satellites are not loaded is fetched first and shown once the fetch has ended.
  void goToGroup(const std::string& id, int idType);
  // The catalogue ids of a group, each followed by ",".
  std::string groupIdList(const std::string& id, int idType) const;

  // --- State ---

  int listMode = 0;
  // The kind of group last shown or jumped to (1 origin, 2 category, 3 tag).
  int IDtype = 0;
  // Group jump in progress: its number (0 none); a newer jump or the 60 s bound ends it.
  int groupWaitNumber = 0;

  // --- Outlets (null until the view loads) ---

  std::shared_ptr<ui::Button> SatlistButton, OriginButton, PurposeButton, CheckinButton;

 private:
  ModesHost& host_;
};
