/*
 * Loads screen views lazily, runs the layout pass, links screens for modal presentation and keeps
 * the child-screen tree. The view comes from the scene named by sceneName(), then bindOutlets and
 * viewDidLoad run, in that order. A presenter holds the screen it presents strongly and is held
 * back weakly, so a stack of modal screens is owned from its bottom. present() and dismiss() run
 * the will-hooks at once, then the did-hooks and the completion on the main queue after
 * kPresentDuration (or 0 when not animated). A parent holds its children strongly, each child
 * points back weakly, and layoutIfNeeded visits children before the parent.
 */
#include "platform/ui/ScreenController.h"

#include <algorithm>

#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

namespace ui {

std::string ScreenController::title() const {
  std::string name = sceneName();
  return name.empty() ? "ScreenController" : name;
}

std::shared_ptr<View> ScreenController::view() {
  loadViewIfNeeded();
  return view_;
}

void ScreenController::loadViewIfNeeded() {
  // Returns at once when the view exists or a load is running, so the scene file is read at most
  // once even if a hook re-enters.
  if (view_ || loading_) return;
  loading_ = true;
  const std::string name = sceneName();
  scene_ = name.empty() ? Scene() : Scene::load(name);
  // view_ is set before the hooks run, so bindOutlets and viewDidLoad can call view() and get the
  // loaded root.
  view_ = scene_.root();
  bindOutlets(scene_);
  viewDidLoad();
  loading_ = false;
}

void ScreenController::layoutIfNeeded() {
  if (!view_) return;
  // Child screens first: their views lie in this one's tree, whose marks the pass below clears.
  const auto children = children_;
  for (const auto& child : children) child->layoutIfNeeded();
  // The first pass always runs the hook because laidOut_ starts false; later passes run it only
  // when a frame in the tree marked the view.
  if (laidOut_ && !view_->needsLayout()) return;
  laidOut_ = true;
  // Cleared first: frames the hook itself sets call for another pass.
  view_->clearNeedsLayout();
  viewDidLayoutSubviews();
}

namespace {

// Gives up the keyboard when the focused field sits in one of these screens' views.
void resignFocusWithin(const std::vector<std::shared_ptr<ScreenController>>& screens) {
  auto focused = window().focusedInput();
  if (!focused) return;
  for (const auto& screen : screens) {
    // Screens whose view never loaded are skipped, because calling view() on them would load it.
    if (screen->isViewLoaded() && focused->isDescendant(*screen->view())) {
      focused->resignFirstResponder();
      return;
    }
  }
}

}  // namespace

void ScreenController::present(const std::shared_ptr<ScreenController>& screen, bool animated,
                               std::function<void()> completion) {
  if (!screen || screen.get() == this) return;
  if (presented_) {
    platform::console("Attempt to present " + screen->title() + " on " + title() +
                      " which is already presenting " + presented_->title());
    return;
  }
  // A screen counts as already presented when it has a presenter, presents something itself, or is
  // the window's root.
  if (screen->presentingViewController() || screen->presented_ ||
      screen.get() == window().rootViewController().get()) {
    platform::console("Application tried to present modally a view controller " + screen->title() +
                      " that is already being presented");
    return;
  }
  // Every refusal comes before any link or hook changes, so a refused present leaves both screens
  // as they were and never calls the completion.
  auto self = weak_from_this().lock();
  if (!self) {
    platform::console("Attempt to present " + screen->title() + " from " + title() +
                      ", which is not shared-owned");
    return;
  }
  screen->loadViewIfNeeded();
  presented_ = screen;
  screen->presenting_ = self;
  viewWillDisappear(animated);
  screen->viewWillAppear(animated);
  platform::mainQueue().asyncAfter(animated ? kPresentDuration : 0.0,
                                   [self, screen, animated, completion = std::move(completion)] {
                                     screen->viewDidAppear(animated);
                                     self->viewDidDisappear(animated);
                                     if (completion) completion();
                                   });
}

void ScreenController::dismiss(bool animated, std::function<void()> completion) {
  // Example: A presents B, which presents C. B.dismiss() and C.dismiss() both pick B and remove
  // only C; A.dismiss() picks A and removes B and C.
  std::shared_ptr<ScreenController> presenter =
      presented_ ? weak_from_this().lock() : presenting_.lock();
  if (!presenter) return;
  std::vector<std::shared_ptr<ScreenController>> gone;
  // Collects the screens above the presenter, bottom first; the reversed loops run their hooks top
  // first.
  for (auto vc = presenter->presented_; vc; vc = vc->presented_) gone.push_back(vc);
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) (*it)->viewWillDisappear(animated);
  presenter->viewWillAppear(animated);
  // Links are cut before the deferred hooks run; gone and the lambda keep the dismissed screens
  // alive until then.
  for (auto& vc : gone) {
    vc->presenting_.reset();
    vc->presented_.reset();
  }
  presenter->presented_.reset();
  resignFocusWithin(gone);
  platform::mainQueue().asyncAfter(animated ? kPresentDuration : 0.0,
                                   [presenter, gone, animated, completion = std::move(completion)] {
                                     for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
                                       (*it)->viewDidDisappear(animated);
                                     }
                                     presenter->viewDidAppear(animated);
                                     if (completion) completion();
                                   });
}

void ScreenController::addChild(const std::shared_ptr<ScreenController>& child) {
  if (!child || child.get() == this) return;
  // Detaching first keeps a child under one parent only; re-adding it to the same parent moves it
  // to the end of the list.
  child->removeFromParent();
  children_.push_back(child);
  child->parent_ = weak_from_this();
}

void ScreenController::removeFromParent() {
  auto parent = parent_.lock();
  parent_.reset();
  if (!parent) return;
  // The parent's list may hold the only strong reference, so self keeps this object alive while
  // remove_if erases it.
  auto self = weak_from_this().lock();  // stays alive until we are done
  auto& list = parent->children_;
  list.erase(
      std::remove_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; }),
      list.end());
}

}  // namespace ui
