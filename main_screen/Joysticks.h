// The camera joysticks' pieces: the observable knob position that a 0.1 s timer publishes from the
// joystick control's monitor, the joystick view that reports every published point to its
// handler, and the host screen that carries one joystick into its container on the main screen.
//
// Promises: a published point reaches every subscriber, whether it changed or not; the timer runs
// from creation on, hidden or not, and stops only when the ObservableJoystick goes (with the main
// screen). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/joystick/JoystickMonitor.h"
#include "platform/joystick/JoystickView.h"
#include "platform/ui/UIKit.h"

inline constexpr double kJoystickWidth = 100.0;
inline constexpr double kJoystickPublishSeconds = 0.1;

class ObservableJoystick {
 public:
  explicit ObservableJoystick(double width = kJoystickWidth);
  ~ObservableJoystick();
  ObservableJoystick(const ObservableJoystick&) = delete;
  ObservableJoystick& operator=(const ObservableJoystick&) = delete;

  std::shared_ptr<joystick::JoystickMonitor> joystickMonitor;
  // The last published knob position.
  ui::Point xyPoint;

  // Copies the monitor's knob position into xyPoint and publishes it.
  void publishKnobPosition();
  void subscribe(std::function<void(ui::Point)> subscriber);

 private:
  std::vector<std::function<void(ui::Point)>> subscribers_;
  uint64_t timer_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// One joystick as the main screen shows it.
struct GlobeJoystickView {
  std::shared_ptr<ObservableJoystick> observableJoystick;
  double dragDiameter = kJoystickWidth;
  std::function<void(float x, float y)> onJoystickMoved;

  // The control on the monitor (circular, white at 0.2, black knob at 0.6), subscribed so that
  // every published point reaches onJoystickMoved.
  std::shared_ptr<joystick::JoystickView> body() const;
};

// The screen that hosts one joystick; it keeps the joystick (and so its timer) alive.
class JoystickHost : public ui::ViewController {
 public:
  explicit JoystickHost(GlobeJoystickView rootView) : rootView_(std::move(rootView)) {}
  const GlobeJoystickView& rootView() const { return rootView_; }
  std::shared_ptr<joystick::JoystickView> joystickView() const { return joystickView_; }

 protected:
  void viewDidLoad() override;

 private:
  GlobeJoystickView rootView_;
  std::shared_ptr<joystick::JoystickView> joystickView_;
};
