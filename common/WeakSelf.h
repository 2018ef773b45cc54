// Weak handles to an object a screen holds by value (one concern of the screen: its popups,
// their state and their actions).
//
// Promises:
// - `self()` is a shared handle to the object that owns nothing: weak copies of it expire when
//   the object is destroyed, so a delayed step, a reply or a control's action that holds one
//   does nothing once the object (and the screen holding it) is gone. `wireAction` and `wireTap`
//   take it as they take a screen.
// - Not copyable or movable: the handles stand for this one address.
#pragma once

#include <memory>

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
