// The main screen's construction, its outlets and the wiring of its controls and gestures.
#include "main_screen/ViewController.h"

#include <map>

#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"

namespace {

// The scene's buttons that carry an action but are no outlet of the screen.

template <class T>
void bindOutlet(ui::Scene& scene, std::shared_ptr<T>& field, const char* name) {
  field = scene.outlet<T>(name);
}

}  // namespace

ViewController::ViewController() {
  card.setMadeAt(platform::now());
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
    for (const auto* names :
         {&ConjunctionEvents::outletNames(), &CheckIns::outletNames(), &SkyView::outletNames(),
          &GlobeCamera::outletNames(), &ObserverLocation::outletNames(), &Tutorials::outletNames(),
          &MainMenu::outletNames(), &WaitBanner::outletNames()})
      all.insert(all.end(), names->begin(), names->end());
    const auto& feed = CatalogueFeed::outletNames();
    all.insert(all.end(), feed.begin(), feed.end());
    return all;
  }();
  return names;
}

bool ViewController::isOutletBound(const std::string& name) const {
#define X(field) \
  if (name == #field) return field != nullptr;
#include "main_screen/Outlets.inc"
#undef X
  if (const auto bound = sky.isOutletBound(name)) return *bound;
  if (const auto bound = globeCamera.isOutletBound(name)) return *bound;
  if (const auto bound = location.isOutletBound(name)) return *bound;
  if (const auto bound = card.isOutletBound(name)) return *bound;
  if (const auto bound = events.isOutletBound(name)) return *bound;
  if (const auto bound = checkins.isOutletBound(name)) return *bound;
  if (const auto bound = tutorials.isOutletBound(name)) return *bound;
  if (const auto bound = menu.isOutletBound(name)) return *bound;
  if (const auto bound = banner.isOutletBound(name)) return *bound;
  return feed.isOutletBound(name).value_or(false);
}

void ViewController::bindOutlets(ui::Scene& scene) {
#define X(field) bindOutlet(scene, field, #field);
#include "main_screen/Outlets.inc"
#undef X
  card.bindOutlets(scene);
  events.bindOutlets(scene);
  checkins.bindOutlets(scene);
  sky.bindOutlets(scene);
  globeCamera.bindOutlets(scene);
  location.bindOutlets(scene);
  feed.bindOutlets(scene);
  tutorials.bindOutlets(scene);
  menu.bindOutlets(scene);
  banner.bindOutlets(scene);
  wireActions(scene);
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

  // The menu wires its own buttons; the header's press is the screen's.
  press(menu.Header, &ViewController::HeaderAction);
  // The card wires its own controls; the event card's swipes step the go-to list.
  if (LocalSearch)
    LocalSearch->addAction(whileAlive([](ViewController& self) { self.card.LocalSearchAction(); }));
  card.addSwipes(events.cdmPopup, {ui::SwipeDirection::Left, ui::SwipeDirection::Right});
  // The events wire their own event card's buttons; the check-ins their own button; the sky view
  // its own switch and taps; the guides their own controls.
  // The tour's marks stand where the controls they name are: a click on a mark is a click on its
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
  forward(tutorials.TutorialCheckin, checkins.CheckIn);
  forward(tutorials.TutorialGoToMe, globeCamera.GoToMe);
  forward(tutorials.TutorialLeaders, menu.Leaders);
  forward(tutorials.TutorialNews, menu.News);
  forward(scene.view("TutorialGeostationary"), globeCamera.Geostationary);
  forward(scene.view("TutorialAR"), sky.StartAR);
}

// The settings page's presses.
void ViewController::HeaderAction() {}

void ViewController::pressMultiSelectButton() {
  if (card.MultiSelectButton) card.MultiSelectButton->sendTouchUpInside();
}
