/*
 * Queues notification and notice banners, times how long each shows, lays out their text and
 * chooses where on the window each stands so it avoids the top screen's clickable views. push()
 * appends items; current() starts the front item's clock and drops notices whose time is up;
 * frame() gathers the controls on each call, picks a place through placeClearOf and keeps it in
 * place_ until the item leaves or the top screen changes. slide() and opacity() animate from the
 * item's shownAt. frame() sizes the banner from the height layout() stored on the item,
 * kBannerHeight until then.
 */
#include "platform/window/NotificationBanner.h"

#include <algorithm>
#include <cmath>

#include "platform/notifications/NotificationCentre.h"
#include "platform/system/Notices.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/ViewChanges.h"
#include "platform/window/TextPainter.h"

namespace window {

namespace {
constexpr double kBannerLeft = 8;
constexpr double kBannerWidth = ui::kScreenWidth - 16;
constexpr double kTextLeft = 44;
constexpr double kTextRight = 44;  // room for the close mark
constexpr double kMargin = 8;
constexpr double kGap = 2;
constexpr double kPlaceStep = 2;   // points between the places tried
constexpr double kEdgeMargin = 4;  // the least distance from the window's top and bottom

// A disabled control returns false at once, even when it carries an enabled tap recogniser.
bool takesClicks(const ui::View& view) {
  if (auto control = dynamic_cast<const ui::Control*>(&view)) return control->isEnabled();
  if (dynamic_cast<const ui::TextInput*>(&view)) return true;
  if (view.kind() == ui::ViewKind::TableViewCell) {
    auto table = std::dynamic_pointer_cast<ui::TableView>(view.superview());
    if (table && table->allowsSelection()) return true;
  }
  for (const auto& g : view.gestureRecognizers())
    if (std::dynamic_pointer_cast<ui::TapGestureRecognizer>(g) && g->isEnabled()) return true;
  return false;
}

// Subtrees that are hidden, nearly transparent, without user interaction or with an empty frame
// are pruned whole, so none of their descendants count.
void collectControls(const std::shared_ptr<ui::View>& view, std::vector<ui::Rect>& out) {
  const ui::Rect f = view->frame();
  if (view->isHidden() || view->alpha() < 0.01 || !view->isUserInteractionEnabled() ||
      f.width <= 0 || f.height <= 0)
    return;
  if (takesClicks(*view)) {
    const ui::Rect w = view->frameInWindow();
    const bool background = w.width * w.height > ui::kScreenWidth * ui::kScreenHeight / 2;
    auto hit = ui::window().hitTest({w.x + w.width / 2, w.y + w.height / 2});
    // A view counts only when the window's hit test at its centre lands on it or inside it (it is
    // not covered there); a clickable view larger than half the screen, such as a full-screen
    // backdrop, is skipped.
    if (!background && hit && hit->isDescendant(*view)) out.push_back(w);
  }
  const auto children = view->subviews();
  for (const auto& child : children) collectControls(child, out);
}

// Example: (0, 0, 10, 10) and (5, 5, 10, 10) overlap by 25; rects that only touch give 0.
double overlap(ui::Rect a, ui::Rect b) {
  const double w = std::min(a.maxX(), b.maxX()) - std::max(a.x, b.x);
  const double h = std::min(a.maxY(), b.maxY()) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

double covered(const std::vector<ui::Rect>& controls, double top, double height) {
  const ui::Rect frame{kBannerLeft, top, kBannerWidth, height};
  double area = 0;
  // Controls that overlap one another count twice, so this is a score for comparing places rather
  // than the exact area covered.
  for (const ui::Rect& c : controls) area += overlap(frame, c);
  return area;
}

}  // namespace

std::vector<ui::Rect> shownControlFrames() {
  std::vector<ui::Rect> out;
  auto top = ui::window().topViewController();
  if (top && top->isViewLoaded()) collectControls(top->view(), out);
  return out;
}

double NotificationBanner::placeClearOf(const std::vector<ui::Rect>& controls, double height,
                                        std::optional<double> kept) {
  // A kept place stays only while it still covers nothing; once a control lies under it, the
  // search starts again from the top.
  if (kept && covered(controls, *kept, height) == 0) return *kept;
  // The top first, then the places ever farther from it, above and below.
  std::vector<double> places{kBannerTop};
  // The largest top that still leaves kEdgeMargin below the banner; the max keeps it at least
  // kEdgeMargin for a banner taller than the screen.
  const double lowest = std::max(kEdgeMargin, ui::kScreenHeight - height - kEdgeMargin);
  // Places alternate above and below the top in kPlaceStep steps (50, 48, 52, 46, 54, ...); each
  // side stops at its edge and the loop ends when both have, so at equal distance the place above
  // is tried first.
  for (double d = kPlaceStep;; d += kPlaceStep) {
    const bool above = kBannerTop - d >= kEdgeMargin, below = kBannerTop + d <= lowest;
    if (!above && !below) break;
    if (above) places.push_back(kBannerTop - d);
    if (below) places.push_back(kBannerTop + d);
  }
  double best = kBannerTop, least = -1;
  for (const double place : places) {
    const double area = covered(controls, place, height);
    // The first place covering nothing is the nearest to kBannerTop; failing that, the strict <
    // keeps the earliest of equally covered places.
    if (area == 0) return place;
    if (least < 0 || area < least) {
      least = area;
      best = place;
    }
  }
  return best;
}

const ui::Font& bannerTitleFont() {
  static const ui::Font font{"System-Bold", 15};
  return font;
}

const ui::Font& bannerBodyFont() {
  static const ui::Font font{"System", 14};
  return font;
}

BannerLayout NotificationBanner::layout(TextPainter& painter, BannerItem& item) {
  const double width = kBannerWidth - kTextLeft - kTextRight;
  const auto height = [&](const std::string& text, const ui::Font& font, int lines) {
    if (text.empty()) return 0.0;
    // Wrapped to the text column, limited to `lines` lines and rounded up to whole points.
    return std::ceil(painter
                         .measure(plainRuns(text, font, ui::Color::black()), width,
                                  TextStyle{ui::TextAlignment::Left, lines})
                         .height);
  };
  const double title = std::max(24.0, height(item.title, bannerTitleFont(), kBannerTitleLines));
  const double body = height(item.body, bannerBodyFont(), kBannerBodyLines);
  BannerLayout out;
  out.icon = {14, 14, 20, 20};
  out.close = {kBannerWidth - 38, 6, 32, 32};
  out.title = {kTextLeft, kMargin, width, title};
  out.body = {kTextLeft, out.title.maxY() + kGap, width, body};
  // Example: a 24-point title and no body end at 8 + 24 + 2 = 34, plus 8 gives 42, so the height
  // stays at the 72-point minimum.
  out.height = std::max(kBannerHeight, out.body.maxY() + kMargin);
  item.height = out.height;
  return out;
}

NotificationBanner::~NotificationBanner() {
  // Handlers are cleared only if this object set them; their lambdas capture this and would dangle
  // after destruction.
  if (attached_) platform::NotificationCentre::shared().setDeliveredHandler({});
  if (noticesAttached_) platform::setNoticePresenter({});
}

void NotificationBanner::attachNotices() {
  noticesAttached_ = true;
  // A notice has no identifier: nothing opens when it is clicked.
  platform::setNoticePresenter([this](const std::string& title, const std::string& body) {
    // The empty identifier makes this a notice: it stands for kBannerSeconds and opens nothing.
    push(BannerItem{"", title, body});
  });
}

void NotificationBanner::attach() {
  attached_ = true;
  platform::NotificationCentre::shared().setDeliveredHandler(
      [this](const platform::NotificationRequest& request) {
        push(BannerItem{request.identifier, request.content.title, request.content.body, -1});
      });
}

void NotificationBanner::push(BannerItem item) {
  items_.push_back(std::move(item));
  ui::countViewChange();  // drawn at the window's next still frame
}

BannerItem* NotificationBanner::current(double now) {
  while (!items_.empty()) {
    BannerItem& front = items_.front();
    // The clock starts when an item reaches the front, not when it was pushed, so each queued
    // notice gets its full time.
    if (front.shownAt < 0) front.shownAt = now;
    if (front.staysUntilAnswered() || now - front.shownAt < kBannerSeconds) return &front;
    items_.pop_front();
    // The place is forgotten so the next item chooses one for its own height.
    place_.reset();
  }
  return nullptr;
}

double NotificationBanner::slide(double now) const {
  if (items_.empty() || items_.front().shownAt < 0) return 1;
  const BannerItem& item = items_.front();
  const double t = now - item.shownAt;
  // Example for a notice: at t = 0.1 the slide is 0.4 (coming in), at t = 4.9 it is (5 - 4.9) /
  // 0.25 = 0.4 (going out), and between those it clamps to 1.
  const double out = item.staysUntilAnswered() ? 1 : (kBannerSeconds - t) / kBannerSlideSeconds;
  return std::clamp(std::min(t / kBannerSlideSeconds, out), 0.0, 1.0);
}

ui::Rect NotificationBanner::frame(double now) {
  const double height = items_.empty() ? kBannerHeight : items_.front().height;
  // A place is kept only over the screen it was taken for: when another screen comes to the
  // top (one presented, or the one over it closed) the place is chosen again.
  const auto top = ui::window().topViewController();
  if (top.get() != placeScreen_) {
    place_.reset();
    placeScreen_ = top.get();
  }
  const double place = placeClearOf(shownControlFrames(), height, place_);
  // With no item shown no place is stored, so the next item chooses afresh.
  if (!items_.empty()) place_ = place;
  double y = place;
  // Only at the top does it slide: at slide 0 the frame's top is at -height, just above the
  // window.
  if (place == kBannerTop) y = kBannerTop - (1 - slide(now)) * (kBannerTop + height);
  return {kBannerLeft, y, kBannerWidth, height};
}

double NotificationBanner::opacity(double now) const {
  return place_ && *place_ != kBannerTop ? slide(now) : 1.0;
}

bool NotificationBanner::click(ui::Point p, double now) {
  // current() is asked first so that a notice whose time is up takes no click.
  const BannerItem* item = current(now);
  if (!item) return false;
  const ui::Rect box = frame(now);
  if (!box.contains(p)) return false;
  // The close mark hides it unopened; a little wider than drawn, as a finger's slack.
  const ui::Rect close{box.x + kBannerWidth - 44, box.y, 44, 44};
  const bool dismissed = close.contains(p);
  // Copied before pop_front destroys the item the pointer refers to.
  const std::string identifier = item->identifier;
  items_.pop_front();
  place_.reset();
  // The click is taken either way, so nothing under the banner receives it.
  if (!dismissed && !identifier.empty()) platform::NotificationCentre::shared().open(identifier);
  return true;
}

}  // namespace window
