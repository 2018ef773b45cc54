#include "satellite_list/ListHosts.h"

#include "common/ScreenActions.h"
#include "satellite_list/ListRows.h"
#include "satellite_list/RestyleRules.h"
#include "satellite_list/SatListViewController.h"

namespace satlist {
namespace {

constexpr double kHintFade = 0.4;

constexpr double kThanksFade = 0.2;

// The hint in the screen's message popup, faded in over `fade` seconds.
void showHint(SatListViewController& screen, const std::string& hint, double fade = kHintFade) {
  screen.messages.showHint(hint, fade);
}

// The details popup, or the pass list or restyle popup over it, closed: the screen goes back to
// the main screen when that opened them.
void closedForMain(SatListViewController& screen) {
  if (screen.returnToMain == 1) {
    screen.pressGoAway();
    screen.returnToMain = 0;
  }
}

class ScreenPassHost final : public PassHost {
 public:
  explicit ScreenPassHost(SatListViewController& screen) : screen_(screen) {}
  int passRow() const override { return screen_.details.MoreIDHold; }
  const std::vector<std::string>& passSatIds() const override { return screen_.satID; }
  const std::vector<std::string>& passSatNames() const override { return screen_.satName; }
  const std::vector<std::string>& passSatTles() const override { return screen_.satTLE; }
  double passLatitude() const override { return screen_.myLat; }
  double passLongitude() const override { return screen_.myLong; }
  bool passPredictionBlocked() const override { return screen_.details.PassPredictionBlock == 1; }
  void passSearchWillStart() override {
    if (screen_.satDelegate) screen_.satDelegate->closeTicker();
  }
  std::shared_ptr<ui::View> passDimmingView() const override { return screen_.ViewBlockTwo; }
  void passListClosed() override { closedForMain(screen_); }

 private:
  SatListViewController& screen_;
};

class ScreenDetailsHost final : public DetailsHost {
 public:
  explicit ScreenDetailsHost(SatListViewController& screen) : screen_(screen) {}
  DetailsTables detailsTables() const override {
    const SatListViewController& s = screen_;
    return {s.satID,
            s.satName,
            s.satCountry,
            s.satPurpose,
            s.satLaunch,
            s.satNorads,
            s.decayDate,
            s.intldes,
            s.orbit,
            s.purposeIDs,
            s.purposeList,
            s.purposeDesc,
            s.purposeWeblink,
            s.purposeImagelink,
            s.countryIDs,
            s.countryList,
            s.satDescriptionHold,
            s.satTagHold,
            s.satTagTable};
  }
  std::shared_ptr<const ui::Image> detailsCategoryImage(int k) const override {
    const auto& bin = screen_.purposeImageBin;
    return k >= 0 && static_cast<size_t>(k) < bin.size() ? bin[k] : nullptr;
  }
  void detailsKeepCategoryImage(int k, std::shared_ptr<const ui::Image> image) override {
    screen_.keepCategoryImage(k, std::move(image));
  }
  SatDelegate* detailsMainScreen() const override { return screen_.satDelegate; }
  int detailsUserId() const override { return screen_.myID; }
  bool detailsIsFavourite(const std::string& satId) const override {
    return screen_.isFavourite(satId);
  }
  void detailsToggleFavourite(const std::string& satId) override { screen_.toggleFavourite(satId); }
  bool detailsScreenAppeared() const override { return screen_.viewHasAppeared != 0; }
  void detailsMessage(const std::string& text) override { screen_.messages.showListMessage(text); }
  void detailsHidesKeyboard() override {
    if (screen_.searchBar) screen_.searchBar->resignFirstResponder();
  }
  void detailsRestyleTarget(const std::string& satId) override {
    screen_.restyle.IDHold = {2, satlist::idValue(satId).value_or(-1)};
  }
  void detailsRecolour(const std::string& satId) override {
    ListRestyle& restyle = screen_.restyle;
    if (restyle.IDHold.size() > 1 && restyle.IDHold[0] == 2) {
      if (!satId.empty()) restyle.openRestyleForSatellite(satId, 1);
    } else if (restyle.IDHold.size() > 1) {
      restyle.openRestyleForGroup(restyle.IDHold[0], std::to_string(restyle.IDHold[1]));
    }
  }
  int detailsTutorialStep() const override { return screen_.TutorialModeOn; }
  void detailsHint(const std::string& text) override { showHint(screen_, text); }
  std::shared_ptr<ui::View> detailsDimming() const override { return screen_.ViewBlock; }
  std::shared_ptr<ui::View> detailsDimmingTwo() const override { return screen_.ViewBlockTwo; }
  void detailsClosed() override { closedForMain(screen_); }
  void detailsStayOnList() override { screen_.returnToMain = 0; }
  void detailsShowLaunchRows(std::vector<std::string> rows) override {
    SatListViewController& s = screen_;
    // No mode button is selected; list mode 5, favourites first, no search text.
    s.colourModeButtons(nullptr);
    s.moreFromLaunchData = std::move(rows);
    s.listMode = 5;
    s.filteredData = satlist::favouritesFirst(s.moreFromLaunchData, s.favStore);
    s.searchDataCount = static_cast<int>(s.filteredData.size());
    if (s.Satlist && s.Satlist->numberOfRows(0) > 1)
      s.Satlist->scrollToRow({0, 0}, ui::ScrollPosition::Top);
    if (s.searchBar) s.searchBar->setText("");
    s.searchBarText.clear();
    if (s.Satlist) s.Satlist->reloadData();
  }
  void detailsLeaveScreen() override { screen_.dismiss(true); }

 private:
  SatListViewController& screen_;
};

class ScreenRestyleHost final : public RestyleHost {
 public:
  explicit ScreenRestyleHost(SatListViewController& screen) : screen_(screen) {}
  RestyleTables restyleTables() const override {
    const SatListViewController& s = screen_;
    return {s.satID,       s.satName,       s.satPurpose, s.satCountry,  s.purposeIDs,
            s.purposeList, s.purposeCounts, s.countryIDs, s.countryList, s.countryCounts};
  }
  const std::vector<std::string>& restyleListRows() const override { return screen_.filteredData; }
  bool restyleFetch(const std::string& satId, std::function<void(bool)> done) override {
    return screen_.satDelegate && screen_.satDelegate->fetchIdsForList({satId}, std::move(done));
  }
  void restyleCloseTicker() override {
    if (screen_.satDelegate) screen_.satDelegate->closeTicker();
  }
  void restyleRulesCommitted(const std::vector<ColorRule>& rules) override {
    if (screen_.satDelegate) screen_.satDelegate->saveColorPrefs(rules);
  }
  void restyleRulesChanged() override {
    if (screen_.Satlist) screen_.Satlist->reloadData();
  }
  void restyleMessage(const std::string& text) override { screen_.messages.showListMessage(text); }
  void restyleTourStepDone(const std::string& hint) override {
    if (screen_.TutorialModeOn != 2) return;
    screen_.TutorialModeOn = 3;
    showHint(screen_, hint);
  }
  std::shared_ptr<ui::View> restyleDimming() const override { return screen_.ViewBlock; }
  std::shared_ptr<ui::View> restyleDimmingTwo() const override { return screen_.ViewBlockTwo; }
  bool restyleClosesDimming() const override {
    return screen_.TutorialModeOn == 0 && !screen_.details.detailsShown();
  }
  void restyleHidesKeyboard() override {
    if (screen_.searchBar) screen_.searchBar->resignFirstResponder();
  }
  void restyleClosed() override { closedForMain(screen_); }

 private:
  SatListViewController& screen_;
};

class ScreenDropdownHost final : public DropdownHost {
 public:
  explicit ScreenDropdownHost(SatListViewController& screen) : screen_(screen) {}
  int dropdownListMode() const override { return screen_.listMode; }
  const std::vector<std::string>& dropdownCategories() const override {
    return screen_.purposeList;
  }
  const std::vector<std::string>& dropdownOrigins() const override { return screen_.countryList; }
  void dropdownShowSatellites(std::optional<int> mode) override {
    if (mode) screen_.listMode = *mode;
    pressIfLoaded(screen_.SatlistButton);
  }
  void dropdownSearch() override {
    screen_.searchSatellitesOnServer(screen_.searchBarText, 1, true);
  }
  void dropdownHidesKeyboard() override {
    if (screen_.searchBar) screen_.searchBar->resignFirstResponder();
  }
  std::shared_ptr<ui::View> dropdownDimming() const override { return screen_.ViewBlock; }

 private:
  SatListViewController& screen_;
};

class ScreenRequestHost final : public RequestHost {
 public:
  explicit ScreenRequestHost(SatListViewController& screen) : screen_(screen) {}
  int requestListMode() const override { return screen_.listMode; }
  std::string requestSearchText() const override {
    return screen_.searchBar ? screen_.searchBar->text() : screen_.searchBarText;
  }
  int requestUserId() const override { return screen_.myID; }
  std::shared_ptr<ui::View> requestDimming() const override { return screen_.ViewBlock; }
  void requestThanks(const std::string& text) override { showHint(screen_, text, kThanksFade); }

 private:
  SatListViewController& screen_;
};

class ScreenMessageHost final : public MessageHost {
 public:
  explicit ScreenMessageHost(SatListViewController& screen) : screen_(screen) {}
  int messageTutorialStep() const override { return screen_.TutorialModeOn; }
  std::shared_ptr<ui::View> messageDimming() const override { return screen_.ViewBlock; }
  void messageHidesKeyboard() override {
    if (screen_.searchBar) screen_.searchBar->resignFirstResponder();
  }

 private:
  SatListViewController& screen_;
};

}  // namespace

std::unique_ptr<MessageHost> makeMessageHost(SatListViewController& screen) {
  return std::make_unique<ScreenMessageHost>(screen);
}

std::unique_ptr<DropdownHost> makeDropdownHost(SatListViewController& screen) {
  return std::make_unique<ScreenDropdownHost>(screen);
}

std::unique_ptr<RequestHost> makeRequestHost(SatListViewController& screen) {
  return std::make_unique<ScreenRequestHost>(screen);
}

std::unique_ptr<DetailsHost> makeDetailsHost(SatListViewController& screen) {
  return std::make_unique<ScreenDetailsHost>(screen);
}

std::unique_ptr<RestyleHost> makeRestyleHost(SatListViewController& screen) {
  return std::make_unique<ScreenRestyleHost>(screen);
}

std::unique_ptr<PassHost> makePassHost(SatListViewController& screen) {
  return std::make_unique<ScreenPassHost>(screen);
}

}  // namespace satlist
