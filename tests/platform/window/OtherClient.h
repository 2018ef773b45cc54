// What the window's wait meets from outside the main thread: another client of the X display
// acting on the window as a desktop's window manager or a person's pointer would, and a way to
// know that a thread sleeps in a long wait before something is done to end it.
#pragma once

#include <sys/types.h>

struct SDL_Window;

namespace orbtest {

// The X window that shows `window`; 0 when its display is no X11 one.
unsigned long x11Window(SDL_Window* window);

// What another client does to an X window: its own connection (to $DISPLAY), the requests sent
// before it returns. False when it could not (no display).
enum class OtherClientAct {
  Resize,        // to 700 x 500
  Unmap,         // hides it
  PressPointer,  // the left button pressed at (x, y) in the window, sent to that window alone
  ReleasePointer,
};
bool actFromAnotherClient(unsigned long window, OtherClientAct act, int x = 0, int y = 0);

// Waits (at most `realSeconds`) until the thread `tid` of this process sleeps in poll() with a
// timeout of at least `minTimeoutMs` (or in ppoll(), whose timeout is not read). False when it
// did not in time.
bool waitUntilThreadPolls(pid_t tid, int minTimeoutMs, double realSeconds);

}  // namespace orbtest
