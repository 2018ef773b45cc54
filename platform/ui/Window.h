// The window: the root screen, the screens presented over it, the keyboard focus and the
// keyboard's frame. The renderer walks screens() bottom to top and draws each screen's view.
//
// The desktop has a physical keyboard: none is drawn, and the keyboard's frame is 0 points tall
// at the bottom edge unless a test sets another height (to exercise the screens' layout changes).
// The keyboard notices still reach the screens at each change of focus.
//
// Layout: layoutIfNeeded() (the renderer calls it before each frame) gives each loaded screen,
// and each of its child screens, viewDidLayoutSubviews after its view's first layout and after
// any frame in its view tree changed.
//
// One window exists per process (ui::window()); tests start from reset().
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/ViewChanges.h"

namespace ui {

class View;
class ScreenController;
class TextInput;

// The keyboard's height in points on the desktop: none is shown.
inline constexpr double kDesktopKeyboardHeight = 0;

class Window {
 public:
  // Loads the screen's view, sizes it to the window and runs its appear hooks.
  void setRootViewController(std::shared_ptr<ScreenController> root);
  std::shared_ptr<ScreenController> rootViewController() const { return root_; }
  // The root screen, then each presented screen above it, bottom to top.
  std::vector<std::shared_ptr<ScreenController>> screens() const;
  std::shared_ptr<ScreenController> topViewController() const;
  // The deepest view under a window point on the top screen, or null.
  std::shared_ptr<View> hitTest(Point p) const;

  // The text field or search bar holding the keyboard focus, or null.
  std::shared_ptr<TextInput> focusedInput() const { return focused_.lock(); }
  bool isKeyboardVisible() const { return keyboardVisible_; }
  // The keyboard's final frame of the last show or hide.
  Rect keyboardFrame() const;
  // The height the keyboard notices report (tests); reset() brings back kDesktopKeyboardHeight.
  void setKeyboardHeight(double height) { changeTo(keyboardHeight_, height); }

  // Runs viewDidLayoutSubviews where a screen's view was laid out anew (see above).
  void layoutIfNeeded();

  // Forgets the root, the focus and the keyboard.
  void reset();

 private:
  friend class TextInput;
  void setFocus(const std::shared_ptr<TextInput>& input);
  void clearFocus();

  std::shared_ptr<ScreenController> root_;
  std::weak_ptr<TextInput> focused_;
  bool keyboardVisible_ = false;
  double keyboardHeight_ = kDesktopKeyboardHeight;
};

Window& window();

}  // namespace ui
