/*
 * Moves one edge or size of a view whenever a constraint's constant, priority, mapping or
 * attachment changes. Every setter stores its value and then calls apply(), which computes the
 * edge from the current state and writes a new frame. A leading constraint marks its view as
 * leading-pinned during attach, which changes how a trailing constraint on the same view acts.
 */
#include "platform/ui/LayoutConstraint.h"

#include <algorithm>

#include "platform/ui/View.h"

namespace ui {

void LayoutConstraint::setConstant(double constant) {
  constant_ = constant;
  apply();
}

void LayoutConstraint::setPriority(double priority) {
  priority_ = priority;
  apply();
}

void LayoutConstraint::attach(const std::shared_ptr<View>& view, ConstraintAttribute attribute,
                              double released) {
  view_ = view;
  attribute_ = attribute;
  // The pin is set before apply, so the view's trailing constraints narrow it from then on instead
  // of moving it.
  if (view && attribute == ConstraintAttribute::Leading) view->setLeadingPinned(true);
  released_ = released;
  apply();
}

void LayoutConstraint::setMapping(double multiplier, double offset) {
  multiplier_ = multiplier;
  offset_ = offset;
  apply();
}

void LayoutConstraint::apply() {
  // A view that is gone, or a constraint tied to no edge, leaves nothing to move.
  auto v = view_.lock();
  if (!v || attribute_ == ConstraintAttribute::None) return;
  // Example: offset 20, multiplier -1 and constant 5 give 15 while active; a released constraint
  // gives back the value the scene recorded.
  const double value = isActive() ? offset_ + multiplier_ * constant_ : released_;
  Rect f = v->frame();
  auto parent = v->superview();
  switch (attribute_) {
    case ConstraintAttribute::Top:
      f.y = value;
      break;
    case ConstraintAttribute::Leading:
      f.x = value;
      break;
    case ConstraintAttribute::Width:
      f.width = value;
      break;
    case ConstraintAttribute::Height:
      f.height = value;
      break;
    case ConstraintAttribute::Bottom:
      if (!parent) return;
      // Example: a parent 800 high, a view 100 high and a value of 20 put y at 680, which leaves
      // 20 below.
      f.y = parent->frame().height - f.height - value;
      break;
    case ConstraintAttribute::Trailing:
      if (!parent) return;
      // Example: a parent 375 wide, x of 16 and a value of 16 give a width of 343. The width never
      // goes below 0, even when x is already past the parent's edge.
      if (v->isLeadingPinned())
        f.width = std::max(0.0, parent->frame().width - f.x - value);
      else
        f.x = parent->frame().width - f.width - value;
      break;
    case ConstraintAttribute::None:
      return;
  }
  v->setFrame(f);
}

}  // namespace ui
