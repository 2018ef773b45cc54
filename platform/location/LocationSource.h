// Where a location manager's fixes come from when no fixed position is configured: a source
// that is started and stopped with the manager's updates (the desktop's location service in the
// program, none in tests unless a test installs one).
//
// Promises: handlers may be called on any thread, from start() until stop() returns; never after.
// Limits: one installed factory per process; set it at start-up.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class LocationSource {
 public:
  struct Handlers {
    // A position in degrees.
    std::function<void(double latitude, double longitude)> fix;
    // The source cannot give positions (no service, refused); no fixes follow.
    std::function<void(const std::string& reason)> failure;
  };
  virtual ~LocationSource() = default;
  virtual void start(Handlers handlers) = 0;
  // Ends the deliveries; waits for a handler that is running.
  virtual void stop() = 0;
};

using LocationSourceFactory = std::function<std::unique_ptr<LocationSource>()>;

// The factory new location managers take their source from; empty: no source.
void setLocationSourceFactory(LocationSourceFactory factory);
LocationSourceFactory locationSourceFactory();

}  // namespace platform
