// Draws the window: the root screen, then each presented screen above it (sliding up as it is
// presented and down as it is dismissed), then the notification banner, from the view objects
// the screens write.
//
// Promises:
// - A view draws its background, gradient layers and border within its corner radius, its own
//   content (label text, button title and image, switch, slider, date, text field and search bar
//   with a caret while focused, image, progress bar, spinner, globe), then its subviews, clipped
//   when it clips to bounds (scroll and table views always do) and shifted by a scroll view's
//   content offset. Alpha multiplies down the tree (a view with alpha below 1 is drawn as one
//   group); hidden views, views of alpha 0 and views collapsed to no width or no height draw
//   nothing, their subviews included. Running
//   animations are drawn at their present value (View::presentationAlpha / presentationFrame).
// - A cross-fade (View::fadeTransition) dissolves the view's picture from when the fade began
//   into its present one over the fade's duration, on the ease-in-ease-out curve
//   (FadeTransition::progress); the newest renderer keeps those pictures.
// - Symbols and named images: a name that is a resource image (resources/images/<name>.png) is
//   drawn as that image, otherwise as the symbol of that name (Symbols.h); a button's background
//   image too (a symbol fitted into the button, in its tint).
// - No keyboard is drawn while a text field or search bar is being edited: typing comes from the
//   computer's keys, and the field shows its caret.
// - Before each frame the window's layout pass runs (ui::Window::layoutIfNeeded), so screens
//   get viewDidLayoutSubviews after their first layout and after frames changed.
// - A custom view of kind "globe" (GlobeHostView) is drawn by the globe renderer, either inline
//   (snapshots and tests: the frame is drawn before render() returns) or on the globe's own thread
//   (the window: the last finished frame is shown). A JoystickView draws its pad and knob. An AR
//   scene view (platform::ar::SceneView) is drawn from a snapshot it makes on this thread
//   (ArSceneDrawing.h).
// - After each frame every AR scene view drawn so far is told whether that frame showed it
//   (SceneView::setShownOnScreen): not when it was not drawn (hidden, gone from the window) or
//   when one opaque view drawn after it (another screen, a popup) covers all of it; its render
//   thread sleeps meanwhile. setNothingShown() tells them all they are not (a hidden window).
// - What a view painting every pixel of the layout itself lies over (an opaque background over
//   all of it, drawn as it is: no alpha, fade, turn or scale on it or the views it lies in; the
//   layout's edges on whole pixels) is not drawn: the window's pixels come out the same. Its
//   globes count as covered, its AR scene views as not shown, its animations move nothing.
// Limits: main thread only. No layout engine: frames are what the screens set.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIKit.h"
#include "platform/window/DatePickerLayout.h"
#include "platform/window/GlobeRenderThread.h"
#include "platform/window/NotificationBanner.h"
#include "platform/window/PixelBuffer.h"
#include "platform/window/ScreenFit.h"
#include "platform/window/ShareSheetView.h"
#include "platform/window/TextPainter.h"

namespace window {

enum class GlobeDrawing { Inline, Threaded };

inline constexpr double kScreenSlideSeconds = 0.3;
// An untouched AR scene view whose nodes move is drawn as a still globe is: at most this often,
// and at least this often while its picture changes, whatever its half-pixel time.
inline constexpr double kSceneStillFramesPerSecond = kGlobeStillFramesPerSecond;
inline constexpr double kSceneSlowestStillFramesPerSecond = kGlobeSlowestStillFramesPerSecond;

class WindowRenderer {
 public:
  explicit WindowRenderer(GlobeDrawing globes = GlobeDrawing::Inline);
  ~WindowRenderer();
  WindowRenderer(const WindowRenderer&) = delete;
  WindowRenderer& operator=(const WindowRenderer&) = delete;

  // The whole window, kScreenWidth x kScreenHeight points at `scale` pixels per point, at
  // monotonic time `now` (the app clock's).
  PixelBuffer render(double scale, double now);
  // Into a Cairo context whose user space is already in points.
  void draw(cairo_t* cr, double scale, double now);
  // A window of `width` x `height` pixels: the layout fitted into it (ScreenFit), the margins
  // dark. `cr`'s user space is in window pixels.
  void drawFitted(cairo_t* cr, const ScreenFit& fit, double now);
  PixelBuffer renderFitted(int width, int height, double now);

  // Globes made from now on decode finer tiles in the background (on by default on the globe's
  // own thread, off inline).
  void setAsyncTiles(bool async) { asyncTiles_ = async; }
  // Screens presented after the first frame slide in (and dismissed ones out); off by default.
  void setScreenTransitions(bool on) { transitions_ = on; }
  // The vertical offset (points) at which a screen is drawn now (0 when in place).
  double screenOffset(const ui::ScreenController& screen, double now) const;
  bool isTransitionRunning(double now) const;

  // What the last draw() showed that changes by itself. Moving: a view animation, a cross-fade,
  // a screen's slide, the banner's slide or a globe's camera move was under way, so the next
  // frame differs (the window draws at full rate). nextChange(): the monotonic time at which a
  // still picture next changes by itself (a spinner's step, the caret's blink, the banner's
  // leaving), infinity when never.
  bool lastFrameMoving() const { return moving_; }
  double nextChange() const { return nextChange_; }
  // Globe frames (on the globes' threads) that came out different from the frame before, over
  // every globe: a new one is a reason to draw the window again.
  uint64_t globePicturesChanged() const;
  // Called on a globe's thread after each such frame (null: none), for globes made before and
  // after; it must not call into the renderer.
  void setGlobeListener(std::function<void()> listener);
  // Hands each globe drawn on its own thread (and not covered) its snapshot when the globe
  // changed since it was last handed one and the thread is ready to start on it, without
  // drawing the window. Returns the seconds until a change that waits for the thread can be
  // handed over, or the thread would draw again by itself (infinity: never).
  double offerGlobes();
  // The last frame showed an AR scene view.
  bool showsSceneView() const { return sceneShown_; }
  // The monotonic time at which an AR scene view the last frame showed is due to be drawn again:
  // none (infinity) until its picture may have changed (SceneView::pictureChanges), then once a
  // node drawn may have moved half a pixel since (drawArScene's figure), kept between
  // 1 / kSceneStillFramesPerSecond and 1 / kSceneSlowestStillFramesPerSecond after that frame.
  double sceneViewsDueAt() const;

  // Text and icons (label texts, button titles and images, field texts, placeholders and their
  // symbols, symbol image views) are drawn; off, the window is drawn without them, showing what
  // lies behind each (the screen audit's contrast check). On by default.
  void setDrawsForeground(bool on) { foreground_ = on; }

  // The control drawn as pressed (the mouse is down on it), or none.
  void setHighlighted(std::weak_ptr<ui::View> view) { highlighted_ = std::move(view); }
  // The date picker field that takes the keys, drawn selected (none: an empty picker).
  struct DateFocus {
    std::weak_ptr<ui::DatePicker> picker;
    DateField field = DateField::Day;
  };
  void setDateFocus(DateFocus focus) { dateFocus_ = std::move(focus); }

  NotificationBanner& banner() { return banner_; }
  // The share sheet stand-in's view (attached by the window).
  ShareSheetView& shareSheet() { return shareSheet_; }
  TextPainter& text() { return text_; }
  // Frames drawn by globe renderers so far (both modes), for tests and measurements.
  uint64_t globeFramesDrawn() const;
  // The last globe frame shown for that globe view, or null.
  std::shared_ptr<const GlobeFrame> lastGlobeFrame(const globe::GlobeView* globe) const;
  // Waits for the globe threads to draw what was last submitted (bounded, real time).
  bool waitForGlobes(double seconds);
  // Bytes held by globe frames, kept Earths, tiles and cached images.
  size_t memoryBytes() const;
  // The window cannot be seen (hidden, minimised): every AR scene view drawn so far is told it is
  // not shown, until a frame shows it again.
  void setNothingShown();

 private:
  struct GlobeState;
  struct Transition {
    std::weak_ptr<ui::ScreenController> screen;
    std::shared_ptr<ui::ScreenController> leaving;  // held while it slides out
    double start = 0;
    bool in = true;
  };

  // Window pixels covered by one opaque view, or taken by an AR scene view, in draw order.
  struct DeviceRect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  struct Placed {
    DeviceRect rect;
    uint64_t order = 0;
    std::weak_ptr<ui::View> view;  // AR scene views only
    uint64_t changes = 0;          // AR scene views: their pictureChanges() when drawn
    double halfPixelSeconds = 0;   // AR scene views: drawArScene's figure
  };
  // `bounds` in window pixels, within the clip; none unless the drawing is axis-aligned.
  static std::optional<DeviceRect> placed(cairo_t* cr, ui::Rect bounds);
  void tellArViewsShown();

  void trackScreens(double now);
  // The last view in drawing order that paints every pixel of the layout itself (an opaque
  // background over all of it, drawn straight into the window, no turn or scale on it or above
  // it), and the views it lies in; none while a screen slides or where the layout's edges fall
  // between pixels.
  void findCover(cairo_t* cr, double now);
  void findCoverIn(const ui::View& view, ui::Point origin, double now);
  // Globes in a view (and its subviews) left undrawn under the cover: covered for this frame.
  void noteBeneath(const ui::View& view, bool subviews);
  void drawView(cairo_t* cr, ui::View& view, double now);
  // Narrows the clip of a scroll view that holds text lines (ScrollView::setTextLines) to the
  // lines wholly inside its frame; `origin` is its content offset.
  static void clipToWholeLines(cairo_t* cr, const ui::ScrollView& scroll, ui::Rect bounds,
                               ui::Point origin);
  // The view's picture as drawn now, at its own origin and full alpha (cross-fades).
  std::shared_ptr<const PixelBuffer> capture(ui::View& view);
  void drawContent(cairo_t* cr, ui::View& view, ui::Rect bounds, double now);
  void drawLabel(cairo_t* cr, ui::Label& label, ui::Rect bounds);
  void drawButton(cairo_t* cr, ui::Button& button, ui::Rect bounds);
  void drawSwitch(cairo_t* cr, ui::Switch& control);
  void drawSlider(cairo_t* cr, ui::Slider& slider, ui::Rect bounds);
  void drawDatePicker(cairo_t* cr, ui::DatePicker& picker, ui::Rect bounds);
  void drawTextInput(cairo_t* cr, ui::TextInput& input, ui::Rect bounds, double now);
  void drawImageView(cairo_t* cr, ui::ImageView& view, ui::Rect bounds);
  void drawProgress(cairo_t* cr, ui::ProgressView& view, ui::Rect bounds);
  void drawSpinner(cairo_t* cr, ui::ActivityIndicator& view, ui::Rect bounds, double now);
  void drawGlobe(cairo_t* cr, ui::View& host, ui::Rect bounds);
  void drawSeparators(cairo_t* cr, ui::TableView& table);
  void drawJoystick(cairo_t* cr, class JoystickView& joystick, ui::Rect bounds);
  void drawBanner(cairo_t* cr, double now);
  // Draws a named image or symbol fitted into `box`; symbols (and templates) in `tint`.
  bool drawNamedImage(cairo_t* cr, const std::string& name, ui::Rect box, ui::Color tint);
  void drawImage(cairo_t* cr, const std::shared_ptr<const ui::Image>& image, ui::Rect box,
                 ui::ContentMode mode, ui::Color tint);
  cairo_surface_t* surfaceFor(const std::shared_ptr<const ui::Image>& image);
  std::shared_ptr<const ui::Image> namedImage(const std::string& name);

  GlobeDrawing globeDrawing_;
  bool asyncTiles_ = false;
  double scale_ = 1;
  double now_ = 0;  // the time draw() was given
  bool transitions_ = false;
  bool foreground_ = true;
  bool firstFrame_ = true;
  bool moving_ = false;
  bool sceneShown_ = false;
  std::function<void()> globeListener_;
  double nextChange_ = 0;
  void changesAt(double when) { nextChange_ = std::min(nextChange_, when); }
  std::vector<std::weak_ptr<ui::ScreenController>> lastScreens_;
  std::vector<Transition> transitionsRunning_;
  std::weak_ptr<ui::View> highlighted_;
  DateFocus dateFocus_;
  const ui::View* captureRoot_ = nullptr;  // the view capture() draws
  uint64_t captureToken_ = 0;
  TextPainter text_;
  NotificationBanner banner_;
  ShareSheetView shareSheet_;
  std::map<const globe::GlobeView*, std::unique_ptr<GlobeState>> globes_;
  struct CachedSurface {
    std::weak_ptr<const ui::Image> image;
    cairo_surface_t* surface = nullptr;
  };
  std::map<const ui::Image*, CachedSurface> surfaces_;
  std::map<std::string, std::shared_ptr<const ui::Image>> named_;
  std::vector<Placed> covers_, arDrawn_;
  std::vector<Placed> arShown_;  // the AR scene views the last frame showed
  double arShownAt_ = 0;         // and when it was drawn
  std::vector<std::weak_ptr<ui::View>> arKnown_;
  uint64_t drawOrder_ = 0;
  int translucent_ = 0;  // groups drawn with alpha below 1 around what is drawn now
  // What findCover() found: the view, and the views it lies in (outermost first).
  const ui::View* cover_ = nullptr;
  std::vector<const ui::View*> coverPath_, coverSearch_;
  bool beneath_ = false;  // drawing has not reached the cover yet: what is drawn now cannot show
};

// A rounded-rectangle path (corners as ui::Corner bits).
void roundedRectPath(cairo_t* cr, ui::Rect r, double radius, unsigned corners = ui::AllCorners);

}  // namespace window
