#include "platform/ui/Animation.h"

#include <memory>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/AnimationCount.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

struct Touched {
  std::weak_ptr<View> view;
  const View* raw;
  double fromAlpha;
  Rect fromFrame;
};

struct Context {
  double duration;
  double start;
  std::vector<Touched> touched;
};

std::vector<Context*>& stack() {
  static std::vector<Context*> contexts;
  return contexts;
}

bool touchedBefore(const View& view) {
  for (const Context* c : stack()) {
    for (const Touched& t : c->touched) {
      if (t.raw == &view) return true;
    }
  }
  return false;
}

}  // namespace

// Reaches into View to keep its animation record.
class AnimationRecorder {
 public:
  // Called by a setter before it changes alpha or frame.
  static void willChange(View& view, bool alpha) {
    if (stack().empty()) {
      // A change made without animation ends that part of a running animation.
      if (view.animation_) {
        (alpha ? view.animation_->animatesAlpha : view.animation_->animatesFrame) = false;
      }
      return;
    }
    if (touchedBefore(view)) return;
    std::weak_ptr<View> weak = view.weak_from_this();
    if (weak.expired()) return;
    const double now = platform::clock().monotonic();
    stack().back()->touched.push_back(
        {weak, &view, view.presentationAlpha(now), view.presentationFrame(now)});
  }

  static void finish(const Context& context) {
    for (const Touched& t : context.touched) {
      auto view = t.view.lock();
      if (!view) continue;
      ViewAnimation record;
      record.duration = context.duration;
      record.startTime = context.start;
      record.fromAlpha = t.fromAlpha;
      record.toAlpha = view->alpha_;
      record.fromFrame = t.fromFrame;
      record.toFrame = view->frame_;
      record.animatesAlpha = record.fromAlpha != record.toAlpha;
      record.animatesFrame = record.fromFrame != record.toFrame;
      view->animation_ = record;
      // Only a value that changes moves anything on screen: an animation to the values a view
      // already shows (a periodic refresh of labels) asks for no moving frames.
      if (record.animatesAlpha || record.animatesFrame) countAnimationRecorded();
    }
  }
};

void recordWillChange(View& view, bool alpha) {
  AnimationRecorder::willChange(view, alpha);
}

namespace {
uint64_t gAnimationsRecorded = 0;
}  // namespace

uint64_t animationsRecorded() {
  return gAnimationsRecorded;
}

void countAnimationRecorded() {
  ++gAnimationsRecorded;
}

namespace {
uint64_t gViewChanges = 0;
}  // namespace

uint64_t viewChanges() {
  return gViewChanges;
}

void countViewChange() {
  ++gViewChanges;
}

bool isRecordingAnimation() {
  return !stack().empty();
}

void animate(double duration, const std::function<void()>& changes,
             std::function<void(bool)> completion) {
  if (duration < 0) duration = 0;
  Context context{duration, platform::clock().monotonic(), {}};
  stack().push_back(&context);
  try {
    if (changes) changes();
  } catch (...) {
    stack().pop_back();
    throw;
  }
  stack().pop_back();
  AnimationRecorder::finish(context);
  if (completion) {
    platform::mainQueue().asyncAfter(duration,
                                     [completion = std::move(completion)] { completion(true); });
  }
}

}  // namespace ui
