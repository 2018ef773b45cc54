/*
 * Keeps the hosted globe view's size equal to this view's frame, at construction and after every
 * frame change.
 */
#include "platform/window/GlobeHostView.h"

namespace window {

GlobeHostView::GlobeHostView(ui::Rect frame, std::shared_ptr<globe::GlobeView> globe)
    : ui::View(frame), globe_(std::move(globe)) {
  // A null globe gets a new one, so globe_ is never null afterwards.
  if (!globe_) globe_ = std::make_shared<globe::GlobeView>(frame.width, frame.height);
  globe_->setViewSize(frame.width, frame.height);
}

void GlobeHostView::frameDidChange(ui::Rect) {
  globe_->setViewSize(frame().width, frame().height);
}

}  // namespace window
