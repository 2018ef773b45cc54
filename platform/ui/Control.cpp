/*
 * Control keeps its actions as (event, action) pairs and runs them through sendActions. Button,
 * Switch, Slider and DatePicker change their values through View's changeTo. They run the
 * value-changed actions only from their user* methods and from settle, never from the plain
 * setters.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace ui {

void Control::addAction(ControlEvent event, Action action) {
  // An empty action is dropped here, so every stored action can be called and actionCount counts
  // only those.
  if (action) actions_.emplace_back(event, std::move(action));
}

size_t Control::actionCount(ControlEvent event) const {
  return static_cast<size_t>(std::count_if(actions_.begin(), actions_.end(),
                                           [event](const auto& a) { return a.first == event; }));
}

bool Control::sendActions(ControlEvent event) {
  if (!enabled_) return false;
  auto self = weak_from_this().lock();  // an action may remove this control from the tree
  // The loop runs over a copy, so an action that adds actions or calls removeAllActions does not
  // disturb the iteration in progress.
  auto actions = actions_;
  for (auto& [e, action] : actions) {
    if (e == event) action();
  }
  return true;
}

void Button::setTitle(std::string title) {
  changeTo(title_, std::move(title));
  // The clear of attributedTitle_ below does not pass through changeTo, so it is counted here, but
  // only when there was a non-empty one to clear.
  if (!attributedTitle_.empty()) countViewChange();
  attributedTitle_.clear();
}

void Button::setAttributedTitle(AttributedText runs) {
  changeTo(attributedTitle_, std::move(runs));
  // title_ follows the runs' plain text, so title() still reads right for a button given an
  // attributed title.
  title_ = plainText(attributedTitle_);
}

void Switch::userToggle() {
  if (!isEnabled()) return;
  on_ = !on_;
  countViewChange();
  sendValueChanged();
}

void Slider::setValue(double value) {
  changeTo(value_, std::clamp(value, min_, max_));
}

void Slider::setRange(double minimum, double maximum) {
  if (minimum > maximum) std::swap(minimum, maximum);
  changeTo(min_, minimum);
  changeTo(max_, maximum);
  // The value is clamped again into the new range, e.g. value 0.5 with setRange(2, 1) becomes the
  // range 1..2 and the value 1.
  changeTo(value_, std::clamp(value_, min_, max_));
}

void Slider::userSetValue(double value) {
  if (!isEnabled()) return;
  setValue(value);
  sendValueChanged();
}

void DatePicker::userSetDate(double unixTime, bool settled) {
  if (!isEnabled()) return;
  date_ = unixTime;
  settled_ = settled;
  sendValueChanged();
}

void DatePicker::settle() {
  if (settled_) return;
  settled_ = true;
  // A disabled picker still becomes settled; only the actions are skipped.
  if (isEnabled()) sendValueChanged();
}

}  // namespace ui
