// Where the sample catalogue's objects fly, worked out with the propagation script the app runs
// (the SGP4 of its pinned satellite library), so that what the service says of its sky agrees
// with the element sets it serves and with what the app draws.
//
// Promises:
// - SampleSky::open() loads the short propagation script into a fresh script context on the
//   calling thread; none (with the reason) when the script cannot be read or run.
// - states(tles, unix): each element set's position and velocity at that Unix time, in the
//   library's inertial frame (TEME), km and km/s; none for one it cannot propagate.
// - elevations(tles, unix, lat, lon): each element set's angle above the horizon, in degrees, of
//   an observer at sea level at those geodetic degrees; none for one it cannot propagate.
// - Long lists are sent in parts, so that no call comes near the script time limit; a part the
//   script is stopped in (a busy machine) is sent again in halves, so no set loses its answer
//   to the limit (rowsInParts).
//
// - SkyThread keeps one sky on a thread of its own for callers on any thread (the service's
//   request threads): run() hands it the work and waits; one piece of work at a time. The sky
//   opens at the first run (null when it cannot, error() says why) and is kept, so the library
//   is loaded and warmed once.
//
// Limits: use a SampleSky on the thread that opened it only. Each open loads the library anew
// (a tenth of a second), and its first calls run slower than the later ones.
#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::js {
class FreshContext;
}

namespace localservice {

struct StateVector {
  std::array<double, 3> position{};  // km
  std::array<double, 3> velocity{};  // km/s
};

// Asks `call` for the rows of sets [start, end) in parts of at most `perCall`; an answer that is
// not an array of one row per set is asked again in halves, down to single sets, each asked at
// most twice. The rows in list order, null where no answer came.
std::vector<nlohmann::json> rowsInParts(
    size_t count, size_t perCall,
    const std::function<nlohmann::json(size_t start, size_t end)>& call);

class SampleSky {
 public:
  static std::unique_ptr<SampleSky> open(std::string* error = nullptr);
  ~SampleSky();
  SampleSky(const SampleSky&) = delete;
  SampleSky& operator=(const SampleSky&) = delete;

  std::vector<std::optional<StateVector>> states(const std::vector<std::string>& tles, double unix);
  std::optional<StateVector> state(const std::string& tle, double unix);
  std::vector<std::optional<double>> elevations(const std::vector<std::string>& tles, double unix,
                                                double latitude, double longitude);

 private:
  SampleSky();
  std::unique_ptr<platform::js::FreshContext> context_;
};

class SkyThread {
 public:
  SkyThread();
  ~SkyThread();
  SkyThread(const SkyThread&) = delete;
  SkyThread& operator=(const SkyThread&) = delete;

  void run(const std::function<void(SampleSky*)>& work);
  std::string error() const;

 private:
  void loop();

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  const std::function<void(SampleSky*)>* work_ = nullptr;
  bool stopping_ = false;
  std::string error_;
  std::thread thread_;
};

}  // namespace localservice
