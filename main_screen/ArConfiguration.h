// The AR session's world-tracking configuration, as the main screen keeps it until the AR view
// runs a session with it: the world frame is aligned to gravity and compass heading (x east,
// y up, z south). A local value type: the AR scene stand-in has no session configuration yet.
#pragma once

#include <string>

struct ArConfiguration {
  std::string worldAlignment = "gravityAndHeading";
};
