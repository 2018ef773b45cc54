// Kept apart from the tests: the X11 headers define None, Bool, Status and others as macros.
#include "platform/window/OtherClient.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/syscall.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace orbtest {

unsigned long x11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

bool actFromAnotherClient(unsigned long window, OtherClientAct act, int x, int y) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  bool done = true;
  switch (act) {
    case OtherClientAct::Resize:
      XResizeWindow(display, window, 700, 500);
      break;
    case OtherClientAct::Unmap:
      XUnmapWindow(display, window);
      break;
    case OtherClientAct::PressPointer:
    case OtherClientAct::ReleasePointer: {
      // Sent to this window alone: the tests share one display, and a pointer moved on it (XTest)
      // would press whichever test's window lies on top there.
      XEvent event{};
      const bool press = act == OtherClientAct::PressPointer;
      event.xbutton.type = press ? ButtonPress : ButtonRelease;
      event.xbutton.display = display;
      event.xbutton.window = window;
      event.xbutton.root = DefaultRootWindow(display);
      event.xbutton.subwindow = 0;
      event.xbutton.time = CurrentTime;
      event.xbutton.x = x;
      event.xbutton.y = y;
      event.xbutton.x_root = x;
      event.xbutton.y_root = y;
      event.xbutton.state = press ? 0 : Button1Mask;
      event.xbutton.button = Button1;
      event.xbutton.same_screen = True;
      done = XSendEvent(display, window, False, press ? ButtonPressMask : ButtonReleaseMask,
                        &event) != 0;
      break;
    }
  }
  XSync(display, False);
  XCloseDisplay(display);
  return done;
}

bool waitUntilThreadPolls(pid_t tid, int minTimeoutMs, double realSeconds) {
  const std::string path = "/proc/self/task/" + std::to_string(tid) + "/syscall";
  const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  while (std::chrono::steady_clock::now() < limit) {
    // "number arg1 arg2 arg3 ..." while the thread sleeps in a system call.
    std::ifstream file(path);
    long number = -1;
    std::string fds, count, timeout;
    if (file >> number >> fds >> count >> timeout) {
#ifdef SYS_poll
      if (number == SYS_poll && static_cast<int>(std::stoul(timeout, nullptr, 16)) >= minTimeoutMs)
        return true;
#endif
#ifdef SYS_ppoll
      if (number == SYS_ppoll) return true;
#endif
    }
    std::this_thread::yield();
  }
  return false;
}

}  // namespace orbtest
