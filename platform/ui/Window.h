// The window: the root screen, the screens presented over it, the keyboard focus and the
// keyboard's frame. The renderer walks screens() bottom to top and draws each screen's view.
//
// One window exists per process (ui::window()); tests start from reset().
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class View;
class ViewController;
class TextInput;

inline constexpr double kKeyboardHeight = 336;

class Window {
 public:
  // Loads the screen's view, sizes it to the window and runs its appear hooks.
  void setRootViewController(std::shared_ptr<ViewController> root);
  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  // The root screen, then each presented screen above it, bottom to top.
  std::vector<std::shared_ptr<ViewController>> screens() const;
  std::shared_ptr<ViewController> topViewController() const;
  // The deepest view under a window point on the top screen, or null.
  std::shared_ptr<View> hitTest(Point p) const;

  // The text field or search bar holding the keyboard focus, or null.
  std::shared_ptr<TextInput> focusedInput() const { return focused_.lock(); }
  bool isKeyboardVisible() const { return keyboardVisible_; }
  // The keyboard's final frame of the last show or hide.
  Rect keyboardFrame() const;

  // Forgets the root, the focus and the keyboard.
  void reset();

 private:
  friend class TextInput;
  void setFocus(const std::shared_ptr<TextInput>& input);
  void clearFocus();

  std::shared_ptr<ViewController> root_;
  std::weak_ptr<TextInput> focused_;
  bool keyboardVisible_ = false;
};

Window& window();

}  // namespace ui
