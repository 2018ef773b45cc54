// The desktop's location service, GeoClue 2, over D-Bus as a location source.
//
// Promises:
// - start() returns at once; a worker thread of the source's own connects to the bus, asks the
//   GeoClue manager for a client, names the app by its desktop id, asks for exact accuracy,
//   starts the client and reads each new Location object it announces. Fixes and the failure go
//   to the handlers on that thread (the location manager passes them on through the main queue's
//   inbox).
// - Any failure on the way (no bus, no service, refused by the service or its agent) gives one
//   failure call with the reason and no fixes.
// - stop() cancels a call in progress, asks the service to stop the client, closes the
//   connection and joins the thread.
// - Signals are taken only from the service's current owner of the name, for the client's path.
//
// Limits: latitude and longitude only (no accuracy, altitude or heading).
#pragma once

#include <memory>
#include <string>

#include "platform/location/LocationSource.h"

namespace platform {

inline constexpr const char* kGeoClueService = "org.freedesktop.GeoClue2";
inline constexpr const char* kGeoClueManagerPath = "/org/freedesktop/GeoClue2/Manager";
inline constexpr const char* kGeoClueManagerInterface = "org.freedesktop.GeoClue2.Manager";
inline constexpr const char* kGeoClueClientInterface = "org.freedesktop.GeoClue2.Client";
inline constexpr const char* kGeoClueLocationInterface = "org.freedesktop.GeoClue2.Location";

// A source on the bus at `busAddress` (a D-Bus address; empty: the system bus).
std::unique_ptr<LocationSource> makeGeoClueSource(std::string busAddress, std::string desktopId,
                                                  double callTimeoutSeconds = 10.0);

// Makes GeoClue on the system bus the source of every location manager, with the app's
// desktop id.
void useDesktopLocationService(const std::string& desktopId);

}  // namespace platform
