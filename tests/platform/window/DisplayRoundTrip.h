// A round trip to the display's server, for tests that must know the display has said all it had
// to say about a window: once it is back, every event the server made before answering is in
// SDL's queue. On X11 an XSync on SDL's own connection; elsewhere only SDL's event pump.
#pragma once

struct SDL_Window;

namespace orbtest {

void displayRoundTrip(SDL_Window* window);

}  // namespace orbtest
