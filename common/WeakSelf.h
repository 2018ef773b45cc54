// The one way a reply, a delayed step or a control's action that may outlive its asker reaches
// it: the asker derives `WeakSelf<Part>` (a screen uses its own `weak_from_this()`), and the
// callable is made with `whileAlive(weak, step)`; a button is wired with `wirePress`
// (common/WirePress.h), which is built on it.
//
// Promises:
// - `self()` is a shared handle to the object that owns nothing: weak copies of it expire when
//   the object is destroyed. `wireAction` and `wireTap` take it as they take a screen.
// - `whileAlive(weak, step)` returns a callable that runs `step(part, args...)` only while `weak`
//   lives; once the object is gone a call does nothing and `step` is not run. It is copied and
//   called like any action or completion; hand it to the main queue for a delayed step.
// - Not copyable or movable: the handles stand for this one address.
//
// Limits:
// - Locking the handle does not keep the object alive: a step runs on the thread that owns the
//   object (the main queue), where nothing destroys it mid-step. A reply from another thread
//   posts its `whileAlive` step to the main queue rather than calling it there.
#pragma once

#include <memory>
#include <utility>

template <class Part>
class WeakSelf {
 public:
  WeakSelf() = default;
  WeakSelf(const WeakSelf&) = delete;
  WeakSelf& operator=(const WeakSelf&) = delete;

  std::shared_ptr<Part> self() { return std::shared_ptr<Part>(token_, static_cast<Part*>(this)); }
  std::weak_ptr<Part> weakSelf() { return self(); }

 protected:
  ~WeakSelf() = default;

 private:
  std::shared_ptr<char> token_ = std::make_shared<char>(0);
};

template <class Part, class Step>
auto whileAlive(std::weak_ptr<Part> weak, Step step) {
  return [weak = std::move(weak), step = std::move(step)](auto&&... args) {
    if (const auto part = weak.lock()) step(*part, std::forward<decltype(args)>(args)...);
  };
}
