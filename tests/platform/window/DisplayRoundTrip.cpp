// Kept apart from the tests: the X11 headers that SDL_syswm.h brings define None, Bool, Status
// and others as macros.
#include "platform/window/DisplayRoundTrip.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace orbtest {

void displayRoundTrip(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    XSync(info.info.x11.display, False);
  SDL_PumpEvents();
}

}  // namespace orbtest
