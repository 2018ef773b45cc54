// The three camera joysticks: altitude, position and orientation. Each report outside a small dead
// zone starts a 0.1 s camera animation made of steps scheduled in advance; a token per kind lets
// a newer animation, or a gesture of the user, make the older steps do nothing.
//
// The position joystick keeps the latitude it moves to within +-89.9 degrees, so the camera never
// passes over a pole; the camera itself may sit at +-90 (the geostationary view).
#include "main_screen/globe/Joysticks.h"

#include <algorithm>
#include <cmath>

#include "main_screen/globe/GlobeCamera.h"
#include "main_screen/propagation/GlobePositions.h"
#include "platform/dispatch/Dispatch.h"

using globefx::kObserverPi;

namespace {

// With kJoystickAnimation this gives int(0.1 * 30) = 3 steps per joystick animation, at 1/3, 2/3
// and 3/3 of 0.1 s.
constexpr double kStepsPerSecond = 30.0;
constexpr double kJoystickAnimation = 0.1;
// Compared with the scaled offsets, not the raw knob: the position joystick ignores x and y within
// 1 of 50, the orientation joystick x within 0.5 and y within 1.25, and the altitude joystick y
// within 0.1.
constexpr double kDeadZone = 0.1;
constexpr double kMaxJoystickLatitude = 89.9 * kObserverPi / 180.0;
constexpr double kMaxTilt = 3.14159;

}  // namespace

// --- ObservableJoystick, GlobeJoystickView, JoystickHost -----------------------------------------

ObservableJoystick::ObservableJoystick(double width)
    : joystickMonitor(std::make_shared<window::JoystickView>(ui::Rect{0, 0, width, width}, width)),
      xyPoint(joystickMonitor->knob()) {
  // Publishes the knob every kJoystickPublishSeconds whether it moved or not; whileAlive keeps a
  // tick after destruction from reaching the joystick.
  timer_ = platform::mainQueue().scheduleRepeating(
      kJoystickPublishSeconds,
      whileAlive(weakSelf(), [](ObservableJoystick& self) { self.publishKnobPosition(); }));
}

ObservableJoystick::~ObservableJoystick() {
  platform::mainQueue().cancelRepeating(timer_);
}

void ObservableJoystick::publishKnobPosition() {
  xyPoint = joystickMonitor->knob();
  for (const auto& subscriber : subscribers_) subscriber(xyPoint);
}

void ObservableJoystick::subscribe(std::function<void(ui::Point)> subscriber) {
  subscribers_.push_back(std::move(subscriber));
}

std::shared_ptr<window::JoystickView> GlobeJoystickView::body() const {
  auto view = observableJoystick->joystickMonitor;
  view->setFrame({0, 0, dragDiameter, dragDiameter});
  view->setPadColor({1, 1, 1, 0.2});
  view->setKnobColor({0, 0, 0, 0.6});
  // Each call of body adds one more subscriber to the same joystick, so a host that called it
  // twice would get every report twice; the handler is copied as it stands now, and a null one is
  // skipped.
  observableJoystick->subscribe([handler = onJoystickMoved](ui::Point point) {
    if (handler) handler(static_cast<float>(point.x), static_cast<float>(point.y));
  });
  return view;
}

void JoystickHost::viewDidLoad() {
  ui::ScreenController::viewDidLoad();
  joystickView_ = rootView_.body();
  view()->addSubview(joystickView_);
  placeJoystick();
}

void JoystickHost::placeJoystick() {
  // The control, dragDiameter wide, in the middle of the host.
  const ui::Rect bounds = view()->bounds();
  const double side = rootView_.dragDiameter;
  // For example, bounds of 200 by 150 and a diameter of 100 put the control at (50, 25).
  joystickView_->setFrame({(bounds.width - side) / 2.0, (bounds.height - side) / 2.0, side, side});
}

// --- Camera animations ---------------------------------------------------------------------------

void GlobeCamera::animateCamera(int64_t GlobeCameraState::*lastSetId, double duration,
                                CameraBlend blend) {
  // The id is raised before the early return, so even an animation that schedules nothing, with no
  // globe or under 1/30 s, stops the older one's pending steps.
  this->*lastSetId += 1;
  const int64_t token = this->*lastSetId;
  const int n = static_cast<int>(duration * kStepsPerSecond);
  if (!theViewC || n <= 0) return;
  // Every step blends from this one start toward the target and reads the current camera, so
  // fields the blend leaves alone, such as tilt during a position move, keep what the other
  // animation set.
  const globe::CameraState start = theViewC->camera();
  auto shared = std::make_shared<const CameraBlend>(std::move(blend));
  for (int i = 1; i <= n; ++i) {
    const double fraction = static_cast<double>(i) / n;
    later(fraction * duration, [=](GlobeCamera& self) {
      if (self.*lastSetId != token || !self.theViewC) return;
      globe::CameraState camera = self.theViewC->camera();
      (*shared)(camera, start, fraction);
      self.theViewC->setCamera(camera);
    });
  }
}

void GlobeCamera::animateCameraPosition(double latitude, double longitude, double height,
                                        double duration) {
  animateCamera(&GlobeCameraState::lastPosSetId, duration,
                [=](globe::CameraState& camera, const globe::CameraState& start, double fraction) {
                  // Plain linear blends: longitude is not wrapped, so a move across the
                  // antimeridian goes the long way round.
                  camera.longitude = start.longitude + (longitude - start.longitude) * fraction;
                  camera.latitude = start.latitude + (latitude - start.latitude) * fraction;
                  camera.height = start.height + (height - start.height) * fraction;
                });
}

void GlobeCamera::animateCameraTilt(double tilt, double heading, double duration) {
  animateCamera(&GlobeCameraState::lastTiltSetId, duration,
                [=](globe::CameraState& camera, const globe::CameraState& start, double fraction) {
                  camera.tilt = start.tilt + (tilt - start.tilt) * fraction;
                  camera.heading = start.heading + (heading - start.heading) * fraction;
                });
}

// --- Joystick handlers ---------------------------------------------------------------------------

void GlobeCamera::onAltitudeJoystick(float x, float y) {
  if (!theViewC) return;
  const double dy = y - 50.0;
  if (std::fabs(dy) < kDeadZone) return;
  const globe::CameraState camera = theViewC->camera();
  const double h = camera.height;
  // The height changes by dy * 0.005 of itself: at height 1, a knob y of 100 gives 1.25 and a y of
  // 0 gives 0.75.
  animateCameraPosition(camera.latitude, camera.longitude, h + dy * (h / 6.0) * 0.03,
                        kJoystickAnimation);
}

void GlobeCamera::onPositionJoystick(float x, float y) {
  if (!theViewC) return;
  const double a = (x - 50.0) * 0.1;
  const double b = (y - 50.0) * 0.1;
  if (std::fabs(a) < kDeadZone && std::fabs(b) < kDeadZone) return;
  const globe::CameraState camera = theViewC->camera();
  const double theta = camera.heading;
  // g shrinks toward 1 as the camera rises and grows as it nears the ground, so the same knob
  // offset moves the camera less when low; at height 1, g is about 1.58, and a knob x of 100 at
  // heading 0 moves 5 / 1.58, about 3.2 degrees east.
  const double g = 1.0 / (std::exp(camera.height) - 1.0) + 1.0;
  // The offsets are turned by the heading, so the knob's directions follow the camera's heading;
  // at heading 0 a knob y above 50 lowers the latitude.
  double latitude =
      camera.latitude - (a * std::sin(theta) + b * std::cos(theta)) * kObserverPi / 180.0 / g;
  const double longitude =
      camera.longitude + (a * std::cos(theta) - b * std::sin(theta)) * kObserverPi / 180.0 / g;
  latitude = std::clamp(latitude, -kMaxJoystickLatitude, kMaxJoystickLatitude);
  animateCameraPosition(latitude, longitude, camera.height, kJoystickAnimation);
}

void GlobeCamera::onOrientationJoystick(float x, float y) {
  if (!theViewC) return;
  const double a = (x - 50.0) * 0.2;
  const double b = (y - 50.0) * 0.08;
  if (std::fabs(a) < kDeadZone && std::fabs(b) < kDeadZone) return;
  const globe::CameraState camera = theViewC->camera();
  // Heading is not wrapped; a knob x of 100 turns it 10 degrees per report, while tilt drops by b
  // degrees and is held within kMaxTilt either way.
  const double heading = camera.heading + a * kObserverPi / 180.0;
  const double tilt = std::clamp(camera.tilt - b * kObserverPi / 180.0, -kMaxTilt, kMaxTilt);
  animateCameraTilt(tilt, heading, kJoystickAnimation);
}

// --- Showing and hiding -------------------------------------------------------------------------

void GlobeCamera::addJoysticks() {
  const std::shared_ptr<ui::View> containers[] = {altitudeJoystickView, positionJoystickView,
                                                  orientationJoystickView};
  for (const auto& container : containers) {
    if (!container) continue;
    container->setHidden(false);
    container->setUserInteractionEnabled(true);
  }
  // The containers are shown on every call, but the three hosts are made only once; their order
  // follows containers, so handlers[i] drives containers[i].
  if (addedJoystick) return;
  addedJoystick = true;
  using Handler = void (GlobeCamera::*)(float, float);
  const Handler handlers[] = {&GlobeCamera::onAltitudeJoystick, &GlobeCamera::onPositionJoystick,
                              &GlobeCamera::onOrientationJoystick};
  for (int i = 0; i < 3; ++i) {
    GlobeJoystickView joystick;
    joystick.observableJoystick = std::make_shared<ObservableJoystick>(kJoystickWidth);
    joystick.dragDiameter = kJoystickWidth;
    joystick.onJoystickMoved = whileAlive(
        weakSelf(),
        [handler = handlers[i]](GlobeCamera& self, float x, float y) { (self.*handler)(x, y); });
    auto host = std::make_shared<JoystickHost>(std::move(joystick));
    // A missing container still gets its host made and added to the screen; that host is just
    // never placed in a view.
    host_.globeScreen().addChild(host);
    joystickHosts.push_back(host);
    const auto& container = containers[i];
    auto hosted = host->view();
    hosted->setBackgroundColor(ui::Color{0, 0, 0, 0});
    hosted->setUserInteractionEnabled(true);
    if (container) {
      // The hosted view takes the container's bounds before placeJoystick, which centres the
      // control in those bounds.
      hosted->setFrame(container->bounds());
      host->placeJoystick();
      container->addSubview(hosted);
    }
  }
}

// Only hides and disables the containers; the hosts stay, and a later addJoysticks just shows them
// again.
void GlobeCamera::hideJoysticks() {
  for (const auto& container :
       {altitudeJoystickView, positionJoystickView, orientationJoystickView}) {
    if (!container) continue;
    container->setHidden(true);
    container->setUserInteractionEnabled(false);
  }
}
