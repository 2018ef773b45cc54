// A named layout constraint: a constant and a priority that the screens read and write.
//
// A constraint may be tied to one edge or size of one view (the scene file says which); then,
// while its priority is at least kConstraintActivePriority, setting its constant moves that edge
// (inside ui::animate() the move is animated like any frame change). A released constraint
// (lower priority) gives the view back the frame value the scene gave it. A constraint tied to no
// view is only a value. A constraint may also map its constant onto the edge: the edge then takes
// offset + multiplier x constant (a constant measured the other way, or from a safe area).
#pragma once

#include <memory>
#include <string>

namespace ui {

class View;

inline constexpr double kConstraintActivePriority = 500;

enum class ConstraintAttribute {
  None,
  Top,       // frame.y = constant
  Bottom,    // distance from the superview's bottom edge to the view's bottom edge = constant
  Leading,   // frame.x = constant
  Trailing,  // distance from the view's right edge to the superview's right edge = constant: the
             // view moves, or narrows when its leading edge is pinned too (a leading constraint)
  Width,
  Height,
};

class LayoutConstraint {
 public:
  LayoutConstraint() = default;
  LayoutConstraint(std::string name, double constant, double priority = 1000)
      : name_(std::move(name)), constant_(constant), priority_(priority) {}

  const std::string& name() const { return name_; }
  double constant() const { return constant_; }
  void setConstant(double constant);
  double priority() const { return priority_; }
  void setPriority(double priority);
  bool isActive() const { return priority_ >= kConstraintActivePriority; }

  // Ties the constraint to an edge of a view; `released` is the value that edge takes while the
  // constraint is released. Applies the constraint at once when active.
  void attach(const std::shared_ptr<View>& view, ConstraintAttribute attribute, double released);
  // The edge takes offset + multiplier x constant while active (1 and 0 unless set).
  void setMapping(double multiplier, double offset);
  double multiplier() const { return multiplier_; }
  double offset() const { return offset_; }
  std::shared_ptr<View> view() const { return view_.lock(); }
  ConstraintAttribute attribute() const { return attribute_; }

 private:
  void apply();

  std::string name_;
  double constant_ = 0;
  double priority_ = 1000;
  std::weak_ptr<View> view_;
  ConstraintAttribute attribute_ = ConstraintAttribute::None;
  double released_ = 0;
  double multiplier_ = 1;
  double offset_ = 0;
};

}  // namespace ui
