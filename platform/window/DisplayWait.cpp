// Kept apart from the window: the X11 headers that SDL_syswm.h brings define None, Bool, Status
// and others as macros.
#include "platform/window/DisplayWait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace window {

std::shared_ptr<DisplayWait> DisplayWait::forWindow(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
      !info.info.x11.display)
    return nullptr;
  const int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd < 0) return nullptr;
  Display* display = info.info.x11.display;
  return std::shared_ptr<DisplayWait>(new DisplayWait(display, ConnectionNumber(display), wakeFd));
#else
  (void)window;
  return nullptr;
#endif
}

DisplayWait::~DisplayWait() {
  close(wakeFd_);
}

void DisplayWait::wake() {
  const uint64_t one = 1;
  // Only fails once the counter is full, when a wake-up is pending anyway.
  if (write(wakeFd_, &one, sizeof one) < 0) return;
}

bool DisplayWait::wait(int ms) {
#if defined(SDL_VIDEO_DRIVER_X11)
  // What Xlib read already (answered from its queue without a system call), else the requests
  // SDL buffered go out and the connection is read without blocking: Xlib may hold events it
  // read while waiting for a reply, which poll() on the connection would never see.
  if (XPending(static_cast<Display*>(display_)) > 0) return true;
#endif
  pollfd fds[2] = {{displayFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  const int ready = poll(fds, 2, ms);
  // A signal (SDL's pump sends the quit it stands for) or a failure: the caller looks.
  if (ready < 0) return true;
  if (ready == 0) return false;
  if (fds[1].revents & POLLIN) {
    uint64_t count = 0;
    if (read(wakeFd_, &count, sizeof count) < 0) count = 0;
  }
  return fds[0].revents != 0;
}

}  // namespace window
