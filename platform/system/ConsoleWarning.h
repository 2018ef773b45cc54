// Warnings on the console: lines about something that went wrong without being an error of its
// own (a missing file, a reply that is not what was asked for). Like errors, a warning repeated
// within a run is shown once and counted (see platform/system/Console.h); every other console
// line is shown each time.
#pragma once

#include <string>

namespace platform {

void consoleWarning(const std::string& line);

}  // namespace platform
