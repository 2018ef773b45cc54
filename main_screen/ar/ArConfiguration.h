// The AR session's world-tracking configuration as the main screen keeps it: the AR platform's
// own (platform/ar/TrackingSession.h). It starts with gravity alignment; the first switch to the AR
// view sets gravity and heading, which it keeps for later runs.
#pragma once

#include "platform/ar/TrackingSession.h"

using ArConfiguration = platform::ar::WorldTrackingConfiguration;
