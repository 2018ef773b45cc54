// The window's wait on an X11 display: one poll() on the display's connection and on a wake-up
// descriptor of its own, which any thread can set without talking to the display.
//
// Promises:
// - wait() returns at once when the display already sent something (read by Xlib or still on the
//   connection, the requests SDL buffered flushed first); otherwise it sleeps until the display's
//   connection has something to read, wake() is called (before or during the wait) or the time is
//   over. It reads nothing from the display itself and takes no event: it says whether the display
//   has something, and the caller pumps SDL's events then.
// - wake() costs one write(2), from any thread, the display never involved; wake-ups that come
//   before a wait end that one wait and no later one.
// - A signal that interrupts the wait ends it as the display would (SDL sends its quit from its
//   event pump).
// Limits: X11 only (forWindow gives null elsewhere: SDL's own wait stands in); wait() on the
// thread that owns the window.
#pragma once

#include <memory>

struct SDL_Window;

namespace window {

class DisplayWait {
 public:
  // The wait for `window`'s display; null when it is no X11 display or no descriptor is to be had.
  static std::shared_ptr<DisplayWait> forWindow(SDL_Window* window);
  ~DisplayWait();
  DisplayWait(const DisplayWait&) = delete;
  DisplayWait& operator=(const DisplayWait&) = delete;

  // Ends the wait under way, or the next one at once. Any thread.
  void wake();
  // Waits at most `ms` milliseconds; true when the display has something to take (or a signal
  // came), false after a wake-up or the time with nothing from the display.
  bool wait(int ms);

 private:
  DisplayWait(void* display, int displayFd, int wakeFd)
      : display_(display), displayFd_(displayFd), wakeFd_(wakeFd) {}

  void* display_;  // the X connection SDL opened (Display*)
  int displayFd_;
  int wakeFd_;  // an eventfd
};

}  // namespace window
