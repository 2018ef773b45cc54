#include "platform/window/AppWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/dispatch/Dispatch.h"
#include "platform/system/Console.h"
#include "platform/window/PixelCanvas.h"

namespace window {

namespace {

double steadyNow() {
  return platform::clock().monotonic();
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
  if (!(scale > 0)) scale = fittingScale();
  scale = std::clamp(scale, 0.5, 4.0);
  std::unique_ptr<AppWindow> w(new AppWindow());
  w->scale_ = scale;
  const int width = static_cast<int>(std::lround(ui::kScreenWidth * scale));
  const int height = static_cast<int>(std::lround(ui::kScreenHeight * scale));
  w->window_ = SDL_CreateWindow("Orbelune", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, SDL_WINDOW_SHOWN);
  if (!w->window_) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, 0);
  if (!w->sdlRenderer_) w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->sdlRenderer_) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  w->texture_ = SDL_CreateTexture(w->sdlRenderer_, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!w->texture_) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  w->pixels_ = PixelBuffer(width, height);
  w->renderer_.setScreenTransitions(true);
  w->renderer_.banner().attach();
  SDL_StartTextInput();
  return w;
}

AppWindow::~AppWindow() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_StopTextInput();
  // One window per process: give everything SDL started (video, its D-Bus link) back.
  SDL_Quit();
}

void AppWindow::frame(double wait) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  const double now = steadyNow();
  const double interval = 1.0 / kFramesPerSecond;
  if (!minimised_ && now - lastFrame_ >= interval) {
    lastFrame_ = now;
    draw();
  }
  // Wait for input, the next frame or the next task, whichever comes first.
  const double untilFrame = std::max(0.0, lastFrame_ + interval - steadyNow());
  const double sleep = minimised_ ? wait : std::min(wait, untilFrame);
  const int ms = static_cast<int>(sleep * 1000.0);
  if (ms > 0 && SDL_WaitEventTimeout(&event, ms)) handle(event);
}

void AppWindow::draw() {
  {
    PixelCanvas canvas(pixels_, scale_);
    renderer_.draw(canvas.cr(), scale_, steadyNow());
  }
  SDL_UpdateTexture(texture_, nullptr, pixels_.pixels.data(), pixels_.strideBytes());
  SDL_RenderClear(sdlRenderer_);
  SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(sdlRenderer_);
}

void AppWindow::handle(const SDL_Event& event) {
  auto point = [this](int x, int y) { return ui::Point{x / scale_, y / scale_}; };
  switch (event.type) {
    case SDL_QUIT:
      platform::mainQueue().stop();
      break;
    case SDL_MOUSEBUTTONDOWN: {
      if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT) break;
      pointer_ = point(event.button.x, event.button.y);
      const bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
      input_.pointerDown(
          pointer_,
          event.button.button == SDL_BUTTON_RIGHT ? MouseButton::Right : MouseButton::Left, shift);
      break;
    }
    case SDL_MOUSEMOTION:
      pointer_ = point(event.motion.x, event.motion.y);
      if (input_.isPointerDown()) input_.pointerMove(pointer_);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT) break;
      pointer_ = point(event.button.x, event.button.y);
      input_.pointerUp(pointer_);
      break;
    case SDL_MOUSEWHEEL: {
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
        case SDLK_ESCAPE:
          input_.key(Key::Escape);
          break;
        default:
          break;
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
        minimised_ = true;
        platform::console("window: minimised, the app goes to the background");
        platform::observerCenter().post(platform::kWillResignActive);
        platform::observerCenter().post(platform::kDidEnterBackground);
      } else if ((event.window.event == SDL_WINDOWEVENT_RESTORED ||
                  event.window.event == SDL_WINDOWEVENT_SHOWN ||
                  event.window.event == SDL_WINDOWEVENT_EXPOSED) &&
                 minimised_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) {
        minimised_ = false;
        platform::console("window: restored, the app comes back to the foreground");
        platform::observerCenter().post(platform::kWillEnterForeground);
      }
      break;
    default:
      break;
  }
}

}  // namespace window
