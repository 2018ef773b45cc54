// The main screen's construction, its outlets and the wiring of its controls and gestures.
#include "main_screen/ViewController.h"

#include <map>
#include <optional>
#include <tuple>
#include <type_traits>

#include "common/WirePress.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"
#include "platform/ui/OutletLists.h"

namespace {

// The screen's own outlets (its objects list theirs): X(field).
#define ORB_MAIN_SCREEN_OUTLETS(X) X(GlobeBox) X(LocalSearch)

// Calls `visit(member)` with each member pointer of `objects`, in order.
template <class Objects, class Visit>
void forEachOutletObject(const Objects& objects, Visit&& visit) {
  std::apply([&](auto... member) { (visit(member), ...); }, objects);
}

// The class of the object a member pointer of ViewController::outletObjects names.
template <class Member>
using OutletObject = std::remove_cvref_t<decltype(std::declval<ViewController&>().*Member{})>;

}  // namespace

ViewController::ViewController() {
  card_.setMadeAt(platform::now());
}

ViewController::~ViewController() {
  // The centre keeps a plain pointer to its delegate.
  if (center && isCentreDelegate_) center->setDelegate(nullptr);
}

const std::vector<std::string>& ViewController::outletNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all = {ORB_OUTLET_NAMES(ORB_MAIN_SCREEN_OUTLETS)};
    forEachOutletObject(outletObjects(), [&](auto member) {
      const auto& names = OutletObject<decltype(member)>::outletNames();
      all.insert(all.end(), names.begin(), names.end());
    });
    return all;
  }();
  return names;
}

bool ViewController::isOutletBound(const std::string& name) const {
  ORB_RETURN_IF_OUTLET_BOUND(ORB_MAIN_SCREEN_OUTLETS)
  std::optional<bool> bound;
  forEachOutletObject(outletObjects(), [&](auto member) {
    if (!bound) bound = (this->*member).isOutletBound(name);
  });
  return bound.value_or(false);
}

void ViewController::bindOutlets(ui::Scene& scene) {
  ORB_BIND_OUTLETS(ORB_MAIN_SCREEN_OUTLETS)
  forEachOutletObject(outletObjects(), [&](auto member) { (this->*member).bindOutlets(scene); });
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
  platform::mainQueue().asyncAfter(seconds, whileAlive(weakScreen(), std::move(step)));
}

void ViewController::wireActions(ui::Scene& scene) {
  // A control's action reaches this screen only while it lives.
  // The menu wires its own buttons; the header's press is the screen's.
  wirePress(menu_.Header, weakScreen(), &ViewController::HeaderAction);
  // The card wires its own controls; the event card's swipes step the go-to list.
  wirePress(LocalSearch, card_.weakSelf(), &SatelliteCard::LocalSearchAction);
  card_.addSwipes(events_.cdmPopup, {ui::SwipeDirection::Left, ui::SwipeDirection::Right});
  // The events wire their own event card's buttons; the check-ins their own button; the sky view
  // its own switch and taps; the guides their own controls.
  // The tour's marks stand where the controls they name are: a click on a mark is a click on its
  // control (the dimming beneath takes every other click).
  const auto forward = [](const std::shared_ptr<ui::View>& mark,
                          const std::shared_ptr<ui::Button>& control) {
    const auto button = std::dynamic_pointer_cast<ui::Button>(mark);
    if (!button || !control) return;
    button->addAction(whileAlive(std::weak_ptr<ui::Button>(control),
                                 [](ui::Button& target) { target.sendTouchUpInside(); }));
  };
  forward(tutorials_.TutorialCheckin, checkins_.CheckIn);
  forward(tutorials_.TutorialGoToMe, globeCamera_.GoToMe);
  forward(tutorials_.TutorialLeaders, menu_.Leaders);
  forward(tutorials_.TutorialNews, menu_.News);
  forward(scene.view("TutorialGeostationary"), globeCamera_.Geostationary);
  forward(scene.view("TutorialAR"), sky_.StartAR);
}

// The settings page's presses.
void ViewController::HeaderAction() {}

void ViewController::pressMultiSelectButton() {
  if (card_.MultiSelectButton) card_.MultiSelectButton->sendTouchUpInside();
}
