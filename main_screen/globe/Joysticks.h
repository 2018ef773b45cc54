// The camera joysticks' pieces: the observable knob position that a 0.1 s timer publishes from the
// joystick control's monitor, the joystick view that reports every published point to its
// handler, and the host screen that carries one joystick into its container on the main screen.
//
// The control is the window's joystick (window::JoystickView), which the window draws and drags
// with the mouse; it is its own position monitor: its knob point, (50, 50) at rest for a width
// of 100.
//
// Promises: a published point reaches every subscriber, whether it changed or not; the timer runs
// from creation on, hidden or not, and stops only when the ObservableJoystick goes (with the main
// screen). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/WeakSelf.h"
#include "platform/ui/UIKit.h"
#include "platform/window/JoystickView.h"

inline constexpr double kJoystickWidth = 100.0;
inline constexpr double kJoystickPublishSeconds = 0.1;

class ObservableJoystick : public WeakSelf<ObservableJoystick> {
 public:
  explicit ObservableJoystick(double width = kJoystickWidth);
  ~ObservableJoystick();
  ObservableJoystick(const ObservableJoystick&) = delete;
  ObservableJoystick& operator=(const ObservableJoystick&) = delete;

  // The control made for the width; its knob point is what is published.
  std::shared_ptr<window::JoystickView> joystickMonitor;
  // The last published knob position.
  ui::Point xyPoint;

  // Copies the monitor's knob position into xyPoint and publishes it.
  void publishKnobPosition();
  void subscribe(std::function<void(ui::Point)> subscriber);

 private:
  std::vector<std::function<void(ui::Point)>> subscribers_;
  uint64_t timer_ = 0;
};

// One joystick as the main screen shows it.
struct GlobeJoystickView {
  std::shared_ptr<ObservableJoystick> observableJoystick;
  double dragDiameter = kJoystickWidth;
  std::function<void(float x, float y)> onJoystickMoved;

  // The control (a circle dragDiameter wide, white at 0.2, black knob at 0.6), subscribed so that
  // every published point reaches onJoystickMoved.
  std::shared_ptr<window::JoystickView> body() const;
};

// The screen that hosts one joystick; it keeps the joystick (and so its timer) alive.
class JoystickHost : public ui::ScreenController {
 public:
  explicit JoystickHost(GlobeJoystickView rootView) : rootView_(std::move(rootView)) {}
  const GlobeJoystickView& rootView() const { return rootView_; }
  std::shared_ptr<window::JoystickView> joystickView() const { return joystickView_; }
  // Centres the control in the host's view (after the host's frame changes).
  void placeJoystick();

 protected:
  void viewDidLoad() override;

 private:
  GlobeJoystickView rootView_;
  std::shared_ptr<window::JoystickView> joystickView_;
};
