// Kept apart from the tests: the X11 headers define None, Bool, Status and others as macros.
#include "platform/window/OtherClient.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/extensions/XTest.h>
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
      int event = 0, error = 0, major = 0, minor = 0;
      done = XTestQueryExtension(display, &event, &error, &major, &minor);
      if (!done) break;
      XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
      XTestFakeButtonEvent(display, 1, act == OtherClientAct::PressPointer, CurrentTime);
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
