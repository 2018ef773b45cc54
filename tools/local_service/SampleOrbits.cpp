/*
 * Draws sample mean elements from a SampleRandom, with mean motion in rev/day and angles in
 * degrees. missionOrbit picks a payload's orbit by mission and launch year, and transferOrbit
 * gives a stage a geostationary transfer orbit. nearbyOrbit places a stage or fragment close to a
 * parent, and decayingOrbit gives a last element set before re-entry. The first three finish with
 * setDrag, so their drag terms follow the final mean motion and eccentricity. Every draw advances
 * the caller's rng, so changing the number or order of draws shifts all later values from the same
 * seed.
 */
#include "tools/local_service/SampleOrbits.h"

#include <algorithm>
#include <cmath>

#include "tools/local_service/SampleCalendar.h"

namespace localservice::sample {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEarthMu = 398600.4418;     // km^3/s^2
constexpr double kEarthRadiusKm = 6378.137;  // equatorial

// Inverts n^2 a^3 = mu after turning rev/day into rad/s.
double semiMajorAxisKm(double meanMotion) {
  const double radPerSecond = meanMotion * 2.0 * kPi / kDay;
  return std::cbrt(kEarthMu / (radPerSecond * radPerSecond));
}

double meanMotionForAxis(double axisKm) {
  return kDay / (2.0 * kPi * std::sqrt(axisKm * axisKm * axisKm / kEarthMu));
}

double meanMotionForAltitude(double altitudeKm) {
  return meanMotionForAxis(kEarthRadiusKm + altitudeKm);
}

// Inclination of a sun-synchronous circular orbit at that altitude.
double sunSynchronousInclination(double altitudeKm) {
  // Example: at 700 km the ratio is 0.5730, its 3.5th power is 0.1424, and acos(-0.1424) gives
  // 98.2 degrees. This is defined only while the ratio stays at or below 1, that is under about
  // 5974 km; callers here pass 450 to 870 km.
  const double ratio = (kEarthRadiusKm + altitudeKm) / 12352.0;
  return std::acos(-std::pow(ratio, 3.5)) * 180.0 / kPi;
}

// Largest eccentricity that keeps the perigee at least minPerigeeKm above the surface.
double maxEccentricity(double meanMotion, double minPerigeeKm) {
  // The perigee a(1 - e) must reach the radius plus minPerigeeKm. For a = 6800 km and 180 km that
  // allows e up to 0.0356, and it gives 0 when a is below that sum.
  const double a = semiMajorAxisKm(meanMotion);
  return std::max(0.0, (a - kEarthRadiusKm - minPerigeeKm) / a);
}

double logUniform(SampleRandom& rng, double lo, double hi) {
  return std::exp(rng.uniform(std::log(lo), std::log(hi)));
}

// Drag terms by regime.
void setDrag(SampleRandom& rng, Orbit& o) {
  // Low near-circular orbits get drag that grows with mean motion: ndot is 1e-6 at 14 rev/day and
  // grows by e^2.2 per extra rev/day (about 2.7e-5 at 15.5), and it is negative for 8 percent.
  // Other orbits get a tiny ndot, and bstar only when eccentric.
  if (o.meanMotion >= 11.25 && o.eccentricity < 0.25) {
    const double scale = 1e-6 * std::exp((o.meanMotion - 14.0) * 2.2);
    o.ndot = scale * rng.uniform(0.3, 3.0) * (rng.chance(0.08) ? -1.0 : 1.0);
    o.bstar = logUniform(rng, 1e-5, 8e-4);
  } else {
    o.ndot = rng.uniform(-3e-7, 3e-7);
    o.bstar = o.eccentricity >= 0.25 ? logUniform(rng, 1e-5, 5e-4) : 0.0;
  }
  o.nddot = 0.0;
}

// A circular-ish low orbit at an altitude, perigee kept above 180 km.
Orbit lowOrbit(SampleRandom& rng, double altitudeKm, double inclination, double maxEcc) {
  Orbit o;
  o.meanMotion = std::min(15.95, meanMotionForAltitude(altitudeKm));
  o.inclination = inclination;
  // The uniform draw happens even when the perigee cap wins, so the count of draws stays fixed.
  // The 0.00005 floor keeps the eccentricity above zero.
  o.eccentricity = std::min(rng.uniform(0.0001, maxEcc), maxEccentricity(o.meanMotion, 180.0));
  o.eccentricity = std::max(o.eccentricity, 0.00005);
  return o;
}

}  // namespace

double wrapDegrees(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

// Baseline orbit of a launch's payloads.
Orbit missionOrbit(SampleRandom& rng, Mission m, int launchYear) {
  Orbit o;
  switch (m) {
    case Mission::Constellation: {
      static constexpr double kShells[] = {53.0, 53.2, 43.0, 70.0, 97.6};
      // between includes both ends, since SampleEvents.cpp passes size() - 1 as its top, so 0 to 4
      // reaches all five entries. A longer table needs a higher bound here and at the other
      // tables.
      o.inclination = kShells[rng.between(0, 4)];
      o.meanMotion = rng.uniform(15.05, 15.35);
      o.eccentricity = rng.uniform(0.0001, 0.0003);
      break;
    }
    case Mission::CommsLeo: {
      static constexpr double kPlanes[][2] = {
          {86.4, 14.34}, {87.9, 13.16}, {52.0, 12.62}, {45.0, 14.30}, {82.5, 13.95}};
      const long k = rng.between(0, 4);
      o.inclination = kPlanes[k][0];
      o.meanMotion = kPlanes[k][1] + rng.uniform(-0.02, 0.02);
      o.eccentricity = rng.uniform(0.0001, 0.002);
      break;
    }
    case Mission::EarthObservation: {
      const double h = rng.uniform(450, 800);
      o = lowOrbit(rng, h, sunSynchronousInclination(h), 0.002);
      break;
    }
    case Mission::WeatherLeo: {
      const double h = rng.uniform(800, 870);
      o = lowOrbit(rng, h, sunSynchronousInclination(h), 0.002);
      break;
    }
    case Mission::Science:
      o = lowOrbit(rng, rng.uniform(400, 1200), rng.uniform(5, 100), 0.01);
      break;
    case Mission::Amateur: {
      const double h = rng.uniform(400, 800);
      o = lowOrbit(rng, h, rng.chance(0.6) ? sunSynchronousInclination(h) : rng.uniform(40, 100),
                   0.005);
      break;
    }
    case Mission::MilitaryLeo: {
      const double h = rng.uniform(250, 1100);
      o = lowOrbit(rng, h, rng.chance(0.4) ? sunSynchronousInclination(h) : rng.uniform(60, 100),
                   0.01);
      break;
    }
    case Mission::Technology: {
      const double h = rng.uniform(350, 700);
      static constexpr double kIncl[] = {51.6, 97.5, 45.0, 28.5};
      o = lowOrbit(
          rng, h, rng.chance(0.5) ? sunSynchronousInclination(h) : kIncl[rng.between(0, 3)], 0.003);
      break;
    }
    case Mission::Navigation: {
      static constexpr double kSystems[][2] = {
          {55.0, 2.00565}, {64.8, 2.13103}, {56.0, 1.70475}, {55.0, 1.86231}, {55.0, 2.00561}};
      const long k = rng.between(0, 4);
      o.inclination = kSystems[k][0] + rng.uniform(-1.5, 1.5);
      o.meanMotion = kSystems[k][1] + rng.uniform(-0.0002, 0.0002);
      o.eccentricity = rng.uniform(0.0005, 0.015);
      break;
    }
    case Mission::GeoComms:
    case Mission::GeoWeather: {
      // Before 2000, half of the satellites drift with a mean motion below 1 and inclinations
      // reach 15 degrees. Later ones sit near 1.0027 with under 0.1 degree.
      const bool old = launchYear < 2000;
      o.inclination = old ? rng.uniform(0.0, 15.0) : rng.uniform(0.0, 0.1);
      o.meanMotion =
          old && rng.chance(0.5) ? rng.uniform(0.98, 0.999) : rng.uniform(1.0025, 1.0029);
      o.eccentricity = old ? rng.uniform(0.0001, 0.003) : rng.uniform(0.0001, 0.0008);
      break;
    }
    case Mission::Molniya:
      o.inclination = rng.uniform(62.5, 63.5);
      o.eccentricity = rng.uniform(0.68, 0.74);
      o.meanMotion = rng.uniform(2.005, 2.008);
      break;
  }
  o.raan = rng.uniform(0, 360);
  // Only Molniya keeps its argument of perigee within 20 degrees of 270.
  o.argPerigee = m == Mission::Molniya ? rng.uniform(250, 290) : rng.uniform(0, 360);
  o.meanAnomaly = rng.uniform(0, 360);
  setDrag(rng, o);
  return o;
}

// Geostationary transfer orbit of a rocket stage.
Orbit transferOrbit(SampleRandom& rng) {
  Orbit o;
  const double rp = kEarthRadiusKm + rng.uniform(180, 600);
  const double ra = kEarthRadiusKm + rng.uniform(30000, 35900);
  // Example: a perigee of 300 km and an apogee of 35000 km give rp = 6678.1 and ra = 41378.1. That
  // makes e = 34700 / 48056.3 = 0.722 and an axis of 24028 km.
  o.eccentricity = (ra - rp) / (ra + rp);
  o.meanMotion = meanMotionForAxis((ra + rp) / 2.0);
  o.inclination = rng.uniform(5.0, 28.5);
  o.raan = rng.uniform(0, 360);
  o.argPerigee = rng.uniform(0, 360);
  o.meanAnomaly = rng.uniform(0, 360);
  setDrag(rng, o);
  return o;
}

// An orbit near a parent's: a stage or a fragment of the same launch.
Orbit nearbyOrbit(SampleRandom& rng, const Orbit& parent, double spread) {
  Orbit o = parent;
  // The low near-circular branch shifts mean motion up to spread downward but only half that
  // upward, and it draws eccentricity afresh under the 180 km perigee cap. Otherwise mean motion
  // moves by at most 0.4 percent, and eccentricity stays within 0.003 of the parent's. That
  // eccentricity is capped at 0.75 for eccentric parents and 0.01 for the rest.
  if (parent.meanMotion >= 11.25 && parent.eccentricity < 0.25) {
    o.meanMotion = std::clamp(parent.meanMotion + rng.uniform(-spread, spread * 0.5), 12.0, 15.9);
    o.inclination = std::clamp(parent.inclination + rng.uniform(-0.3, 0.3), 0.0, 180.0);
    const double cap = maxEccentricity(o.meanMotion, 180.0);
    o.eccentricity = std::max(0.00005, std::min(rng.uniform(0.0005, 0.03), cap));
  } else {
    o.meanMotion = parent.meanMotion * (1.0 + rng.uniform(-0.004, 0.004));
    o.inclination = std::clamp(parent.inclination + rng.uniform(-0.2, 0.2), 0.0, 180.0);
    const double cap = parent.eccentricity >= 0.25 ? 0.75 : 0.01;
    o.eccentricity = std::clamp(parent.eccentricity + rng.uniform(-0.003, 0.003), 0.00005, cap);
  }
  o.raan = wrapDegrees(parent.raan + rng.uniform(-5, 5));
  o.argPerigee = rng.uniform(0, 360);
  o.meanAnomaly = rng.uniform(0, 360);
  setDrag(rng, o);
  return o;
}

// A decayed object's last element set: a very low orbit the day before its decay.
Orbit decayingOrbit(SampleRandom& rng, const Orbit& before) {
  // Keeps the caller's inclination and angles, with a mean motion above lowOrbit's 15.95 cap. Its
  // strong drag is set here rather than by setDrag, which would zero nddot.
  Orbit o = before;
  o.meanMotion = rng.uniform(16.05, 16.35);
  o.eccentricity = rng.uniform(0.0003, 0.002);
  o.ndot = rng.uniform(0.005, 0.05);
  o.nddot = rng.uniform(1e-6, 5e-5);
  o.bstar = rng.uniform(2e-4, 3e-3);
  return o;
}

}  // namespace localservice::sample
