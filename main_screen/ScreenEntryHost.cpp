// The main screen's answers to its entry points, and the controller's forwards to them.
#include "main_screen/ViewController.h"

class ScreenEntryHost final : public EntryHost {
 public:
  explicit ScreenEntryHost(ViewController& screen) : s_(screen) {}

  void entryStartOpening() override { s_.feed.startOpening(); }
  bool entryTakeSatDataArrival() override { return s_.feed.takeSatDataArrival(); }
  bool entryFetchByNorad(const std::string& norad, std::function<void()> arrived) override {
    return s_.feed.fetchSatDataByNorad(norad, false, afterFetch(std::move(arrived)));
  }
  bool entryFetchByIntldes(const std::string& designator, std::function<void()> arrived) override {
    return s_.feed.fetchSatDataByIntldes(designator, false, afterFetch(std::move(arrived)));
  }
  bool entryListShown() override {
    const auto presented = s_.presentedViewController();
    return presented && presented == std::static_pointer_cast<ui::ScreenController>(s_.SatListVC);
  }
  void entryDismissChildScreen() override {
    if (s_.presentedViewController()) s_.dismiss(true);
  }
  void entryPresentList() override {
    if (s_.menu.SatList) s_.menu.SatList->sendTouchUpInside();
  }
  // A satellite a link names replaces any go-to list on show: its ticker goes with it.
  void entryShowDetailsInList(const std::string& satId) override {
    s_.card.closeTicker();
    s_.showSatelliteDetailsInList(satId);
  }
  void entryShowCard(const std::string& satId) override {
    s_.card.closeTicker();
    s_.showSatellitePopup(satId);
  }
  void entryGoToIdList(const std::string& idList) override { s_.goToIdList(idList, 0, 1); }
  void entryShowNotFound(const std::string& text) override { s_.banner.show(text); }

 private:
  static ViewController::FetchCompletion afterFetch(std::function<void()> arrived) {
    return [arrived = std::move(arrived)](const ViewController::FetchResult&) { arrived(); };
  }

  ViewController& s_;
};

std::unique_ptr<EntryHost> makeScreenEntryHost(ViewController& screen) {
  return std::make_unique<ScreenEntryHost>(screen);
}

void ViewController::openByNorad(const std::string& norad) {
  entryPoints.openByNorad(norad);
}
void ViewController::openByIdLink(const std::string& idList) {
  entryPoints.openByIdLink(idList);
}
void ViewController::openByIntldes(const std::string& designator) {
  entryPoints.openByIntldes(designator);
}
void ViewController::openNotifiedSatellite(const std::string& satId) {
  entryPoints.openNotifiedSatellite(satId);
}
void ViewController::didReceiveResponse(const std::string& identifier,
                                        const platform::NotificationUserInfo& userInfo) {
  entryPoints.openNotifiedSatellite(identifier);
}
void ViewController::showSatelliteDetailsInList(const std::string& satId) {
  if (detailsWatch_ && !detailsWatch_(satId)) return;
  if (SatListVC) SatListVC->showSatelliteDetails(satId);
}
