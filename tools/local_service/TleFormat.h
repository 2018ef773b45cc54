// Two-line element sets written from element values, in the standard columns with their
// modulo-10 checksums.
#pragma once

#include <string>
#include <string_view>

namespace localservice {

// Element-set values for formatTle. Angles in degrees, mean motion in rev/day.
struct TleElements {
  long norad = 0;        // 1 to 339999 (Alpha-5 above 99999)
  std::string intldes;   // "YYYY-NNNP"; "TBD" or empty leaves the field blank
  double epochUnix = 0;  // 1957 to 2056
  double ndot = 0;       // first derivative of mean motion / 2, |x| < 1
  double nddot = 0;      // second derivative / 6
  double bstar = 0;      // drag term
  int elementSetNumber = 999;
  double inclination = 0;   // 0 to 180
  double raan = 0;          // any value, normalised to [0, 360)
  double eccentricity = 0;  // 0 to below 1
  double argPerigee = 0;    // any value, normalised
  double meanAnomaly = 0;   // any value, normalised
  double meanMotion = 0;    // 0 to below 100
  long revNumber = 0;       // written modulo 100000
};

// Both lines joined by CR LF, checksums included. Throws std::invalid_argument for values that do
// not fit their columns.
std::string formatTle(const TleElements& elements);

// Modulo-10 checksum of a line's first 68 characters: digits add their value, "-" adds 1.
int tleChecksum(std::string_view line);

}  // namespace localservice
