// Crossing orbits: the aim (a point beside the first satellite at tca and a crossing velocity of
// the same size), a first guess from two-body elements, then Newton steps on the SGP4 positions
// of the written element sets.
#include "tools/local_service/SampleEncounters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace localservice::sample {

namespace {

using Vec = std::array<double, 3>;
using Six = std::array<double, 6>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kMu = 398600.8;  // km^3/s^2, the element sets' gravity model (WGS-72)
constexpr double kEarthRadiusKm = 6378.135;
constexpr double kJ2 = 0.001082616;
constexpr double kSecondsPerDay = 86400.0;
// Velocity errors weigh as the distance they make in this many seconds.
constexpr double kVelocityWeight = 300.0;
constexpr double kMinCrossingDeg = 2.0;
constexpr double kSettledKm = 0.1;

Vec add(const Vec& a, const Vec& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Vec sub(const Vec& a, const Vec& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec scale(const Vec& a, double s) {
  return {a[0] * s, a[1] * s, a[2] * s};
}
double dot(const Vec& a, const Vec& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec& a) {
  return std::sqrt(dot(a, a));
}
Vec unit(const Vec& a) {
  return scale(a, 1.0 / norm(a));
}

// Equinoctial elements (no singularity at zero eccentricity or inclination): mean motion
// (rev/day), h, k, p, q and the mean longitude (degrees).
Six toEquinoctial(const Orbit& o) {
  const double node = o.raan * kDeg, perigee = (o.raan + o.argPerigee) * kDeg;
  const double t = std::tan(o.inclination * kDeg / 2);
  return {o.meanMotion,
          o.eccentricity * std::sin(perigee),
          o.eccentricity * std::cos(perigee),
          t * std::sin(node),
          t * std::cos(node),
          o.raan + o.argPerigee + o.meanAnomaly};
}

Orbit fromEquinoctial(const Six& x, const Orbit& drag) {
  Orbit o = drag;
  o.meanMotion = x[0];
  o.eccentricity = std::hypot(x[1], x[2]);
  o.inclination = 2 * std::atan(std::hypot(x[3], x[4])) / kDeg;
  o.raan = wrapDegrees(std::atan2(x[3], x[4]) / kDeg);
  const double perigee = std::atan2(x[1], x[2]) / kDeg;
  o.argPerigee = wrapDegrees(perigee - o.raan);
  o.meanAnomaly = wrapDegrees(x[5] - perigee);
  return o;
}

// Two-body elements of a state, moved back to the element-set epoch with the J2 drift rates.
Orbit firstGuess(const Vec& r, const Vec& v, double secondsBack) {
  const Vec h = cross(r, v);
  const Vec node = cross({0, 0, 1}, h);
  const double rn = norm(r), v2 = dot(v, v);
  const Vec ev = scale(sub(scale(r, v2 - kMu / rn), scale(v, dot(r, v))), 1.0 / kMu);
  const double e = std::max(norm(ev), 1e-6);
  const double a = 1.0 / (2.0 / rn - v2 / kMu);
  const double inc = std::acos(std::clamp(h[2] / norm(h), -1.0, 1.0));
  const double raan = std::atan2(node[1], node[0]);
  double argp = std::acos(std::clamp(dot(node, ev) / (norm(node) * e), -1.0, 1.0));
  if (ev[2] < 0) argp = 2 * kPi - argp;
  double nu = std::acos(std::clamp(dot(ev, r) / (e * rn), -1.0, 1.0));
  if (dot(r, v) < 0) nu = 2 * kPi - nu;
  const double ecc = 2 * std::atan(std::sqrt((1 - e) / (1 + e)) * std::tan(nu / 2));
  const double mean = ecc - e * std::sin(ecc);

  const double n = std::sqrt(kMu / (a * a * a));  // rad/s
  const double p = a * (1 - e * e);
  const double k = kJ2 * (kEarthRadiusKm / p) * (kEarthRadiusKm / p);
  const double s2 = std::sin(inc) * std::sin(inc);
  const double nodeRate = -1.5 * n * k * std::cos(inc);
  const double argRate = 0.75 * n * k * (4 - 5 * s2);
  const double meanRate = n * (1 + 0.75 * k * std::sqrt(1 - e * e) * (2 - 3 * s2));
  Orbit o;
  o.meanMotion = n * kSecondsPerDay / (2 * kPi);
  o.eccentricity = e;
  o.inclination = inc / kDeg;
  o.raan = wrapDegrees((raan - nodeRate * secondsBack) / kDeg);
  o.argPerigee = wrapDegrees((argp - argRate * secondsBack) / kDeg);
  o.meanAnomaly = wrapDegrees((mean - meanRate * secondsBack) / kDeg);
  return o;
}

// Solves a x = b (6 x 6) by elimination with partial pivoting; false when singular.
bool solve(std::array<Six, 6> a, Six b, Six& x) {
  for (size_t c = 0; c < 6; ++c) {
    size_t pivot = c;
    for (size_t r = c + 1; r < 6; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (std::fabs(a[pivot][c]) < 1e-14) return false;
    std::swap(a[c], a[pivot]);
    std::swap(b[c], b[pivot]);
    for (size_t r = c + 1; r < 6; ++r) {
      const double f = a[r][c] / a[c][c];
      for (size_t k = c; k < 6; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  for (size_t c = 6; c-- > 0;) {
    double s = b[c];
    for (size_t k = c + 1; k < 6; ++k) s -= a[c][k] * x[k];
    x[c] = s / a[c][c];
  }
  return true;
}

// The crossing heading: one that keeps the inclination when the position allows it (two
// headings do; the one crossing more steeply at 2 degrees or more), else a drawn one.
double crossingAzimuth(double azimuthA, double declination, double inclinationDeg,
                       SampleRandom& rng) {
  const double sinAz = std::cos(inclinationDeg * kDeg) / std::cos(declination);
  const auto apart = [&](double az) { return std::fabs(std::remainder(az - azimuthA, 2 * kPi)); };
  if (std::fabs(sinAz) <= 1.0) {
    const double first = std::asin(sinAz), second = kPi - first;
    const double best = apart(first) >= apart(second) ? first : second;
    if (apart(best) >= kMinCrossingDeg * kDeg) return best;
  }
  return azimuthA + (rng.chance(0.5) ? 1 : -1) * rng.uniform(20, 160) * kDeg;
}

}  // namespace

std::optional<Crossing> crossingOrbit(SampleSky& sky, const SampleSatellite& first,
                                      const SampleSatellite& second, double tca, double missMetres,
                                      SampleRandom& rng) {
  const std::optional<StateVector> a = sky.state(first.tle, tca);
  if (!a) return std::nullopt;
  const Vec up = unit(a->position);
  const Vec east = unit(cross({0, 0, 1}, up));
  const Vec north = cross(up, east);
  const double vUp = dot(a->velocity, up);
  const double vEast = dot(a->velocity, east), vNorth = dot(a->velocity, north);
  const double horizontal = std::hypot(vEast, vNorth);
  const double azimuth =
      crossingAzimuth(std::atan2(vEast, vNorth), std::asin(up[2]), second.inclination, rng);
  const Vec aimVelocity = add(scale(up, vUp), add(scale(east, horizontal * std::sin(azimuth)),
                                                  scale(north, horizontal * std::cos(azimuth))));
  // The offset lies across the relative motion, so that tca is the closest approach.
  const Vec across = unit(cross(sub(aimVelocity, a->velocity), up));
  const double turn = rng.uniform(0, 2 * kPi);
  const Vec offset = add(scale(across, std::cos(turn)), scale(up, std::sin(turn)));
  const Vec aimPosition = add(a->position, scale(offset, missMetres / 1000.0));

  Orbit drag;
  drag.ndot = second.ndot;
  drag.nddot = second.nddot;
  drag.bstar = second.bstar;
  const double epoch = second.tleEpochUnix;
  const auto tleOf = [&](const Six& x) -> std::optional<std::string> {
    try {
      SampleSatellite trial = second;
      setElementSet(trial, fromEquinoctial(x, drag), epoch, second.elementSetNumber);
      return trial.tle;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  const auto residual = [&](const std::optional<StateVector>& s) -> std::optional<Six> {
    if (!s) return std::nullopt;
    const Vec dr = sub(s->position, aimPosition);
    const Vec dv = scale(sub(s->velocity, aimVelocity), kVelocityWeight);
    return Six{dr[0], dr[1], dr[2], dv[0], dv[1], dv[2]};
  };
  const auto size = [](const Six& f) {
    double s = 0;
    for (double v : f) s += v * v;
    return std::sqrt(s);
  };
  const auto positionError = [](const Six& f) { return std::hypot(f[0], f[1], f[2]); };

  Six x = toEquinoctial(firstGuess(aimPosition, aimVelocity, tca - epoch));
  // Two-body and mean elements differ, which over days of propagation puts the guess far along
  // its track: first bring it to the aim's place along the track (near-circular orbits, where
  // the angle along the track moves as the mean longitude does).
  const Vec aimNormal = unit(cross(aimPosition, aimVelocity));
  for (int pass = 0; pass < 3 && std::hypot(x[1], x[2]) < 0.1; ++pass) {
    const std::optional<std::string> tle = tleOf(x);
    const std::optional<StateVector> s = tle ? sky.state(*tle, tca) : std::nullopt;
    if (!s) return std::nullopt;
    const Vec turn = cross(s->position, aimPosition);
    x[5] += std::atan2(dot(turn, aimNormal), dot(s->position, aimPosition)) / kDeg;
  }
  const std::optional<std::string> startTle = tleOf(x);
  if (!startTle) return std::nullopt;
  std::optional<Six> f = residual(sky.state(*startTle, tca));
  if (!f) return std::nullopt;
  // Newton steps are kept within where the elements stay near-linear.
  const Six largest = {0.05, 0.005, 0.005, 0.02, 0.02, 5.0};
  const Six steps = {2e-5, 2e-5, 2e-5, 2e-4, 2e-4, 0.01};
  for (int iteration = 0; iteration < 25 && positionError(*f) > 0.002; ++iteration) {
    std::vector<std::string> tles;
    for (size_t j = 0; j < 6; ++j) {
      Six moved = x;
      moved[j] += steps[j];
      const std::optional<std::string> tle = tleOf(moved);
      if (!tle) return std::nullopt;
      tles.push_back(*tle);
    }
    const std::vector<std::optional<StateVector>> moved = sky.states(tles, tca);
    std::array<Six, 6> jacobian{};
    for (size_t j = 0; j < 6; ++j) {
      const std::optional<Six> g = residual(moved[j]);
      if (!g) return std::nullopt;
      for (size_t i = 0; i < 6; ++i) jacobian[i][j] = ((*g)[i] - (*f)[i]) / steps[j];
    }
    Six minus{}, delta{};
    for (size_t i = 0; i < 6; ++i) minus[i] = -(*f)[i];
    if (!solve(jacobian, minus, delta)) break;
    double shrink = 1.0;
    for (size_t i = 0; i < 6; ++i)
      shrink = std::min(shrink, largest[i] / std::max(std::fabs(delta[i]), 1e-300));
    for (double& d : delta) d *= shrink;
    bool improved = false;
    for (double length = 1.0; length > 0.01 && !improved; length /= 2) {
      Six next = x;
      for (size_t i = 0; i < 6; ++i) next[i] += length * delta[i];
      const std::optional<std::string> tle = tleOf(next);
      if (!tle) continue;
      const std::optional<Six> g = residual(sky.state(*tle, tca));
      if (g && size(*g) < size(*f)) {
        x = next;
        f = g;
        improved = true;
      }
    }
    if (!improved) break;
  }
  if (positionError(*f) > kSettledKm) return std::nullopt;
  const std::optional<std::string> tle = tleOf(x);
  const std::optional<StateVector> b = tle ? sky.state(*tle, tca) : std::nullopt;
  if (!b) return std::nullopt;
  return Crossing{fromEquinoctial(x, drag), norm(sub(b->position, a->position)) * 1000.0};
}

}  // namespace localservice::sample
