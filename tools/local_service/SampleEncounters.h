// Close approaches of the sample catalogue made true: a satellite's element set rebuilt from
// another's so that the two pass within a chosen distance at a chosen time, by the propagation
// the app runs.
//
// Promises:
// - crossingOrbit(sky, first, second, tca, missMetres, rng) gives the second satellite mean
//   elements (its element-set epoch, drag terms and element-set number kept) with which, written
//   as its TLE, it passes the first satellite's position at the Unix second tca at about
//   missMetres, on a track that crosses the first one's (at 2 degrees or more), with its closest
//   approach at tca: the offset is across the relative motion. Where it can, the crossing orbit
//   keeps the second satellite's inclination; its size is the first one's at tca.
// - The result carries the distance the two written element sets really have at tca; none when
//   the first cannot be propagated or the elements do not settle within 100 m of the aim.
//
// Limits: the distance holds to the TLE's written precision (a few tens of metres), which is why
// the true distance is returned rather than the aimed one.
#pragma once

#include <optional>

#include "tools/local_service/SampleCatalogue.h"
#include "tools/local_service/SampleOrbits.h"
#include "tools/local_service/SampleRandom.h"
#include "tools/local_service/SampleSky.h"

namespace localservice::sample {

struct Crossing {
  Orbit orbit;            // the second satellite's new mean elements
  double missMetres = 0;  // the two element sets' distance at tca
};

std::optional<Crossing> crossingOrbit(SampleSky& sky, const SampleSatellite& first,
                                      const SampleSatellite& second, double tca, double missMetres,
                                      SampleRandom& rng);

}  // namespace localservice::sample
