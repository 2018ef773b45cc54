#include "platform/ui/Gesture.h"

#include "platform/ui/View.h"

namespace ui {

bool GestureRecognizer::fire() {
  if (!enabled_) return false;
  if (auto v = view_.lock(); v && !v->isUserInteractionEnabled()) return false;
  auto actions = actions_;  // an action may add or remove actions
  for (auto& action : actions) {
    if (action) action(*this);
  }
  return true;
}

}  // namespace ui
