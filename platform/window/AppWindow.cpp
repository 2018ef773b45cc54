// The SDL window: its size and place, the fitted frames it shows and the input it passes on.
#include "platform/window/AppWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/dispatch/Dispatch.h"
#include "platform/notifications/DesktopNotifications.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Console.h"
#include "platform/system/SessionBus.h"
#include "platform/ui/AnimationCount.h"
#include "platform/ui/ViewChanges.h"
#include "platform/window/DisplayWait.h"
#include "platform/window/FramePacing.h"
#include "platform/window/PixelCanvas.h"

namespace window {

namespace {

double steadyNow() {
  return platform::clock().monotonic();
}

// The usable areas of the displays (without the desktop's panels).
std::vector<ScreenArea> screenAreas() {
  std::vector<ScreenArea> areas;
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
      areas.push_back({r.x, r.y, r.w, r.h});
  }
  return areas;
}

// The video drivers that show a window on a person's desktop; SDL's others (off-screen, dummy,
// the console's) draw where nobody sees it.
bool isDesktopDriver(const char* driver) {
  if (!driver) return false;
  const std::string name = driver;
  if (name == "x11" || name == "wayland") return true;
  // Asked for by name: the person's own choice.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked && name == asked;
}

// A person's input: keys, typed text, the mouse's buttons and wheel, and the pointer moving
// while pressed.
bool isInput(const SDL_Event& event, bool pointerDown) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      return true;
    case SDL_MOUSEMOTION:
      return pointerDown;
    default:
      return false;
  }
}

}  // namespace

double AppWindow::fittingScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1.0;
  return usable.h >= ui::kScreenHeight * 2 && usable.w >= ui::kScreenWidth * 2 ? 2.0 : 1.0;
}

std::unique_ptr<AppWindow> AppWindow::open(double scale, std::string* error) {
  // Only a desktop's display, unless the person named a driver.
  if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  // SDL's video start asks libdbus for the session bus, which launches one for the X display
  // where there is none (the program has ruled that out before its threads started).
  platform::startNoSessionBus();
  // An X server may refuse a connection opened right after another one closed (Xvfb does, now
  // and then): a refused start is tried again, a few times.
  bool started = false;
  for (int attempt = 0; attempt < 3 && !started; ++attempt)
    started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!started) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  if (const char* driver = SDL_GetCurrentVideoDriver(); !isDesktopDriver(driver)) {
    if (error)
      *error = std::string("SDL's video driver \"") + (driver ? driver : "") +
               "\" shows no desktop window";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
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
    const WindowPlace wanted{place->x, place->y, width, height};
    const WindowPlace moved = onScreens(wanted, screenAreas());
    if (!(moved == wanted))
      platform::console("window: the remembered place lies off the screens; moving it onto one");
    x = moved.x;
    y = moved.y;
    width = moved.width;
    height = moved.height;
  }
  w->window_ =
      SDL_CreateWindow("Orbelune", x, y, width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!w->window_) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_, kMinWindowWidth, kMinWindowHeight);
  // Every picture is drawn on the CPU (Cairo, the globe's threads): SDL only copies the rows
  // that changed into the window's own surface, which goes to the display through shared memory
  // (X11) without a GL pipeline and its threads. Without such a surface SDL's default renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->sdlRenderer_) w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, 0);
  if (!w->sdlRenderer_ || !w->updateSize()) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // SDL's software renderer draws straight into the window's surface, which keeps what it was
  // given: a frame copies only its changed rows there. Other renderers present from buffers
  // whose contents are undefined after a present, so they get the whole picture each time.
  SDL_RendererInfo info;
  w->keepsPicture_ = SDL_GetRendererInfo(w->sdlRenderer_, &info) == 0 && info.name &&
                     std::strcmp(info.name, "software") == 0;
  w->renderer_.setScreenTransitions(true);
  // Reminders go to the desktop's notifications; the banner shows them when no service answers.
  AppWindow* raw = w.get();
  w->notifications_ = std::make_unique<platform::DesktopNotifications>(
      "", platform::DesktopNotifications::Handlers{
              [raw](const platform::NotificationRequest& request) {
                raw->renderer_.banner().push(BannerItem{request.identifier, request.content.title,
                                                        request.content.body, -1});
              },
              [raw] { raw->raise(); }});
  w->notifications_->attach();
  w->renderer_.shareSheet().attach();
  SDL_StartTextInput();
  // Copied text goes to the desktop's clipboard while the window is open.
  platform::setClipboardBackend(
      [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
  // Another thread's task for the main queue, or a globe picture finished on the globe's thread,
  // ends the window's wait on the display: on X11 through a descriptor of the window's own, the
  // display not involved; elsewhere through an SDL event of the window's own.
  if (auto wait = DisplayWait::forWindow(w->window_)) {
    w->displayWait_ = wait;
    const auto wake = [wait] { wait->wake(); };
    platform::mainQueue().setWaker(wake);
    w->renderer_.setGlobeListener(wake);
  } else if (w->wakeEvent_ = SDL_RegisterEvents(1); w->wakeEvent_ != static_cast<Uint32>(-1)) {
    const auto wake = [type = w->wakeEvent_] {
      SDL_Event e{};
      e.type = type;
      SDL_PushEvent(&e);
    };
    platform::mainQueue().setWaker(wake);
    w->renderer_.setGlobeListener(wake);
  } else {
    w->wakeEvent_ = 0;
  }
  w->opened_ = true;
  return w;
}

AppWindow::~AppWindow() {
  if (displayWait_ || wakeEvent_) {
    platform::mainQueue().setWaker({});
    renderer_.setGlobeListener({});
  }
  notifications_.reset();
  platform::setClipboardBackend({});
  rememberPlace();
  if (texture_) SDL_DestroyTexture(texture_);
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_StopTextInput();
  // One window per process: give everything SDL started (video, its D-Bus link) back.
  SDL_Quit();
}

void AppWindow::quit() {
  rememberPlace();
  platform::mainQueue().stop();
}

void AppWindow::raise() {
  if (!window_) return;
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
    SDL_ShowWindow(window_);
    SDL_RestoreWindow(window_);
  }
  SDL_RaiseWindow(window_);
}

WindowPlace AppWindow::place() const {
  WindowPlace p;
  if (!window_) return p;
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  SDL_GetWindowSize(window_, &p.width, &p.height);
  return p;
}

void AppWindow::rememberPlace() {
  // Only a window that opened whole, and a place a person can take it by on the screens.
  if (!window_ || !opened_) return;
  const WindowPlace now = place();
  if (saved_ == now || now.width < kMinWindowWidth || now.height < kMinWindowHeight) return;
  if (!liesOnScreens(now, screenAreas())) return;
  if (saveWindowPlace(now)) saved_ = now;
}

bool AppWindow::updateSize() {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(sdlRenderer_, &width, &height) != 0 || width <= 0 || height <= 0)
    return texture_ != nullptr;  // keep what there is (a minimised window may report nothing)
  if (texture_ && width == pixels_.width && height == pixels_.height) return true;
  // Opaque pixels in the window surface's own layout (X11's 24-bit visual): copied, not converted.
  SDL_Texture* texture = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_RGB888,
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
  if (isMoving(now)) return lastFrame_ + full;
  double due = std::numeric_limits<double>::infinity();
  // Views the main queue changed: at the still rate. An AR scene view whose picture changed: once
  // a node on it may have moved half a pixel.
  if (ui::viewChanges() != viewChangesSeen_) due = lastFrame_ + 1.0 / kStillFramesPerSecond;
  due = std::min(due, renderer_.sceneViewsDueAt());
  // A new globe picture: its thread already kept to the globe's own rate.
  if (renderer_.globePicturesChanged() != globePicturesSeen_)
    due = std::min(due, lastFrame_ + full);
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
  // The display's events. When the last wait ended, what SDL held and what the display had sent
  // (the wait looks as it ends) was handled and only the main queue's tasks ran since: the next
  // wait looks again first, so the look is left to it (each costs system calls, and the queue
  // wakes many times a second).
  const bool manual = platform::clock().isManual();
  if (manual || !eventsTaken_ || isMoving(steadyNow()))
    while (SDL_PollEvent(&event)) handle(event);
  eventsTaken_ = false;
  if (!background_) {
    if (const double now = steadyNow(); now >= nextFrameAt(now)) {
      // While something moves, frames keep to the full rate's grid: one drawn a moment late (the
      // main queue had a task, the wait ended on a millisecond) does not put the next one off.
      draw(lastFrame_ >= 0 && isMoving(now) ? frameSlot(lastFrame_, 1.0 / kFramesPerSecond, now)
                                            : now);
    }
    // A globe that changed goes to its thread when the thread is ready, frame or no frame.
    untilGlobeOffer_ = renderer_.offerGlobes();
  }
  // Wait for input, the next frame, the next globe hand-over or the next task, whichever comes
  // first. While nothing moves the tasks share wake-ups as they do without a window.
  const double now = steadyNow();
  const bool moving = isMoving(now);
  platform::mainQueue().setCoalescingWindow(moving ? platform::kCoalescingWindow
                                                   : platform::kHeadlessCoalescingWindow);
  double sleep = wait;
  if (!background_) sleep = std::min({wait, nextFrameAt(now) - now, untilGlobeOffer_});
  // A task another thread posted since the round (its wake-up may have been taken above).
  if (platform::mainQueue().hasInboxTasks()) sleep = 0;
  const int ms = static_cast<int>(std::ceil(std::max(0.0, sleep) * 1000.0));
  if (ms > 0 && displayWait_) {
    // Events SDL holds already end the wait at once. Otherwise it sleeps on the display's
    // connection and the wake-up descriptor, and SDL pumps the display only when the display sent
    // something: a wake-up from another thread, many times a second, costs the display nothing.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0 &&
        displayWait_->wait(ms))
      SDL_PumpEvents();
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
      handle(event);
    eventsTaken_ = true;
  } else if (ms > 0) {
    // The wait looks at the display as it ends, with or without an event: what it found is all
    // in SDL's queue, taken here without looking again (a wake-up from another thread, many times
    // a second, would otherwise cost another round trip to the display).
    if (SDL_WaitEventTimeout(&event, ms)) {
      handle(event);
      while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        handle(event);
    }
    eventsTaken_ = true;
  }
}

void AppWindow::draw(double slot) {
  if (!updateSize()) return;
  const double now = steadyNow();
  lastFrame_ = lastFrame_ < 0 ? now : slot;  // a new size draws at once and starts anew
  animationsSeen_ = ui::animationsRecorded();
  globePicturesSeen_ = renderer_.globePicturesChanged();
  const auto screens = ui::window().screens();
  screensDrawn_.assign(screens.begin(), screens.end());
  {
    PixelCanvas canvas(back_);
    renderer_.drawFitted(canvas.cr(), fit_, now);
  }
  // Changes the drawing itself made (its layout pass) are in this frame.
  viewChangesSeen_ = ui::viewChanges();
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
  present(&band);
  ++framesShown_;
}

void AppWindow::present(const SDL_Rect* changed) {
  if (changed && keepsPicture_) {
    // The window's surface holds the picture shown before: only the changed rows go into it.
    SDL_RenderCopy(sdlRenderer_, texture_, changed, changed);
  } else {
    SDL_RenderClear(sdlRenderer_);
    SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
  }
  SDL_RenderPresent(sdlRenderer_);
  ++presented_;
}

void AppWindow::presentAgain() {
  if (!texture_) return;
  // Nothing shown at this size yet (the frame due at once shows it whole), or the window is
  // coming back from the background: the next frame is shown whole, changed or not.
  if (showAgain_ || background_) {
    showAgain_ = true;
    return;
  }
  present();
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
  // A person's input draws at full rate for a while. What the desktop says about the window
  // (shown, exposed, focus, the pointer entering or leaving, moved) and a pointer passing over it
  // without a press are no input: they change nothing drawn, and they come whenever the display
  // gets round to sending them.
  if (isInput(event, input_.isPointerDown())) lastInput_ = steadyNow();
  switch (event.type) {
    case SDL_QUIT:
      quit();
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
      if (input_.isPointerDown())
        input_.pointerMove(pointer_);
      else
        input_.hover(pointer_);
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
        case SDLK_q:
          if (event.key.keysym.mod & KMOD_CTRL) quit();
          break;
        // "+" is Shift and "=" on many layouts: both zoom in.
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
          input_.key(Key::ZoomIn);
          break;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
          input_.key(Key::ZoomOut);
          break;
        case SDLK_PAGEUP:
          input_.key(Key::PageUp);
          break;
        case SDLK_PAGEDOWN:
          input_.key(Key::PageDown);
          break;
        case SDLK_HOME:
          input_.key(Key::Home);
          break;
        case SDLK_END:
          input_.key(Key::End);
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
          // SDL makes the window's surface anew, even at the size it had: the next frame is
          // shown whole.
          showAgain_ = true;
          updateSize();
          break;
        case SDL_WINDOWEVENT_LEAVE:
          input_.pointerLeft();  // the page keys go to the list last used
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          // The window's contents were lost: the picture shown is handed to the display again
          // as it stands (it changed nothing drawn, so nothing is drawn for it).
          presentAgain();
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
