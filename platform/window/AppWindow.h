// The desktop window (SDL2): shows the window renderer's frames and feeds mouse, wheel and
// keyboard to the input router. It runs inside the main queue's loop: frame() is the loop's idle
// step (events, a drawing when one is due, then a short wait).
//
// Promises:
// - The window is kScreenWidth x kScreenHeight points times the scale; closing it stops the main
//   queue. Minimising it is the app going to the background (kWillResignActive, then
//   kDidEnterBackground), restoring it the app coming back (kWillEnterForeground).
// - Drawing happens at most kFramesPerSecond times a second and never waits for the globe, which
//   draws on its own thread.
// Limits: main thread only; one window per process.
#pragma once

#include <memory>
#include <string>

#include "platform/window/InputRouter.h"
#include "platform/window/WindowRenderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace window {

inline constexpr double kFramesPerSecond = 60.0;

class AppWindow {
 public:
  // Opens the window; null (with the reason in `error`) when no display can be used.
  static std::unique_ptr<AppWindow> open(double scale, std::string* error = nullptr);
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  // The main queue's idle step: handles events, draws when due, then waits at most `wait` s.
  void frame(double wait);
  double scale() const { return scale_; }
  WindowRenderer& renderer() { return renderer_; }
  InputRouter& input() { return input_; }
  // The largest whole scale (1 or 2) at which the window fits the display; 1 when unknown.
  static double fittingScale();

 private:
  AppWindow() = default;
  void handle(const SDL_Event& event);
  void draw();

  double scale_ = 1;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  WindowRenderer renderer_{GlobeDrawing::Threaded};
  InputRouter input_{&renderer_};
  PixelBuffer pixels_;
  double lastFrame_ = -1;
  bool minimised_ = false;
  ui::Point pointer_;
};

}  // namespace window
