// Orbits of the sample catalogue's objects: two-body arithmetic and the orbits drawn for a
// launch's payloads, its rocket stage, its fragments and an object about to decay.
#pragma once

#include "tools/local_service/SampleRandom.h"

namespace localservice::sample {

enum class Mission {
  Constellation,
  CommsLeo,
  EarthObservation,
  WeatherLeo,
  Science,
  Amateur,
  MilitaryLeo,
  Technology,
  Navigation,
  GeoComms,
  GeoWeather,
  Molniya,
};

// Missions in low orbit (all but navigation, geostationary and Molniya ones).
inline bool isLeoMission(Mission m) {
  return m != Mission::Navigation && m != Mission::GeoComms && m != Mission::GeoWeather &&
         m != Mission::Molniya;
}

struct Orbit {
  double inclination = 0, raan = 0, eccentricity = 0, argPerigee = 0, meanAnomaly = 0;
  double meanMotion = 0, ndot = 0, nddot = 0, bstar = 0;
};

// An angle in [0, 360).
double wrapDegrees(double deg);

// Baseline orbit of a launch's payloads.
Orbit missionOrbit(SampleRandom& rng, Mission m, int launchYear);
// Geostationary transfer orbit of a rocket stage.
Orbit transferOrbit(SampleRandom& rng);
// An orbit near a parent's: a stage or a fragment of the same launch.
Orbit nearbyOrbit(SampleRandom& rng, const Orbit& parent, double spread);
// A decayed object's last element set: a very low orbit the day before its decay.
Orbit decayingOrbit(SampleRandom& rng, const Orbit& before);

}  // namespace localservice::sample
