// Today's month and day as both screens keep them, and the one rule that gives a satellite its
// birthday mark: launched on today's month and day, in any year.
//
// Promises: pure functions of their arguments and the device's time zone. Month and day are
// compared as numbers, so the service's padded "03/05/2019" and an unpadded "3/5/2019" both
// match 5 March; the year is not read, so a launch text whose year does not read still matches.
#pragma once

#include <string>

namespace launchdate {

// Month and day of the moment in the device's time zone, without leading zeros, each followed by
// "/": 5 March gives "3/5/", 25 December "12/25/".
std::string todaysDateText(double unixTime);

// Whether the launch text begins with a month and day ("M/D/", one or two digits each, each
// followed by "/") equal to those of `todaysDate` (the text above). False when either does not
// begin that way.
bool isLaunchAnniversary(const std::string& launch, const std::string& todaysDate);

}  // namespace launchdate
