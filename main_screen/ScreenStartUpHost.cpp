// The main screen's answers to its start-up sequence, and the controller's forwards to it.
#include "main_screen/ViewController.h"

// Passes each start-up step to the screen it holds by reference. As a friend, it reaches the
// screen's private makeChildScreens, takeDelegateRoles and lifecycle object.
class ScreenStartUpHost final : public StartUpHost {
 public:
  explicit ScreenStartUpHost(ViewController& screen) : s_(screen) {}

  void startUpMakeChildScreens() override { s_.makeChildScreens(); }
  void startUpTakeDelegateRoles() override { s_.takeDelegateRoles(); }
  void startUpObserveLifecycle() override {
    // Both observers go through whileAlive on the screen's weak handle, so a foreground or resign
    // notice after the screen is gone reaches nothing.
    s_.lifecycle().observe(
        whileAlive(s_.weakScreen(),
                   [](ViewController& self) { self.lifecycle().willEnterForeground(); }),
        whileAlive(s_.weakScreen(),
                   [](ViewController& self) { self.lifecycle().willResignActive(); }));
  }
  // SupPageVC and SatListVC start as plain instances and makeChildScreens replaces them.
  MemberAccountView& startUpAccountPage() override { return *s_.SupPageVC; }
  ListStartUpView& startUpList() override { return *s_.SatListVC; }
  void startUpEnableJoysticks() override {
    s_.joysticksEnabled = true;
    s_.addJoysticks();
  }
  std::shared_ptr<ui::View> startUpGlobeBox() override { return s_.GlobeBox; }

 private:
  ViewController& s_;
};

std::unique_ptr<StartUpHost> makeScreenStartUpHost(ViewController& screen) {
  return std::make_unique<ScreenStartUpHost>(screen);
}

void ViewController::viewDidLoad() {
  ui::ScreenController::viewDidLoad();
  // startsUpOnLoad is virtual: a test that answers false gets only the child screens and delegate
  // roles, without the start-up's requests.
  if (startsUpOnLoad()) {
    startUp().run();
    return;
  }
  makeChildScreens();
  takeDelegateRoles();
}

void ViewController::takeDelegateRoles() {
  if (card().LaunchedWithTable) {
    // shared_from_this needs the screen to be owned by a shared_ptr; the table is handed shared
    // handles to the screen's data-source and delegate bases.
    auto self = std::static_pointer_cast<ViewController>(shared_from_this());
    card().LaunchedWithTable->setDataSource(
        std::static_pointer_cast<ui::TableViewDataSource>(self));
    card().LaunchedWithTable->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  }
  // center may be null. The flag lets the destructor clear the centre's plain delegate pointer
  // only when this screen took the role.
  if (center) {
    center->setDelegate(this);
    isCentreDelegate_ = true;
  }
}
