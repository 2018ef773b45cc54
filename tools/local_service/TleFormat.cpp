/*
 * Builds the two 69-column lines of an element set from TleElements. Each field comes from its own
 * helper, and the fields are joined with fixed single spaces. Each line is checked to be 68
 * columns wide and then gets a mod-10 checksum digit. Out-of-range input throws
 * std::invalid_argument, a line of the wrong width throws std::logic_error, and the two lines are
 * joined by CR LF.
 */
#include "tools/local_service/TleFormat.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "tools/local_service/SampleCalendar.h"
#include "tools/local_service/SampleOrbits.h"
#include "tools/local_service/SampleText.h"

namespace localservice {

namespace {

using calendar::CivilDate;
using calendar::civilFromDays;
using calendar::daysFromCivil;
using sample::format;
using sample::kDay;
using sample::wrapDegrees;

// Catalogue number field: 5 digits, or Alpha-5 (letter for the leading 10..33, I and O skipped).
std::string catalogNumberField(long norad) {
  if (norad < 0 || norad > 339999) throw std::invalid_argument("NORAD number out of range");
  if (norad < 100000) return format("%05ld", norad);
  static constexpr char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";
  // Example: 123456 gives 123456 / 10000 = 12, so index 2, 'C', then "3456", giving "C3456". The
  // largest, 339999, uses 'Z'.
  return std::string(1, kLetters[norad / 10000 - 10]) + format("%04ld", norad % 10000);
}

// Designator field (8 columns): "YYNNNPPP" from "YYYY-NNNP"; blank when not assigned.
std::string designatorField(const std::string& intldes) {
  // Example: "1998-067A" gives "98" + "067" + "A", padded to "98067A  ". Sizes 9 to 11 allow one
  // to three piece letters.
  if (intldes.empty() || intldes == "TBD") return std::string(8, ' ');
  if (intldes.size() < 9 || intldes.size() > 11 || intldes[4] != '-')
    throw std::invalid_argument("bad international designator: " + intldes);
  std::string field = intldes.substr(2, 2) + intldes.substr(5, 3) + intldes.substr(8);
  field.resize(8, ' ');
  return field;
}

// Epoch field "YYDDD.DDDDDDDD", rounded to 1e-8 day.
std::string epochField(double unix) {
  // Counts whole 1e-8 days since 1970 and splits the count into day and fraction. A negative
  // remainder moves into the day, so times before 1970 still get a fraction in [0, 1e8).
  const long long units = std::llround(unix / kDay * 1e8);
  const long long perDay = 100000000LL;
  long long day = units / perDay;
  long long frac = units % perDay;
  if (frac < 0) {
    frac += perDay;
    day -= 1;
  }
  const CivilDate c = civilFromDays(static_cast<long>(day));
  // A two-digit year covers 1957 to 2056 only.
  if (c.year < 1957 || c.year > 2056) throw std::invalid_argument("epoch year out of range");
  // January 1 is day 001.
  const long dayOfYear = static_cast<long>(day) - daysFromCivil(c.year, 1, 1) + 1;
  return format("%02d%03ld.%08lld", c.year % 100, dayOfYear, frac);
}

// First derivative field: sign or blank, then ".dddddddd" (10 columns).
std::string ndotField(double value) {
  // Example: -0.00012345 gives 12345 units, written "-.00012345". A value that rounds to zero gets
  // a blank sign, never "-.00000000".
  const long long units = std::llround(std::fabs(value) * 1e8);
  if (units >= 100000000LL) throw std::invalid_argument("ndot out of range");
  return format("%c.%08lld", value < 0 && units != 0 ? '-' : ' ', units);
}

// Implied-decimal exponent field: sign or blank, 5 digits, exponent sign, exponent digit.
std::string exponentField(double value) {
  if (!std::isfinite(value)) throw std::invalid_argument("non-finite TLE value");
  const double m = std::fabs(value);
  if (m < 1e-14) return " 00000-0";
  // Scales the magnitude into [0.1, 1) as five digits. Example: 0.00012345 gives e = -3 and digits
  // 12345, written " 12345-3".
  int e = static_cast<int>(std::floor(std::log10(m))) + 1;
  long long digits = std::llround(m / std::pow(10.0, e) * 1e5);
  // Rounding can reach 100000 (0.999996 gives " 10000+1"), and log10 error can leave fewer than
  // five digits. Both are renormalised so the digits stay five wide.
  if (digits >= 100000) {
    digits /= 10;
    e += 1;
  } else if (digits < 10000) {
    digits = std::llround(m / std::pow(10.0, e - 1) * 1e5);
    e -= 1;
  }
  // A magnitude too small for a one-digit exponent is written as zero.
  if (e < -9) return " 00000-0";
  if (e > 9) throw std::invalid_argument("TLE exponent out of range");
  return format("%c%05lld%c%d", value < 0 ? '-' : ' ', digits, e < 0 ? '-' : '+', std::abs(e));
}

std::string angleField(double deg) {  // 8.4, in [0, 360)
  // Rounding to four decimals can turn a value just below 360 into 360.0000, which is written as
  // 0.
  double rounded = std::round(wrapDegrees(deg) * 1e4) / 1e4;
  if (rounded >= 360.0) rounded -= 360.0;
  return format("%8.4f", rounded);
}

void requireWidth(const std::string& line, size_t width) {
  if (line.size() != width) throw std::logic_error("TLE line has the wrong width");
}

}  // namespace

int tleChecksum(std::string_view line) {
  int sum = 0;
  // Only the first 68 columns count, so a full 69-column line gives the same checksum. Digits add
  // their value, a minus sign adds 1, and everything else adds 0.
  for (size_t i = 0; i < line.size() && i < 68; ++i) {
    const char c = line[i];
    if (c >= '0' && c <= '9') sum += c - '0';
    if (c == '-') sum += 1;
  }
  return sum % 10;
}

std::string formatTle(const TleElements& e) {
  // These negated comparisons also reject NaN.
  if (!(e.inclination >= 0 && e.inclination <= 180)) throw std::invalid_argument("inclination");
  if (!(e.eccentricity >= 0 && e.eccentricity < 1)) throw std::invalid_argument("eccentricity");
  if (!(e.meanMotion > 0 && e.meanMotion < 100)) throw std::invalid_argument("mean motion");
  if (e.elementSetNumber < 0 || e.elementSetNumber > 9999)
    throw std::invalid_argument("element set number");
  // Eccentricity is written as seven implied-decimal digits. A value just under 1 can round to
  // 10000000, which is rejected.
  const long long ecc = std::llround(e.eccentricity * 1e7);
  if (ecc > 9999999) throw std::invalid_argument("eccentricity");
  const std::string number = catalogNumberField(e.norad);

  // The classification is always U and the ephemeris type 0.
  std::string line1 = "1 " + number + "U " + designatorField(e.intldes) + " " +
                      epochField(e.epochUnix) + " " + ndotField(e.ndot) + " " +
                      exponentField(e.nddot) + " " + exponentField(e.bstar) + " 0 " +
                      format("%4d", e.elementSetNumber);
  requireWidth(line1, 68);
  line1 += static_cast<char>('0' + tleChecksum(line1));

  std::string line2 = "2 " + number + " " + format("%8.4f", e.inclination) + " " +
                      angleField(e.raan) + " " + format("%07lld", ecc) + " " +
                      angleField(e.argPerigee) + " " + angleField(e.meanAnomaly) + " " +
                      format("%11.8f", e.meanMotion) + format("%5ld", e.revNumber % 100000);
  requireWidth(line2, 68);
  line2 += static_cast<char>('0' + tleChecksum(line2));
  return line1 + "\r\n" + line2;
}

}  // namespace localservice
