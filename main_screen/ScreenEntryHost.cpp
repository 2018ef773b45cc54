// The main screen's answers to its entry points (its child screens), and the controller's
// forwards to them.
#include "main_screen/ViewController.h"

class ScreenEntryHost final : public EntryHost {
 public:
  explicit ScreenEntryHost(ViewController& screen) : s_(screen) {}

  // Returns true only when a screen is presented and it is the same object as SatListVC. The cast
  // gives the two pointers a common type for the comparison, and a null SatListVC yields false.
  bool entryListShown() override {
    const auto presented = s_.presentedViewController();
    return presented && presented == std::static_pointer_cast<ui::ScreenController>(s_.SatListVC);
  }
  // The screen is dismissed only when a child is presented. With none, the call does nothing.
  void entryDismissChildScreen() override {
    if (s_.presentedViewController()) s_.dismiss(true);
  }
  void entryPresentList() override {
    // The list is shown by sending touch-up-inside to the menu's list button, so that button's own
    // action runs. Without the button, nothing happens.
    if (s_.menu().SatList) s_.menu().SatList->sendTouchUpInside();
  }
  void entryShowDetailsInList(const std::string& satId) override {
    s_.showSatelliteDetailsInList(satId);
  }

 private:
  ViewController& s_;
};

std::unique_ptr<EntryHost> makeScreenEntryHost(ViewController& screen) {
  return std::make_unique<ScreenEntryHost>(screen);
}

void ViewController::openByNorad(const std::string& norad) {
  entryPoints().openByNorad(norad);
}
void ViewController::openByIdLink(const std::string& idList) {
  entryPoints().openByIdLink(idList);
}
void ViewController::openByIntldes(const std::string& designator) {
  entryPoints().openByIntldes(designator);
}
void ViewController::openNotifiedSatellite(const std::string& satId) {
  entryPoints().openNotifiedSatellite(satId);
}
void ViewController::didReceiveResponse(const std::string& identifier,
                                        const platform::NotificationUserInfo& userInfo) {
  // The notification's identifier is taken as the satellite id and follows the same path as
  // openNotifiedSatellite.
  entryPoints().openNotifiedSatellite(identifier);
}
void ViewController::showSatelliteDetailsInList(const std::string& satId) {
  // When detailsWatch_ is set, it can veto the request: a false return stops before the list
  // screen is asked.
  if (detailsWatch_ && !detailsWatch_(satId)) return;
  if (SatListVC) SatListVC->showSatelliteDetails(satId);
}
