/*
 * Holds the process's single window: the root screen, the chain of screens presented over it, the
 * focused text input and the keyboard state. screens() follows presentedViewController from the
 * root, and the top screen, hit testing and layout all build on that list. TextInput moves focus
 * through setFocus and clearFocus; each ends the previous input's editing before posting the
 * keyboard notice. reset() drops root and focus without running any hooks or posting notices.
 */
#include "platform/ui/Window.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/Scene.h"
#include "platform/ui/ScreenController.h"
#include "platform/ui/TextInput.h"

namespace ui {

Window& window() {
  static Window w;
  return w;
}

void Window::setRootViewController(std::shared_ptr<ScreenController> root) {
  // Setting the same controller runs no hooks and counts no change.
  if (root == root_) return;
  auto old = root_;
  countViewChange();
  // Hook order: old willDisappear, new willAppear (after its view is sized to the screen), old
  // didDisappear, new didAppear.
  if (old) old->viewWillDisappear(false);
  root_ = std::move(root);
  if (root_) {
    auto v = root_->view();
    v->setFrame({0, 0, kScreenWidth, kScreenHeight});
    root_->viewWillAppear(false);
  }
  if (old) old->viewDidDisappear(false);
  if (root_) root_->viewDidAppear(false);
}

std::vector<std::shared_ptr<ScreenController>> Window::screens() const {
  std::vector<std::shared_ptr<ScreenController>> out;
  for (auto vc = root_; vc; vc = vc->presentedViewController()) {
    out.push_back(vc);
    // The list stops at 65 screens.
    if (out.size() > 64) break;  // a cycle cannot happen, but never loop forever
  }
  return out;
}

std::shared_ptr<ScreenController> Window::topViewController() const {
  auto all = screens();
  return all.empty() ? nullptr : all.back();
}

std::shared_ptr<View> Window::hitTest(Point p) const {
  auto top = topViewController();
  if (!top || !top->isViewLoaded()) return nullptr;
  auto v = top->view();
  // Only the top screen is tested; the point is shifted by its view's frame origin into that
  // view's coordinates.
  return v->hitTest({p.x - v->frame().x, p.y - v->frame().y});
}

Rect Window::keyboardFrame() const {
  // A visible keyboard sits with its top at screen height minus its height. A hidden one sits just
  // below the bottom edge; at the default height of 0 both positions are the same.
  return {0, keyboardVisible_ ? kScreenHeight - keyboardHeight_ : kScreenHeight, kScreenWidth,
          keyboardHeight_};
}

void Window::setFocus(const std::shared_ptr<TextInput>& input) {
  auto current = focused_.lock();
  if (current == input) return;
  focused_ = input;
  countViewChange();
  if (current) {
    // The previous input loses its select-all and ends editing before the new one begins.
    current->allSelected_ = false;
    current->didEndEditing();
  }
  keyboardVisible_ = true;
  input->didBeginEditing();
  // The show notice follows didBeginEditing.
  platform::observerCenter().post(kKeyboardWillShow);
}

void Window::clearFocus() {
  auto current = focused_.lock();
  focused_.reset();
  countViewChange();
  keyboardVisible_ = false;
  if (current) {
    current->allSelected_ = false;
    current->didEndEditing();
  }
  // The hide notice is posted even when nothing was focused.
  platform::observerCenter().post(kKeyboardWillHide);
}

void Window::reset() {
  root_.reset();
  focused_.reset();
  keyboardVisible_ = false;
  keyboardHeight_ = kDesktopKeyboardHeight;
}

// A screen presented during this pass is laid out on the next call.
void Window::layoutIfNeeded() {
  // Copies: a layout hook may present or dismiss screens.
  for (const auto& screen : screens()) screen->layoutIfNeeded();
}

}  // namespace ui
