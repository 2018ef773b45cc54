#include "satellite_list/ListHosts.h"

#include "satellite_list/SatListViewController.h"

namespace satlist {
namespace {

class ScreenPassHost final : public PassHost {
 public:
  explicit ScreenPassHost(SatListViewController& screen) : screen_(screen) {}
  int passRow() const override { return screen_.MoreIDHold; }
  const std::vector<std::string>& passSatIds() const override { return screen_.satID; }
  const std::vector<std::string>& passSatNames() const override { return screen_.satName; }
  const std::vector<std::string>& passSatTles() const override { return screen_.satTLE; }
  double passLatitude() const override { return screen_.myLat; }
  double passLongitude() const override { return screen_.myLong; }
  bool passPredictionBlocked() const override { return screen_.PassPredictionBlock == 1; }
  void passSearchWillStart() override {
    if (screen_.satDelegate) screen_.satDelegate->closeTicker();
  }
  std::shared_ptr<ui::View> passDimmingView() const override { return screen_.ViewBlockTwo; }
  void passListClosed() override {
    if (screen_.returnToMain == 1) {
      screen_.pressGoAway();
      screen_.returnToMain = 0;
    }
  }

 private:
  SatListViewController& screen_;
};

constexpr double kHintFade = 0.4;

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
  void restyleMessage(const std::string& text) override { screen_.showListMessage(text); }
  void restyleTourStepDone(const std::string& hint) override {
    if (screen_.TutorialModeOn != 2) return;
    screen_.TutorialModeOn = 3;
    if (screen_.CheckinPopup && screen_.CheckinPopupLabel) {
      screen_.CheckinPopup->setHidden(false);
      screen_.CheckinPopupLabel->setText(hint);
      auto popup = screen_.CheckinPopup;
      ui::animate(kHintFade, [popup] { popup->setAlpha(1); });
    }
  }
  std::shared_ptr<ui::View> restyleDimming() const override { return screen_.ViewBlock; }
  std::shared_ptr<ui::View> restyleDimmingTwo() const override { return screen_.ViewBlockTwo; }
  bool restyleClosesDimming() const override {
    return screen_.TutorialModeOn == 0 &&
           (!screen_.SatMorePopup || screen_.SatMorePopup->isHidden());
  }
  void restyleHidesKeyboard() override {
    if (screen_.searchBar) screen_.searchBar->resignFirstResponder();
  }
  void restyleClosed() override {
    if (screen_.returnToMain == 1) {
      screen_.pressGoAway();
      screen_.returnToMain = 0;
    }
  }

 private:
  SatListViewController& screen_;
};

}  // namespace

std::unique_ptr<RestyleHost> makeRestyleHost(SatListViewController& screen) {
  return std::make_unique<ScreenRestyleHost>(screen);
}

std::unique_ptr<PassHost> makePassHost(SatListViewController& screen) {
  return std::make_unique<ScreenPassHost>(screen);
}

}  // namespace satlist
