// Controls: buttons, switches, sliders and date pickers with their actions.
//
// Promises:
// - Actions run in the order they were added, only while the control is enabled.
// - sendTouchUpInside() is "pressing" the control from code: it runs the touch-up-inside actions.
// - Programmatic value changes (setOn, setValue, setDate) run no action; the user's changes go
//   through userToggle / userSetValue / userSetDate, which change the value and then run the
//   value-changed actions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Text.h"
#include "platform/ui/View.h"

namespace ui {

enum class ControlEvent { TouchUpInside, ValueChanged };

class Control : public View {
 public:
  using Action = std::function<void()>;
  using View::View;

  void addAction(ControlEvent event, Action action);
  void removeAllActions() { actions_.clear(); }
  size_t actionCount(ControlEvent event) const;
  // Runs the actions of that event when enabled; false when disabled.
  bool sendActions(ControlEvent event);
  bool sendTouchUpInside() { return sendActions(ControlEvent::TouchUpInside); }
  bool sendValueChanged() { return sendActions(ControlEvent::ValueChanged); }

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { changeTo(enabled_, enabled); }

 private:
  std::vector<std::pair<ControlEvent, Action>> actions_;
  bool enabled_ = true;
};

// Where a button's content sits within its height (the phone's content vertical alignment).
enum class VerticalAlignment { Center, Top, Bottom };

class Button : public Control {
 public:
  using Control::Control;
  ViewKind kind() const override { return ViewKind::Button; }

  // A touch-up-inside action.
  void addAction(Action action) {
    Control::addAction(ControlEvent::TouchUpInside, std::move(action));
  }
  using Control::addAction;

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  // Empty when the title is plain.
  const AttributedText& attributedTitle() const { return attributedTitle_; }
  void setAttributedTitle(AttributedText runs);
  Color titleColor() const { return titleColor_; }
  void setTitleColor(Color color) { changeTo(titleColor_, color); }
  const Font& titleFont() const { return titleFont_; }
  void setTitleFont(Font font) { changeTo(titleFont_, std::move(font)); }
  // An image from resources/images or a system symbol ("star.fill"); "" for none.
  const std::string& imageName() const { return imageName_; }
  void setImageName(std::string name) { changeTo(imageName_, std::move(name)); }
  const std::string& backgroundImageName() const { return backgroundImageName_; }
  void setBackgroundImageName(std::string name) { changeTo(backgroundImageName_, std::move(name)); }
  VerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
  void setContentVerticalAlignment(VerticalAlignment a) { changeTo(verticalAlignment_, a); }

 private:
  std::string title_;
  AttributedText attributedTitle_;
  Color titleColor_ = Color::systemBlue();
  Font titleFont_;
  std::string imageName_;
  std::string backgroundImageName_;
  VerticalAlignment verticalAlignment_ = VerticalAlignment::Center;
};

class Switch : public Control {
 public:
  using Control::Control;
  ViewKind kind() const override { return ViewKind::Switch; }
  void addAction(Action action) {
    Control::addAction(ControlEvent::ValueChanged, std::move(action));
  }
  using Control::addAction;

  bool isOn() const { return on_; }
  void setOn(bool on) { changeTo(on_, on); }
  // The user flips it: the value changes, then the value-changed actions run (when enabled).
  void userToggle();
  std::optional<Color> onTintColor() const { return onTint_; }
  void setOnTintColor(std::optional<Color> color) { changeTo(onTint_, color); }

 private:
  bool on_ = false;
  std::optional<Color> onTint_;
};

class Slider : public Control {
 public:
  using Control::Control;
  ViewKind kind() const override { return ViewKind::Slider; }
  void addAction(Action action) {
    Control::addAction(ControlEvent::ValueChanged, std::move(action));
  }
  using Control::addAction;

  double value() const { return value_; }
  // Clamped to [minimumValue, maximumValue].
  void setValue(double value);
  double minimumValue() const { return min_; }
  double maximumValue() const { return max_; }
  // Sets the range (swapped when given the wrong way round) and clamps the value into it.
  void setRange(double minimum, double maximum);
  // The user drags it: the value changes (clamped), then the value-changed actions run.
  void userSetValue(double value);

 private:
  double value_ = 0.5;
  double min_ = 0;
  double max_ = 1;
};

class DatePicker : public Control {
 public:
  using Control::Control;
  ViewKind kind() const override { return ViewKind::DatePicker; }
  void addAction(Action action) {
    Control::addAction(ControlEvent::ValueChanged, std::move(action));
  }
  using Control::addAction;

  // Unix seconds.
  double date() const { return date_; }
  void setDate(double unixTime) { changeTo(date_, unixTime); }
  // The user picks a date: it changes, then the value-changed actions run. A date typed digit by
  // digit is not `settled` while its number may still take another digit (a day's "1" that may
  // become "16"): the actions may leave what hangs on the whole date (another picker kept in
  // order with this one) to `settle`, which runs them again once the typing ends.
  void userSetDate(double unixTime, bool settled = true);
  // False from an unsettled userSetDate until the next settled one or `settle`.
  bool isSettled() const { return settled_; }
  // The typing ended: an unsettled date is settled and the value-changed actions run again.
  void settle();

 private:
  double date_ = 0;
  bool settled_ = true;
};

}  // namespace ui
