// Progress bar and activity indicator.
#pragma once

#include <optional>

#include "platform/ui/View.h"

namespace ui {

// Takes View's constructors. Progress starts at 0, and the tint stays unset (nullopt) until one is
// given.
class ProgressView : public View {
 public:
  using View::View;
  ViewKind kind() const override { return ViewKind::ProgressView; }
  double progress() const { return progress_; }
  // Clamped to [0, 1].
  void setProgress(double progress);
  // nullopt means the scene or code never gave a tint of its own.
  std::optional<Color> progressTintColor() const { return progressTint_; }
  void setProgressTintColor(std::optional<Color> color) { changeTo(progressTint_, color); }

 private:
  double progress_ = 0;
  std::optional<Color> progressTint_;
};

class ActivityIndicator : public View {
 public:
  // Both constructors turn user interaction off, unlike a plain View.
  ActivityIndicator() { userInteractionEnabled_ = false; }
  explicit ActivityIndicator(Rect frame) : View(frame) { userInteractionEnabled_ = false; }
  ViewKind kind() const override { return ViewKind::ActivityIndicator; }
  bool isAnimating() const { return animating_; }
  void startAnimating() { changeTo(animating_, true); }
  void stopAnimating() { changeTo(animating_, false); }
  // Drawn only while animating (true by default).
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides) { changeTo(hidesWhenStopped_, hides); }

 private:
  // A new indicator is stopped, and with hidesWhenStopped true by default it is not drawn until
  // startAnimating is called.
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
};

}  // namespace ui
