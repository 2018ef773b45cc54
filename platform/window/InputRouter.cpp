/*
 * Turns desktop pointer, wheel, text and key events into actions on a touch-style view tree. A
 * press hit-tests the window and picks a mode (banner, globe, AR scene, joystick, slider or
 * pending); later moves and the release act on that mode. A pending press that travels past
 * kDragThreshold becomes a pan, a scroll, a tracked button or a swipe. State carries over between
 * calls: the mode, the pressed and last points, and weak links to the target, scroller, pan
 * recognizer, last list touched and focused date picker. Keys go to the focused date field or text
 * input, or else scroll, turn or zoom what the top screen shows; click and drag replay the
 * pointerDown, pointerMove, pointerUp sequence.
 */
#include "platform/window/InputRouter.h"

#include <algorithm>
#include <cmath>

#include "platform/ar/SceneView.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/window/GlobeHostView.h"
#include "platform/window/JoystickView.h"
#include "platform/window/WindowRenderer.h"

namespace window {

namespace {

double distance(ui::Point a, ui::Point b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Returns the first enabled recognizer of type T in the view's own list, skipping disabled ones,
// so callers that walk up the superviews can reach an outer view's recognizer.
template <class T>
std::shared_ptr<T> firstRecognizer(const ui::View& view) {
  for (const auto& g : view.gestureRecognizers())
    if (auto typed = std::dynamic_pointer_cast<T>(g); typed && typed->isEnabled()) return typed;
  return nullptr;
}

// Walks from v up through its superviews and returns the nearest enabled scroll view that can
// move: one with content to scroll on either axis, or one already scrolled off zero vertically,
// which can still be dragged back. Returns null if there is none.
std::shared_ptr<ui::ScrollView> scrollerAbove(std::shared_ptr<ui::View> v) {
  for (; v; v = v->superview()) {
    auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(v);
    if (!scroll || !scroll->isScrollEnabled()) continue;
    const ui::Point max = scroll->maxContentOffset();
    if (max.x > 0 || max.y > 0 || scroll->contentOffset().y != 0) return scroll;
  }
  return nullptr;
}

// The height of the table's row in the middle of its view (the estimate of an empty table).
double rowHeightInView(const ui::TableView& table) {
  const ui::Rect b = table.bounds();
  if (auto row = table.indexPathForRow({b.x + b.width / 2, b.y + b.height / 2})) {
    const double height = table.rectForRow(*row).height;
    if (height > 0) return height;
  }
  // The floor of 1 keeps every step derived from this height positive, even when the estimate is
  // zero.
  return std::max(1.0, table.estimatedRowHeight());
}

// Points one wheel notch moves the list by: kWheelRows rows of a table (never more than most of
// its visible height), kWheelScrollStep elsewhere.
double wheelStep(const ui::ScrollView& scroll) {
  auto table = dynamic_cast<const ui::TableView*>(&scroll);
  if (!table) return kWheelScrollStep;
  // Caps the notch at 90% of the visible height, but never below kWheelScrollStep. With 44-point
  // rows in a 400-point view, a notch is kWheelRows × 44, capped at 360.
  const double visible = std::max(kWheelScrollStep, scroll.bounds().height * 0.9);
  return std::min(kWheelRows * rowHeightInView(*table), visible);
}

// Points Page Up and Page Down move the list by: its visible height less one row (a table's) or
// less kWheelScrollStep, so what stood at the edge is still in sight.
double pageStep(const ui::ScrollView& scroll) {
  auto table = dynamic_cast<const ui::TableView*>(&scroll);
  const double overlap = table ? rowHeightInView(*table) : kWheelScrollStep;
  const double height = scroll.bounds().height;
  // The height/2 floor still moves half a page when rows are tall. With height 300 and a 200-point
  // row, 300 − 200 = 100 is below 150, so the step is 150.
  return std::max(height - overlap, height / 2);
}

// Keeps the offset between minus the leading inset and the largest offset. The std::max keeps each
// upper bound no lower than its lower bound, as std::clamp requires, so content shorter than the
// view pins the offset to minus the inset.
ui::Point clampedOffset(const ui::ScrollView& scroll, ui::Point offset) {
  const ui::Point max = scroll.maxContentOffset();
  const ui::EdgeInsets inset = scroll.contentInset();
  return {std::clamp(offset.x, -inset.left, std::max(max.x, -inset.left)),
          std::clamp(offset.y, -inset.top, std::max(max.y, -inset.top))};
}

std::shared_ptr<GlobeHostView> globeHost(const std::shared_ptr<ui::View>& v) {
  return std::dynamic_pointer_cast<GlobeHostView>(v);
}

std::shared_ptr<platform::ar::SceneView> arView(const std::shared_ptr<ui::View>& v) {
  return std::dynamic_pointer_cast<platform::ar::SceneView>(v);
}

// The frontmost view of kind T shown in `view`'s tree (not hidden, not transparent), or null.
template <typename T>
std::shared_ptr<T> frontmostShown(const std::shared_ptr<ui::View>& view) {
  if (!view || view->isHidden() || view->alpha() < 0.01) return nullptr;
  const auto& children = view->subviews();
  // Children are searched back to front, because the last subview draws in front. A match in a
  // front child wins, and the view itself is returned only when no descendant matches.
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (auto found = frontmostShown<T>(*it)) return found;
  return std::dynamic_pointer_cast<T>(view);
}

// Shown on the top screen: neither it nor an ancestor hidden, transparent or collapsed, and
// inside the window.
bool isShownOnTop(const std::shared_ptr<ui::View>& view) {
  auto top = ui::window().topViewController();
  if (!view || !top || !top->isViewLoaded()) return false;
  const auto root = top->view();
  bool reachesRoot = false;
  // Every ancestor up to the top controller's view must be drawn. A view in another tree never
  // reaches the root and fails.
  for (auto v = view; v; v = v->superview()) {
    const ui::Rect f = v->frame();
    if (v->isHidden() || v->alpha() < 0.01 || f.width <= 0 || f.height <= 0) return false;
    if (v == root) {
      reachesRoot = true;
      break;
    }
  }
  if (!reachesRoot) return false;
  const ui::Rect f = view->frameInWindow();
  // Finally, the view's window frame must overlap the screen rectangle at least partly.
  return f.maxX() > 0 && f.maxY() > 0 && f.x < ui::kScreenWidth && f.y < ui::kScreenHeight;
}

// Views that carry an escape control, in drawing order (the frontmost last), skipping what is not
// drawn.
void collectEscapes(const std::shared_ptr<ui::View>& view,
                    std::vector<std::shared_ptr<ui::View>>& out) {
  // The walk is pre-order, so parents come before their children, and a branch that is not drawn
  // is skipped whole.
  const ui::Rect f = view->frame();
  if (view->isHidden() || view->alpha() < 0.01 || f.width <= 0 || f.height <= 0) return;
  if (view->escapeControl()) out.push_back(view);
  const auto children = view->subviews();
  for (const auto& child : children) collectEscapes(child, out);
}

void collectInputs(const std::shared_ptr<ui::View>& view,
                   std::vector<std::shared_ptr<ui::TextInput>>& out) {
  // Unlike collectEscapes, zero-sized views are not pruned here; moveFocus filters the list
  // afterwards with isShownOnTop.
  if (view->isHidden() || view->alpha() < 0.01) return;
  if (auto input = std::dynamic_pointer_cast<ui::TextInput>(view)) out.push_back(input);
  const auto children = view->subviews();
  for (const auto& child : children) collectInputs(child, out);
}

// A click at the view's centre reaches it (nothing drawn over it takes the click).
bool isReachable(const std::shared_ptr<ui::View>& view) {
  const ui::Rect f = view->frameInWindow();
  auto hit = ui::window().hitTest({f.x + f.width / 2, f.y + f.height / 2});
  // The hit view must be the view itself or lie inside it.
  return hit && hit->isDescendant(*view);
}

bool isPresentedTop() {
  auto top = ui::window().topViewController();
  // True only when a controller is presented over the root one.
  return top && top != ui::window().rootViewController();
}

}  // namespace

double InputRouter::now() const {
  return platform::clock().monotonic();
}

void InputRouter::setHighlight(const std::shared_ptr<ui::View>& view) {
  // With no renderer, nothing is highlighted.
  if (renderer_) renderer_->setHighlighted(view);
}

void InputRouter::hover(ui::Point p) {
  // pointer_ is what keyScroller hit-tests to find the list under the mouse.
  pointer_ = p;
}

void InputRouter::pointerLeft() {
  // With no pointer position, page keys fall back to the list last focused.
  pointer_.reset();
}

void InputRouter::pointerDown(ui::Point p, MouseButton button, bool shift) {
  pointer_ = p;
  // Every press starts from a clean slate: the mode is pending, the drag flag is cleared, and the
  // target, scroller and pan links are dropped.
  mode_ = Mode::Pending;
  button_ = button;
  down_ = last_ = p;
  leftPress_ = false;
  target_.reset();
  scroller_.reset();
  pan_.reset();
  // A banner on show takes a press inside its frame before any view under it.
  if (renderer_ && renderer_->banner().current(now()) &&
      renderer_->banner().frame(now()).contains(p)) {
    mode_ = Mode::Banner;
    return;
  }
  auto top = ui::window().topViewController();
  downOnTopBar_ = false;
  // Only set on presented screens. It is measured from the top of the top view's frame, and
  // finishSwipe reads it to dismiss the screen on a downward swipe.
  if (top && top->isViewLoaded() && isPresentedTop())
    downOnTopBar_ = p.y - top->view()->frame().y < kTopBarHeight;
  auto hit = ui::window().hitTest(p);
  target_ = hit;
  // A press anywhere but the focused picker drops date focus, which settles any typed digits.
  if (hit != focusedDatePicker()) clearDateFocus();
  if (!hit) return;
  // A plain click also records the list, so later page keys scroll the list last touched.
  if (auto scroll = scrollerAbove(hit)) listFocus_ = scroll;
  if (globeHost(hit)) {
    // The right button or Shift turns the globe; a plain press drags it.
    mode_ = (button == MouseButton::Right || shift) ? Mode::GlobeTurn : Mode::Globe;
    return;
  }
  if (arView(hit)) {
    mode_ = Mode::ArTurn;
    return;
  }
  if (auto joystick = std::dynamic_pointer_cast<JoystickView>(hit)) {
    mode_ = Mode::Joystick;
    // The knob jumps to the pressed point at once, before any move.
    joystick->userMoveKnob(joystick->convertFromWindow(p));
    return;
  }
  if (auto slider = std::dynamic_pointer_cast<ui::Slider>(hit); slider && slider->isEnabled()) {
    mode_ = Mode::Slider;
    return;
  }
  // Only enabled controls light up. Other views stay in Pending mode until a move or the release
  // decides.
  if (auto control = std::dynamic_pointer_cast<ui::Control>(hit); control && control->isEnabled())
    setHighlight(hit);
}

void InputRouter::pointerMove(ui::Point p) {
  pointer_ = p;
  // The previous point gives each move its own delta, for the globe and AR modes.
  const ui::Point previous = last_;
  last_ = p;
  // Once the pointer has gone past the click distance the press is a drag for good: a drag that
  // comes back over the pressed point keeps turning the globe and ends as no click.
  if (distance(p, down_) >= kDragThreshold) leftPress_ = true;
  auto target = target_.lock();
  switch (mode_) {
    case Mode::None:
    case Mode::Banner:
    case Mode::Swipe:
      return;
    case Mode::Globe:
    case Mode::GlobeTurn: {
      auto host = globeHost(target);
      if (!host) return;
      if (!leftPress_) return;  // still a click
      if (mode_ == Mode::Globe) {
        const ui::Point a = host->convertFromWindow(previous);
        const ui::Point b = host->convertFromWindow(p);
        host->globe()->userDrag({a.x, a.y}, {b.x, b.y});
      } else {
        // The vertical delta is negated because screen y grows downward.
        host->globe()->userRotate((p.x - previous.x) * kRotatePerPoint,
                                  -(p.y - previous.y) * kRotatePerPoint);
      }
      return;
    }
    case Mode::ArTurn: {
      auto view = arView(target);
      if (!view) return;
      if (!leftPress_) return;  // still a click
      // The height floor of 1 avoids division by zero. Dragging the full view height turns by one
      // field of view; a 60° field over 600 points gives 0.1° per point.
      const double height = std::max(1.0, view->bounds().height);
      const double degreesPerPoint = view->session().attitude().fieldOfView / height;
      view->session().turn(-(p.x - previous.x) * degreesPerPoint,
                           (p.y - previous.y) * degreesPerPoint);
      return;
    }
    case Mode::Joystick:
      if (auto joystick = std::dynamic_pointer_cast<JoystickView>(target))
        joystick->userMoveKnob(joystick->convertFromWindow(p));
      return;
    case Mode::Slider:
      slideTo(std::dynamic_pointer_cast<ui::Slider>(target), p);
      return;
    case Mode::Pan: {
      auto pan = pan_.lock();
      if (!pan) return;
      pan->setState(ui::GestureState::Changed);
      // The translation is always measured from the pressed point, not from the previous move.
      pan->setTranslation({p.x - down_.x, p.y - down_.y});
      if (auto v = pan->view()) pan->setLocation(v->convertFromWindow(p));
      pan->fire();
      return;
    }
    case Mode::Scroll: {
      auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(scroller_.lock());
      if (!scroll) return;
      // The drag in the list's own coordinates (a turned list moves the other way).
      const ui::Point a = scroll->convertFromWindow(down_);
      const ui::Point b = scroll->convertFromWindow(p);
      // The offset is the start offset less the whole drag, so the content follows the pointer. A
      // start at y 100 with a 30-point drag down gives 70, then clamped.
      scroll->setContentOffset(
          clampedOffset(*scroll, {scrollStart_.x - (b.x - a.x), scrollStart_.y - (b.y - a.y)}));
      return;
    }
    case Mode::Control:
      // A tracked button waits for the release, where a swipe or a touch-up-inside is decided.
      return;
    case Mode::Pending:
      break;
  }
  // Only Pending reaches here. Below the threshold the press can still end as a click.
  if (distance(p, down_) < kDragThreshold) return;
  // The press became a drag: a pan, a scroll, a button being tracked, or a swipe.
  setHighlight(nullptr);
  // The nearest enabled pan recognizer from the target upward wins over any scroll view.
  for (auto v = target; v; v = v->superview()) {
    if (auto pan = firstRecognizer<ui::PanGestureRecognizer>(*v)) {
      pan_ = pan;
      mode_ = Mode::Pan;
      pan->setState(ui::GestureState::Began);
      pan->setTranslation({p.x - down_.x, p.y - down_.y});
      pan->setLocation(v->convertFromWindow(p));
      pan->fire();
      return;
    }
  }
  if (auto scroll = scrollerAbove(target)) {
    // A mostly horizontal drag on a vertical list stays a swipe.
    const bool vertical = std::abs(p.y - down_.y) >= std::abs(p.x - down_.x);
    // A list that scrolls sideways takes a drag in any direction.
    if (vertical || scroll->maxContentOffset().x > 0) {
      scroller_ = scroll;
      listFocus_ = scroll;
      scrollStart_ = scroll->contentOffset();
      mode_ = Mode::Scroll;
      // Calling again in Scroll mode applies the drag so far at once, measured from scrollStart_.
      pointerMove(p);
      return;
    }
  }
  if (auto button = std::dynamic_pointer_cast<ui::Button>(target); button && button->isEnabled()) {
    mode_ = Mode::Control;
    return;
  }
  // Nothing claimed the drag; finishSwipe decides at release whether it was a swipe.
  mode_ = Mode::Swipe;
}

void InputRouter::pointerUp(ui::Point p) {
  const Mode mode = mode_;
  // The mode is cleared before any action runs, so anything fired during the release finds no
  // press in progress.
  mode_ = Mode::None;
  setHighlight(nullptr);
  auto target = target_.lock();
  switch (mode) {
    case Mode::None:
      return;
    case Mode::Banner:
      if (renderer_) renderer_->banner().click(p, now());
      return;
    case Mode::Pending:
      finishClick(p);
      return;
    case Mode::Globe:
    case Mode::GlobeTurn:
    case Mode::ArTurn:
      // Counts as a click only if the press never passed the threshold and the release is near the
      // pressed point.
      if (!leftPress_ && distance(p, down_) < kDragThreshold) finishClick(p);
      return;
    case Mode::Slider:
      // The release point is the value (a click on the track moves the thumb there).
      slideTo(std::dynamic_pointer_cast<ui::Slider>(target), p);
      return;
    case Mode::Joystick:
      if (auto joystick = std::dynamic_pointer_cast<JoystickView>(target)) joystick->userRelease();
      return;
    case Mode::Control:
      // Long enough to be a swipe that something takes: the swipe, not a press.
      if (distance(p, down_) >= kSwipeDistance && finishSwipe(p)) return;
      if (auto button = std::dynamic_pointer_cast<ui::Button>(target)) {
        // Touch-up-inside: released within the button (with the phone's slack of a few points).
        const ui::Point local = button->convertFromWindow(p);
        const ui::Rect b = button->bounds();
        // The slack is 10 points on every side of the bounds.
        const ui::Rect slack{b.x - 10, b.y - 10, b.width + 20, b.height + 20};
        if (slack.contains(local)) button->sendTouchUpInside();
      }
      return;
    case Mode::Pan:
      if (auto pan = pan_.lock()) {
        pan->setState(ui::GestureState::Ended);
        pan->setTranslation({p.x - down_.x, p.y - down_.y});
        if (auto v = pan->view()) pan->setLocation(v->convertFromWindow(p));
        pan->fire();
        // Back to Possible, so the next drag starts again with Began.
        pan->setState(ui::GestureState::Possible);
      }
      return;
    case Mode::Scroll:
      // Nothing to do: the offset was set during the moves, and no momentum follows.
      return;
    case Mode::Swipe:
      finishSwipe(p);
      return;
  }
}

void InputRouter::slideTo(const std::shared_ptr<ui::Slider>& slider, ui::Point p) {
  if (!slider) return;
  const ui::Point local = slider->convertFromWindow(p);
  // The usable track is the frame width less 14 points at each end, floored at 1. With a width of
  // 228 the span is 200; a local x of 114 gives t = 0.5, the middle of the range.
  const double span = std::max(1.0, slider->frame().width - 28);
  const double t = std::clamp((local.x - 14) / span, 0.0, 1.0);
  slider->userSetValue(slider->minimumValue() +
                       t * (slider->maximumValue() - slider->minimumValue()));
}

// Kinds are tried in order on the target itself; the first that matches takes the click. Only if
// none matches does the walk up the ancestors look for a tap recognizer or a table cell.
void InputRouter::finishClick(ui::Point p) {
  auto target = target_.lock();
  if (!target) return;
  if (auto host = globeHost(target)) {
    const ui::Point local = host->convertFromWindow(p);
    host->globe()->userTap(local.x, local.y);
    return;
  }
  if (auto button = std::dynamic_pointer_cast<ui::Button>(target)) {
    const ui::Point local = button->convertFromWindow(p);
    // Unlike the tracked-button release, this requires the exact bounds, with no slack.
    if (button->bounds().contains(local)) button->sendTouchUpInside();
    return;
  }
  if (auto toggle = std::dynamic_pointer_cast<ui::Switch>(target)) {
    toggle->userToggle();
    return;
  }
  if (auto picker = std::dynamic_pointer_cast<ui::DatePicker>(target)) {
    if (!picker->isEnabled()) return;
    // A click on a field focuses it; a click elsewhere on the picker clears date focus.
    if (auto field = dateFieldAt(picker->bounds(), picker->convertFromWindow(p)))
      focusDate(picker, *field);
    else
      clearDateFocus();
    return;
  }
  if (auto input = std::dynamic_pointer_cast<ui::TextInput>(target)) {
    auto bar = std::dynamic_pointer_cast<ui::SearchBar>(target);
    const ui::Point local = input->convertFromWindow(p);
    // A click within 40 points of the right edge of a non-empty search bar clears its text instead
    // of focusing it.
    if (bar && !bar->text().empty() && local.x > bar->bounds().width - 40) {
      bar->userClear();
      return;
    }
    input->becomeFirstResponder();
    return;
  }
  // The nearest tap recognizer or table cell takes the click. A cell whose superview is not a
  // table lets the walk go on upward.
  for (auto v = target; v; v = v->superview()) {
    if (auto tap = firstRecognizer<ui::TapGestureRecognizer>(*v)) {
      tap->setLocation(v->convertFromWindow(p));
      tap->setState(ui::GestureState::Ended);
      tap->fire();
      tap->setState(ui::GestureState::Possible);
      return;
    }
    if (auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(v)) {
      if (auto table = std::dynamic_pointer_cast<ui::TableView>(cell->superview())) {
        if (auto row = table->indexPathForCell(*cell)) table->userSelectRow(*row);
        return;
      }
    }
  }
}

// Returns whether anything took the swipe. Moves shorter than kSwipeDistance on both axes are no
// swipe.
bool InputRouter::finishSwipe(ui::Point p) {
  const double dx = p.x - down_.x, dy = p.y - down_.y;
  if (std::max(std::abs(dx), std::abs(dy)) < kSwipeDistance) {
    return false;
  }
  ui::SwipeDirection direction;
  // The larger axis sets the direction, and a tie counts as vertical. dx = −80 with dy = 30 gives
  // Left.
  if (std::abs(dx) > std::abs(dy))
    direction = dx > 0 ? ui::SwipeDirection::Right : ui::SwipeDirection::Left;
  else
    direction = dy > 0 ? ui::SwipeDirection::Down : ui::SwipeDirection::Up;
  // The nearest view with an enabled recognizer for exactly that direction takes it. The location
  // reported is the pressed point, not the release point.
  for (auto v = target_.lock(); v; v = v->superview()) {
    for (const auto& g : v->gestureRecognizers()) {
      auto swipe = std::dynamic_pointer_cast<ui::SwipeGestureRecognizer>(g);
      if (!swipe || !swipe->isEnabled() || swipe->direction() != direction) continue;
      swipe->setLocation(v->convertFromWindow(down_));
      swipe->setState(ui::GestureState::Ended);
      swipe->fire();
      swipe->setState(ui::GestureState::Possible);
      return true;
    }
  }
  // A downward swipe that nothing claimed, begun on a presented screen's top bar, presses GoAway.
  if (direction == ui::SwipeDirection::Down && downOnTopBar_) return pressGoAway();
  return false;
}

void InputRouter::wheel(ui::Point p, double steps) {
  pointer_ = p;
  // Zero and non-finite wheel amounts are ignored.
  if (steps == 0 || !std::isfinite(steps)) return;
  auto hit = ui::window().hitTest(p);
  if (auto host = globeHost(hit)) {
    // The globe zooms by kWheelZoomStep raised to the steps; the AR session gets the reciprocal
    // factor.
    host->globe()->userZoom(std::pow(kWheelZoomStep, steps));
    return;
  }
  if (auto view = arView(hit)) {
    view->session().zoom(std::pow(kWheelZoomStep, -steps));
    return;
  }
  if (auto picker = std::dynamic_pointer_cast<ui::DatePicker>(hit); picker && picker->isEnabled()) {
    if (auto field = dateFieldAt(picker->bounds(), picker->convertFromWindow(p))) {
      focusDate(picker, *field);
      // Only the sign of steps counts: each wheel event moves the field by exactly one.
      stepDate(picker, *field, steps > 0 ? 1 : -1);
      return;
    }
  }
  if (auto scroll = scrollerAbove(hit)) {
    listFocus_ = scroll;
    // The content moves on screen as the wheel says, in the list's own coordinates (a turned
    // list scrolls the other way).
    const ui::Point a = scroll->convertFromWindow(p);
    // The wheel's move is taken as a vertical window shift of steps × wheelStep, then converted
    // into the list's coordinates.
    const ui::Point b = scroll->convertFromWindow({p.x, p.y + steps * wheelStep(*scroll)});
    const ui::Point o = scroll->contentOffset();
    scroll->setContentOffset(clampedOffset(*scroll, {o.x - (b.x - a.x), o.y - (b.y - a.y)}));
  }
}

void InputRouter::textInput(const std::string& utf8) {
  if (utf8.empty()) return;
  if (auto picker = focusedDatePicker()) {
    // Digits set the selected field; other characters are no part of a date.
    for (const char c : utf8) {
      // dateDigits_ gathers the digits typed into the current field and yields a value only for
      // characters it accepts.
      const auto value = dateDigits_.type(dateField_, c);
      if (!value) continue;
      if (const auto date = window::setDateField(picker->date(), dateField_, *value))
        picker->userSetDate(*date, !dateDigits_.mayGrow(dateField_));
    }
    return;
  }
  // With no date field focused, text goes to the focused input, if any.
  if (auto input = ui::window().focusedInput()) input->type(utf8);
}

void InputRouter::key(Key key) {
  auto input = ui::window().focusedInput();
  auto picker = focusedDatePicker();
  switch (key) {
    case Key::Backspace:
      if (input) input->backspace();
      return;
    case Key::Return:
      if (picker) {
        clearDateFocus();
        return;
      }
      if (input) input->pressReturn();
      return;
    case Key::SelectAll:
      if (input) input->selectAll();
      return;
    case Key::Tab:
    case Key::ShiftTab:
      moveFocus(key == Key::Tab ? 1 : -1);
      return;
    case Key::Escape:
      // Escape goes, in turn, to the date picker, the text input, the frontmost escape control,
      // and then the GoAway button.
      if (picker) {
        clearDateFocus();
        return;
      }
      if (input) {
        input->resignFirstResponder();
        return;
      }
      if (pressEscapeControl()) return;
      pressGoAway();
      return;
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down: {
      if (picker) {
        if (key == Key::Up || key == Key::Down) {
          stepDate(picker, dateField_, key == Key::Up ? 1 : -1);
        } else {
          // Field indexes clamp to 0 through 2, so Left on the first field stays there.
          const int field =
              std::clamp(static_cast<int>(dateField_) + (key == Key::Right ? 1 : -1), 0, 2);
          focusDate(picker, static_cast<DateField>(field));
        }
        return;
      }
      // Arrows are left alone while a text input has focus.
      if (input) return;
      const double across = key == Key::Left ? -1 : key == Key::Right ? 1 : 0;
      const double up = key == Key::Up ? 1 : key == Key::Down ? -1 : 0;
      // An AR scene on the top screen takes the arrows before a globe does.
      if (auto view = shownOnTop<platform::ar::SceneView>()) {
        view->session().turn(across * kArKeyTurnDegrees, up * kArKeyTurnDegrees);
      } else if (auto host = shownOnTop<GlobeHostView>()) {
        // As a drag towards the other side: the view moves the way the arrow points.
        const ui::Rect b = host->bounds();
        const double cx = b.width / 2, cy = b.height / 2;
        const double step = kGlobeKeyStep * std::min(b.width, b.height);
        // The step is kGlobeKeyStep times the shorter side of the host's bounds.
        host->globe()->userDrag({cx, cy}, {cx - across * step, cy + up * step});
      }
      return;
    }
    case Key::PageUp:
    case Key::PageDown:
    case Key::Home:
    case Key::End:
      // Ignored while a date field has focus.
      if (!picker) pageKey(key);
      return;
    case Key::ZoomIn:
    case Key::ZoomOut: {
      // Zoom keys do nothing while typing or editing a date.
      if (input || picker) return;
      // One wheel step towards the user, or away.
      const double steps = key == Key::ZoomIn ? 1 : -1;
      if (auto view = shownOnTop<platform::ar::SceneView>())
        view->session().zoom(std::pow(kWheelZoomStep, -steps));
      else if (auto host = shownOnTop<GlobeHostView>())
        host->globe()->userZoom(std::pow(kWheelZoomStep, steps));
      return;
    }
  }
}

std::shared_ptr<ui::ScrollView> InputRouter::keyScroller() const {
  // The list under the mouse comes first; otherwise the last list used, as long as it is still
  // shown on the top screen.
  if (pointer_)
    if (auto scroll = scrollerAbove(ui::window().hitTest(*pointer_))) return scroll;
  auto focus = listFocus_.lock();
  return focus && isShownOnTop(focus) ? focus : nullptr;
}

void InputRouter::pageKey(Key key) {
  auto scroll = keyScroller();
  if (!scroll) return;
  const ui::Point o = scroll->contentOffset();
  const ui::Point max = scroll->maxContentOffset();
  double y = o.y;
  // Home goes to minus the top inset and End to the largest offset; x is kept. From offset 500
  // with a page step of 360, Page Up goes to 140, and a second Page Up clamps to minus the inset.
  switch (key) {
    case Key::PageUp:
      y -= pageStep(*scroll);
      break;
    case Key::PageDown:
      y += pageStep(*scroll);
      break;
    case Key::Home:
      y = -scroll->contentInset().top;
      break;
    case Key::End:
      y = max.y;
      break;
    default:
      return;
  }
  scroll->setContentOffset(clampedOffset(*scroll, {o.x, y}));
}

template <typename T>
std::shared_ptr<T> InputRouter::shownOnTop() const {
  auto top = ui::window().topViewController();
  // Null when the top controller has not loaded its view.
  auto view = top && top->isViewLoaded() ? frontmostShown<T>(top->view()) : nullptr;
  return view;
}

std::shared_ptr<ui::Control> escapeControlOnTop() {
  auto top = ui::window().topViewController();
  if (!top || !top->isViewLoaded()) return nullptr;
  std::vector<std::shared_ptr<ui::View>> marked;
  collectEscapes(top->view(), marked);
  // The frontmost first; one that is off screen or whose control is disabled lets Escape
  // through to the next.
  for (auto it = marked.rbegin(); it != marked.rend(); ++it) {
    if (!isShownOnTop(*it)) continue;
    auto control = std::dynamic_pointer_cast<ui::Control>((*it)->escapeControl());
    if (control && control->isEnabled()) return control;
  }
  return nullptr;
}

bool InputRouter::pressEscapeControl() {
  const auto control = escapeControlOnTop();
  // False when no enabled escape control is shown, or when sending reports nothing was done.
  return control && control->sendTouchUpInside();
}

void InputRouter::moveFocus(int direction) {
  // Date focus is dropped first, settling any typed digits.
  clearDateFocus();
  auto top = ui::window().topViewController();
  if (!top || !top->isViewLoaded()) return;
  std::vector<std::shared_ptr<ui::TextInput>> inputs;
  collectInputs(top->view(), inputs);
  std::erase_if(inputs,
                [](const auto& input) { return !isShownOnTop(input) || !isReachable(input); });
  auto current = ui::window().focusedInput();
  if (current && std::find(inputs.begin(), inputs.end(), current) == inputs.end())
    inputs.push_back(current);  // the focused one keeps its place in the order
  if (inputs.empty()) return;
  // A stable sort into reading order: top to bottom, then left to right within a line.
  std::stable_sort(inputs.begin(), inputs.end(), [](const auto& a, const auto& b) {
    const ui::Rect fa = a->frameInWindow(), fb = b->frameInWindow();
    // One line when their tops are within a few points.
    if (std::abs(fa.y - fb.y) > 4) return fa.y < fb.y;
    return fa.x < fb.x;
  });
  const auto n = static_cast<std::ptrdiff_t>(inputs.size());
  // With nothing focused, Tab picks the first input and Shift-Tab the last.
  std::ptrdiff_t next = direction > 0 ? 0 : n - 1;
  if (current) {
    const auto at = std::find(inputs.begin(), inputs.end(), current) - inputs.begin();
    // Wraps around both ends. With n = 3, at = 0 and direction −1, ((−1) % 3 + 3) % 3 = 2, the
    // last input.
    next = ((at + direction) % n + n) % n;
  }
  inputs[static_cast<size_t>(next)]->becomeFirstResponder();
}

std::shared_ptr<ui::DatePicker> InputRouter::focusedDatePicker() {
  auto picker = datePicker_.lock();
  // A picker that is disabled or no longer shown loses focus here, as a side effect of asking.
  if (picker && (!picker->isEnabled() || !isShownOnTop(picker))) {
    clearDateFocus();
    return nullptr;
  }
  return picker;
}

void InputRouter::focusDate(const std::shared_ptr<ui::DatePicker>& picker, DateField field) {
  // Text focus is resigned so typed characters reach the date. The old picker is settled before
  // focus moves to the new one.
  if (auto input = ui::window().focusedInput()) input->resignFirstResponder();
  settleTypedDate();
  datePicker_ = picker;
  dateField_ = field;
  dateDigits_.clear();
  if (renderer_) renderer_->setDateFocus({picker, field});
}

void InputRouter::clearDateFocus() {
  settleTypedDate();
  datePicker_.reset();
  dateDigits_.clear();
  // An empty focus tells the renderer to stop drawing any date field as focused.
  if (renderer_) renderer_->setDateFocus({});
}

void InputRouter::settleTypedDate() {
  dateDigits_.clear();
  // The typed digits are cleared before the picker settles.
  if (auto picker = datePicker_.lock()) picker->settle();
}

void InputRouter::stepDate(const std::shared_ptr<ui::DatePicker>& picker, DateField field,
                           int steps) {
  // Clearing the digits makes the next typed digit start a fresh entry.
  dateDigits_.clear();
  picker->userSetDate(window::stepDate(picker->date(), field, steps));
}

bool InputRouter::pressGoAway() {
  // Only presented screens are dismissed. The button named "GoAway" is looked up in the scene
  // first, then in the view tree, and it must be a Button.
  if (!isPresentedTop()) return false;
  auto top = ui::window().topViewController();
  std::shared_ptr<ui::View> view = top->scene().view("GoAway");
  if (!view && top->isViewLoaded()) view = top->view()->findByName("GoAway");
  auto button = std::dynamic_pointer_cast<ui::Button>(view);
  if (!button) return false;
  return button->sendTouchUpInside();
}

void InputRouter::click(ui::Point p, MouseButton button) {
  // A click is a press and a release at the same point, so it takes the same paths as a real
  // click.
  pointerDown(p, button);
  pointerUp(p);
}

void InputRouter::drag(ui::Point from, ui::Point to, MouseButton button, bool shift, int steps) {
  pointerDown(from, button, shift);
  // At least one move is sent. The moves are evenly spaced and the last lands on `to`: four steps
  // from (0,0) to (100,0) move through x = 25, 50, 75 and 100.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  pointerUp(to);
}

}  // namespace window
