// The current time as the web service and the check-in lists write it.
#pragma once

#include <string>

// The app clock's current time to the whole second as "yyyy-MM-dd HH:mm:ss" in UTC, whatever
// the machine's time zone.
std::string nowUtcText();
// The same format for a given Unix time.
std::string utcText(double unixTime);
