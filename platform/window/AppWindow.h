// The desktop window (SDL2): shows the window renderer's frames and feeds mouse, wheel and
// keyboard to the input router. It runs inside the main queue's loop: frame() is the loop's idle
// step (events, a drawing when one is due, then a short wait).
//
// Promises:
// - The window can be resized freely (down to kMinWindowWidth x kMinWindowHeight): the layout is
//   scaled uniformly to fit and centred on a dark margin (ScreenFit); clicks, drags and the
//   wheel go through the same transform. A press in the margin does nothing.
// - The window opens where and as large as it was when it last closed (WindowPlace), unless
//   that place lies off the screens (then moved onto one) or a scale was asked for (then that
//   size); it starts at kScreenWidth x kScreenHeight points times the scale the first time. A
//   place that lies off the screens is never remembered, nor that of a window that did not open
//   whole; only a desktop's display (X11, Wayland, or the driver named in $SDL_VIDEODRIVER)
//   opens it.
// - Closing it, or Ctrl+Q, stops the main queue. Minimising or hiding it is the app going to the
// background
//   (kWillResignActive, then kDidEnterBackground); restoring or showing it, the app coming back
//   (kWillEnterForeground).
// - Delivered notifications go to the desktop's notification service (DesktopNotifications); when
//   none answers, the window's banner shows them. Opening one raises the window.
// - A frame is drawn only when the picture may have changed, and shown (handed to SDL) only when
//   it did: at most kFramesPerSecond times a second while something moves (input in the last
//   kInputActiveSeconds or a pressed pointer, a view animation or cross-fade (from the frame
//   after it was recorded), a screen presented or dismissed, a screen's or the banner's slide,
//   a globe camera's move; on average: such frames keep to that rate's grid, so one drawn a
//   moment late does not put the next one off), at the time a still picture changes by itself
//   (a spinner's step, the caret's blink), at the next full-rate slot after the globe's thread
//   finished a new picture (satellites that moved), at most kStillFramesPerSecond times a second
//   while views change (labels the main queue changed: ui::viewChanges), once a node of a shown
//   AR scene view whose picture changed may have moved half a pixel
//   (WindowRenderer::sceneViewsDueAt), and otherwise never. A frame that comes out the same as the
//   one shown is not shown again; only the rows that changed are copied to SDL (and, with SDL's
//   software renderer, on into the window's surface). Drawing never waits
//   for the globe, which draws on its own thread; a globe that changed is handed to its thread when
//   the thread is ready for it, without a frame (WindowRenderer::offerGlobes). What the desktop
//   says about the window (exposed, focus, the pointer entering or leaving, shown, moved) is no
//   input: it draws nothing, and an exposed window gets the picture shown handed to the display
//   again.
// - Between rounds the window waits on the display until an event, the next frame, the next
//   globe hand-over or the main queue's next task, whichever comes first; a task posted from
//   another thread or a finished globe picture ends the wait. On X11 the wait is a poll() on the
//   display's connection and a descriptor of the window's own that those wake-ups write to
//   (DisplayWait): SDL pumps the display only when it sent something, so a wake-up costs the
//   display nothing; elsewhere SDL_WaitEventTimeout, woken by an SDL event of the window's own.
//   While nothing moves the main queue's tasks share wake-ups as without a window
//   (kHeadlessCoalescingWindow; kCoalescingWindow while something moves), so a still window
//   costs no wake-up of its own beyond its frames.
// Limits: main thread only; one window per process.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/InputRouter.h"
#include "platform/window/ScreenFit.h"
#include "platform/window/WindowPlace.h"
#include "platform/window/WindowRenderer.h"

namespace platform {
class DesktopNotifications;
}

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
union SDL_Event;

namespace window {

class DisplayWait;

inline constexpr double kFramesPerSecond = 60.0;
inline constexpr double kStillFramesPerSecond = 4.0;
inline constexpr double kInputActiveSeconds = 0.5;

class AppWindow {
 public:
  // Opens the window; null (with the reason in `error`) when no display can be used. `scale`
  // above 0 asks for the layout's size times it; 0 for the remembered or a fitting size.
  static std::unique_ptr<AppWindow> open(double scale, std::string* error = nullptr);
  // Remembers the size and place for the next run.
  ~AppWindow();
  // Remembers the size and place for the next run (a place that lies off the screens or of a
  // window that did not open whole is not).
  void rememberPlace();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  // The main queue's idle step: handles events, draws when due, then waits at most `wait` s.
  void frame(double wait);
  // The scale the window opened at (pixels per point); fit().scale follows resizes.
  double scale() const { return scale_; }
  const ScreenFit& fit() const { return fit_; }
  bool isInBackground() const { return background_; }
  WindowRenderer& renderer() { return renderer_; }
  InputRouter& input() { return input_; }
  SDL_Window* sdlWindow() const { return window_; }
  // Brings the window to the front, restoring it when minimised or hidden.
  void raise();
  // The window's present size and place on the screen.
  WindowPlace place() const;
  // The last drawn frame (window pixels).
  const PixelBuffer& pixels() const { return pixels_; }
  // Frames drawn, and the ones among them shown because they differed (tests, measurements).
  uint64_t framesDrawn() const { return framesDrawn_; }
  uint64_t framesShown() const { return framesShown_; }
  // Times a picture was handed to the display: each frame shown, and the one shown again when
  // the window's contents were lost (exposed).
  uint64_t presented() const { return presented_; }
  // The monotonic time the next frame is due at (-infinity: at once).
  double nextFrameAt(double now) const;
  // The largest whole scale (1 or 2) at which the window fits the display; 1 when unknown.
  static double fittingScale();

 private:
  AppWindow() = default;
  void handle(const SDL_Event& event);
  // Draws a frame; `slot` is the time it counts as drawn at for the pacing (FramePacing).
  void draw(double slot);
  // Hands the texture (the picture shown) to the display; `changed`: only those rows changed
  // since the picture last handed over (null: the whole picture).
  void present(const SDL_Rect* changed = nullptr);
  // The window's contents were lost: the picture shown goes to the display again, undrawn.
  void presentAgain();
  // Follows the drawable's size: the texture, the pixels and the fit.
  bool updateSize();
  ui::Point toPoints(int x, int y) const;
  // Closing the window or Ctrl+Q: the place is kept and the main queue stops.
  void quit();
  void goToBackground(const char* why);
  void comeToForeground(const char* why);
  // Whether a screen was presented or dismissed since the last frame.
  bool screensChanged() const;
  // Whether something moves now, so frames are due at the full rate.
  bool isMoving(double now) const;

  double scale_ = 1;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  WindowRenderer renderer_{GlobeDrawing::Threaded};
  InputRouter input_{&renderer_};
  PixelBuffer pixels_;
  PixelBuffer back_;  // the frame being drawn, compared with the one shown
  ScreenFit fit_;
  double lastFrame_ = -1;
  double lastInput_ = -1e9;
  uint64_t animationsSeen_ = 0;
  uint64_t viewChangesSeen_ = 0;    // ui::viewChanges() when the last frame was drawn
  uint64_t globePicturesSeen_ = 0;  // globe pictures finished before the last frame began
  double untilGlobeOffer_ = std::numeric_limits<double>::infinity();  // offerGlobes()'s wait
  bool eventsTaken_ = false;  // the last wait handled what SDL and the display had as it ended
  // What ends a wait from another thread: on X11 the wait's own descriptor, elsewhere an SDL
  // event of this type (0: none registered).
  std::shared_ptr<DisplayWait> displayWait_;
  uint32_t wakeEvent_ = 0;
  std::vector<std::weak_ptr<ui::ScreenController>> screensDrawn_;
  bool showAgain_ = true;      // nothing shown at this size yet: the next frame is shown whole
  bool keepsPicture_ = false;  // the renderer's target keeps the picture between presents
  uint64_t framesDrawn_ = 0, framesShown_ = 0, presented_ = 0;
  bool background_ = false;
  ui::Point pointer_;
  std::optional<WindowPlace> saved_;
  // Set once the window opened whole: only then is its place remembered.
  bool opened_ = false;
  // Delivered notifications on the desktop, the banner standing in when no service answers.
  std::unique_ptr<platform::DesktopNotifications> notifications_;
};

}  // namespace window
