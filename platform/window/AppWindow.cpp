// The SDL window: its size and place, the fitted frames it shows and the input it passes on.
#include "platform/window/AppWindow.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "platform/dispatch/Dispatch.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Console.h"
#include "platform/ui/AnimationCount.h"
#include "platform/window/PixelCanvas.h"

namespace window {

namespace {

double steadyNow() {
  return platform::clock().monotonic();
}

// True when enough of the window (its top 64 x 64 pixels at least) lies on some display.
bool onSomeDisplay(const WindowPlace& place) {
  const SDL_Rect head{place.x, place.y, std::min(place.width, 64), 64};
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
    SDL_Rect bounds;
    SDL_Rect overlap;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&head, &bounds, &overlap) &&
        overlap.w * overlap.h >= 32 * 32)
      return true;
  }
  return false;
}

}  // namespace

double AppWindow::fittingScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1.0;
  return usable.h >= ui::kScreenHeight * 2 && usable.w >= ui::kScreenWidth * 2 ? 2.0 : 1.0;
}

std::unique_ptr<AppWindow> AppWindow::open(double scale, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  const bool asked = scale > 0;
  if (!asked) scale = fittingScale();
  scale = std::clamp(scale, 0.5, 4.0);
  std::unique_ptr<AppWindow> w(new AppWindow());
  w->scale_ = scale;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  int width = static_cast<int>(std::lround(ui::kScreenWidth * scale));
  int height = static_cast<int>(std::lround(ui::kScreenHeight * scale));
  if (auto place = loadWindowPlace()) {
    w->saved_ = place;
    if (!asked) {
      width = place->width;
      height = place->height;
    }
    if (onSomeDisplay({place->x, place->y, width, height})) {
      x = place->x;
      y = place->y;
    } else {
      platform::console("window: the remembered place is on no display; centring the window");
    }
  }
  w->window_ =
      SDL_CreateWindow("Orbelune", x, y, width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!w->window_) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_, kMinWindowWidth, kMinWindowHeight);
  w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, 0);
  if (!w->sdlRenderer_) w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->sdlRenderer_ || !w->updateSize()) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  w->renderer_.setScreenTransitions(true);
  w->renderer_.banner().attach();
  w->renderer_.shareSheet().attach();
  SDL_StartTextInput();
  // Copied text goes to the desktop's clipboard while the window is open.
  platform::setClipboardBackend(
      [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
  return w;
}

AppWindow::~AppWindow() {
  platform::setClipboardBackend({});
  rememberPlace();
  if (texture_) SDL_DestroyTexture(texture_);
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_StopTextInput();
  // One window per process: give everything SDL started (video, its D-Bus link) back.
  SDL_Quit();
}

WindowPlace AppWindow::place() const {
  WindowPlace p;
  if (!window_) return p;
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  SDL_GetWindowSize(window_, &p.width, &p.height);
  return p;
}

void AppWindow::rememberPlace() {
  if (!window_) return;
  const WindowPlace now = place();
  if (saved_ == now || now.width < kMinWindowWidth || now.height < kMinWindowHeight) return;
  if (saveWindowPlace(now)) saved_ = now;
}

bool AppWindow::updateSize() {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(sdlRenderer_, &width, &height) != 0 || width <= 0 || height <= 0)
    return texture_ != nullptr;  // keep what there is (a minimised window may report nothing)
  if (texture_ && width == pixels_.width && height == pixels_.height) return true;
  SDL_Texture* texture = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture) return false;
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = texture;
  pixels_ = PixelBuffer(width, height, /*clear=*/false);
  back_ = PixelBuffer(width, height, /*clear=*/false);
  fit_ = ScreenFit::forWindow(width, height);
  lastFrame_ = -1;  // draw the new size at once
  showAgain_ = true;
  return true;
}

ui::Point AppWindow::toPoints(int x, int y) const {
  // Mouse positions are in window units, which may differ from the drawable's pixels.
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const double kx = w > 0 ? static_cast<double>(fit_.windowWidth) / w : 1.0;
  const double ky = h > 0 ? static_cast<double>(fit_.windowHeight) / h : 1.0;
  return fit_.toPoints(x * kx, y * ky);
}

bool AppWindow::isMoving(double now) const {
  return renderer_.lastFrameMoving() || input_.isPointerDown() ||
         now - lastInput_ < kInputActiveSeconds || ui::animationsRecorded() != animationsSeen_ ||
         screensChanged();
}

double AppWindow::nextFrameAt(double now) const {
  if (lastFrame_ < 0) return -std::numeric_limits<double>::infinity();
  const double full = 1.0 / kFramesPerSecond;
  // A new globe picture while its camera holds still (satellites moved) waits for the still rate,
  // like any other change the main queue made; a moving camera keeps lastFrameMoving().
  const double due = lastFrame_ + (isMoving(now) ? full : 1.0 / kStillFramesPerSecond);
  return std::min(due, std::max(lastFrame_ + full, renderer_.nextChange()));
}

bool AppWindow::screensChanged() const {
  const auto screens = ui::window().screens();
  if (screens.size() != screensDrawn_.size()) return true;
  for (size_t i = 0; i < screens.size(); ++i)
    if (screensDrawn_[i].lock() != screens[i]) return true;
  return false;
}

void AppWindow::frame(double wait) {
  SDL_Event event;
  // While nothing moves, the display's events are taken at most kIdleEventsPerSecond times a
  // second (on the system clock): the main queue wakes for satellite steps far more often, and
  // each look at the display costs system calls. Input makes it every round again.
  const bool manual = platform::clock().isManual();
  const double started = steadyNow();
  const bool moving = isMoving(started);
  if (manual || moving || started - lastPump_ >= 1.0 / kIdleEventsPerSecond) {
    while (SDL_PollEvent(&event)) handle(event);
    lastPump_ = started;
  }
  if (!background_ && steadyNow() >= nextFrameAt(steadyNow())) draw();
  // Wait for input, the next frame or the next task, whichever comes first.
  const double now = steadyNow();
  const double untilFrame = std::max(0.0, nextFrameAt(now) - now);
  const double sleep = background_ ? wait : std::min(wait, untilFrame);
  const double untilPump = lastPump_ + 1.0 / kIdleEventsPerSecond - now;
  if (!manual && !moving && sleep > 0 && untilPump > 0) {
    // Not yet time to look at the display again: a plain sleep, to the task, the frame or the
    // next look, whichever comes first.
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(sleep, untilPump)));
    return;
  }
  const int ms = static_cast<int>(sleep * 1000.0);
  if (ms > 0) {
    const bool got = SDL_WaitEventTimeout(&event, ms);
    lastPump_ = steadyNow();
    if (got) handle(event);
  }
}

void AppWindow::draw() {
  if (!updateSize()) return;
  const double now = steadyNow();
  lastFrame_ = now;
  animationsSeen_ = ui::animationsRecorded();
  const auto screens = ui::window().screens();
  screensDrawn_.assign(screens.begin(), screens.end());
  {
    PixelCanvas canvas(back_);
    renderer_.drawFitted(canvas.cr(), fit_, now);
  }
  ++framesDrawn_;
  // Only the rows that differ from the frame shown go to SDL; none when it came out the same.
  const int width = back_.width, height = back_.height;
  const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
  int first = 0, last = height - 1;
  if (!showAgain_) {
    while (first < height && std::memcmp(back_.row(first), pixels_.row(first), rowBytes) == 0)
      ++first;
    if (first == height) return;
    while (last > first && std::memcmp(back_.row(last), pixels_.row(last), rowBytes) == 0) --last;
  }
  std::swap(back_, pixels_);
  showAgain_ = false;
  const SDL_Rect band{0, first, width, last - first + 1};
  SDL_UpdateTexture(texture_, &band, pixels_.row(first), pixels_.strideBytes());
  SDL_RenderClear(sdlRenderer_);
  SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(sdlRenderer_);
  ++framesShown_;
}

void AppWindow::goToBackground(const char* why) {
  if (background_) return;
  background_ = true;
  renderer_.setNothingShown();  // no AR view renders while nothing can be seen
  platform::console(std::string("window: ") + why + ", the app goes to the background");
  platform::observerCenter().post(platform::kWillResignActive);
  platform::observerCenter().post(platform::kDidEnterBackground);
}

void AppWindow::comeToForeground(const char* why) {
  if (!background_) return;
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
  background_ = false;
  platform::console(std::string("window: ") + why + ", the app comes back to the foreground");
  platform::observerCenter().post(platform::kWillEnterForeground);
}

void AppWindow::handle(const SDL_Event& event) {
  // Input and window changes draw at full rate for a while (a pointer passing over the window
  // without a press, or the window being moved, changes nothing drawn).
  const bool idleMotion = event.type == SDL_MOUSEMOTION && !input_.isPointerDown();
  const bool moved = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MOVED;
  if (!idleMotion && !moved) lastInput_ = steadyNow();
  switch (event.type) {
    case SDL_QUIT:
      rememberPlace();
      platform::mainQueue().stop();
      break;
    case SDL_MOUSEBUTTONDOWN: {
      if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT) break;
      const ui::Point p = toPoints(event.button.x, event.button.y);
      // A press in the margin around the layout does nothing.
      if (p.x < 0 || p.y < 0 || p.x >= ui::kScreenWidth || p.y >= ui::kScreenHeight) break;
      pointer_ = p;
      const bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
      input_.pointerDown(
          pointer_,
          event.button.button == SDL_BUTTON_RIGHT ? MouseButton::Right : MouseButton::Left, shift);
      break;
    }
    case SDL_MOUSEMOTION:
      pointer_ = toPoints(event.motion.x, event.motion.y);
      if (input_.isPointerDown()) input_.pointerMove(pointer_);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT) break;
      pointer_ = toPoints(event.button.x, event.button.y);
      if (input_.isPointerDown()) input_.pointerUp(pointer_);
      break;
    case SDL_MOUSEWHEEL: {
      if (pointer_.x < 0 || pointer_.y < 0 || pointer_.x >= ui::kScreenWidth ||
          pointer_.y >= ui::kScreenHeight)
        break;
      double steps = event.wheel.preciseY;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      input_.wheel(pointer_, steps);
      break;
    }
    case SDL_TEXTINPUT:
      input_.textInput(event.text.text);
      break;
    case SDL_KEYDOWN:
      switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE:
          input_.key(Key::Backspace);
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          input_.key(Key::Return);
          break;
        case SDLK_LEFT:
          input_.key(Key::Left);
          break;
        case SDLK_RIGHT:
          input_.key(Key::Right);
          break;
        case SDLK_UP:
          input_.key(Key::Up);
          break;
        case SDLK_DOWN:
          input_.key(Key::Down);
          break;
        case SDLK_ESCAPE:
          input_.key(Key::Escape);
          break;
        case SDLK_TAB:
          input_.key((event.key.keysym.mod & KMOD_SHIFT) ? Key::ShiftTab : Key::Tab);
          break;
        case SDLK_a:
          if (event.key.keysym.mod & KMOD_CTRL) input_.key(Key::SelectAll);
          break;
        default:
          break;
      }
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
          goToBackground("minimised");
          break;
        case SDL_WINDOWEVENT_HIDDEN:
          // Opening the window reports a hide between two shows: only a window that is hidden
          // now has gone.
          if (SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN) goToBackground("hidden");
          break;
        case SDL_WINDOWEVENT_RESTORED:
          comeToForeground("restored");
          break;
        case SDL_WINDOWEVENT_SHOWN:
          comeToForeground("shown");
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          updateSize();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          // The window's contents were lost: show the next frame even if it is the same.
          showAgain_ = true;
          lastFrame_ = -1;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

}  // namespace window
