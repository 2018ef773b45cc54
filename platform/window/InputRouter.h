// Turns mouse and keyboard input (in window points) into what the screens expect: button
// presses, switch flips, slider drags, taps, swipes, pans, scrolling, globe gestures, typing and
// the closing of modal screens. The SDL window feeds it; tests drive it directly.
//
// Promises:
// - A press goes to the frontmost view under the pointer that takes touches
//   (ui::Window::hitTest: hidden views, views below alpha 0.01 and views without user interaction
//   let it through).
// - A click (press and release without moving more than kDragThreshold): a button is pressed
//   (touch-up-inside) when released inside it; a switch flips; a slider takes the clicked value;
//   a text field or search bar takes the keyboard focus (a click on a search bar's clear mark
//   clears it); on a globe it is the globe's tap (its own hit test); elsewhere the nearest view
//   from the one under the pointer up to the screen with an enabled tap recogniser fires it, and
//   a click in a table cell selects its row.
// - A drag: a pan recogniser on the view or an ancestor follows it (began, changed, ended, with
//   the translation); else a scroll view (or table) under it scrolls, clamped to its content;
//   else on release it is a swipe in the direction of the larger axis once it is longer than
//   kSwipeDistance, for the nearest swipe recogniser of that direction. A downward swipe that no
//   recogniser takes and that starts on the top bar (kTopBarHeight) of a presented screen presses
//   that screen's "GoAway" button.
// - On a globe, a drag with the left button turns the Earth under the pointer (userDrag); with the
//   right button or Shift it changes heading (horizontal) and tilt (vertical); the wheel changes
//   the height (userZoom); each is a user move the globe reports to its delegate.
// - On an AR scene view (platform::ar::SceneView) a drag turns the camera as if the sky were held
//   under the pointer (a drag across the view's height turns it by the field of view), the wheel
//   zooms the field of view (kWheelZoomStep per step) and a click is a tap as elsewhere. The arrow
//   keys turn the top screen's shown AR view by kArKeyTurnDegrees when no text input has the
//   focus (left and right the heading, up and down the elevation).
// - Without an AR view, the arrow keys move the top screen's shown globe as a drag of
//   kGlobeKeyStep of its smaller side does, the view going the way the arrow points. + and -
//   (ZoomIn, ZoomOut) zoom the globe, or the AR view, as one wheel step does. None of these keys
//   acts while a text input or a date picker has the focus.
// - Lists follow the desktop's conventions: one wheel notch moves a table by kWheelRows of its
//   rows (the height of the row in the middle of its view), at most most of its visible height;
//   another scroll view moves kWheelScrollStep points. Page Up and Page Down move the list by its
//   visible height less one row (so the row at the edge stays in sight), Home and End go to its
//   top and its end. The keys act on the list under the pointer (hover), else on the one the
//   user last clicked, dragged or scrolled in while it shows on the top screen; not while a date
//   picker has the focus.
// - A joystick's knob follows the pointer from the press and returns to rest on release.
// - Keys: typed text goes to the focused text input, Backspace deletes, Return presses return
//   (the field's delegate decides whether editing ends); Ctrl+A selects the focused input's text.
//   Tab and Shift+Tab move the focus to the next or previous text input of the top screen that
//   is shown and reachable by a click, in reading order (top to bottom, then left to right).
// - Escape ends editing in the focused input (or the date picker's), without the return action;
//   else it presses the escape control (View::escapeControl) of the frontmost shown view that has
//   one on the top screen (a popup's close button, a panel's dismiss control, the control that
//   leaves the sky view); else the top screen's "GoAway".
// - Date pickers: a click on a field (month, day, year) selects it; the wheel over a field steps
//   it; Up and Down step the selected field, Left and Right select the field beside it; each step
//   is the user's change (value-changed actions run); digits typed set the selected field
//   (`DateDigits`), unsettled while the number may take another digit and settled when it is
//   whole or the typing ends (another field, a step, letting go). A click elsewhere, Return or
//   Escape lets go.
// - A drag that starts on a button and is long enough to be a swipe that a swipe recogniser (or
//   the top bar's "GoAway") takes is that swipe, not a press of the button.
// - A scroll view that is turned (View::rotation) scrolls the way it is drawn: the content follows
//   the pointer, and the wheel moves it as it moves an unturned list on screen.
// - A click on the notification banner opens its notification.
// Limits: one pointer (no multi-touch pinch: the wheel stands for it). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIKit.h"
#include "platform/window/DatePickerLayout.h"

namespace window {

class WindowRenderer;

inline constexpr double kDragThreshold = 6.0;     // points
inline constexpr double kSwipeDistance = 30.0;    // points
inline constexpr double kTopBarHeight = 90.0;     // points
inline constexpr double kWheelZoomStep = 1.15;    // height factor per wheel step
inline constexpr double kWheelScrollStep = 40.0;  // points per notch outside a table
inline constexpr double kWheelRows = 3.0;         // a table's rows per notch
inline constexpr double kRotatePerPoint = 0.006;  // radians

// The control Escape would press on the top screen: of the shown views there that name an
// escape control (View::escapeControl), the frontmost whose control is enabled; null when there
// is none (Escape then goes to the top screen's "GoAway").
std::shared_ptr<ui::Control> escapeControlOnTop();

enum class MouseButton { Left, Right };
enum class Key {
  Backspace,
  Return,
  Escape,
  Left,
  Right,
  Up,
  Down,
  Tab,
  ShiftTab,
  SelectAll,
  ZoomIn,
  ZoomOut,
  PageUp,
  PageDown,
  Home,
  End
};

// The AR view (platform::ar::SceneView): degrees the arrow keys turn it by.
inline constexpr double kArKeyTurnDegrees = 5.0;
// The globe: the arrow keys drag it by this part of the view's smaller side.
inline constexpr double kGlobeKeyStep = 0.1;

class InputRouter {
 public:
  // `renderer` (optional) shows pressed buttons and owns the banner.
  explicit InputRouter(WindowRenderer* renderer = nullptr) : renderer_(renderer) {}

  void pointerDown(ui::Point p, MouseButton button = MouseButton::Left, bool shift = false);
  void pointerMove(ui::Point p);
  void pointerUp(ui::Point p);
  // The pointer moved with no button down (or left the window): the page keys act on the list
  // under it.
  void hover(ui::Point p);
  void pointerLeft();
  // Positive steps: away from the user (zoom in, scroll up).
  void wheel(ui::Point p, double steps);
  void textInput(const std::string& utf8);
  void key(Key key);

  // Press and release at one point.
  void click(ui::Point p, MouseButton button = MouseButton::Left);
  // Press, move in `steps` steps, release.
  void drag(ui::Point from, ui::Point to, MouseButton button = MouseButton::Left,
            bool shift = false, int steps = 8);
  // Presses the top presented screen's "GoAway" button; false when there is none.
  bool pressGoAway();
  bool isPointerDown() const { return mode_ != Mode::None; }

 private:
  enum class Mode {
    None,
    Pending,
    Banner,
    Control,
    Slider,
    Joystick,
    Globe,
    GlobeTurn,
    ArTurn,
    Pan,
    Scroll,
    Swipe
  };
  void finishClick(ui::Point p);
  // Sets the slider to the value under p (its track runs between the thumb's half widths).
  void slideTo(const std::shared_ptr<ui::Slider>& slider, ui::Point p);
  // True when a recogniser (or the top bar's "GoAway") took the swipe.
  bool finishSwipe(ui::Point p);
  bool pressEscapeControl();
  // The frontmost view of kind T shown on the top screen, or null.
  template <typename T>
  std::shared_ptr<T> shownOnTop() const;
  void moveFocus(int direction);
  void focusDate(const std::shared_ptr<ui::DatePicker>& picker, DateField field);
  void clearDateFocus();
  std::shared_ptr<ui::DatePicker> focusedDatePicker();
  void stepDate(const std::shared_ptr<ui::DatePicker>& picker, DateField field, int steps);
  // The digits typed so far are the whole number: the focused picker's date is settled.
  void settleTypedDate();
  void setHighlight(const std::shared_ptr<ui::View>& view);
  double now() const;
  // The list the page keys move: under the pointer, else the one last used on the top screen.
  std::shared_ptr<ui::ScrollView> keyScroller() const;
  void pageKey(Key key);

  WindowRenderer* renderer_;
  Mode mode_ = Mode::None;
  MouseButton button_ = MouseButton::Left;
  ui::Point down_, last_;
  // The pointer went the click distance from down_ since the press.
  bool leftPress_ = false;
  std::weak_ptr<ui::View> target_;
  std::weak_ptr<ui::View> scroller_;
  ui::Point scrollStart_;
  std::weak_ptr<ui::PanGestureRecognizer> pan_;
  bool downOnTopBar_ = false;
  std::weak_ptr<ui::DatePicker> datePicker_;
  DateField dateField_ = DateField::Day;
  DateDigits dateDigits_;
  std::optional<ui::Point> pointer_;         // where the pointer is, while it is over the window
  std::weak_ptr<ui::ScrollView> listFocus_;  // the list last clicked, dragged or scrolled in
};

}  // namespace window
