// The view that hosts a globe::GlobeView in the view tree: a custom view of kind "globe" that the
// window draws with the globe renderer and routes mouse input to (drag, wheel, click).
//
// Promises: the globe view's size follows this view's frame (setFrame, animations' end values),
// so the globe's projection, hit test and the drawing agree. The globe view is shared: the screen
// that owns it keeps it too.
// Use: the screen that owns the globe puts a host over the globe's container, e.g.
//   box->addSubview(std::make_shared<window::GlobeHostView>(box->bounds(), globeView));
// Limits: main thread only, like every view.
#pragma once

#include <memory>

#include "platform/globe/GlobeView.h"
#include "platform/ui/View.h"

namespace window {

inline constexpr const char* kGlobeCustomKind = "globe";

class GlobeHostView : public ui::View {
 public:
  // Hosts `globe` (a new one when null) and sizes it to `frame`.
  explicit GlobeHostView(ui::Rect frame, std::shared_ptr<globe::GlobeView> globe = nullptr);

  ui::ViewKind kind() const override { return ui::ViewKind::Custom; }
  std::string customKind() const override { return kGlobeCustomKind; }

  const std::shared_ptr<globe::GlobeView>& globe() const { return globe_; }

 protected:
  void frameDidChange(ui::Rect oldFrame) override;

 private:
  std::shared_ptr<globe::GlobeView> globe_;
};

}  // namespace window
