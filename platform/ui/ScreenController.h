// Screens: a view controller owns one view tree, loaded from its scene file on first use, and may
// present another screen modally over itself.
//
// Promises:
// - view() / loadViewIfNeeded() load the view once: the scene resources/scenes/<sceneName()>.json
//   (a plain full-screen view when sceneName() is empty or the file is broken), then
//   bindOutlets(scene), then viewDidLoad(). Outlets are null until then.
// - present(): the presented screen's view loads, it is linked both ways, its viewWillAppear runs
//   at once and viewDidAppear, then the completion, after the transition (0.3 s when animated,
//   else at the next turn of the main queue). The presenting screen gets viewWillDisappear /
//   viewDidDisappear (screens cover the whole window).
// - A screen that already presents one refuses another (console line "Attempt to present <B> on
//   <A> which is already presenting <C>", no completion); so does presenting a screen that is
//   already presented, or itself.
// - dismiss(): on a presenting screen dismisses what it presents (and everything above); on a
//   presented screen dismisses itself. The links are cut at once; the disappear and appear hooks
//   and the completion run as for present(). Nothing to dismiss: nothing happens.
// - View controllers are always owned by std::shared_ptr (std::make_shared).
// Limits:
// - Only full-screen modal presentation; no navigation stacks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Scene.h"
#include "platform/ui/View.h"

namespace ui {

inline constexpr double kPresentDuration = 0.3;

class ScreenController : public std::enable_shared_from_this<ScreenController> {
 public:
  ScreenController() = default;
  virtual ~ScreenController() = default;
  ScreenController(const ScreenController&) = delete;
  ScreenController& operator=(const ScreenController&) = delete;

  // The scene file's name (without .json); "" for a plain empty view.
  virtual std::string sceneName() const { return ""; }
  // The name used in console lines (the scene name, else "ScreenController").
  virtual std::string title() const;

  std::shared_ptr<View> view();
  void loadViewIfNeeded();
  bool isViewLoaded() const { return view_ != nullptr; }
  // The loaded scene (empty before the view loads); keeps the cell prototypes.
  const Scene& scene() const { return scene_; }

  void present(const std::shared_ptr<ScreenController>& screen, bool animated,
               std::function<void()> completion = {});
  void dismiss(bool animated, std::function<void()> completion = {});
  std::shared_ptr<ScreenController> presentedViewController() const { return presented_; }
  std::shared_ptr<ScreenController> presentingViewController() const { return presenting_.lock(); }

  // Child screens: the child's view is the caller's to place.
  void addChild(const std::shared_ptr<ScreenController>& child);
  void removeFromParent();
  const std::vector<std::shared_ptr<ScreenController>>& children() const { return children_; }
  std::shared_ptr<ScreenController> parent() const { return parent_.lock(); }

  // This screen as its derived type, for handing itself out as a delegate.
  template <class T>
  std::shared_ptr<T> sharedAs() {
    return std::dynamic_pointer_cast<T>(weak_from_this().lock());
  }

 protected:
  virtual void bindOutlets(Scene& scene) {}
  virtual void viewDidLoad() {}

 public:
  virtual void viewWillAppear(bool animated) {}
  virtual void viewDidAppear(bool animated) {}
  virtual void viewWillDisappear(bool animated) {}
  virtual void viewDidDisappear(bool animated) {}
  // After the view's first layout and after any frame in its view tree changed (the window's
  // layout pass, before each frame is drawn).
  virtual void viewDidLayoutSubviews() {}
  // The layout pass for this screen and its child screens (ui::Window::layoutIfNeeded).
  void layoutIfNeeded();

 private:
  std::shared_ptr<View> view_;
  Scene scene_;
  std::shared_ptr<ScreenController> presented_;
  std::weak_ptr<ScreenController> presenting_;
  std::vector<std::shared_ptr<ScreenController>> children_;
  std::weak_ptr<ScreenController> parent_;
  bool loading_ = false;
  bool laidOut_ = false;
};

}  // namespace ui
