/*
 * Draws the app's view tree with cairo in three ways: into the window each frame, into a
 * fixed-size buffer (render), and into the pictures a cross-fade starts from (capture, hooked into
 * ui::View by the constructor). draw() lays the window out and tracks screens sliding in and out.
 * It then looks for one opaque view that paints the whole layout, so nothing beneath it is drawn,
 * and draws each screen's tree through drawView(), then the leaving screens and the banner. Last
 * it tells scene views and globes whether a later opaque view hid them. Each globe has a
 * GlobeState keyed by its GlobeView: either a thread fed snapshots through offer(), or an inline
 * renderer; offerGlobes() and waitForGlobes() hand over the changes the thread could not take
 * during the frame.
 */
#include "platform/window/WindowRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <thread>

#include "platform/ar/SceneView.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/window/ArSceneDrawing.h"
#include "platform/window/ButtonLayout.h"
#include "platform/window/DatePickerLayout.h"
#include "platform/window/GlobeHostView.h"
#include "platform/window/JoystickView.h"
#include "platform/window/MissingImages.h"
#include "platform/window/PixelCanvas.h"
#include "platform/window/Symbols.h"

namespace window {

namespace {

constexpr double kPi = std::numbers::pi;

void setColor(cairo_t* cr, ui::Color c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
}

// Smoothstep on [0, 1], slow at both ends: 0.25 gives 0.15625 and 0.5 gives 0.5. Progress past 1
// is held at 1, so a slide whose time is up rests at its end.
double ease(double p) {
  p = std::clamp(p, 0.0, 1.0);
  return p * p * (3 - 2 * p);
}

// What drawView() and the search for a cover both read of a view.
// A spinner that stopped and hides when stopped: drawn as nothing, its subviews included.
bool hiddenSpinner(const ui::View& view) {
  const auto* spinner = dynamic_cast<const ui::ActivityIndicator*>(&view);
  return spinner && !spinner->isAnimating() && spinner->hidesWhenStopped();
}

// Its subviews are clipped to it (scroll and table views always are).
bool clipsSubviews(const ui::View& view) {
  return view.clipsToBounds() || view.kind() == ui::ViewKind::ScrollView ||
         view.kind() == ui::ViewKind::TableView;
}

// A cross-fade from the view's earlier picture is running.
bool fadeRunning(const ui::View& view, double now) {
  const auto& fade = view.transition();
  // A zero or negative duration counts as over, as does any fade without an earlier picture to
  // fade from.
  return fade && fade->before && fade->duration > 0 && now - fade->startTime < fade->duration;
}

ui::Rect inset(ui::Rect r, double dx, double dy) {
  // Widths never go negative: a rect 10 wide inset by 8 on each side moves 8 right and keeps a
  // width of 0.
  return {r.x + dx, r.y + dy, std::max(0.0, r.width - 2 * dx), std::max(0.0, r.height - 2 * dy)};
}

// Indexed by month - 1, clamped to 0..11 where it is read.
const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

void roundedRectPath(cairo_t* cr, ui::Rect r, double radius, unsigned corners) {
  // The radius is held to half the shorter side, so a 40 x 20 rect with radius 15 gets 10 (a
  // pill); the new sub-path keeps the outline from being joined to the current point by a line.
  radius = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
  cairo_new_sub_path(cr);
  if (radius <= 0) {
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    return;
  }
  // Each corner turns a quarter circle from angle a0; an unmasked corner is a line to the corner
  // of that arc's box, and cairo joins consecutive corners with the straight edges between them.
  auto corner = [&](unsigned bit, double cx, double cy, double a0) {
    if (corners & bit) {
      cairo_arc(cr, cx, cy, radius, a0, a0 + kPi / 2);
    } else {
      // The square corner: the arc's box corner.
      const double x = cx + (std::cos(a0 + kPi / 4) > 0 ? radius : -radius);
      const double y = cy + (std::sin(a0 + kPi / 4) > 0 ? radius : -radius);
      cairo_line_to(cr, x, y);
    }
  };
  // Clockwise in cairo's y-down space: top right, bottom right, bottom left, top left, each arc
  // starting where the previous side ends; cairo_close_path draws the left edge back to the first.
  corner(ui::TopRight, r.maxX() - radius, r.y + radius, -kPi / 2);
  corner(ui::BottomRight, r.maxX() - radius, r.maxY() - radius, 0);
  corner(ui::BottomLeft, r.x + radius, r.maxY() - radius, kPi / 2);
  corner(ui::TopLeft, r.x + radius, r.y + radius, kPi);
  cairo_close_path(cr);
}

// Per globe, kept in globes_ under its GlobeView's address: drawGlobe() gives it either a render
// thread (GlobeDrawing::Threaded) or an inline renderer, and last holds the frame most recently
// shown.
struct WindowRenderer::GlobeState {
  std::weak_ptr<ui::View> host;
  std::unique_ptr<GlobeRenderThread> thread;
  std::unique_ptr<GlobeRenderer> renderer;
  std::shared_ptr<const GlobeFrame> last;
  // Counts inline renders only; when there is a thread, globeFramesDrawn() asks the thread
  // instead.
  uint64_t inlineFrames = 0;
  // What the thread was last handed, to tell whether the globe has changed since.
  globe::CameraState camera;
  double width = 0, height = 0, scale = 0;
  uint64_t shapes = 0, layers = 0;
  bool submitted = false;
  uint64_t handed = 0;   // snapshots handed over
  bool waiting = false;  // the globe changed, and the thread was not ready for it yet
  // An opaque view drawn after it covered all of it in the last frame (the sky view over the
  // globe): its thread is handed nothing new until it shows again.
  bool covered = false;
  // Where it was drawn in this frame, for that check.
  std::optional<DeviceRect> drawnAt;
  uint64_t drawnOrder = 0;
  // Left undrawn in this frame under a view that painted the whole layout.
  bool beneath = false;

  // Hands the globe's snapshot to the thread when the globe changed since it was last handed
  // one (or the thread would draw it again by itself: tiles arrived) and the thread would draw
  // it at once; otherwise notes whether a change waits for it. The seconds until the thread is
  // ready (0: handed now or nothing to hand).
  double offer(const globe::GlobeView& globe, double frameScale) {
    const bool changed = !submitted || !(camera == globe.camera()) || width != globe.width() ||
                         height != globe.height() || scale != frameScale ||
                         shapes != globe.shapesGeneration() || layers != globe.layersGeneration() ||
                         thread->redrawDue() <= steadySeconds();
    if (!changed) {
      waiting = false;
      return 0;
    }
    // A busy thread is handed nothing: waiting is set and the seconds are returned, so
    // offerGlobes() or waitForGlobes() can offer again when it is ready.
    const double wait =
        thread->secondsUntilReady(globe.camera(), globe.width(), globe.height(), frameScale);
    if (wait > 0) {
      waiting = true;
      return wait;
    }
    // What was handed becomes the baseline the next offer compares against; handed counts
    // submissions, so callers can tell that a hand-over happened.
    thread->submit(globe.snapshot(), frameScale);
    submitted = true;
    ++handed;
    camera = globe.camera();
    width = globe.width();
    height = globe.height();
    scale = frameScale;
    shapes = globe.shapesGeneration();
    layers = globe.layersGeneration();
    waiting = false;
    return 0;
  }
};

WindowRenderer::WindowRenderer(GlobeDrawing globes)
    : globeDrawing_(globes), asyncTiles_(globes == GlobeDrawing::Threaded) {
  // Views call this hook for the picture a cross-fade starts from. It holds this, so the
  // destructor clears it by its token before the renderer goes.
  captureToken_ = ui::View::setTransitionCapture(
      [this](ui::View& view) -> std::shared_ptr<const void> { return capture(view); });
}

WindowRenderer::~WindowRenderer() {
  ui::View::clearTransitionCapture(captureToken_);
  // The cached cairo surfaces are owned here and freed with the renderer.
  for (auto& [image, cached] : surfaces_) cairo_surface_destroy(cached.surface);
}

std::shared_ptr<const PixelBuffer> WindowRenderer::capture(ui::View& view) {
  const double now = platform::clock().monotonic();
  const ui::Rect frame = view.presentationFrame(now);
  // The pixel size is the frame's points times scale_, rounded up: a 100.2 x 50 frame at scale 2
  // gives 201 x 100.
  const int width = static_cast<int>(std::ceil(frame.width * scale_));
  const int height = static_cast<int>(std::ceil(frame.height * scale_));
  // A hidden or empty view, or one past 8192 pixels on a side, gives no picture.
  if (view.isHidden() || width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
  auto pixels = std::make_shared<PixelBuffer>(width, height);
  {
    PixelCanvas canvas(*pixels, scale_);
    // A capture can run while a frame is being drawn; the outer capture root and beneath_ are put
    // back afterwards, so that frame carries on as it was.
    const ui::View* outer = captureRoot_;
    const bool outerBeneath = beneath_;
    // With captureRoot_ set, drawView() draws this view at its own origin without rotation or
    // alpha, and records no covers, scene views or globe placements.
    captureRoot_ = &view;
    beneath_ = false;  // the view's own picture, all of it
    drawView(canvas.cr(), view, now);
    captureRoot_ = outer;
    beneath_ = outerBeneath;
  }
  return pixels;
}

// A buffer of the layout's size times scale, rounded to whole pixels, drawn by draw() with scale
// as its pixels per point.
PixelBuffer WindowRenderer::render(double scale, double now) {
  // Not cleared: draw() paints the whole window.
  PixelBuffer pixels(static_cast<int>(std::lround(ui::kScreenWidth * scale)),
                     static_cast<int>(std::lround(ui::kScreenHeight * scale)), /*clear=*/false);
  {
    PixelCanvas canvas(pixels, scale);
    draw(canvas.cr(), scale, now);
  }
  return pixels;
}

// Fills everything outside the layout with kMarginColour, then draws the layout scaled by
// fit.scale at fit.x, fit.y. Without a positive scale the whole clip is margin and nothing else is
// drawn.
void WindowRenderer::drawFitted(cairo_t* cr, const ScreenFit& fit, double now) {
  cairo_save(cr);
  cairo_set_source_rgba(cr, kMarginColour.r, kMarginColour.g, kMarginColour.b, kMarginColour.a);
  if (fit.scale > 0) {
    // The margin only: the whole pixels inside the layout are painted over opaquely by draw()
    // (its black first), so what was there before cannot show in them. Its edge pixels, partly
    // layout, get the margin under them as before.
    const double x1 = fit.x + ui::kScreenWidth * fit.scale;
    const double y1 = fit.y + ui::kScreenHeight * fit.scale;
    // The whole pixels inside the layout: with fit.x 10.5 and a layout 100 pixels wide, x1 is
    // 110.5, ix0 11 and ix1 110, so columns 10 and 110 get margin and draw() then paints over part
    // of them.
    const double ix0 = std::ceil(fit.x), iy0 = std::ceil(fit.y);
    const double ix1 = std::floor(x1), iy1 = std::floor(y1);
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    cairo_rectangle(cr, cx0, cy0, cx1 - cx0, cy1 - cy0);
    if (ix1 > ix0 && iy1 > iy0) cairo_rectangle(cr, ix0, iy0, ix1 - ix0, iy1 - iy0);
    // Even-odd fills the clip's rectangle minus the inner one: a ring that leaves the inner pixels
    // untouched.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  } else {
    cairo_paint(cr);
  }
  if (fit.scale > 0) {
    cairo_translate(cr, fit.x, fit.y);
    // Clipped to the layout, so views reaching past it do not paint over the margin.
    cairo_rectangle(cr, 0, 0, ui::kScreenWidth * fit.scale, ui::kScreenHeight * fit.scale);
    cairo_clip(cr);
    cairo_scale(cr, fit.scale, fit.scale);
    draw(cr, fit.scale, now);
  }
  cairo_restore(cr);
}

PixelBuffer WindowRenderer::renderFitted(int width, int height, double now) {
  // Kept to at least one pixel on a side, so a window reported as 0 wide still gets a buffer; the
  // canvas has no scale, so the fit works in device pixels.
  PixelBuffer pixels(std::max(1, width), std::max(1, height), /*clear=*/false);
  {
    PixelCanvas canvas(pixels);
    drawFitted(canvas.cr(), ScreenFit::forWindow(width, height), now);
  }
  return pixels;
}

// Compares the screen list with the last frame's. A new screen slides in; one that is gone (other
// than the root view controller) slides out, holding its controller so it can still be drawn.
// Nothing slides on the first frame or when transitions_ is off, and entries end after
// kScreenSlideSeconds or when their screen is freed.
void WindowRenderer::trackScreens(double now) {
  const auto screens = ui::window().screens();
  if (transitions_ && !firstFrame_) {
    // Index 0, the bottom screen, never slides in.
    for (size_t i = 1; i < screens.size(); ++i) {
      const bool known = std::any_of(lastScreens_.begin(), lastScreens_.end(),
                                     [&](const auto& w) { return w.lock() == screens[i]; });
      // A screen coming in has no leaving controller; draw() finds it in the live list.
      if (!known) transitionsRunning_.push_back({screens[i], nullptr, now, true});
    }
    for (const auto& weak : lastScreens_) {
      auto old = weak.lock();
      if (!old) continue;
      if (std::find(screens.begin(), screens.end(), old) == screens.end() &&
          old != ui::window().rootViewController())
        transitionsRunning_.push_back({old, old, now, false});
    }
  }
  firstFrame_ = false;
  lastScreens_.assign(screens.begin(), screens.end());
  std::erase_if(transitionsRunning_, [&](const Transition& t) {
    return now - t.start >= kScreenSlideSeconds || t.screen.expired();
  });
}

// The vertical offset of a sliding screen: coming in, it goes from the layout's height to 0; going
// out, from 0 to the height. Halfway (p 0.5) either one is at half the height, and a screen with
// no running slide sits at 0.
double WindowRenderer::screenOffset(const ui::ScreenController& screen, double now) const {
  for (const auto& t : transitionsRunning_) {
    if (t.screen.lock().get() != &screen) continue;
    const double p = ease((now - t.start) / kScreenSlideSeconds);
    return (t.in ? 1 - p : p) * ui::kScreenHeight;
  }
  return 0;
}

bool WindowRenderer::isTransitionRunning(double now) const {
  return std::any_of(transitionsRunning_.begin(), transitionsRunning_.end(),
                     [&](const Transition& t) { return now - t.start < kScreenSlideSeconds; });
}

// One frame. Layout, screen tracking and the cover search come before any drawing, since they read
// the laid-out frames. tellArViewsShown() comes after all of it, since it reads the covers and
// placements the drawing recorded, and the per-frame caches are pruned last.
void WindowRenderer::draw(cairo_t* cr, double scale, double now) {
  scale_ = scale;
  now_ = now;
  ui::window().layoutIfNeeded();
  trackScreens(now);
  covers_.clear();
  arDrawn_.clear();
  // moving_ tells the caller that another frame is due soon; drawing sets it for running
  // animations, fades, slides and moving globes.
  moving_ = isTransitionRunning(now);
  // changesAt() lowers this to the next time a still picture changes (caret blink, spinner step,
  // banner slide).
  nextChange_ = std::numeric_limits<double>::infinity();
  cairo_save(cr);
  findCover(cr, now);
  const auto drawScreens = [&] {
    // When a cover was found, drawing starts beneath it, and drawView() clears the flag on
    // reaching the cover.
    beneath_ = cover_ != nullptr;
    // Under a cover the black would be painted over whole.
    if (!beneath_) {
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_paint(cr);
    }
    for (const auto& screen : ui::window().screens()) {
      if (!screen->isViewLoaded()) continue;
      cairo_save(cr);
      cairo_translate(cr, 0, screenOffset(*screen, now));
      drawView(cr, *screen->view(), now);
      cairo_restore(cr);
    }
  };
  drawScreens();
  if (beneath_) {
    // The cover was not met after all: the frame is drawn again whole.
    cover_ = nullptr;
    covers_.clear();
    arDrawn_.clear();
    // Globes marked beneath or placed in the abandoned pass are reset, so the second pass records
    // them afresh.
    for (auto& [key, state] : globes_) state->beneath = false, state->drawnAt.reset();
    drawScreens();
  }
  // Leaving screens are drawn over the live ones, each at its sliding offset.
  for (const auto& t : transitionsRunning_) {
    if (!t.leaving || !t.leaving->isViewLoaded()) continue;
    cairo_save(cr);
    cairo_translate(cr, 0, screenOffset(*t.leaving, now));
    drawView(cr, *t.leaving->view(), now);
    cairo_restore(cr);
  }
  // The banner comes last, over every screen and after the cover search, so no view hides it.
  drawBanner(cr, now);
  cairo_restore(cr);
  // This must follow all drawing: it reads covers_ and arDrawn_ as collected during this frame,
  // then clears them.
  tellArViewsShown();
  // Forget globes whose views are gone.
  std::erase_if(globes_, [](const auto& entry) { return entry.second->host.expired(); });
  // A cached surface lives until its image is freed; the surface of a freed image is destroyed
  // here, at the end of the frame.
  std::erase_if(surfaces_, [](auto& entry) {
    if (!entry.second.image.expired()) return false;
    cairo_surface_destroy(entry.second.surface);
    return true;
  });
}

void WindowRenderer::drawView(cairo_t* cr, ui::View& view, double now) {
  if (view.isHidden()) return;
  // Before the cover: a view beside its way down cannot show at all (nor its animations), one it
  // lies in shows only what it draws after its subviews.
  bool under = false;
  // Beneath the cover, only views on the path to it are entered, and of those only the subviews
  // reach drawView(); views off the path, and the globes in them, are noted and skipped.
  if (beneath_) {
    if (&view == cover_) {
      beneath_ = false;
    } else if (std::find(coverPath_.begin(), coverPath_.end(), &view) == coverPath_.end()) {
      noteBeneath(view, true);
      return;
    } else {
      noteBeneath(view, false);
      under = true;
    }
  }
  // An alpha or frame animation that is still running needs more frames.
  if (const auto& animation = view.animation();
      animation && (animation->animatesAlpha || animation->animatesFrame) &&
      now < animation->startTime + animation->duration)
    moving_ = true;
  // A captured view is drawn at its own origin, unrotated and opaque: those apply when the
  // picture is shown.
  const bool captured = captureRoot_ == &view;
  const double alpha = captured ? 1.0 : std::clamp(view.presentationAlpha(now), 0.0, 1.0);
  // Nearly transparent views (below 0.004) and stopped spinners that hide draw nothing, their
  // subviews included.
  if (alpha < 0.004 || hiddenSpinner(view)) return;
  ui::Rect frame = view.presentationFrame(now);
  // The negated tests also turn away NaN sizes.
  if (!(frame.width >= 0) || !(frame.height >= 0)) return;
  // A view collapsed to no width or no height (a constraint folding a box away) shows nothing of
  // itself or its subviews, as it takes no touches (View::hitTest).
  if (frame.width <= 0 || frame.height <= 0) return;
  if (captured) frame.x = frame.y = 0;
  const ui::Rect bounds{0, 0, frame.width, frame.height};
  // A running cross-fade from the picture the view had when it began.
  const auto& fade = view.transition();
  std::shared_ptr<const PixelBuffer> before;
  double fadeDone = 1;
  if (fade && fade->before) {
    if (fadeRunning(view, now)) {
      before = std::static_pointer_cast<const PixelBuffer>(fade->before);
      moving_ = true;
      fadeDone = fade->progress(now);
    } else {
      view.releaseTransitionPicture();  // the fade is over: the picture is no longer drawn
    }
  }

  cairo_save(cr);
  cairo_translate(cr, frame.x, frame.y);
  // Rotation and scale turn about the frame's centre, not its origin.
  if (!captured && view.rotation() != 0) {
    cairo_translate(cr, frame.width / 2, frame.height / 2);
    cairo_rotate(cr, view.rotation());
    cairo_translate(cr, -frame.width / 2, -frame.height / 2);
  }
  if (!captured && view.scale() != 1 && view.scale() > 0) {
    cairo_translate(cr, frame.width / 2, frame.height / 2);
    cairo_scale(cr, view.scale(), view.scale());
    cairo_translate(cr, -frame.width / 2, -frame.height / 2);
  }
  // Translucent or fading views draw into a group that is composited at the end. translucent_
  // counts the open groups, since an opaque fill inside one is blended later and hides nothing.
  const bool group = alpha < 0.999 || before;
  if (group) {
    cairo_push_group(cr);
    ++translucent_;
  }

  const double radius = view.cornerRadius();
  const unsigned corners = view.maskedCorners();
  if (!under && view.backgroundColor() && view.backgroundColor()->a > 0) {
    roundedRectPath(cr, bounds, radius, corners);
    setColor(cr, *view.backgroundColor());
    cairo_fill(cr);
    // An opaque view hides what was drawn before it (within its corners).
    if (view.backgroundColor()->a >= 0.999 && translucent_ == 0 && !captureRoot_)
      if (auto rect = placed(cr, inset(bounds, radius, radius)))
        covers_.push_back({*rect, ++drawOrder_, {}});
  }
  if (!under && !view.gradientLayers().empty()) {
    cairo_save(cr);
    roundedRectPath(cr, bounds, radius, corners);
    cairo_clip(cr);
    for (const auto& layer : view.gradientLayers()) {
      if (!layer || layer->colors.empty()) continue;
      const ui::Rect g = layer->frame;
      cairo_pattern_t* pattern = cairo_pattern_create_linear(
          g.x + layer->startPoint.x * g.width, g.y + layer->startPoint.y * g.height,
          g.x + layer->endPoint.x * g.width, g.y + layer->endPoint.y * g.height);
      const size_t n = layer->colors.size();
      for (size_t i = 0; i < n; ++i) {
        // Without one location per colour the stops are spread evenly: three colours sit at 0, 0.5
        // and 1.
        double at = n == 1 ? 0.0 : static_cast<double>(i) / (n - 1);
        if (layer->locations.size() == n) at = layer->locations[i];
        const ui::Color& c = layer->colors[i];
        cairo_pattern_add_color_stop_rgba(pattern, at, c.r, c.g, c.b, c.a);
      }
      cairo_rectangle(cr, g.x, g.y, g.width, g.height);
      cairo_set_source(cr, pattern);
      cairo_fill(cr);
      cairo_pattern_destroy(pattern);
    }
    cairo_restore(cr);
  }

  // The highlighted view's own content is drawn at 45% opacity; its background, subviews and
  // border are not.
  const bool highlighted = !under && highlighted_.lock().get() == &view;
  if (highlighted) cairo_push_group(cr);
  if (!under) drawContent(cr, view, bounds, now);
  if (highlighted) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.45);
  }

  if (!view.subviews().empty()) {
    cairo_save(cr);
    const ui::Point origin = view.boundsOrigin();
    // The clip follows the rounded corners; a scroll view with a line height also cuts away partly
    // shown lines.
    if (clipsSubviews(view)) {
      roundedRectPath(cr, bounds, radius, corners);
      cairo_clip(cr);
      if (auto* scroll = dynamic_cast<ui::ScrollView*>(&view); scroll && scroll->lineHeight() > 0)
        clipToWholeLines(cr, *scroll, bounds, origin);
    }
    // The bounds origin is the content offset: a scroll view scrolled to y 120 draws its subviews
    // 120 points higher.
    cairo_translate(cr, -origin.x, -origin.y);
    // Copy: drawing never changes the tree, but a subview list must not move under the loop.
    const auto children = view.subviews();
    for (const auto& child : children) drawView(cr, *child, now);
    if (auto* table = dynamic_cast<ui::TableView*>(&view)) drawSeparators(cr, *table);
    cairo_restore(cr);
  }

  if (view.borderWidth() > 0) {
    const double w = view.borderWidth();
    // The stroke is centred on a path inset by half its width, so it lies wholly inside the
    // bounds, and its radius shrinks to match.
    roundedRectPath(cr, inset(bounds, w / 2, w / 2), std::max(0.0, radius - w / 2), corners);
    setColor(cr, view.borderColor());
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
  }

  if (group) {
    if (before) {
      // Dissolve: the old picture at 1 - t plus the present one at t.
      cairo_pattern_t* present = cairo_pop_group(cr);
      cairo_push_group(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
      const PixelBuffer& old = *before;
      cairo_surface_t* picture = surfaceOver(old);
      cairo_save(cr);
      // The old picture keeps the pixel size it was captured at; scaling it to the bounds
      // stretches it if the view has changed size since.
      cairo_scale(cr, bounds.width / std::max(1, old.width),
                  bounds.height / std::max(1, old.height));
      cairo_set_source_surface(cr, picture, 0, 0);
      cairo_paint_with_alpha(cr, 1 - fadeDone);
      cairo_restore(cr);
      cairo_surface_destroy(picture);
      cairo_set_source(cr, present);
      cairo_paint_with_alpha(cr, fadeDone);
      cairo_pattern_destroy(present);
    }
    cairo_pop_group_to_source(cr);
    // The dissolved or translucent picture is then laid down at the view's alpha.
    cairo_paint_with_alpha(cr, alpha);
    --translucent_;
  }
  cairo_restore(cr);
}

// Looks for the last opaque view, in drawing order, whose solid part spans the whole layout, so
// drawView() can skip everything beneath it. There is none while capturing, while a screen slides,
// or under a turned or skewed transform.
void WindowRenderer::findCover(cairo_t* cr, double now) {
  cover_ = nullptr;
  coverPath_.clear();
  if (captureRoot_ || isTransitionRunning(now)) return;
  // Only where the layout's edges fall on whole pixels does a view painting all of it leave
  // nothing of what lies under it in any pixel.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0) return;
  double x0 = 0, y0 = 0, x1 = ui::kScreenWidth, y1 = ui::kScreenHeight;
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  // At scale 2 with whole-pixel offsets every edge is whole; at 1.5, an edge at an odd number of
  // points falls on half a pixel and the search is dropped.
  for (const double edge : {x0, y0, x1, y1})
    if (!(std::abs(edge - std::round(edge)) < 1e-9)) return;
  for (const auto& screen : ui::window().screens()) {
    if (!screen->isViewLoaded()) continue;
    // coverSearch_ holds the ancestors of the view being looked at; a cover found on a later
    // screen replaces an earlier one, since it is drawn over it.
    coverSearch_.clear();
    findCoverIn(*screen->view(), {0, screenOffset(*screen, now)}, now);
  }
}

void WindowRenderer::findCoverIn(const ui::View& view, ui::Point origin, double now) {
  // What drawView() draws as it is, or not at all: a view drawn as a group (alpha, a running
  // fade), turned or scaled covers nothing, and nothing under it does.
  if (view.isHidden()) return;
  const double alpha = std::clamp(view.presentationAlpha(now), 0.0, 1.0);
  if (alpha < 0.004 || hiddenSpinner(view)) return;
  const ui::Rect frame = view.presentationFrame(now);
  if (!(frame.width > 0) || !(frame.height > 0)) return;
  if (alpha < 0.999 || fadeRunning(view, now) || view.rotation() != 0 ||
      (view.scale() != 1 && view.scale() > 0))
    return;
  // origin is the parent's content origin in layout points, screen offset included.
  const ui::Rect rect{origin.x + frame.x, origin.y + frame.y, frame.width, frame.height};
  // Within its corners, whatever they are.
  const ui::Rect solid = inset(rect, view.cornerRadius(), view.cornerRadius());
  // Inset by the corner radius, as drawView() does, before it is tested against the layout's four
  // edges.
  const bool whole = solid.x <= 0 && solid.y <= 0 && solid.maxX() >= ui::kScreenWidth &&
                     solid.maxY() >= ui::kScreenHeight;
  // Only an exactly opaque view counts; later matches, deeper or further on, overwrite earlier
  // ones, since they are drawn on top.
  if (whole && view.backgroundColor() && view.backgroundColor()->a >= 1.0) {
    cover_ = &view;
    coverPath_ = coverSearch_;
  }
  // Clipped to less than the layout, nothing inside can paint all of it.
  if (view.subviews().empty() || (clipsSubviews(view) && !whole)) return;
  const ui::Point inner = view.boundsOrigin();
  coverSearch_.push_back(&view);
  for (const auto& child : view.subviews())
    if (child) findCoverIn(*child, {rect.x - inner.x, rect.y - inner.y}, now);
  coverSearch_.pop_back();
}

// Marks each globe under a view that will not be drawn as beneath, so tellArViewsShown() can treat
// it as covered. Subviews are followed only for views off the cover's path, whose whole tree is
// skipped.
void WindowRenderer::noteBeneath(const ui::View& view, bool subviews) {
  if (auto* host = dynamic_cast<const GlobeHostView*>(&view); host && host->globe())
    if (auto it = globes_.find(host->globe().get()); it != globes_.end() && it->second)
      it->second->beneath = true;
  if (subviews)
    for (const auto& child : view.subviews())
      if (child) noteBeneath(*child, true);
}

void WindowRenderer::clipToWholeLines(cairo_t* cr, const ui::ScrollView& scroll, ui::Rect bounds,
                                      ui::Point origin) {
  // In the content's coordinates: the first line starting at or below the top edge, the last
  // ending at or above the bottom edge (a hair's tolerance for the layout's rounding).
  constexpr double kTolerance = 0.01;
  const double h = scroll.lineHeight();
  const double first = scroll.firstLineTop();
  // With line height 20, the first line at 0, offset 30 and height 100: top is ceil(1.5 - 0.01) x
  // 20 = 40 and bottom is floor(6.5 + 0.01) x 20 = 120, so 10..90 stays visible in the view's own
  // coordinates.
  const double top = first + std::ceil((origin.y - first) / h - kTolerance) * h;
  const double bottom = first + std::floor((origin.y + bounds.height - first) / h + kTolerance) * h;
  cairo_rectangle(cr, bounds.x, top - origin.y, bounds.width, std::max(0.0, bottom - top));
  cairo_clip(cr);
}

// The bounds in device pixels, cut to the current clip. There are none under rotation or skew, or
// for an empty rectangle, and an empty DeviceRect comes back when the clip hides all of it.
std::optional<WindowRenderer::DeviceRect> WindowRenderer::placed(cairo_t* cr, ui::Rect bounds) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || !(bounds.width > 0) || !(bounds.height > 0)) return std::nullopt;
  const auto toDevice = [&](double x0, double y0, double x1, double y1) {
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    return DeviceRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
  };
  DeviceRect r = toDevice(bounds.x, bounds.y, bounds.maxX(), bounds.maxY());
  double cx0, cy0, cx1, cy1;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  // The clip extents are in user space and go to device space the same way the bounds do.
  const DeviceRect clip = toDevice(cx0, cy0, cx1, cy1);
  r = {std::max(r.x0, clip.x0), std::max(r.y0, clip.y0), std::min(r.x1, clip.x1),
       std::min(r.y1, clip.y1)};
  if (r.x1 <= r.x0 || r.y1 <= r.y0) return DeviceRect{};  // nothing of it can be seen
  return r;
}

// For each scene view shown last frame whose picture has changed since, a redraw is due at that
// frame's time plus its half-pixel seconds, held between the two still frame rates. The result is
// the earliest of these, or infinity.
double WindowRenderer::sceneViewsDueAt() const {
  double due = std::numeric_limits<double>::infinity();
  for (const Placed& ar : arShown_) {
    const auto view = ar.view.lock();
    if (!view || static_cast<const platform::ar::SceneView&>(*view).pictureChanges() == ar.changes)
      continue;
    due =
        std::min(due, arShownAt_ + std::clamp(ar.halfPixelSeconds, 1.0 / kSceneStillFramesPerSecond,
                                              1.0 / kSceneSlowestStillFramesPerSecond));
  }
  return due;
}

// A scene view counts as shown when its placed rectangle is not empty and no opaque view drawn
// later holds it whole. Every scene view drawn stays in arKnown_ until it is freed, so one not
// drawn this frame is told it is hidden.
void WindowRenderer::tellArViewsShown() {
  std::vector<const ui::View*> shown;
  arShown_.clear();
  arShownAt_ = now_;
  for (const Placed& ar : arDrawn_) {
    const DeviceRect& r = ar.rect;
    const bool empty = r.x1 <= r.x0 || r.y1 <= r.y0;
    const bool covered = std::any_of(covers_.begin(), covers_.end(), [&](const Placed& c) {
      // Containment, not overlap: a cover over 0..100 hides a view at 10..90 but not one at
      // 10..110.
      return c.order > ar.order && c.rect.x0 <= r.x0 && c.rect.y0 <= r.y0 && c.rect.x1 >= r.x1 &&
             c.rect.y1 >= r.y1;
    });
    if (empty || covered) continue;
    if (auto view = ar.view.lock()) {
      shown.push_back(view.get());
      arShown_.push_back(ar);
    }
  }
  sceneShown_ = !shown.empty();
  for (const Placed& ar : arDrawn_) {
    auto view = ar.view.lock();
    if (!view) continue;
    if (std::none_of(arKnown_.begin(), arKnown_.end(),
                     [&](const auto& known) { return known.lock() == view; }))
      arKnown_.push_back(view);
  }
  std::erase_if(arKnown_, [](const auto& known) { return known.expired(); });
  for (const auto& known : arKnown_) {
    auto view = known.lock();
    const bool isShown = std::find(shown.begin(), shown.end(), view.get()) != shown.end();
    static_cast<platform::ar::SceneView&>(*view).setShownOnScreen(isShown);
  }
  for (auto& [key, state] : globes_) {
    // A globe not drawn this frame becomes covered if it lay beneath the cover; otherwise its
    // covered flag is left as it was.
    if (!state->drawnAt) {
      // Under the view that painted the whole layout: as good as drawn and covered.
      if (state->beneath) state->covered = true;
      state->beneath = false;
      continue;
    }
    const DeviceRect& r = *state->drawnAt;
    const bool wasCovered = state->covered;
    state->covered = std::any_of(covers_.begin(), covers_.end(), [&](const Placed& c) {
      return c.order > state->drawnOrder && c.rect.x0 <= r.x0 && c.rect.y0 <= r.y0 &&
             c.rect.x1 >= r.x1 && c.rect.y1 >= r.y1;
    });
    // Shown again: the next frame hands the thread the globe as it is now.
    if (wasCovered && !state->covered) changesAt(now_);
    state->drawnAt.reset();
  }
  covers_.clear();
  arDrawn_.clear();
}

// Tells every scene view still alive that it is off screen.
void WindowRenderer::setNothingShown() {
  for (const auto& known : arKnown_)
    if (auto view = known.lock())
      static_cast<platform::ar::SceneView&>(*view).setShownOnScreen(false);
}

void WindowRenderer::drawContent(cairo_t* cr, ui::View& view, ui::Rect bounds, double now) {
  switch (view.kind()) {
    case ui::ViewKind::Label:
      drawLabel(cr, static_cast<ui::Label&>(view), bounds);
      break;
    case ui::ViewKind::Button:
      drawButton(cr, static_cast<ui::Button&>(view), bounds);
      break;
    case ui::ViewKind::Switch:
      drawSwitch(cr, static_cast<ui::Switch&>(view));
      break;
    case ui::ViewKind::Slider:
      drawSlider(cr, static_cast<ui::Slider&>(view), bounds);
      break;
    case ui::ViewKind::DatePicker:
      drawDatePicker(cr, static_cast<ui::DatePicker&>(view), bounds);
      break;
    case ui::ViewKind::TextField:
    case ui::ViewKind::SearchBar:
      drawTextInput(cr, static_cast<ui::TextInput&>(view), bounds, now);
      break;
    case ui::ViewKind::ImageView:
      drawImageView(cr, static_cast<ui::ImageView&>(view), bounds);
      break;
    case ui::ViewKind::ProgressView:
      drawProgress(cr, static_cast<ui::ProgressView&>(view), bounds);
      break;
    case ui::ViewKind::ActivityIndicator:
      drawSpinner(cr, static_cast<ui::ActivityIndicator&>(view), bounds, now);
      break;
    case ui::ViewKind::Custom:
      // The globe is clipped to the view's rounded corners.
      if (view.customKind() == kGlobeCustomKind) {
        cairo_save(cr);
        roundedRectPath(cr, bounds, view.cornerRadius(), view.maskedCorners());
        cairo_clip(cr);
        drawGlobe(cr, view, bounds);
        cairo_restore(cr);
      } else if (auto* joystick = dynamic_cast<JoystickView*>(&view)) {
        drawJoystick(cr, *joystick, bounds);
      } else if (auto* arView = dynamic_cast<platform::ar::SceneView*>(&view)) {
        // Counted before the snapshot: a change made meanwhile is the next frame's.
        const uint64_t changes = arView->pictureChanges();
        const double halfPixel = drawArScene(cr, *arView->snapshot(), bounds, text_);
        if (!captureRoot_) {
          // Where it is drawn, for the check that nothing opaque drawn later covers it all.
          const auto rect = placed(cr, bounds);
          // A view with no device rectangle (turned or skewed) records the pixel at the device
          // origin, so it counts as shown unless a later cover holds that pixel.
          arDrawn_.push_back({rect.value_or(DeviceRect{0, 0, 1, 1}), ++drawOrder_,
                              view.weak_from_this(), changes, halfPixel});
        }
      }
      break;
    default:
      break;
  }
}

void WindowRenderer::drawLabel(cairo_t* cr, ui::Label& label, ui::Rect bounds) {
  // With foreground_ off the text is left out, while backgrounds and shapes are still drawn.
  if (!foreground_) return;
  const ui::AttributedText runs = label.attributedText().empty()
                                      ? plainRuns(label.text(), label.font(), label.textColor())
                                      : label.attributedText();
  if (ui::plainText(runs).empty()) return;
  text_.draw(cr, runs, bounds, TextStyle{label.alignment(), label.numberOfLines()});
}

std::shared_ptr<const ui::Image> WindowRenderer::namedImage(const std::string& name) {
  auto it = named_.find(name);
  // A failed lookup is cached as well, so a missing name is looked up only once.
  if (it == named_.end()) it = named_.emplace(name, ui::Image::named(name)).first;
  return it->second;
}

bool WindowRenderer::drawNamedImage(cairo_t* cr, const std::string& name, ui::Rect box,
                                    ui::Color tint) {
  if (name.empty()) return false;
  if (auto image = namedImage(name)) {
    drawImage(cr, image, box, ui::ContentMode::AspectFit, tint);
    return true;
  }
  // With no image by that name a symbol is tried; failing that, the name is reported and nothing
  // is drawn.
  if (drawSymbol(cr, name, box, tint)) return true;
  reportMissingImage(name);
  return false;
}

void WindowRenderer::drawButton(cairo_t* cr, ui::Button& button, ui::Rect bounds) {
  // A disabled button draws its title and its background symbol at 35% of their alpha.
  const double dim = button.isEnabled() ? 1.0 : 0.35;
  if (const std::string& name = button.backgroundImageName(); !name.empty()) {
    if (auto image = namedImage(name)) {
      drawImage(cr, image, bounds, ui::ContentMode::ScaleToFill, ui::Color::white());
    } else {
      // A symbol as the background: fitted into the button, in its tint.
      const ui::Color tint = button.tintColor().value_or(ui::Color::systemBlue());
      if (!drawSymbol(cr, name, bounds, tint.withAlpha(tint.a * dim))) reportMissingImage(name);
    }
  }
  if (!foreground_) return;
  const ui::AttributedText runs =
      button.attributedTitle().empty()
          ? plainRuns(button.title(), button.titleFont(),
                      button.titleColor().withAlpha(button.titleColor().a * dim))
          : button.attributedTitle();
  const bool hasTitle = !ui::plainText(runs).empty();
  const bool hasImage = !button.imageName().empty();
  // An icon-only button draws its symbol in its tint; without one, in its title colour (the
  // screens set the title colour for the icon's look).
  ui::Color tint =
      button.tintColor().value_or(hasTitle ? ui::Color::systemBlue() : button.titleColor());
  tint = tint.withAlpha(tint.a * dim);
  if (!button.attributedTitle().empty() && dim < 1) {
    // A disabled attributed title is greyed as a whole.
    cairo_push_group(cr);
  }
  // A title too wide for one line wraps on words when its lines fit (ButtonLayout.h).
  const ButtonLayout layout = buttonLayout(button, runs, bounds, text_);
  if (hasImage) drawNamedImage(cr, button.imageName(), layout.icon, tint);
  if (hasTitle) text_.draw(cr, runs, layout.title, layout.titleStyle);
  if (!button.attributedTitle().empty() && dim < 1) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, dim);
  }
}

void WindowRenderer::drawSwitch(cairo_t* cr, ui::Switch& control) {
  // The phone's switch: 51 x 31 at the view's origin.
  const ui::Rect track{0, 0, 51, 31};
  const double dim = control.isEnabled() ? 1.0 : 0.5;
  roundedRectPath(cr, track, 15.5);
  if (control.isOn()) {
    setColor(cr, control.onTintColor().value_or(ui::Color::systemGreen()), dim);
    cairo_fill(cr);
  } else {
    cairo_set_source_rgba(cr, 0.47, 0.47, 0.5, 0.16 * dim);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.47, 0.47, 0.5, 0.3 * dim);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  // The knob's centre sits 15.5 from the track's end: x 35.5 when on, 15.5 when off; the first
  // circle, 0.8 lower, is its shadow.
  const double cx = control.isOn() ? 51 - 15.5 : 15.5;
  cairo_arc(cr, cx, 16.3, 13.5, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.12 * dim);
  cairo_fill(cr);
  cairo_arc(cr, cx, 15.5, 13.5, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 1, 1, 1, dim);
  cairo_fill(cr);
}

void WindowRenderer::drawSlider(cairo_t* cr, ui::Slider& slider, ui::Rect bounds) {
  const double dim = slider.isEnabled() ? 1.0 : 0.5;
  const double knob = 14;
  const double span = std::max(0.0, bounds.width - 2 * knob);
  const double range = slider.maximumValue() - slider.minimumValue();
  // A range of 0 or less puts the knob at the left. With width 200, range 0..10 and value 5: span
  // 172, t 0.5, centre x 100.
  const double t = range > 0 ? (slider.value() - slider.minimumValue()) / range : 0;
  const double cx = knob + span * std::clamp(t, 0.0, 1.0);
  const double cy = bounds.height / 2;
  roundedRectPath(cr, {2, cy - 2, bounds.width - 4, 4}, 2);
  cairo_set_source_rgba(cr, 0.47, 0.47, 0.5, 0.25 * dim);
  cairo_fill(cr);
  // The tinted part runs from the track's start to the knob's centre.
  roundedRectPath(cr, {2, cy - 2, std::max(0.0, cx - 2), 4}, 2);
  setColor(cr, slider.tintColor().value_or(ui::Color::systemBlue()), dim);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy + 1, knob, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.15 * dim);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, knob, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 1, 1, 1, dim);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.1 * dim);
  cairo_set_line_width(cr, 0.5);
  cairo_stroke(cr);
}

void WindowRenderer::drawDatePicker(cairo_t* cr, ui::DatePicker& picker, ui::Rect bounds) {
  const auto t = platform::localTime(picker.date());
  // Month, day with its comma, and year fill the layout's three fields; the field dateFocus_
  // points at is drawn selected when this picker holds the focus.
  char day[8], year[8];
  std::snprintf(day, sizeof day, "%d,", t.day);
  std::snprintf(year, sizeof year, "%d", t.year);
  const std::string parts[3] = {kMonths[std::clamp(t.month - 1, 0, 11)], day, year};
  const DatePickerLayout layout = datePickerLayout(bounds);
  roundedRectPath(cr, layout.box, 8);
  cairo_set_source_rgba(cr, 0.46, 0.46, 0.5, 0.12);
  cairo_fill(cr);
  const auto focused = dateFocus_.picker.lock();
  for (int i = 0; i < 3; ++i) {
    const bool selected = focused.get() == &picker && static_cast<int>(dateFocus_.field) == i;
    if (selected) {
      roundedRectPath(cr, inset(layout.fields[i], 1, 4), 5);
      setColor(cr, ui::Color::systemBlue());
      cairo_fill(cr);
    }
    text_.draw(cr,
               plainRuns(parts[i], ui::Font{"System", 15},
                         selected ? ui::Color::white() : ui::Color::black()),
               layout.fields[i], TextStyle{ui::TextAlignment::Center, 1});
  }
}

void WindowRenderer::drawTextInput(cairo_t* cr, ui::TextInput& input, ui::Rect bounds, double now) {
  const bool search = input.kind() == ui::ViewKind::SearchBar;
  // The placeholder, the search glass and the clear mark: the field's text colour, lighter, so
  // they read on the field the text is made for (light on dark fields, dark on light ones).
  const ui::Color hint = input.textColor().withAlpha(input.textColor().a * 0.6);
  ui::Rect field = bounds;
  double left = 8, right = 8;
  if (search) {
    // A search bar's field is 36 high and centred: bounds 44 high inset it by 4 at top and bottom
    // and by 8 at the sides.
    field = inset(bounds, 8, std::max(0.0, (bounds.height - 36) / 2));
    roundedRectPath(cr, field, 10);
    cairo_set_source_rgba(cr, 0.46, 0.46, 0.5, 0.14);
    cairo_fill(cr);
    drawSymbol(cr, "magnifyingglass", {field.x + 7, field.y + (field.height - 16) / 2, 16, 16},
               hint);
    // Text starts past the glass (29 points in) and, when there is text, ends before the clear
    // mark.
    left = 29;
    if (!input.text().empty()) {
      drawSymbol(cr, "xmark.circle.fill",
                 {field.maxX() - 24, field.y + (field.height - 17) / 2, 17, 17}, hint);
      right = 30;
    }
  } else if (!input.backgroundColor()) {
    // The rounded-rectangle border style.
    roundedRectPath(cr, inset(bounds, 0.5, 0.5), 5);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.15);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  if (!foreground_) return;
  const ui::Rect textBox{field.x + left, field.y, std::max(0.0, field.width - left - right),
                         field.height};
  ui::Font font = input.font();
  ui::TextAlignment alignment = ui::TextAlignment::Left;
  std::string shown = input.text();
  if (auto* textField = dynamic_cast<ui::TextField*>(&input)) {
    alignment = textField->alignment();
    if (textField->isSecureTextEntry()) {
      std::string dots;
      // A secure field shows one bullet per grapheme, so a multi-byte character is one dot.
      for (size_t i = 0, n = ui::graphemeCount(shown); i < n; ++i) dots += "\u2022";
      shown = dots;
    }
  }
  cairo_save(cr);
  cairo_rectangle(cr, textBox.x, textBox.y, textBox.width, textBox.height);
  cairo_clip(cr);
  if (shown.empty() && !input.placeholder().empty()) {
    text_.draw(cr, plainRuns(input.placeholder(), font, hint), textBox, TextStyle{alignment, 1});
  } else if (!shown.empty()) {
    const auto runs = plainRuns(shown, font, input.textColor());
    if (input.isAllSelected() && input.isFirstResponder()) {
      // The selection: a light band behind the whole text.
      const double end = textBox.x + text_.caretOffset(runs, textBox, TextStyle{alignment, 1});
      const double width = text_.measure(runs, 0, TextStyle{alignment, 1}).width;
      const double h = std::min(textBox.height - 2, font.size * 1.35);
      cairo_rectangle(cr, end - width, textBox.y + (textBox.height - h) / 2, width, h);
      setColor(cr, input.tintColor().value_or(ui::Color::systemBlue()), 0.3);
      cairo_fill(cr);
    }
    text_.draw(cr, runs, textBox, TextStyle{alignment, 1});
  }
  // The caret, blinking, after the text while the field holds the focus.
  if (input.isFirstResponder()) {
    // The caret shows for the first 0.6 s of each second, and the next toggle is scheduled: phase
    // 0.3 asks for a frame 0.3 s on, phase 0.8 for one 0.2 s on.
    const double phase = std::fmod(std::max(now, 0.0), 1.0);
    changesAt(now + (phase < 0.6 ? 0.6 - phase : 1.0 - phase));
  }
  if (input.isFirstResponder() && std::fmod(std::max(now, 0.0), 1.0) < 0.6) {
    double x = textBox.x;
    if (!shown.empty())
      x += text_.caretOffset(plainRuns(shown, font, input.textColor()), textBox,
                             TextStyle{alignment, 1});
    else if (alignment == ui::TextAlignment::Center)
      x += textBox.width / 2;
    else if (alignment == ui::TextAlignment::Right)
      x += textBox.width;
    const double h = std::min(textBox.height - 4, font.size * 1.25);
    // Two points wide, one point past the end of the text, but kept inside the box's right edge.
    cairo_rectangle(cr, std::min(x + 1, textBox.maxX() - 2), textBox.y + (textBox.height - h) / 2,
                    2, h);
    setColor(cr, input.tintColor().value_or(ui::Color::systemBlue()));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// Builds a premultiplied ARGB32 surface from the image's RGBA bytes once and reuses it while the
// same image lives. The cache is keyed by address, so a hit is checked against the weak pointer.
cairo_surface_t* WindowRenderer::surfaceFor(const std::shared_ptr<const ui::Image>& shared) {
  const ui::Image& image = *shared;
  auto it = surfaces_.find(&image);
  if (it != surfaces_.end() && it->second.image.lock() != shared) {
    // Another image at a freed one's address.
    cairo_surface_destroy(it->second.surface);
    surfaces_.erase(it);
    it = surfaces_.end();
  }
  if (it != surfaces_.end()) return it->second.surface;
  const int w = image.width(), h = image.height();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // The surface is flushed before its pixel data is written directly and marked dirty afterwards,
  // as cairo asks for around direct access.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const auto& rgba = image.rgba();
  for (int y = 0; y < h; ++y) {
    // Rows start at the surface's stride, which can exceed 4 x width.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      row[x] = premultiplied(p[0], p[1], p[2], p[3]);
    }
  }
  cairo_surface_mark_dirty(surface);
  // Kept while the image lives (checked after each frame).
  surfaces_[&image] = CachedSurface{shared, surface};
  return surface;
}

void WindowRenderer::drawImage(cairo_t* cr, const std::shared_ptr<const ui::Image>& shared,
                               ui::Rect box, ui::ContentMode mode, ui::Color tint) {
  const ui::Image& image = *shared;
  if (image.isSymbol()) {
    if (!drawSymbol(cr, image.symbolName(), box, tint)) reportMissingImage(image.symbolName());
    return;
  }
  if (image.width() <= 0 || image.height() <= 0 || box.width <= 0 || box.height <= 0) return;
  cairo_surface_t* surface = surfaceFor(shared);
  // Scale to fill stretches each axis, aspect fit takes the smaller scale and aspect fill the
  // larger; the result is centred in the box.
  double sx = box.width / image.width(), sy = box.height / image.height();
  if (mode == ui::ContentMode::AspectFit) sx = sy = std::min(sx, sy);
  if (mode == ui::ContentMode::AspectFill) sx = sy = std::max(sx, sy);
  if (mode == ui::ContentMode::Center) sx = sy = 1.0 / 3.0;  // the phone's @3x images
  const double w = image.width() * sx, h = image.height() * sy;
  cairo_save(cr);
  cairo_translate(cr, box.x + (box.width - w) / 2, box.y + (box.height - h) / 2);
  cairo_scale(cr, sx, sy);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_rectangle(cr, 0, 0, image.width(), image.height());
  cairo_fill(cr);
  cairo_restore(cr);
}

void WindowRenderer::drawImageView(cairo_t* cr, ui::ImageView& view, ui::Rect bounds) {
  const auto& image = view.image();
  // Without foreground_, symbols are left out but bitmaps are still drawn.
  if (!image || (!foreground_ && image->isSymbol())) return;
  drawImage(cr, image, bounds, view.contentMode(),
            view.tintColor().value_or(ui::Color::systemBlue()));
}

void WindowRenderer::drawProgress(cairo_t* cr, ui::ProgressView& view, ui::Rect bounds) {
  // At most 4 high and centred; the filled part is progress times the width.
  const double h = std::min(bounds.height, 4.0);
  const ui::Rect track{0, (bounds.height - h) / 2, bounds.width, h};
  roundedRectPath(cr, track, h / 2);
  cairo_set_source_rgba(cr, 0.47, 0.47, 0.5, 0.3);
  cairo_fill(cr);
  roundedRectPath(cr, {0, track.y, bounds.width * view.progress(), h}, h / 2);
  setColor(cr,
           view.progressTintColor().value_or(view.tintColor().value_or(ui::Color::systemBlue())));
  cairo_fill(cr);
}

void WindowRenderer::drawSpinner(cairo_t* cr, ui::ActivityIndicator& view, ui::Rect bounds,
                                 double now) {
  const double r = std::min(bounds.width, bounds.height) / 2;
  if (r <= 0) return;
  // Twelve steps a second over eight spokes: at now 1.0 the step is 12 % 8 = 4. A spoke's age is
  // how many steps ago it led, each step back costs 0.11 alpha down to 0.23, and the next change
  // is due at the next twelfth of a second.
  const int step = static_cast<int>(std::floor(std::max(now, 0.0) * 12)) % 8;
  changesAt((std::floor(std::max(now, 0.0) * 12) + 1) / 12);
  const ui::Color color = view.tintColor().value_or(ui::Color::gray());
  cairo_save(cr);
  cairo_translate(cr, bounds.width / 2, bounds.height / 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, r * 0.2);
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4 - kPi / 2;
    const int age = (step - i + 8) % 8;
    cairo_move_to(cr, std::cos(a) * r * 0.45, std::sin(a) * r * 0.45);
    cairo_line_to(cr, std::cos(a) * r * 0.9, std::sin(a) * r * 0.9);
    setColor(cr, color, 1.0 - age * 0.11);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void WindowRenderer::drawGlobe(cairo_t* cr, ui::View& host, ui::Rect bounds) {
  auto* globeHost = dynamic_cast<GlobeHostView*>(&host);
  if (!globeHost || !globeHost->globe()) return;
  const globe::GlobeView* key = globeHost->globe().get();
  // One state per GlobeView; a state whose host is another view, or a freed one, is dropped and
  // made anew.
  auto& state = globes_[key];
  if (state && state->host.lock().get() != &host) state.reset();  // a gone view's globe
  if (!state) {
    state = std::make_unique<GlobeState>();
    state->host = host.weak_from_this();
    if (globeDrawing_ == GlobeDrawing::Threaded) {
      state->thread = std::make_unique<GlobeRenderThread>(asyncTiles_);
      state->thread->setPictureListener(globeListener_);
    } else {
      state->renderer = std::make_unique<GlobeRenderer>();
      state->renderer->setAsyncTiles(asyncTiles_);
    }
  }
  const globe::GlobeView& globe = *globeHost->globe();
  std::shared_ptr<const GlobeFrame> frame;
  if (globe.isMoving()) moving_ = true;
  if (!captureRoot_) {
    // Placement and drawing order are recorded for the cover check after the frame; captures
    // record neither.
    state->drawnAt = placed(cr, bounds);
    state->drawnOrder = ++drawOrder_;
  }
  if (state->thread && state->covered) {
    // Hidden under an opaque view: nothing new is drawn; the last frame stands until it shows.
    frame = state->thread->latest();
  } else if (state->thread) {
    // Handed over only when the thread would start on it at once: a snapshot waiting there would
    // keep every batch it holds from changing in place (each satellite step would copy its
    // batch). A change that must wait is handed over by offerGlobes() when the thread is ready,
    // without drawing the window: its picture, once drawn, is what the window shows next.
    state->offer(globe, scale_);
    frame = state->thread->latest();
    // The globe's thread has not caught up with the camera yet: its next frame is due soon.
    if (frame && !(frame->camera == globe.camera())) moving_ = true;
  } else {
    auto snapshot = globe.snapshot();
    // The inline renderer draws only when the snapshot differs from what it last drew at this
    // scale.
    if (!state->last || !state->renderer->isCurrent(*snapshot, scale_)) {
      state->last = state->renderer->render(*snapshot, scale_);
      ++state->inlineFrames;
    }
    frame = state->last;
  }
  // last always holds what is shown, for lastGlobeFrame() and memoryBytes().
  state->last = frame;
  if (!frame || frame->pixels.width <= 0) return;
  cairo_surface_t* surface = surfaceOver(frame->pixels);
  cairo_save(cr);
  // The frame's pixels are its view size times its scale, and the two scales map them onto the
  // bounds: a view 300 points wide at scale 2 (600 pixels) drawn into bounds 300 wide is scaled by
  // 0.5.
  const double sx = bounds.width / std::max(1.0, frame->viewWidth);
  const double sy = bounds.height / std::max(1.0, frame->viewHeight);
  cairo_scale(cr, sx / frame->scale, sy / frame->scale);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

void WindowRenderer::drawJoystick(cairo_t* cr, JoystickView& joystick, ui::Rect bounds) {
  const double side = std::min(bounds.width, bounds.height);
  const double cx = bounds.width / 2, cy = bounds.height / 2;
  cairo_arc(cr, cx, cy, side / 2, 0, 2 * kPi);
  setColor(cr, joystick.padColor());
  cairo_fill(cr);
  // The knob's position is in a square monitorWidth wide, centred on the pad: with side 100 and
  // monitorWidth 200, knob x 150 lands 25 right of the centre; its radius is 22% of the side.
  const double k = side / joystick.monitorWidth();
  const ui::Point knob = joystick.knob();
  cairo_arc(cr, cx + (knob.x - joystick.monitorWidth() / 2) * k,
            cy + (knob.y - joystick.monitorWidth() / 2) * k, side * 0.22, 0, 2 * kPi);
  setColor(cr, joystick.knobColor());
  cairo_fill(cr);
}

void WindowRenderer::drawSeparators(cairo_t* cr, ui::TableView& table) {
  if (!table.separatorColor()) return;
  setColor(cr, *table.separatorColor());
  cairo_set_line_width(cr, 0.5);
  for (const auto& child : table.subviews()) {
    if (child->kind() != ui::ViewKind::TableViewCell || child->isHidden()) continue;
    const ui::Rect f = child->frame();
    // One stroke serves all cells, inset 16 from the left and a quarter point above each visible
    // cell's bottom, so the half-point line stays inside it.
    cairo_move_to(cr, f.x + 16, f.maxY() - 0.25);
    cairo_line_to(cr, f.maxX(), f.maxY() - 0.25);
  }
  cairo_stroke(cr);
}

void WindowRenderer::drawBanner(cairo_t* cr, double now) {
  BannerItem* item = banner_.current(now);
  if (!item) return;
  const BannerLayout layout = NotificationBanner::layout(text_, *item);
  const ui::Rect box = banner_.frame(now);
  const auto at = [&box](ui::Rect r) {
    return ui::Rect{box.x + r.x, box.y + r.y, r.width, r.height};
  };
  // Coming in or going out (kBannerSlideSeconds at each end) it moves; in between it stands. A
  // notification stands until it is answered.
  const double shown = now - item->shownAt;
  // The banner is moving while it slides in or out; in between it stands, with a frame asked for
  // when the slide out begins.
  if (shown < kBannerSlideSeconds ||
      (!item->staysUntilAnswered() && shown > kBannerSeconds - kBannerSlideSeconds))
    moving_ = true;
  else if (!item->staysUntilAnswered())
    changesAt(item->shownAt + kBannerSeconds - kBannerSlideSeconds);
  cairo_save(cr);
  const double opacity = banner_.opacity(now);
  // A fading banner draws into a group, so its shadow and body fade together.
  if (opacity < 1) cairo_push_group(cr);
  roundedRectPath(cr, {box.x, box.y + 2, box.width, box.height}, 16);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
  cairo_fill(cr);
  roundedRectPath(cr, box, 16);
  cairo_set_source_rgba(cr, 0.97, 0.97, 0.97, 0.96);
  cairo_fill(cr);
  drawSymbol(cr, "bell", at(layout.icon), ui::Color::systemBlue());
  const ui::Rect close = at(layout.close);
  drawSymbol(cr, "xmark", {close.x + 9, close.y + 9, 14, 14}, ui::Color::darkGray());
  text_.draw(cr, plainRuns(item->title, bannerTitleFont(), ui::Color::black()), at(layout.title),
             TextStyle{ui::TextAlignment::Left, kBannerTitleLines});
  text_.draw(cr, plainRuns(item->body, bannerBodyFont(), ui::Color::darkGray()), at(layout.body),
             TextStyle{ui::TextAlignment::Left, kBannerBodyLines});
  if (opacity < 1) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, opacity);
  }
  cairo_restore(cr);
}

// The sum covers threaded globes only.
uint64_t WindowRenderer::globePicturesChanged() const {
  uint64_t n = 0;
  for (const auto& [key, state] : globes_)
    if (state->thread) n += state->thread->picturesChanged();
  return n;
}

void WindowRenderer::setGlobeListener(std::function<void()> listener) {
  // Kept for the threads drawGlobe() makes later, and given to the ones already there.
  globeListener_ = std::move(listener);
  for (auto& [key, state] : globes_)
    if (state->thread) state->thread->setPictureListener(globeListener_);
}

// Offers each uncovered threaded globe its change outside a frame, and returns the seconds until
// another offer is worth making: the thread's wait for a waiting change, else the time until its
// own redraw is due. A globe handed its snapshot now is left out, as its finished picture wakes
// the window. The result is infinity when nothing is due, and never below 0.
double WindowRenderer::offerGlobes() {
  double next = std::numeric_limits<double>::infinity();
  const double now = steadySeconds();
  for (auto& [key, state] : globes_) {
    if (!state->thread || state->covered) continue;
    const auto host = state->host.lock();
    auto* globeHost = dynamic_cast<GlobeHostView*>(host.get());
    if (!globeHost || !globeHost->globe()) continue;
    const uint64_t handed = state->handed;
    const double wait = state->offer(*globeHost->globe(), scale_);
    // Handed over now: the thread's picture wakes the window when it is done.
    if (state->handed != handed) continue;
    next = std::min(next, state->waiting ? wait : state->thread->redrawDue() - now);
  }
  return std::max(0.0, next);
}

uint64_t WindowRenderer::globeFramesDrawn() const {
  uint64_t n = 0;
  for (const auto& [key, state] : globes_)
    n += state->thread ? state->thread->framesDrawn() : state->inlineFrames;
  return n;
}

std::shared_ptr<const GlobeFrame> WindowRenderer::lastGlobeFrame(
    const globe::GlobeView* globe) const {
  auto it = globes_.find(globe);
  return it == globes_.end() ? nullptr : it->second->last;
}

bool WindowRenderer::waitForGlobes(double seconds) {
  // One deadline is shared by all globes, not a wait of `seconds` for each.
  const double limit = steadySeconds() + std::max(0.0, seconds);
  bool ok = true;
  for (auto& [key, state] : globes_) {
    if (!state->thread) continue;
    GlobeState& g = *state;
    // A change that waited for the thread: handed over once the thread is ready for it.
    if (g.waiting) {
      const auto host = g.host.lock();
      auto* globeHost = dynamic_cast<GlobeHostView*>(host.get());
      if (globeHost && globeHost->globe()) {
        const globe::GlobeView& globe = *globeHost->globe();
        // Offers until the snapshot is handed over, sleeping the thread's stated wait between
        // tries, and gives up when that wait would pass the deadline.
        for (;;) {
          const double wait = g.offer(globe, scale_);
          if (wait <= 0) break;
          if (steadySeconds() + wait > limit) {
            ok = false;
            break;
          }
          std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
      }
    }
    // waitUntilIdle is called first, so every globe is waited on even after one has failed.
    ok = g.thread->waitUntilIdle(std::max(0.0, limit - steadySeconds())) && ok;
  }
  return ok;
}

size_t WindowRenderer::memoryBytes() const {
  // Counts the shown globe frames at four bytes per pixel element, the inline renderers' own
  // counts, and each cached surface's stride times its height.
  size_t bytes = 0;
  for (const auto& [key, state] : globes_) {
    if (state->last) bytes += state->last->pixels.pixels.size() * 4;
    if (state->renderer) bytes += state->renderer->memoryBytes();
  }
  for (const auto& [image, cached] : surfaces_)
    bytes += static_cast<size_t>(cairo_image_surface_get_stride(cached.surface)) *
             cairo_image_surface_get_height(cached.surface);
  return bytes;
}

}  // namespace window
