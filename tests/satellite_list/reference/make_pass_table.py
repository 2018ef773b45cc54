#!/usr/bin/python3
"""Writes the reference pass table that tests/satellite_list/passes_test.cpp compares against.

Run once by hand (/usr/bin/python3 make_pass_table.py > pass_table.inc); needs Debian's python3-sgp4,
which is not part of the build or the tests.

Independent of the app: SGP4 is python-sgp4 (the Vallado C++ code, WGS-72 constants), and the
rest is written here from the textbook formulas: Julian dates, Greenwich mean sidereal time
(IAU 1982), the TEME to Earth-fixed rotation, Earth-fixed to geodetic coordinates on the WGS-84
ellipsoid (Bowring's iteration), and the observer's zenith angle for the app's rule (observer on
a sphere of radius 6371 km, the satellite 'height' km above it along its geodetic latitude and
longitude; in view when the zenith angle is below 90 - minimum angle). Crossings are found on a
1 s scan and refined by bisection to a millisecond.
"""
import math

from sgp4.api import Satrec

EPOCH = 1797249600.0  # 2026-12-14 12:00:00 UTC, the tests' clock
WINDOW = 72 * 3600.0
EARTH_RADIUS_KM = 6371.0


def checksum(line):
    total = 0
    for ch in line[:68]:
        if ch.isdigit():
            total += int(ch)
        elif ch == "-":
            total += 1
    return line[:68] + str(total % 10)


def tle(norad, epoch_text, line1_rest, line2_body):
    line1 = checksum(("1 %05dU %s %s" % (norad, epoch_text, line1_rest)).ljust(68) + "0")
    line2 = checksum(("2 %05d %s" % (norad, line2_body)).ljust(68) + "0")
    assert len(line1) == 69 and len(line2) == 69, (line1, line2)
    return line1, line2


SATELLITES = {
    # A low orbit like the space station's, epoch at the tests' clock (2026 day 348.5).
    "leo": tle(25544, "98067A   26348.50000000",
               " .00016717  00000-0  10270-3 0  999",
               " 51.6416 247.4627 0006703 130.5360 325.0288 15.50103472 12345"),
    # Geostationary over Europe: always high over central Europe.
    "geo": tle(40000, "14001A   26348.50000000",
               " .00000000  00000-0  00000-0 0  999",
               "  0.0500  90.0000 0002000   0.0000 %8.4f  1.00270000 12345" % 180.0),
    # Geostationary on the far side of the Earth: never above the horizon from Europe.
    "geofar": tle(40001, "14001B   26348.50000000",
                  " .00000000  00000-0  00000-0 0  999",
                  "  0.0500  90.0000 0002000   0.0000 %8.4f  1.00270000 12345" % 0.0),
}


def julian(unix):
    jd = unix / 86400.0 + 2440587.5
    whole = math.floor(jd - 0.5) + 0.5
    return whole, jd - whole


def gmst(unix):
    jd = unix / 86400.0 + 2440587.5
    t = (jd - 2451545.0) / 36525.0
    seconds = (-6.2e-6 * t ** 3 + 0.093104 * t ** 2 +
               (876600.0 * 3600.0 + 8640184.812866) * t + 67310.54841)
    return math.fmod(math.radians(seconds / 240.0), 2 * math.pi)


def geodetic(x, y, z):
    a = 6378.137
    f = 1 / 298.257223563
    e2 = f * (2 - f)
    lon = math.atan2(y, x)
    p = math.hypot(x, y)
    lat = math.atan2(z, p * (1 - e2))
    for _ in range(20):
        n = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
        lat = math.atan2(z + e2 * n * math.sin(lat), p)
    n = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    height = p / math.cos(lat) - n
    return lat, lon, height


class Model:
    def __init__(self, lines, lat_deg, lon_deg, angle):
        self.sat = Satrec.twoline2rv(*lines)
        self.lat = math.radians(lat_deg)
        self.lon = math.radians(lon_deg)
        self.angle = angle

    def zenith(self, unix):
        whole, frac = julian(unix)
        error, r, _ = self.sat.sgp4(whole, frac)
        if error:
            return float("nan")
        g = gmst(unix)
        x = r[0] * math.cos(g) + r[1] * math.sin(g)
        y = -r[0] * math.sin(g) + r[1] * math.cos(g)
        lat, lon, h = geodetic(x, y, r[2])
        rs = EARTH_RADIUS_KM + h
        s = (rs * math.cos(lat) * math.cos(lon), rs * math.cos(lat) * math.sin(lon),
             rs * math.sin(lat))
        u = (math.cos(self.lat) * math.cos(self.lon), math.cos(self.lat) * math.sin(self.lon),
             math.sin(self.lat))
        o = tuple(EARTH_RADIUS_KM * c for c in u)
        d = tuple(si - oi for si, oi in zip(s, o))
        up = sum(di * ui for di, ui in zip(d, u)) / math.sqrt(sum(di * di for di in d))
        return math.degrees(math.acos(max(-1.0, min(1.0, up))))

    def visible(self, unix):
        return self.zenith(unix) < 90.0 - self.angle


def crossing(model, before, after):
    state = model.visible(before)
    while after - before > 1e-3:
        mid = (before + after) / 2
        if model.visible(mid) == state:
            before = mid
        else:
            after = mid
    return after


def passes(model, limit):
    found = []
    t = EPOCH
    state = model.visible(t)
    start = EPOCH if state else None
    while t < EPOCH + WINDOW and len(found) < limit:
        nxt = min(t + 1.0, EPOCH + WINDOW)
        now = model.visible(nxt)
        if now != state:
            edge = crossing(model, t, nxt)
            if now:
                start = edge
            else:
                found.append((start, edge))
                start = None
            state = now
        t = nxt
    if start is not None and len(found) < limit:
        found.append((start, None))
    return found


CASES = [
    # (name, satellite, latitude, longitude, minimum angle)
    ("leo over Berlin at 20", "leo", 52.52, 13.405, 20.0),
    ("leo over Berlin at 10", "leo", 52.52, 13.405, 10.0),
    ("leo over Sydney at 20", "leo", -33.87, 151.21, 20.0),
    ("geo over Berlin at 20", "geo", 52.52, 13.405, 20.0),
    ("far geo over Berlin at 20", "geofar", 52.52, 13.405, 20.0),
]


def main():
    print("// Written by tests/satellite_list/reference/make_pass_table.py (python3-sgp4 2.15 and")
    print("// the formulas in that script); do not edit by hand.")
    for key, (l1, l2) in SATELLITES.items():
        print('constexpr const char* kTle_%s = "%s\\r\\n%s";' % (key, l1, l2))
    print("const std::vector<ReferenceCase> kReferenceCases = {")
    for name, key, lat, lon, angle in CASES:
        model = Model(SATELLITES[key], lat, lon, angle)
        found = passes(model, 9)
        spans = ", ".join("{%.3f, %.3f}" % (s - EPOCH, (e - EPOCH) if e is not None else -1.0)
                          for s, e in found)
        print('    {"%s", kTle_%s, %.4f, %.4f, %.1f, {%s}},' % (name, key, lat, lon, angle, spans))
    print("};")


if __name__ == "__main__":
    main()
