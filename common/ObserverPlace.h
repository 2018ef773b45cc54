// Whether the app knows where its user is, and the words that say so when it does not.
//
// Promises:
// - The observer's start value, 0 N 0 E, reads as "no position in use": no device fix can bring
//   it (a fix with a zero coordinate is dropped), and a stored or picked position exactly there
//   is not told apart from none.
//   Every result that depends on the observer (passes, the sky view, the flight to the user,
//   check-ins) asks this before using it.
// - The texts name the two ways to give a position: the account page's manual setting and the
//   --location option.
//
// Limits: header only; plain functions and constants.
#pragma once

#include <string>

// True when (latitude, longitude) in degrees is a position the app may use as the observer's.
inline bool observerKnown(double latitude, double longitude) {
  return latitude != 0 || longitude != 0;
}

// How to give a position.
inline constexpr const char* kSetLocationHint =
    "SET IT WITH SET LOCATION MANUALLY (ACCOUNT PAGE, LOCATION SETTINGS) OR START ORBELUNE WITH "
    "--location LAT,LON";

// What the pass prediction cannot do without a position.
inline constexpr const char* kNoPassesWithoutObserver = "NO PASSES CAN BE PREDICTED";

// What an action that needs the observer says instead of a result for a made-up place.
inline std::string noObserverText(const std::string& cannot) {
  return "YOUR LOCATION IS NOT KNOWN, SO " + cannot + "\n\n" + kSetLocationHint;
}
