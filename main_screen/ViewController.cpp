// The main screen's construction, its outlets and the wiring of its controls and gestures.
#include "main_screen/ViewController.h"

#include <map>

#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"

namespace {

// The scene's buttons that carry an action but are no outlet of the screen.
constexpr const char* kCdmClosePopupButton = "cdmClosePopupButton";
constexpr const char* kCloseManualLocationButton = "CloseManualLocationButton";
constexpr const char* kManualLocationBadgeButton = "ManualLocationBadgeButton";

template <class T>
void bindOutlet(ui::Scene& scene, std::shared_ptr<T>& field, const char* name) {
  field = scene.outlet<T>(name);
}

}  // namespace

ViewController::ViewController() {
  card.TodaysDateDate = platform::now();
}

ViewController::~ViewController() {
  // The centre keeps a plain pointer to its delegate.
  if (center && isCentreDelegate_) center->setDelegate(nullptr);
}

const std::vector<std::string>& ViewController::outletNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all = {
#define X(field) #field,
#include "main_screen/Outlets.inc"
#undef X
    };
    const auto& card = SatelliteCard::outletNames();
    all.insert(all.end(), card.begin(), card.end());
    const auto& guides = Tutorials::outletNames();
    all.insert(all.end(), guides.begin(), guides.end());
    const auto& menu = MainMenu::outletNames();
    all.insert(all.end(), menu.begin(), menu.end());
    return all;
  }();
  return names;
}

bool ViewController::isOutletBound(const std::string& name) const {
#define X(field) \
  if (name == #field) return field != nullptr;
#include "main_screen/Outlets.inc"
#undef X
  if (const auto bound = card.isOutletBound(name)) return *bound;
  if (const auto bound = tutorials.isOutletBound(name)) return *bound;
  return menu.isOutletBound(name).value_or(false);
}

void ViewController::bindOutlets(ui::Scene& scene) {
#define X(field) bindOutlet(scene, field, #field);
#include "main_screen/Outlets.inc"
#undef X
  card.bindOutlets(scene);
  tutorials.bindOutlets(scene);
  menu.bindOutlets(scene);
  wireActions(scene);
  setUpArView();
}

void ViewController::makeChildScreens() {
  // The screens that are shown replace the plain instances; each reaches back only through its
  // delegate, set right after it is made.
  SatListVC = std::make_shared<SatListViewController>();
  SatListVC->satDelegate = this;
  LeadersVC = std::make_shared<LeaderViewController>();
  LeadersVC->leaderDelegate = this;
  SupPageVC = std::make_shared<SupPageViewController>();
  SupPageVC->supPageDelegate = this;
  SupPageVC->loginDelegate = this;
  NewsPageVC = std::make_shared<NewsViewController>();
  NewsPageVC->newsDelegate = this;
}

void ViewController::later(double seconds, std::function<void(ViewController&)> step) {
  later(weak_from_this(), seconds, std::move(step));
}

void ViewController::later(const std::weak_ptr<ui::ViewController>& weak, double seconds,
                           std::function<void(ViewController&)> step) {
  platform::mainQueue().asyncAfter(seconds, whileAlive(weak, std::move(step)));
}

void ViewController::wireActions(ui::Scene& scene) {
  // A control's action reaches this screen only while it lives.
  auto act = [this](void (ViewController::*method)()) {
    return whileAlive([method](ViewController& self) { (self.*method)(); });
  };
  auto press = [&](const std::shared_ptr<ui::Button>& button, void (ViewController::*method)()) {
    if (button) button->addAction(act(method));
  };
  auto pressNamed = [&](const char* name, void (ViewController::*method)()) {
    press(std::dynamic_pointer_cast<ui::Button>(scene.view(name)), method);
  };
  auto gesture = [this](void (ViewController::*method)(ui::GestureRecognizer&)) {
    return whileAlive(
        [method](ViewController& self, ui::GestureRecognizer& g) { (self.*method)(g); });
  };
  auto tap = [&](const std::shared_ptr<ui::View>& view,
                 void (ViewController::*method)(ui::GestureRecognizer&)) {
    if (!view) return;
    view->setUserInteractionEnabled(true);
    auto recognizer = std::make_shared<ui::TapGestureRecognizer>();
    recognizer->addAction(gesture(method));
    view->addGestureRecognizer(recognizer);
  };

  // The menu wires its own buttons; the header's press is the camera's.
  press(GoToMe, &ViewController::GoToMeAction);
  press(Geostationary, &ViewController::GeostationaryAction);
  press(menu.Header, &ViewController::HeaderAction);
  // Manual location.
  press(ManualLocationConfirm, &ViewController::ManualLocationConfirmAction);
  pressNamed(kCloseManualLocationButton, &ViewController::CloseManualLocationButton);
  pressNamed(kManualLocationBadgeButton, &ViewController::ManualLocationBadgeButton);
  // The card wires its own controls; the event card's swipes step the go-to list.
  if (LocalSearch)
    LocalSearch->addAction(whileAlive([](ViewController& self) { self.card.LocalSearchAction(); }));
  card.addSwipes(cdmPopup, {ui::SwipeDirection::Left, ui::SwipeDirection::Right});
  // Event card.
  pressNamed(kCdmClosePopupButton, &ViewController::cdmClosePopup);
  press(ObserveCDMButton, &ViewController::ObserveCDMButtonAction);
  press(Precedence1Button, &ViewController::Precedence1ButtonAction);
  press(Precedence2Button, &ViewController::Precedence2ButtonAction);
  press(Precedence3Button, &ViewController::Precedence3ButtonAction);
  press(Precedence4Button, &ViewController::Precedence4ButtonAction);
  // AR sky view and check-in.
  press(StartAR, &ViewController::StartARAction);
  tap(sceneView, &ViewController::handleTapWithRec);
  press(CheckIn, &ViewController::CheckInAction);
  // The guides wire their own controls. The tour's marks stand where the controls they name are: a click on a mark is a click on its
  // control (the dimming beneath takes every other click).
  const auto forward = [](const std::shared_ptr<ui::View>& mark,
                          const std::shared_ptr<ui::Button>& control) {
    const auto button = std::dynamic_pointer_cast<ui::Button>(mark);
    if (!button || !control) return;
    std::weak_ptr<ui::Button> weak = control;
    button->addAction([weak] {
      if (const auto target = weak.lock()) target->sendTouchUpInside();
    });
  };
  forward(tutorials.TutorialCheckin, CheckIn);
  forward(tutorials.TutorialGoToMe, GoToMe);
  forward(tutorials.TutorialLeaders, menu.Leaders);
  forward(tutorials.TutorialNews, menu.News);
  forward(scene.view("TutorialGeostationary"), Geostationary);
  forward(scene.view("TutorialAR"), StartAR);
}

// The settings page's setters and presses.
void ViewController::setRenderFilterString(const std::string& value) {
  renderFilterString = value;
}

void ViewController::pressMultiSelectButton() {
  if (card.MultiSelectButton) card.MultiSelectButton->sendTouchUpInside();
}
